// The window font's size for a screen too small for a template: where the
// window, frame included, does not fit the screen's work area at the template's
// own size, the font is made smaller a point at a time. Every control is placed
// in dialog units of that font, so the whole window shrinks with its proportions
// kept, and nothing of it is off the screen.
#pragma once

#include "resources/DialogTemplate.h"

#include <QMargins>
#include <QSize>

namespace resources {

// Below this a Chinese face is no longer legible: a screen smaller still gets
// this size and the window as it comes.
constexpr int kSmallestFontPointSize = 6;

// The largest size from the template's own down to the smallest at which the
// template's client area grown by frame fits workArea (both in the screen's
// device-independent pixels).
int fittingFontPointSize(const DialogTemplate &dialogTemplate, const QSize &workArea, const QMargins &frame);

} // namespace resources
