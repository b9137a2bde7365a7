// Whether the window's Chinese texts can be drawn at all: without a font that
// has the characters every label is a row of boxes, which says nothing of why.
#pragma once

#include <QString>

namespace app {

// Empty when a font with Chinese characters is installed; otherwise what to
// install, in words that need no Chinese font to be read.
QString missingChineseFontMessage();

} // namespace app
