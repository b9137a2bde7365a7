#include "textview/LineScroller.h"

#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace textview {

LineScroller::LineScroller(QWidget *parent)
    : QAbstractScrollArea(parent)
{
}

int LineScroller::visibleLineCount() const
{
    return std::max(1, (viewport()->height() - kMarginTopPx) / m_lineHeight);
}

qsizetype LineScroller::maxTopLine() const
{
    return std::clamp<qsizetype>(lineCount() - visibleLineCount(), 0, std::numeric_limits<int>::max());
}

void LineScroller::showPlaceInScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    const QSignalBlocker quiet(bar); // the bar follows the view here, not the other way round
    bar->setRange(0, static_cast<int>(maxTopLine()));
    bar->setPageStep(visibleLineCount());
    bar->setSingleStep(1);
    bar->setValue(static_cast<int>(std::min(m_topLine, maxTopLine())));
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
