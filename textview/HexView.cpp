/*
 * Shows held bytes as scrolling hex lines, with selection, copying and a text interface for screen
 * readers. The bytes are only referenced: bytesChanged() and showEnd() ask the FrameClock for a
 * frame, renderFrame() then fits the scroll place and the selection to the bytes held by that
 * time, and paintEvent() draws through TextPainter. Scrolling, selecting and resizing bypass the
 * clock and ask for a repaint directly. Two units run through the code: byte indexes in showByte()
 * and topByte(), and positions in the hex text for the selection and the accessible interface;
 * HexLines converts between them.
 */
#include "textview/HexView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace textview {
namespace {

constexpr int kMarginLeftPx = 2;

// What screen readers get of the hex view: the lines in sight as its text
// (a gigabyte held would not fit the interface's offsets), with the
// selection and the caret where they fall in them.
class HexViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit HexViewAccessible(HexView *view)
        : QAccessibleWidget(view, QAccessible::EditableText)
    {
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // QAccessibleWidget does not know of the text interface added here, so it has to be handed
        // out by this cast or screen readers would find no text.
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface *>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }
    using QAccessibleWidget::text;

    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && selectionCount() == 1) {
            *start = local(view()->selectionStart());
            *end = local(view()->selectionEnd());
        }
    }
    int selectionCount() const override
    {
        // A selection scrolled wholly out of sight has both ends clamped to the same edge, so it
        // counts as none and selection() reports 0, 0.
        return local(view()->selectionEnd()) > local(view()->selectionStart()) ? 1 : 0;
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { view()->setSelection(from(), from()); }
    void setSelection(int, int start, int end) override { view()->setSelection(from() + start, from() + end); }
    int cursorPosition() const override { return local(view()->selectionEnd()); }
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    QString text(int start, int end) const override { return view()->lines().text(from() + start, from() + end); }
    int characterCount() const override { return static_cast<int>(to() - from()); }
    QRect characterRect(int offset) const override
    {
        // Screen readers work in screen coordinates and the view in viewport ones; offsetAtPoint()
        // makes the opposite conversion.
        const QRect rect = view()->characterRect(from() + offset);
        return QRect(view()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return local(view()->positionAt(view()->viewport()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int start, int) override { view()->showByte(view()->lines().byteAt(from() + start)); }
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset;
        return {};
    }

private:
    HexView *view() const { return static_cast<HexView *>(widget()); }
    // Offset 0 of the interface is the start of the first visible line, so the same offset names
    // another character once the view has scrolled.
    qsizetype from() const { return view()->lines().lineStart(view()->firstVisibleLine()); }
    qsizetype to() const
    {
        const qsizetype last =
            std::min(view()->lines().lineCount() - 1, view()->firstVisibleLine() + view()->visibleLineCount() - 1);
        return view()->lines().lineEnd(last);
    }
    // Clamping comes before narrowing to int, so a far position cannot overflow. With 600 to 1400
    // in sight, 500 gives 0, 700 gives 100 and 2000 gives 800.
    int local(qsizetype position) const { return static_cast<int>(std::clamp(position, from(), to()) - from()); }
};

// The key is the class name with its namespace, as the meta-object gives it: rename either and
// this string must follow. Null leaves other classes to Qt's remaining factories.
QAccessibleInterface *accessibleFor(const QString &key, QObject *object)
{
    if (key == QLatin1String("textview::HexView"))
        return new HexViewAccessible(static_cast<HexView *>(object));
    return nullptr;
}

} // namespace

QFont fixedPitchFont(const QFont &like)
{
    // The system's fixed font where it is one, else the first of those that come with the systems.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // QFontInfo tells of the font really found, which may differ from the one asked for. If no
    // family in the list is there either, the system's answer stays, with only the Monospace hint
    // to steer it.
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
    // Kerning would shift characters off the equal cells from which HexLines computes every x.
    fixed.setKerning(false);
    return fixed;
}

// The cell width of 1 given to m_lines holds only until resetFont(), at the end of the
// constructor, measures the real one.
HexView::HexView(const QByteArray &bytes, QWidget *parent)
    : LineScroller(parent)
    , m_bytes(bytes)
    , m_lines(bytes, 1)
    , m_painter(&m_lines)
    , m_frames([this] { renderFrame(); })
{
    // Before anything asks for the view's interface (a name set asks).
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::StrongFocus);
    // A bar that came and went would change the viewport's width, and with it the number of bytes
    // a line.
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
    // Assigning m_widths has destroyed the old table, so the painter must get the new pointer
    // before it measures or paints again. Likewise measureLines() precedes relayout(), whose
    // maxTopLine() depends on the line height.
    m_painter.setCharWidths(m_widths.get());
    measureLines(fixed);
    relayout();
}

