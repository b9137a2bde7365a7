/*
 * Keeps a scrolling, editable box of text in step with the bytes, edits and fonts given to it.
 * Bytes pass through the decoder into the model, whose wrapped lines (m_text) serve the painter,
 * the scrolling and the hit tests alike. Streamed text only notes where the screen went stale and
 * schedules a frame, while edits and caret moves by the user render one at once. Changes are
 * announced after the model holds them, and a box built on another replays those signals over the
 * shared text, refusing edits of its own. Whatever alters the font, gutter or width ends in
 * updateWrapWidth, which wraps again and keeps the top line in range.
 */
#include "textview/MultiLineEdit.h"

#include "base/EditedBytes.h"
#include "textview/ClipboardText.h"
#include "textview/GlyphBlending.h"
#include "textview/TextBoundaries.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace textview {

// The box's display lines, each that begins a line of the text with its note.
class MultiLineEdit::NotedLines final : public DisplayLines {
public:
    // Keeps a reference to the lines, so they must outlive this object; setGutter passes the
    // model's own, and m_noted is declared after m_model and so destroyed before it.
    NotedLines(const WrappedText &lines, std::function<QString(qsizetype)> note)
        : m_lines(lines)
        , m_note(std::move(note))
    {
    }
    qsizetype lineCount() const override { return m_lines.lineCount(); }
    qsizetype lineStart(qsizetype line) const override { return m_lines.lineStart(line); }
    qsizetype lineEnd(qsizetype line) const override { return m_lines.lineEnd(line); }
    qsizetype lineContentEnd(qsizetype line) const override { return m_lines.lineContentEnd(line); }
    qsizetype lineAt(qsizetype position) const override { return m_lines.lineAt(position); }
    qreal xOf(qsizetype line, qsizetype position) const override { return m_lines.xOf(line, position); }
    qsizetype positionAt(qsizetype line, qreal x) const override { return m_lines.positionAt(line, x); }
    qreal advanceAt(qsizetype position, qreal x) const override { return m_lines.advanceAt(position, x); }
    QChar charAt(qsizetype position) const override { return m_lines.charAt(position); }
    char32_t codePointAt(qsizetype position) const override { return m_lines.codePointAt(position); }
    QString gutterText(qsizetype line) const override
    {
        // A wrapped line's continuation has no note of its own.
        return line > 0 && m_lines.isWrapped(line - 1) ? QString() : m_note(m_lines.lineStart(line));
    }

private:
    const WrappedText &m_lines;
    std::function<QString(qsizetype)> m_note;
};

// m_text and m_painter refer into m_model, so the model has to be declared, and thereby built,
// before them. It starts without character widths; setUp supplies them through resetFont.
MultiLineEdit::MultiLineEdit(const base::TextCodec &codec, QWidget *parent)
    : LineScroller(parent)
    , m_decoder(std::in_place, codec)
    , m_model(nullptr, [] { return QAccessible::isActive(); }) // measured in resetFont()
    , m_text(m_model.text())
    , m_painter(&m_model.text())
    , m_frames([this] { renderFrame(); })
{
    setAttribute(Qt::WA_InputMethodEnabled);
    setUp();
}

// Shares the source's model text and starts a decoder of its own in the same encoding. m_follower
// is already set when setUp runs, so the wrap width is left alone while the new widget is hidden.
MultiLineEdit::MultiLineEdit(const MultiLineEdit &source, QWidget *parent)
    : LineScroller(parent)
    , m_decoder(std::in_place, source.m_decoder->codec())
    , m_model(nullptr, source.m_model, [] { return QAccessible::isActive(); })
    , m_text(m_model.text())
    , m_painter(&m_model.text())
    , m_frames([this] { renderFrame(); })
    , m_follower(true)
{
    setUp();
    connect(&source, &MultiLineEdit::textChanged, this, &MultiLineEdit::followChange);
    connect(&source, &MultiLineEdit::textReset, this, &MultiLineEdit::followReset);
}

void MultiLineEdit::setUp()
{
    // Also what links the blending's start-up function into the program.
    static const bool linear = glyphsBlendLinearly();
    Q_UNUSED(linear);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->installEventFilter(this);
    // Called from a constructor, this runs this class's resetFont, not an override in a class
    // derived from it.
    resetFont();
    installAccessibility();
}

MultiLineEdit::~MultiLineEdit() = default;

