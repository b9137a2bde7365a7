// Where the caret stops in a box's text. A character with the marks on it, a
// surrogate pair and CR LF are each passed over as one; words are looked for
// within their display line only, so that a huge text is never analysed as a
// whole.
#pragma once

#include "textview/WrappedText.h"

namespace textview {

qsizetype previousPosition(const WrappedText &text, qsizetype position);
qsizetype nextPosition(const WrappedText &text, qsizetype position);

// Ctrl+Left and Ctrl+Right: to the start of this or the previous word, or of
// the next one (the spaces after a word go with it, as in editors); at a line's
// edge, to the neighbouring line.
qsizetype wordBoundary(const WrappedText &text, qsizetype position, bool forward);

// The word a double click at position selects.
struct TextSpan {
    qsizetype start = 0;
    qsizetype end = 0;
};
TextSpan wordAt(const WrappedText &text, qsizetype position);

} // namespace textview