void HexView::relayout()
{
    const qsizetype top = topByte();
    m_lines.fitWidth(viewport()->width() - 2 * kMarginLeftPx);
    m_painter.dropCache();
    m_topLine = std::min(top / m_lines.bytesPerLine(), maxTopLine());
    showPlaceInScrollBar();
    viewport()->update();
}

void HexView::bytesChanged()
{
    m_frames.request();
}

void HexView::renderFrame()
{
    // Stops the clock's timer, which would otherwise keep firing and make request() ignore later
    // changes, and starts the interval to the next frame.
    m_frames.painted();
    // The bytes may have shrunk since the selection was made, so both ends are brought back into
    // the text.
    m_anchor = std::min(m_anchor, m_lines.size());
    m_caret = std::min(m_caret, m_lines.size());
    m_painter.dropCache();
    // The end is worked out here and not in showEnd(), so bytes that arrived in between are
    // counted. The request holds for one frame; later ones keep the top line unless it now lies
    // past the last possible one.
    m_topLine = m_showEndPending ? maxTopLine() : std::min(m_topLine, maxTopLine());
    m_showEndPending = false;
    showPlaceInScrollBar();
    viewport()->update();
}

void HexView::scrollToLine(qsizetype line)
{
    m_topLine = std::clamp<qsizetype>(line, 0, maxTopLine());
    showPlaceInScrollBar();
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

void HexView::scrollContentsBy(int, int)
{
    // The bar's value is the top line itself, so the deltas are not needed.
    m_topLine = verticalScrollBar()->value();
    viewport()->update();
}

void HexView::setSelection(qsizetype anchor, qsizetype caret)
{
    const qsizetype size = m_lines.size();
    // Any negative position means the end of the text, which is how selectAll() passes -1.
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
    const qsizetype characters = selectionEnd() - selectionStart();
    // With nothing selected the clipboard keeps what it had.
    if (characters <= 0)
        return;
    // The hex text takes about 14 bytes of memory for each byte it shows, and
    // the clipboard keeps it: a large one is asked for first.
    if (characters > kCopyWithoutAskingChars) {
        // The text's own size, one byte a character as it is pasted or saved.
        const QString size = QLocale().formattedDataSize(characters);
        auto *self = const_cast<HexView *>(this);
        if (QMessageBox::question(self, QCoreApplication::applicationName(),
                                  tr("要复制的十六进制文本有 %1，复制要占用几倍于此的内存，剪贴板也会一直占着它。\n"
                                     "仍要复制吗？（保存接收内容可把它写入文件，不占内存。）")
                                      .arg(size))
            != QMessageBox::Yes)
            return;
    }
    // The whole text is built in memory here, even after a yes to the question; running out is
    // reported instead of ending the program.
    try {
        QApplication::clipboard()->setText(selectedText());
    } catch (const std::bad_alloc &) {
        QMessageBox::warning(const_cast<HexView *>(this), QCoreApplication::applicationName(),
                             tr("内存不足，没有复制。请选择少一些，或用保存接收内容把它写入文件。"));
    }
}

QRect HexView::characterRect(qsizetype position) const
{
    const qsizetype line = m_lines.lineAt(position);
    const int x = kMarginLeftPx + static_cast<int>(std::lround(m_lines.xOf(line, position)));
    const int y = rowTop(line);
    // At least one pixel wide, so that a position with no advance still has a rectangle.
    return {x, y, std::max(1, static_cast<int>(std::lround(m_lines.advanceAt(position, 0)))), m_lineHeight};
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
    // Must be the same font that resetFont() measured, or the glyphs would not fit their cells.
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
    // A find window's match shows in the colours of a focused view.
    QPalette colors = palette();
    // Changes only the local copy; the widget's own palette stays as it is.
    if (m_selectionShownUnfocused)
        colors.setCurrentColorGroup(QPalette::Active);
    m_painter.paint(painter, event->region(), colors, view);
}

void HexView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void HexView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) {
        // The keys scroll and leave the selection alone; scrollToLine() clamps, so paging past
        // either end stops there.
        scrollToLine(m_topLine + (event->key() == Qt::Key_PageDown ? 1 : -1) * visibleLineCount());
    } else if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        scrollToLine(m_topLine + (event->key() == Qt::Key_Down ? 1 : -1));
    } else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        scrollToLine(0);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        // showEnd() only asks for a frame; flushing it makes the key take effect now, even while a
        // stream has the clock waiting.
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
    // Shift keeps the old anchor and moves only the caret; a plain click puts both at the same
    // place, which clears the selection.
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
    // Listeners can add their own actions before the menu opens. It lives on this stack frame, so
    // they must not keep the pointer.
    emit contextMenuAboutToShow(&menu);
    menu.exec(event->globalPos());
}

} // namespace textview
