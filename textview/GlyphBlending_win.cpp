#include "textview/GlyphBlending.h"

namespace textview {

// DirectWrite draws the glyphs: there is no FreeType property to set.
bool glyphsBlendLinearly()
{
    return false;
}

} // namespace textview