void MultiLineEdit::appendBytes(QByteArrayView bytes)
{
    // decodeAppend adds to what the string holds, so leftovers would enter the text twice.
    m_scratch.clear();
    m_decoder->decodeAppend(bytes, m_scratch);
    if (m_scratch.isEmpty())
        return;
    // Only the first append since the mark was cleared sets it; later ones just extend the stale
    // part. It must be taken before the model grows, and it names the last old line because new
    // text may continue that line.
    if (m_changedFromLine < 0) {
        m_changedFromLine = m_text.lineCount() - 1;
        m_changedFrom = m_text.size();
    }
    m_model.append(m_scratch);
    scheduleFrame();
    toldChange();
}

// Call it only once the model has changed: it reads the model's last change, and a follower
// compares the numbers with the text's new size.
void MultiLineEdit::toldChange()
{
    const EditModel::Change &change = m_model.lastChange();
    emit textChanged(change.position, change.removed, change.inserted);
}

void MultiLineEdit::followChange(qsizetype position, qsizetype removed, qsizetype inserted)
{
    // The shared text has already grown here, while this view's lines have not. Ten characters
    // added to 100 arrive as position 100, removed 0, inserted 10, and 110 equals the new size, so
    // only the end needs painting.
    const bool appended = removed == 0 && position + inserted == m_text.size();
    if (appended && m_changedFromLine < 0) {
        m_changedFromLine = m_text.lineCount() - 1; // as laid out before
        m_changedFrom = position;
    }
    const qsizetype linesBefore = m_text.lineCount();
    m_model.followChange({position, removed, inserted});
    if (!appended) {
        if (position == 0) // the front gave way: the lines in sight stay in sight
            m_topLine = m_topLine + m_text.lineCount() - linesBefore;
        m_topLine = std::clamp<qsizetype>(m_topLine, 0, maxTopLine());
        m_changedFromLine = -1;
        dropGlyphCache();
        repaintAll();
    }
    scheduleFrame();
    emit textChanged(position, removed, inserted);
    // Sent after textChanged, in the same order as replaceFront sends them.
    if (!appended && position == 0)
        emit frontReplaced(removed, inserted);
}

void MultiLineEdit::followReset()
{
    m_model.followReset();
    dropGlyphCache();
    m_topLine = 0;
    repaintAll();
    scheduleFrame();
    emit textReset();
}

void MultiLineEdit::setCodec(const base::TextCodec &codec)
{
    // The new decoder starts empty, so bytes of a character still incomplete in the old encoding
    // are dropped. The text stays as it is, but bytes() encodes it in the new encoding from now
    // on.
    m_decoder.emplace(codec);
}

void MultiLineEdit::setBytes(QByteArrayView bytes)
{
    // Without the reset, the start of a character left over from the old content would join the
    // first new bytes.
    m_decoder->reset();
    m_model.setText(m_decoder->decode(bytes));
    dropGlyphCache();
    m_topLine = 0;
    repaintAll();
    scheduleFrame();
    emit textReset();
}

// Shifts the top line by the change in line count, so the same text stays in sight. With 1000
// lines and the top at 900, a front that loses 50 lines moves the top to 850; if the lines in
// sight are themselves gone, the clamp stops at 0.
void MultiLineEdit::replaceFront(qsizetype length, QStringView with)
{
    const qsizetype linesBefore = m_text.lineCount();
    m_model.replaceFront(length, with);
    m_topLine = std::clamp<qsizetype>(m_topLine + m_text.lineCount() - linesBefore, 0, maxTopLine());
    m_changedFromLine = -1; // all of it is drawn anew
    dropGlyphCache();
    repaintAll();
    toldChange();
    emit frontReplaced(length, with.size());
}

void MultiLineEdit::setGutter(std::function<QString(qsizetype lineStart)> note, int width)
{
    if (note) {
        m_noted = std::make_unique<NotedLines>(m_text, std::move(note));
        m_gutterWidth = width;
        m_painter.setLines(m_noted.get());
    } else {
        // The painter is turned back to the plain lines before the noted ones are freed, or it
        // would be left with a dangling pointer.
        m_painter.setLines(&m_text);
        m_noted.reset();
        m_gutterWidth = 0;
    }
    updateWrapWidth();
    repaintAll();
}

void MultiLineEdit::setMark(const QString &mark)
{
    m_mark = mark;
    viewport()->update();
}

