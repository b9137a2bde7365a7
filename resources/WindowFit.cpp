/*
 * Converts the template's size to pixels with each candidate font in turn, from large to small,
 * and takes the first whose framed window fits.
 */
#include "resources/WindowFit.h"

#include "resources/DialogBuilder.h"
#include "resources/DialogUnits.h"

namespace resources {

int fittingFontPointSize(const DialogTemplate &dialogTemplate, const QSize &workArea, const QMargins &frame)
{
    // Tries 9, 8 and 7; 6 is returned untested, even where it does not fit.
    for (int pointSize = kTemplateFontPointSize; pointSize > kSmallestFontPointSize; --pointSize) {
        const DialogUnits units(dialogFont(pointSize));
        const QSize outer = units.toPixels(0, 0, dialogTemplate.width, dialogTemplate.height).size().grownBy(frame);
        if (outer.width() <= workArea.width() && outer.height() <= workArea.height())
            return pointSize;
    }
    return kSmallestFontPointSize;
}

} // namespace resources
