// The box's input: keys, the mouse, focus, input methods and its own context
// menu, turned into calls on the edit model and the frames that show them.
#include "textview/MultiLineEdit.h"

#include "textview/EditKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace textview {
namespace {

// Period of m_dragTimer, which mouseMoveEvent runs while a drag is held beyond the top or bottom
// edge: 20 ticks a second.
constexpr int kDragScrollIntervalMs = 50;

} // namespace

void MultiLineEdit::wheelEvent(QWheelEvent *event)
{
    m_frames.userActed(); // its frames at full rate, whatever streams in
    if (m_zoomable && event->modifiers().testFlag(Qt::ControlModifier)) {
        // Fine wheels and touchpads send parts of a step, so the rest is carried over: with 120 to
        // a step, three turns of 50 make 150, which zooms by one and leaves 30. The division
        // truncates towards zero, so turning back works alike: -150 gives -1 and leaves -30.
        m_wheelZoom += event->angleDelta().y();
        const int steps = m_wheelZoom / QWheelEvent::DefaultDeltasPerStep;
        m_wheelZoom -= steps * QWheelEvent::DefaultDeltasPerStep;
        if (steps != 0)
            zoom(m_zoomSteps + steps);
        // Accepted even when no full step has come together yet, so that a part of a zoom turn
        // never scrolls anything.
        event->accept();
        return;
    }
    // The base class scrolls by moving the bar on from its own value, which may lag behind
    // m_topLine between syncs; unsynced, the wheel would start from an old place.
    syncScrollBar();
    QAbstractScrollArea::wheelEvent(event);
}

bool MultiLineEdit::event(QEvent *event)
{
    // Accepting a ShortcutOverride makes Qt deliver the key here as an ordinary KeyPress instead
    // of firing a shortcut of the window that uses the same keys.
    if (event->type() == QEvent::ShortcutOverride && takenBeforeShortcuts(*static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::Show && m_follower)
        updateWrapWidth(); // laid out at the width it shows at, not at a hidden widget's
    return QAbstractScrollArea::event(event);
}

void MultiLineEdit::keyPressEvent(QKeyEvent *event)
{
    m_frames.userActed(); // its frames at full rate, whatever streams in
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (editKeyOf(*event)) {
    case EditKey::SelectAll:
        selectAll();
        break;
    case EditKey::Copy:
        copy();
        break;
    case EditKey::Cut:
        cut();
        break;
    case EditKey::Paste:
        paste();
        break;
    case EditKey::Undo:
        undo();
        break;
    case EditKey::Redo:
        redo();
        break;
    case EditKey::LineBreak:
        // As CR LF, which is what an edit box stores and what the line gets.
        replaceSelection(u"\r\n");
        break;
    case EditKey::Left:
    // With 3 to 8 selected, Left goes to 3 and Right to 8, wherever the caret stands. This test
    // comes before the one for Ctrl, so Ctrl+Left without Shift also just drops a selection first.
    case EditKey::Right: {
        const bool forward = editKeyOf(*event) == EditKey::Right;
        const qsizetype caret = m_model.caret();
        if (!shift && m_model.hasSelection())
            moveCaret(forward ? selectionEnd() : selectionStart(), false); // to the selection's edge
        else if (control)
            moveCaret(wordBoundary(m_text, caret, forward), shift);
        else
            moveCaret(forward ? nextPosition(m_text, caret) : previousPosition(m_text, caret), shift);
        break;
    }
    // The vertical moves count display lines, so a long wrapped line is crossed row by row. The
    // number passed on may lie before the first line or past the last.
    case EditKey::Up:
        moveCaretToLine(caretLine() - 1, shift);
        break;
    case EditKey::Down:
        moveCaretToLine(caretLine() + 1, shift);
        break;
    case EditKey::PageUp:
        moveCaretToLine(caretLine() - visibleLineCount(), shift);
        break;
    case EditKey::PageDown:
        moveCaretToLine(caretLine() + visibleLineCount(), shift);
        break;
    case EditKey::Home:
        moveCaret(control ? 0 : m_text.lineStart(caretLine()), shift);
        break;
    case EditKey::End:
        if (control) {
            moveCaret(m_text.size(), shift);
        } else {
            // Where a line wraps, its end and the start of the next line are the same text
            // position, so an offset alone cannot say on which row the caret stands. The model is
            // called directly for this, and caretMoved() has to follow by hand.
            m_model.moveCaretToLineEnd(shift);
            caretMoved();
        }
        break;
    case EditKey::Backspace:
        deleteBackward();
        break;
    case EditKey::Delete:
        if (shift)
            cut();
        else
            deleteForward();
        break;
    // Insert alone is accepted but changes nothing: there is no overwrite mode.
    case EditKey::Insert:
        if (shift)
            paste();
        else if (control)
            copy();
        break;
    case EditKey::Text:
        replaceSelection(event->text());
        break;
    case EditKey::None:
        // An ignored key travels on to the parent widget; returning here skips the accept() below.
        event->ignore();
        return;
    }
    event->accept();
}

void MultiLineEdit::mousePressEvent(QMouseEvent *event)
{
    m_frames.userActed(); // its frames at full rate, whatever streams in
    // Other buttons leave caret and selection alone, so a right click keeps the selection that the
    // context menu acts on.
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    bool atLineEnd = false;
    const qsizetype position = positionAtPoint(event->position().toPoint(), &atLineEnd);
    // With Shift the selection is extended to the point; without it, the caret's new place is
    // where a drag begins to select.
    m_model.moveCaret(position, event->modifiers() & Qt::ShiftModifier, atLineEnd);
    caretMoved();
}

void MultiLineEdit::mouseMoveEvent(QMouseEvent *event)
{
    m_frames.userActed(); // its frames at full rate, whatever streams in
    // buttons() is the state during the move; button() names no button in a move event.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    bool atLineEnd = false;
    const qsizetype position = positionAtPoint(point, &atLineEnd);
    m_model.moveCaret(position, true, atLineEnd);
    // Beyond the top or bottom edge the view scrolls on while the button is held.
    m_dragScroll = point.y() < 0 ? -1 : point.y() > viewport()->height() ? 1 : 0;
    // A pointer held still sends no moves, hence the timer. It is not restarted while it runs, or
    // a steadily moving pointer would keep putting off its next tick.
    if (m_dragScroll && !m_dragTimer.isActive())
        m_dragTimer.start(kDragScrollIntervalMs, this);
    else if (!m_dragScroll)
        m_dragTimer.stop();
    // Set before renderFrame(), which scrolls first and works out the damage from the new top
    // line. The frame is rendered at once, not requested, so the highlight keeps up with the
    // pointer.
    m_scrollToCaretPending = true;
    renderFrame();
}

void MultiLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // Any button's release stops the scrolling; if the left one is still down, the next move
    // outside starts it again.
    m_dragTimer.stop();
    // Only platforms with a primary selection, such as X11, support this; there a middle click
    // pastes what was last selected.
    if (event->button() == Qt::LeftButton && m_model.hasSelection() && QApplication::clipboard()->supportsSelection()) {
        QApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
    }
}

void MultiLineEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    bool atLineEnd = false;
    const qsizetype position = positionAtPoint(event->position().toPoint(), &atLineEnd);
    const TextSpan word = wordAt(m_text, position);
    m_model.select(word.start, word.end);
    renderFrame();
}

void MultiLineEdit::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Entering an edit box with Tab selects all of it, as in every dialog.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        m_model.selectAll();
    }
    restartBlink();
    // Everything, because focus can show or hide the highlight while the selection's offsets stay
    // the same, and selectionDamage() compares offsets only.
    repaintAll();
}

void MultiLineEdit::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blinkTimer.stop();
    m_caretShown = false;
    repaintAll();
}

void MultiLineEdit::inputMethodEvent(QInputMethodEvent *event)
{
    m_frames.userActed(); // its frames at full rate, whatever streams in
    // The span to replace is given relative to the caret: at 10, a start of -3 and a length of 3
    // select 7 to 10, which the commit string then replaces. An existing selection takes
    // precedence and is replaced instead.
    if (event->replacementLength() > 0 && !m_model.hasSelection()) {
        const qsizetype from = std::clamp<qsizetype>(m_model.caret() + event->replacementStart(), 0, m_text.size());
        m_model.select(from, std::min(m_text.size(), from + event->replacementLength()));
    }
    // An empty commit string with a replacement length still deletes the span; an event with only
    // preedit text leaves the content alone.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0)
        replaceSelection(event->commitString());
    // Text still being composed stays out of m_text. Each event brings all of it, so an empty
    // string ends the display.
    m_preedit = event->preeditString();
    repaintAll();
    event->accept();
}

// The input method is shown just the caret's display line, so a huge text is never handed over.
// Positions count from that line's start: in a line from 200 to 240, a caret at 215 is reported as
// 15, and an anchor at 150 is clamped to 200 and reported as 0.
QVariant MultiLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const qsizetype line = caretLine();
    const qsizetype start = m_text.lineStart(line);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        // caretRect() is in viewport coordinates; the query is answered in the widget's own.
        return caretRect().translated(viewport()->pos());
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return static_cast<int>(m_model.caret() - start);
    case Qt::ImAnchorPosition:
        return static_cast<int>(std::clamp(m_model.anchor(), start, m_text.lineEnd(line)) - start);
    case Qt::ImSurroundingText:
        return m_text.text().sliced(start, m_text.lineContentEnd(line) - start);
    case Qt::ImCurrentSelection: {
        // Cut to the caret's line like the surrounding text; a selection that does not reach into
        // it gives an empty string.
        const qsizetype from = std::max(selectionStart(), start);
        const qsizetype to = std::min(selectionEnd(), m_text.lineEnd(line));
        return to > from ? m_text.text().sliced(from, to - from) : QString();
    }
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void MultiLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    const bool hasSelection = m_model.hasSelection();
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    QMenu menu(this);
    // A follower's text is not the user's to edit: only copying and selecting all stay available.
    const bool editable = !m_follower;
    menu.addAction(tr("撤消(&U)"), this, &MultiLineEdit::undo)->setEnabled(editable && m_model.history().canUndo());
    menu.addSeparator();
    menu.addAction(tr("剪切(&T)"), this, &MultiLineEdit::cut)->setEnabled(editable && hasSelection);
    menu.addAction(tr("复制(&C)"), this, &MultiLineEdit::copy)->setEnabled(hasSelection);
    menu.addAction(tr("粘贴(&P)"), this, &MultiLineEdit::paste)->setEnabled(editable && clip && clip->hasText());
    menu.addAction(tr("删除(&D)"), this, [this] { replaceSelection({}); })->setEnabled(editable && hasSelection);
    menu.addSeparator();
    menu.addAction(tr("全选(&A)"), this, &MultiLineEdit::selectAll)->setEnabled(m_text.size() > 0);
    // Receivers may add entries of their own here, before exec() blocks. The menu lives on the
    // stack, so the pointer must not be kept after it closes.
    emit contextMenuAboutToShow(&menu);
    menu.exec(event->globalPos());
}

} // namespace textview
