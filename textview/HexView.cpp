#include "textview/HexView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace textview {
namespace {

constexpr int kMarginLeftPx = 2;
constexpr int kMarginTopPx = 1;

} // namespace

QFont fixedPitchFont(const QFont &like)
{
    // The system's fixed font where it is one, else the first of those that come with the systems.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(fixed).fixedPitch()) {
        for (const QString &family : {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Consolas"),
                                      QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")}) {
            if (QFontDatabase::isFixedPitch(family)) {
                fixed = QFont(family);
                break;
            }
        }
    }
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPointSizeF(like.pointSizeF());
    fixed.setKerning(false);
    return fixed;
}

HexView::HexView(const QByteArray &bytes, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_bytes(bytes)
    , m_lines(bytes, 1)
    , m_painter(&m_lines)
    , m_frames([this] { renderFrame(); })
{
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setAccessibleName(tr("接收窗口（十六进制）"));
    resetFont();
}

HexView::~HexView() = default;

void HexView::resetFont()
{
    const QFont fixed = fixedPitchFont(font());
    m_widths = std::make_unique<CharWidths>(fixed);
    // Every cell as wide as the widest character a line can show.
    qreal cell = 0;
    for (char32_t c = 0x20; c < 0x7F; ++c)
        cell = std::max(cell, m_widths->advance(c));
    m_lines.setCellWidth(cell);
    m_painter.setCharWidths(m_widths.get());
    const QFontMetrics metrics(fixed);
    m_lineHeight = std::max(1, metrics.lineSpacing());
    m_ascent = metrics.ascent();
    relayout();
}

void HexView::relayout()
{
    const qsizetype top = topByte();
    m_lines.fitWidth(viewport()->width() - 2 * kMarginLeftPx);
    m_painter.dropCache();
    m_topLine = std::min(top / m_lines.bytesPerLine(), maxTopLine());
    syncScrollBar();
    viewport()->update();
}

void HexView::bytesChanged()
{
    m_frames.request();
}

void HexView::renderFrame()
{
    m_frames.painted();
    m_anchor = std::min(m_anchor, m_lines.size());
    m_caret = std::min(m_caret, m_lines.size());
    m_painter.dropCache();
    m_topLine = m_showEndPending ? maxTopLine() : std::min(m_topLine, maxTopLine());
    m_showEndPending = false;
    syncScrollBar();
    viewport()->update();
}

void HexView::setFirstOffset(qint64 offset)
{
    m_lines.setFirstOffset(offset);
    bytesChanged();
}

int HexView::visibleLineCount() const
{
    return std::max(1, (viewport()->height() - kMarginTopPx) / m_lineHeight);
}

qsizetype HexView::maxTopLine() const
{
    return std::max<qsizetype>(0, m_lines.lineCount() - visibleLineCount());
}

void HexView::scrollToLine(qsizetype line)
{
    m_topLine = std::clamp<qsizetype>(line, 0, maxTopLine());
    syncScrollBar();
    viewport()->update();
}

void HexView::showByte(qsizetype index)
{
    const qsizetype line = index / m_lines.bytesPerLine();
    if (line < m_topLine || line >= m_topLine + visibleLineCount())
        scrollToLine(line - visibleLineCount() / 2);
}

void HexView::showEnd()
{
    m_showEndPending = true;
    m_frames.request();
}

qsizetype HexView::topByte() const
{
    return std::min<qsizetype>(m_topLine * m_lines.bytesPerLine(), m_bytes.size());
}

void HexView::syncScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    const QSignalBlocker quiet(bar);
    bar->setRange(0, static_cast<int>(std::min<qsizetype>(maxTopLine(), std::numeric_limits<int>::max())));
    bar->setPageStep(visibleLineCount());
    bar->setValue(static_cast<int>(m_topLine));
}

void HexView::scrollContentsBy(int, int)
{
    m_topLine = verticalScrollBar()->value();
    viewport()->update();
}

void HexView::setSelection(qsizetype anchor, qsizetype caret)
{
    const qsizetype size = m_lines.size();
    m_anchor = std::clamp<qsizetype>(anchor < 0 ? size : anchor, 0, size);
    m_caret = std::clamp<qsizetype>(caret < 0 ? size : caret, 0, size);
    viewport()->update();
}

QString HexView::selectedText() const
{
    return m_lines.text(selectionStart(), selectionEnd());
}

void HexView::selectAll()
{
    setSelection(0, -1);
}

void HexView::copy() const
{
    if (selectionEnd() > selectionStart())
        QApplication::clipboard()->setText(selectedText());
}

qsizetype HexView::positionAt(const QPoint &point) const
{
    const qsizetype row = std::max(0, point.y() - kMarginTopPx) / m_lineHeight;
    const qsizetype line = std::clamp<qsizetype>(m_topLine + row, 0, m_lines.lineCount() - 1);
    return m_lines.positionAt(line, point.x() - kMarginLeftPx);
}

void HexView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setFont(fixedPitchFont(font()));
    TextPainter::View view;
    view.topLine = m_topLine;
    view.lineHeight = m_lineHeight;
    view.ascent = m_ascent;
    view.marginLeft = kMarginLeftPx;
    view.marginTop = kMarginTopPx;
    view.width = viewport()->width();
    view.selectionStart = selectionStart();
    view.selectionEnd = selectionEnd();
    m_painter.paint(painter, event->region(), palette(), view);
}

void HexView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void HexView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        resetFont();
}

void HexView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) {
        scrollToLine(m_topLine + (event->key() == Qt::Key_PageDown ? 1 : -1) * visibleLineCount());
    } else if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        scrollToLine(m_topLine + (event->key() == Qt::Key_Down ? 1 : -1));
    } else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        scrollToLine(0);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        showEnd();
        flushFrame();
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void HexView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const qsizetype position = positionAt(event->position().toPoint());
    setSelection(event->modifiers().testFlag(Qt::ShiftModifier) ? m_anchor : position, position);
}

void HexView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons().testFlag(Qt::LeftButton))
        setSelection(m_anchor, positionAt(event->position().toPoint()));
}

void HexView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(tr("复制(&C)"), this, &HexView::copy)->setEnabled(selectionEnd() > selectionStart());
    menu.addSeparator();
    menu.addAction(tr("全选(&A)"), this, &HexView::selectAll)->setEnabled(m_lines.size() > 0);
    emit contextMenuAboutToShow(&menu);
    menu.exec(event->globalPos());
}

} // namespace textview
