// The box's frames: what changed since the last one is repainted, scrolled
// pixels are moved rather than drawn anew, the scroll bar follows the view a
// few times a second, and screen readers are told what changed.
#include "textview/MultiLineEdit.h"

#include <QAccessible>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace textview {
namespace {

// The scroll bar follows the view at most four times a second (frames: FrameClock).
constexpr int kScrollBarIntervalMs = 250;
// A frame this close to the bar's time brings it; without one, the bar follows
// this much after its time (a steady stream's frames come every 100 ms).
constexpr int kScrollBarSlackMs = 50;
constexpr int kScrollBarLastChangeMs = 110;

} // namespace

// Changes between two frames are gathered in fields such as m_changedFromLine and m_repaintAll;
// renderFrame() turns them into one damaged region.
void MultiLineEdit::scheduleFrame()
{
    m_frames.request();
}

// A running m_scrollBarTimer means the bar still lags behind the view, so after the flush it is
// brought up to date at once instead of when the timer fires.
void MultiLineEdit::flushFrame()
{
    m_frames.flush();
    if (m_scrollBarTimer.isActive())
        syncScrollBar();
}

void MultiLineEdit::renderFrame()
{
    m_frames.painted();
    if (m_scrollToCaretPending) {
        m_scrollToCaretPending = false;
        scrollToCaret(); // scrolls what is drawn already by moving its pixels
    }

    QRegion damage;
    const QRect caret = hasFocus() ? caretRect() : QRect();
    if (m_repaintAll) {
        damage = viewport()->rect();
    } else {
        if (m_changedFromLine >= 0) {
            damage += textRegion(m_changedFromLine, m_changedFrom, m_text.size());
            // A line that the change began has a note now: the gutter beside it and below.
            if (m_gutterWidth > 0 && m_changedFromLine >= firstVisibleLine()) {
                const int top = rowTop(m_changedFromLine);
                damage += QRect(0, top, m_gutterWidth, viewport()->height() - top);
            }
        }
        damage += selectionDamage();
        if (caret != m_paintedCaret)
            damage += QRegion(caret) + m_paintedCaret;
    }
    m_repaintAll = false;
    m_changedFromLine = -1;
    m_paintedSelectionStart = selectionStart();
    m_paintedSelectionEnd = selectionEnd();
    m_paintedCaret = caret;
    if (!damage.isEmpty())
        viewport()->update(damage);
    updateScrollBarSoon();
    tellAccessibility();
}

// Keeps its own m_told fields, apart from the m_painted ones, so that a caret or selection that
// did not change is not announced again. While accessibility is inactive they stay as they are.
void MultiLineEdit::tellAccessibility()
{
    if (!QAccessible::isActive())
        return;
    // Text changes go first, because the caret and selection offsets sent after them count in the
    // changed text.
    m_model.untoldChanges().tell(this);
    if (m_model.caret() != m_toldCaret) {
        m_toldCaret = m_model.caret();
        QAccessibleTextCursorEvent moved(this, static_cast<int>(m_toldCaret));
        QAccessible::updateAccessibility(&moved);
    }
    if (selectionStart() != m_toldSelectionStart || selectionEnd() != m_toldSelectionEnd) {
        m_toldSelectionStart = selectionStart();
        m_toldSelectionEnd = selectionEnd();
        QAccessibleTextSelectionEvent selected(this, static_cast<int>(m_toldSelectionStart),
                                               static_cast<int>(m_toldSelectionEnd));
        QAccessible::updateAccessibility(&selected);
    }
}

// The flag also makes scrollToLine() give up moving pixels, as those on screen are out of date.
void MultiLineEdit::repaintAll()
{
    m_repaintAll = true;
    scheduleFrame();
}

