#include "textview/SteadyScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace textview {

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

void SteadyScrollBar::showPlace(int maximum, int pageStep, int value)
{
    m_placing = true;
    setRange(0, maximum);
    setPageStep(pageStep);
    setSingleStep(1);
    setValue(value);
    m_placing = false;
    if (!looksAsPainted())
        update();
}

SteadyScrollBar::Look SteadyScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
}

void SteadyScrollBar::sliderChange(SliderChange change)
{
    // Whatever else changes it (size, style, hover, a press) repaints it its
    // own way; a paint already due shows the newest state anyway.
    if (m_placing || (change != SliderOrientationChange && looksAsPainted()))
        return;
    QScrollBar::sliderChange(change);
}

void SteadyScrollBar::paintEvent(QPaintEvent *event)
{
    m_painted = look();
    QScrollBar::paintEvent(event);
}

} // namespace textview
