// Text boxes on their own, as the tests of the box show them.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace textview {
class MultiLineEdit;
}

namespace testing {

// The window's font, as the console's boxes have it.
QFont windowFont();
// Shows the box in the window's font at size, focused as a user leaves it.
bool showFocused(textview::MultiLineEdit &view, const QSize &size);
// count lines "line N " with filler repeated 0 to 6 times, each ended by LF.
QString numberedLines(int count, const QString &filler);

} // namespace testing