void MultiLineEdit::setSelectionShownUnfocused(bool shown)
{
    m_selectionShownUnfocused = shown;
    repaintAll();
}

void MultiLineEdit::zoom(int steps)
{
    // Steps count from the window's font, not from the present zoom: without this, calling zoom(2)
    // twice would add four points.
    setFont(QFont()); // the window's, as inherited
    QFont shown = font();
    // The rounded size serves only the lower limit. With a base of 9 the least step is 4 - 9 = -5,
    // so -8 becomes -5; with a base of 3 it is 0, so a tiny font is never forced larger.
    const int base = static_cast<int>(std::lround(shown.pointSizeF()));
    // No smaller than 4 points, no larger than 40 points more.
    m_zoomSteps = std::clamp(steps, std::min(0, 4 - base), kZoomLimit);
    if (m_zoomSteps != 0) {
        shown.setPointSizeF(shown.pointSizeF() + m_zoomSteps);
        setFont(shown);
    }
    // Carries the clamped steps, which may differ from those asked for.
    emit zoomed(m_zoomSteps);
}

QByteArray MultiLineEdit::bytes(QString *lost) const
{
    return m_decoder->codec().encode(m_text.text(), lost) + m_decoder->pending();
}

QByteArray MultiLineEdit::bytesEditedFrom(QByteArrayView given, QString *lost) const
{
    const QByteArray &pending = m_decoder->pending();
    // The text holds nothing of the pending bytes, so they are cut off before the comparison and
    // put back after it: of 10 bytes with 2 pending, 8 are compared. If given does not end with
    // them, it does not match what the decoder holds, and the whole text is encoded instead.
    if (!given.endsWith(pending))
        return bytes(lost);
    return base::bytesAfterEdit(m_decoder->codec(), given.chopped(pending.size()), m_text.text(), lost) + pending;
}

void MultiLineEdit::setSelection(qsizetype anchor, qsizetype caret)
{
    m_model.select(anchor, caret);
    scheduleFrame();
}

void MultiLineEdit::ensureCaretVisible()
{
    m_scrollToCaretPending = true;
    scheduleFrame();
}

// Asks for no scroll to the caret, unlike a caret move, so the view need not jump to the end of
// the text.
void MultiLineEdit::selectAll()
{
    m_model.selectAll();
    renderFrame();
}

void MultiLineEdit::copy() const
{
    // With nothing selected the clipboard keeps what it had.
    if (!m_model.hasSelection())
        return;
    QApplication::clipboard()->setText(selectedText());
}

QString MultiLineEdit::selectedText() const
{
    return m_model.selectedText();
}

void MultiLineEdit::cut()
{
    if (!m_model.hasSelection())
        return;
    copy();
    // In a follower this does nothing, so cutting there amounts to copying.
    replaceSelection({});
}

void MultiLineEdit::paste()
{
    bool hasText = false;
    const QString text = clipboardText(&hasText);
    // The flag decides, not the string's length: an empty text that counts as text still replaces
    // the selection.
    if (hasText)
        replaceSelection(text);
}

void MultiLineEdit::insertText(QStringView text)
{
    replaceSelection(text);
}

void MultiLineEdit::replaceSelection(QStringView with)
{
    if (m_follower)
        return; // it shows another's text
    m_model.replaceSelection(with);
    textEdited();
}

void MultiLineEdit::undo()
{
    if (!m_follower && m_model.undo())
        textEdited();
}

void MultiLineEdit::redo()
{
    if (!m_follower && m_model.redo())
        textEdited();
}

// Follows a change the model has already made. The frame is rendered here, not at the clock's next
// tick, so typing shows without delay.
void MultiLineEdit::textEdited()
{
    toldChange();
    dropGlyphCache();
    m_scrollToCaretPending = true;
    repaintAll();
    renderFrame();
}

void MultiLineEdit::moveCaret(qsizetype position, bool extend)
{
    m_model.moveCaret(position, extend);
    caretMoved();
}

void MultiLineEdit::caretMoved()
{
    // Set before renderFrame, which carries out the pending scroll.
    m_scrollToCaretPending = true;
    restartBlink();
    renderFrame();
}

void MultiLineEdit::moveCaretToLine(qsizetype line, bool extend)
{
    m_model.moveCaretToLine(line, extend);
    caretMoved();
}

