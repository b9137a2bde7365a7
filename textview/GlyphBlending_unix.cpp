#include "textview/GlyphBlending.h"

#include <QCoreApplication>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#ifdef KELVARO_QT_EXPORTS_FREETYPE
// Qt's FreeType library of the calling thread (exported by Qt GUI, declared
// in its private qfontengine_ft_p.h). Qt's font engines of this thread use it.
// Private to Qt: weak, so that a Qt without it still runs the program, with
// its own blending.
__attribute__((weak)) FT_Library qt_getFreetype();
#endif

namespace textview {
namespace {

bool g_linear = false;

// Before the platform and its fonts exist: the first font engine Qt makes
// decides then, face by face, whether it blends through gamma tables.
void turnStemDarkeningOff()
{
    if (qEnvironmentVariableIsSet("KELVARO_STEM_DARKENING"))
        return; // Qt's own look, to compare
#ifdef KELVARO_QT_EXPORTS_FREETYPE
    if (!qt_getFreetype)
        return;
    FT_Bool noDarkening = 1;
    g_linear = FT_Property_Set(qt_getFreetype(), "cff", "no-stem-darkening", &noDarkening) == 0;
#endif
}

} // namespace

bool glyphsBlendLinearly()
{
    return g_linear;
}

Q_COREAPP_STARTUP_FUNCTION(turnStemDarkeningOff)

} // namespace textview
