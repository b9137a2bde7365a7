// The program's resources other than its window templates: the string table,
// the icon IDR_MAINFRAME and the version.
#pragma once

#include <QIcon>
#include <QString>

namespace resources {

// A string of the string table; empty for a number it does not hold.
QString loadString(int id);

// IDR_MAINFRAME: the Kelvaro car, in every size drawn from its SVG source.
QIcon mainFrameIcon();

// The About box's copyright line, which names the licence too.
QString copyrightNotice();

} // namespace resources
