/*
 * Keeps a scroll area's place as a whole line number, m_topLine, and derives from it the rows on
 * screen and the scroll bar's state. The subclass supplies lineCount() and resetFont(), and
 * measures its font with measureLines() before relying on the row arithmetic.
 */
#include "textview/LineScroller.h"

#include "textview/SteadyScrollBar.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>
#include <limits>

namespace textview {

LineScroller::LineScroller(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_scrollBar(new SteadyScrollBar(Qt::Vertical, this))
{
    setVerticalScrollBar(m_scrollBar);
}

int LineScroller::visibleLineCount() const
{
    // Only whole lines count, and at least one: 410 px below the margin at 20 px a line gives 20.
    return std::max(1, (viewport()->height() - kMarginTopPx) / m_lineHeight);
}

qsizetype LineScroller::maxTopLine() const
{
    // 100 lines with 30 visible give 70; a text shorter than the view gives 0. The upper cap keeps
    // the value within the bar's int range.
    return std::clamp<qsizetype>(lineCount() - visibleLineCount(), 0, std::numeric_limits<int>::max());
}

void LineScroller::showPlaceInScrollBar()
{
    const QSignalBlocker quiet(m_scrollBar); // the bar follows the view here, not the other way round
    m_scrollBar->showPlace(static_cast<int>(maxTopLine()), visibleLineCount(),
                           static_cast<int>(std::min(m_topLine, maxTopLine())));
}

void LineScroller::measureLines(const QFont &font)
{
    const QFontMetrics metrics(font);
    m_lineHeight = std::max(1, metrics.lineSpacing());
    m_ascent = metrics.ascent();
}

int LineScroller::rowTop(qsizetype line) const
{
    return kMarginTopPx + static_cast<int>(line - m_topLine) * m_lineHeight;
}

void LineScroller::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        resetFont();
}

} // namespace textview