void MultiLineEdit::deleteBackward()
{
    // The model is called directly below, not through replaceSelection, so the follower check is
    // needed here too.
    if (m_follower)
        return;
    m_model.deleteBackward();
    textEdited();
}

void MultiLineEdit::deleteForward()
{
    if (m_follower)
        return;
    m_model.deleteForward();
    textEdited();
}

qsizetype MultiLineEdit::caretLine() const
{
    return m_model.caretLine();
}

qsizetype MultiLineEdit::positionAtPoint(const QPoint &point, bool *atLineEnd) const
{
    const qsizetype row = point.y() < kMarginTopPx ? -1 : (point.y() - kMarginTopPx) / m_lineHeight;
    const qsizetype line = std::clamp<qsizetype>(firstVisibleLine() + row, 0, m_text.lineCount() - 1);
    // At a wrap, the end of one display line and the start of the next are the same position;
    // atLineEnd tells the caller which of the two was hit.
    const qsizetype position = m_text.positionAt(line, point.x() - marginLeft());
    *atLineEnd = m_text.isWrapped(line) && position == m_text.lineEnd(line);
    return position;
}

QRect MultiLineEdit::characterRect(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    const qsizetype line = m_text.lineAt(position);
    const qreal x = m_text.xOf(line, position);
    const qreal width = position < m_text.lineContentEnd(line) ? m_text.advanceAt(position, x) : 0;
    const int y = rowTop(line);
    const int left = marginLeft() + static_cast<int>(std::lround(x));
    // Both edges are rounded, not the width, so neighbours meet without a gap. With margin 2, x =
    // 10.4 and width 7.3, left is 12 and right is 18 + 2 = 20, which gives 8 where rounding the
    // width alone gives 7. A line break or the text's end has no width and gets one pixel.
    return {left, y, std::max(1, static_cast<int>(std::lround(x + width)) + marginLeft() - left), m_lineHeight};
}

qsizetype MultiLineEdit::positionAt(const QPoint &point) const
{
    bool atLineEnd = false;
    return positionAtPoint(point, &atLineEnd);
}

QRect MultiLineEdit::caretRect() const
{
    // Not lineAt(caret): at a wrap point the caret may belong to the end of the line before.
    const qsizetype line = caretLine();
    const int x = marginLeft() + static_cast<int>(std::lround(m_text.xOf(line, m_model.caret())));
    const int y = rowTop(line);
    return {x, y, kCaretWidthPx, m_lineHeight};
}

void MultiLineEdit::resetFont()
{
    QFont shown = font();
    // Every glyph is placed at the advance the layout measured; kerning would
    // move glyphs away from the caret positions.
    shown.setKerning(false);
    auto widths = std::make_unique<CharWidths>(shown);
    m_model.layout().setCharWidths(widths.get());
    m_painter.setCharWidths(widths.get());
    // The old widths are freed here, after the layout and the painter have been given the new
    // ones; freeing them earlier would leave both with a dangling pointer.
    m_widths = std::move(widths);
    measureLines(shown);
    dropGlyphCache();
    repaintAll();
    updateWrapWidth();
}

void MultiLineEdit::updateWrapWidth()
{
    // A hidden follower's width means nothing yet: at a new widget's 100
    // pixels a large text would take many times its lines, for nothing.
    if (m_follower && !isVisible())
        return;
    // A pixel is kept free for the caret after the last character of a full line. A viewport 400
    // wide wraps at 400 - 2 - 1 = 397, or at 337 with a gutter of 60; a viewport narrower than its
    // margins still gets 1.
    const qreal width = std::max(1, viewport()->width() - marginLeft() - kCaretWidthPx);
    if (width != m_text.wrapWidth()) {
        m_model.layout().setWrapWidth(width);
        dropGlyphCache();
        repaintAll();
    }
    // Wider lines or a taller view leave fewer places to scroll to, so the old top line may now
    // lie past the last page.
    m_topLine = std::min(m_topLine, maxTopLine());
    syncScrollBar();
}

void MultiLineEdit::restartBlink()
{
    m_caretShown = true;
    if (hasFocus()) {
        // Qt gives the time of a whole cycle, shown and hidden, so 1000 ms means a toggle every
        // 500. Zero or less means no blinking, and the timer is not started.
        const int flash = QApplication::cursorFlashTime();
        if (flash > 0)
            m_blinkTimer.start(flash / 2, this);
    }
}