// Gives the viewport area of the text between two positions, empty when none of it is in view.
// fromLine must be the line that holds from. Left edges are rounded down and right edges up, with
// room for the caret, so that no part of a pixel is left out.
QRegion MultiLineEdit::textRegion(qsizetype fromLine, qsizetype from, qsizetype to, qreal extraWidth) const
{
    const qsizetype top = firstVisibleLine();
    // Used as an inclusive bound, so one row beyond visibleLineCount() is covered too.
    const qsizetype bottom = top + visibleLineCount();
    const qsizetype lastLine = m_text.lineAt(to);
    if (lastLine < top || fromLine > bottom)
        return {};
    const int width = viewport()->width();
    const auto rowTop = [&](qsizetype line) { return kMarginTopPx + static_cast<int>(line - top) * m_lineHeight; };
    const auto xAt = [&](qsizetype line, qsizetype position) {
        return marginLeft() + static_cast<int>(std::floor(m_text.xOf(line, position)));
    };

    QRegion region;
    // A start above the view needs no x, as its first visible row is taken from the left edge. If
    // all the text is on one line, that line is in view here, so left is its real x.
    const int left = fromLine >= top ? xAt(fromLine, from) : 0;
    if (fromLine == lastLine) {
        const int right = xAt(lastLine, to) + static_cast<int>(std::ceil(extraWidth)) + kCaretWidthPx + 1;
        return QRect(left, rowTop(fromLine), right - left, m_lineHeight);
    }
    const qsizetype first = std::max(fromLine, top);
    region += QRect(first == fromLine ? left : 0, rowTop(first), width, m_lineHeight);
    const qsizetype last = std::min(lastLine, bottom);
    if (last > first + 1)
        region += QRect(0, rowTop(first + 1), width, static_cast<int>(last - first - 1) * m_lineHeight);
    if (last == lastLine && last > first) {
        const int right = xAt(lastLine, to) + static_cast<int>(std::ceil(extraWidth)) + kCaretWidthPx + 1;
        region += QRect(0, rowTop(lastLine), right, m_lineHeight);
    } else if (last > first) {
        region += QRect(0, rowTop(last), width, m_lineHeight);
    }
    return region;
}

// The lines whose selection highlight differs from what was painted.
QRegion MultiLineEdit::selectionDamage() const
{
    const qsizetype start = selectionStart();
    const qsizetype end = selectionEnd();
    if ((!hasFocus() && !m_selectionShownUnfocused)
        || (start == m_paintedSelectionStart && end == m_paintedSelectionEnd))
        return {};
    const qreal lineBreak = m_painter.lineBreakWidth();
    QRegion damage;
    if (m_paintedSelectionStart != m_paintedSelectionEnd) {
        const qsizetype from = std::min(m_paintedSelectionStart, m_text.size());
        damage += textRegion(m_text.lineAt(from), from, std::min(m_paintedSelectionEnd, m_text.size()), lineBreak);
    }
    if (start != end)
        damage += textRegion(m_text.lineAt(start), start, end, lineBreak);
    return damage;
}

void MultiLineEdit::scrollToLine(qsizetype line)
{
    line = std::clamp<qsizetype>(line, 0, maxTopLine());
    if (line == m_topLine)
        return;
    const qsizetype lines = m_topLine - line;
    m_topLine = line;
    updateScrollBarSoon();
    const qsizetype pixels = lines * m_lineHeight;
    // A jump of a viewport's height or more leaves no old pixels to reuse. Comparing before the
    // cast also keeps the int below from overflowing on a huge text.
    if (m_repaintAll || std::abs(pixels) >= viewport()->height()) {
        viewport()->update();
    } else {
        viewport()->scroll(0, static_cast<int>(pixels));
        // The drawn caret moved with the pixels, so its remembered place must move too, or the
        // next frame would wipe the wrong spot.
        m_paintedCaret.translate(0, static_cast<int>(pixels));
    }
}

void MultiLineEdit::scrollToCaret()
{
    const qsizetype line = caretLine();
    const int visible = visibleLineCount();
    if (line < m_topLine)
        scrollToLine(line);
    else if (line >= m_topLine + visible)
        scrollToLine(line - visible + 1);
}

void MultiLineEdit::syncScrollBar()
{
    m_scrollBarTimer.stop();
    m_scrollBarSynced.start();
    showPlaceInScrollBar();
}

void MultiLineEdit::updateScrollBarSoon()
{
    const QScrollBar *bar = verticalScrollBar();
    if (bar->maximum() == maxTopLine() && bar->value() == m_topLine && bar->pageStep() == visibleLineCount())
        return;
    // In a frame that comes near its time, so that a stream wakes the window
    // for its frames only; the timer, a frame later, is for the last change.
    const qint64 since = m_scrollBarSynced.isValid() ? m_scrollBarSynced.elapsed() : kScrollBarIntervalMs;
    if (since >= kScrollBarIntervalMs - kScrollBarSlackMs)
        syncScrollBar();
    else if (!m_scrollBarTimer.isActive())
        m_scrollBarTimer.start(static_cast<int>(kScrollBarIntervalMs - since + kScrollBarLastChangeMs), this);
}

bool MultiLineEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Before the user works the bar, it must show where the view really is.
    if (watched == verticalScrollBar()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            // The bar works from its own value, so a stale one would make the view jump. The event
            // itself still goes on to the base class.
            syncScrollBar();
            break;
        default:
            break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

} // namespace textview
