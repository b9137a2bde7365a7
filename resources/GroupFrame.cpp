/*
 * Paints a titled frame in layers: a dark rectangle, a light one offset by a pixel, then the
 * title, if any, on a patch of window colour.
 */
#include "resources/GroupFrame.h"

#include <QPainter>

namespace resources {
namespace {

constexpr int kTitleIndentPx = 8;
constexpr int kTitlePaddingPx = 2;

} // namespace

GroupFrame::GroupFrame(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void GroupFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int lineY = metrics.height() / 2;

    // An etched line: a dark one with a light one beside it.
    const QRect line(0, lineY, width() - 2, height() - lineY - 2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(line);
    painter.setPen(palette().color(QPalette::Light));
    // drawRect reaches one pixel past the rectangle's size: at height 100 with lineY 8, the dark
    // line ends on row 98 and this one on 99, the last.
    painter.drawRect(line.translated(1, 1));

    if (m_title.isEmpty())
        return;
    const QRect titleRect(kTitleIndentPx, 0, metrics.horizontalAdvance(m_title) + 2 * kTitlePaddingPx,
                          metrics.height());
    // Covers the lines behind the title, so it comes after both and before the text.
    painter.fillRect(titleRect, palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(titleRect, Qt::AlignCenter | Qt::TextSingleLine, m_title);
}

} // namespace resources