void MultiLineEdit::dropGlyphCache() const
{
    m_painter.dropCache();
}

void MultiLineEdit::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const bool focused = hasFocus();
    // A selection shown for another window (a find window's match) in the
    // colours of a focused one: the inactive ones hardly differ from the page.
    QPalette colors = palette();
    if (!focused && m_selectionShownUnfocused)
        colors.setCurrentColorGroup(QPalette::Active);
    const qsizetype selStart = selectionStart();
    const qsizetype selEnd = selectionEnd();
    const bool showSelection = (focused || m_selectionShownUnfocused) && selStart != selEnd;
    QFont shown = font();
    // Must match resetFont, or the glyphs would drift from the measured caret positions.
    shown.setKerning(false);
    painter.setFont(shown);

    TextPainter::View view;
    view.topLine = firstVisibleLine();
    view.lineHeight = m_lineHeight;
    view.ascent = m_ascent;
    view.marginLeft = marginLeft();
    view.gutterWidth = m_gutterWidth;
    view.marginTop = kMarginTopPx;
    view.width = viewport()->width();
    if (showSelection) {
        view.selectionStart = selStart;
        view.selectionEnd = selEnd;
    }
    m_painter.paint(painter, event->region(), colors, view);
    if (!m_mark.isEmpty()) {
        // Small, in a frame, on the page's colour: it stays readable over text.
        QFont small = shown;
        // Three quarters of the text's size but at least 6 points: 12 gives 9, while 7 would give
        // 5.25 and gets 6.
        small.setPointSizeF(std::max(6.0, shown.pointSizeF() * 0.75));
        painter.setFont(small);
        const QFontMetrics metrics(small);
        QRect box = metrics.boundingRect(m_mark).adjusted(-3, -1, 3, 1);
        box.moveTopRight(viewport()->rect().topRight() + QPoint(-2, 2));
        painter.fillRect(box, colors.brush(QPalette::Base));
        painter.setPen(colors.color(QPalette::PlaceholderText));
        // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is
        // shrunk by one to stay on the filled box.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.drawText(box, Qt::AlignCenter, m_mark);
        // The composed text below is measured and drawn with the painter's current font.
        painter.setFont(shown);
    }

    if (focused) {
        const QRect caret = caretRect();
        if (!m_preedit.isEmpty()) {
            // Text being composed by an input method, underlined at the caret.
            const qreal width = painter.fontMetrics().horizontalAdvance(m_preedit);
            // Composed text is not in the model, so it is painted over whatever follows the caret
            // and shifts nothing; the fill hides the characters beneath it.
            painter.fillRect(QRectF(caret.x(), caret.y(), width, m_lineHeight), colors.brush(QPalette::Base));
            painter.setPen(colors.color(QPalette::Text));
            painter.drawText(QPointF(caret.x(), caret.y() + m_ascent), m_preedit);
            painter.drawLine(QPointF(caret.x(), caret.bottom()), QPointF(caret.x() + width, caret.bottom()));
        } else if (m_caretShown) {
            painter.fillRect(caret, colors.brush(QPalette::Text));
        }
    }
}

void MultiLineEdit::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Needed even when only the height changes, since that moves the last possible top line.
    updateWrapWidth();
}

// The user moved the scroll bar.
void MultiLineEdit::scrollContentsBy(int, int)
{
    // The bar's value is itself the top line, so the pixel distances passed in are not needed.
    scrollToLine(verticalScrollBar()->value());
    m_scrollBarSynced.start();
}

void MultiLineEdit::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_scrollBarTimer.timerId()) {
        syncScrollBar();
    } else if (event->timerId() == m_blinkTimer.timerId()) {
        m_caretShown = !m_caretShown;
        viewport()->update(caretRect());
    } else if (event->timerId() == m_dragTimer.timerId()) {
        const qsizetype line = std::clamp<qsizetype>(caretLine() + m_dragScroll, 0, m_text.lineCount() - 1);
        m_model.moveCaret(m_dragScroll < 0 ? m_text.lineStart(line) : m_text.lineEnd(line), true,
                          m_model.caretAtLineEnd());
        m_scrollToCaretPending = true;
        renderFrame();
    } else {
        // The base class may run timers of its own, so unknown ones are passed on.
        QAbstractScrollArea::timerEvent(event);
    }
}

} // namespace textview
