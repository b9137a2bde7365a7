#include "resources/DialogUnits.h"

#include <QFontMetrics>

#include <cmath>

namespace resources {
namespace {

// averageCharWidth() is wrong for CJK fonts (it reports the ideograph width), so
// measure the 52 Latin letters, rounding as the classic dialog manager does.
int averageLetterWidth(const QFontMetrics &metrics)
{
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return (width / 26 + 1) / 2;
}

// a * b / c rounded half away from zero.
int mulDiv(int a, int b, int c)
{
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

} // namespace

DialogUnits::DialogUnits(const QFont &font)
{
    const QFontMetrics metrics(font);
    m_baseX = averageLetterWidth(metrics);
    m_baseY = metrics.height();
}

int DialogUnits::toPixelsX(int units) const
{
    return mulDiv(units, m_baseX, 4);
}

int DialogUnits::toPixelsY(int units) const
{
    return mulDiv(units, m_baseY, 8);
}

// The corners are converted, not the size, so that adjacent controls stay adjacent.
QRect DialogUnits::toPixels(int x, int y, int width, int height) const
{
    const QPoint topLeft(toPixelsX(x), toPixelsY(y));
    const QPoint bottomRight(toPixelsX(x + width), toPixelsY(y + height));
    return {topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())};
}

} // namespace resources
