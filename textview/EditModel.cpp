/*
 * Keeps a box's text, selection, undo history and the changes still to be told to a listener in
 * step with each other. User edits replace the selection and are recorded for undo; text the
 * program puts in is not recorded, but shifts or clears the history where positions change.
 * Changes are noted before the text is altered, because the note is given views into it. A model
 * built on another's text follows changes that have already been made there.
 */
#include "textview/EditModel.h"

#include <algorithm>

namespace textview {

EditModel::EditModel(const CharWidths *widths, std::function<bool()> listening)
    : m_text(widths)
    , m_listening(std::move(listening))
{
}

EditModel::EditModel(const CharWidths *widths, const EditModel &source, std::function<bool()> listening)
    : m_text(widths, source.m_text)
    , m_listening(std::move(listening))
{
}

void EditModel::followChange(const Change &change)
{
    const qsizetype end = change.position + change.removed;
    const qsizetype delta = change.inserted - change.removed;
    // The text already holds the change: 3 characters put in at 10 make 13, and 10 == 13 - 3 means
    // they were appended.
    if (change.removed == 0 && change.position == m_text.size() - change.inserted)
        m_text.followAppend();
    else
        m_text.followReplace(change.position, change.removed, change.inserted);
    // What stood in the replaced stretch stands after what replaced it.
    const auto moved = [&](qsizetype position) {
        // With 4 characters at 10 replaced by 1, position 14 becomes 11, 12 becomes 11 and 10
        // stays. A plain insertion at the caret pushes the caret behind it, as the first test
        // includes equality.
        return position >= end           ? position + delta
            : position > change.position ? change.position + change.inserted
                                         : position;
    };
    m_anchor = moved(m_anchor);
    m_caret = moved(m_caret);
    m_desiredX = -1;
    // Removed text can no longer be quoted here, so only a pure insertion is told piece by piece.
    if (m_listening() && change.removed == 0)
        m_untold.note(change.position, {}, QStringView(m_text.text()).sliced(change.position, change.inserted));
    else
        m_untold.noteReplacedAll();
}

void EditModel::followReset()
{
    m_text.followReset();
    m_untold.noteReplacedAll();
    m_anchor = m_caret = 0;
    m_caretAtLineEnd = false;
    m_desiredX = -1;
}

QString EditModel::selectedText() const
{
    return m_text.text().sliced(selectionStart(), selectionEnd() - selectionStart());
}

qsizetype EditModel::caretLine() const
{
    const qsizetype line = m_text.lineAt(m_caret);
    // Where a line wraps at 10, position 10 is both its end and the next line's start. The flag
    // picks the earlier line, and counts only at such a wrap.
    if (m_caretAtLineEnd && line > 0 && m_caret == m_text.lineStart(line) && m_text.isWrapped(line - 1))
        return line - 1;
    return line;
}

void EditModel::noteChange(qsizetype position, QStringView removed, QStringView inserted)
{
    m_lastChange = {position, removed.size(), inserted.size()};
    // A listener that comes later is told at first that the text changed, and reads it.
    if (m_listening())
        m_untold.note(position, removed, inserted);
    else
        m_untold.noteReplacedAll();
}

void EditModel::append(QStringView text)
{
    // Nothing before the end moves, so the selection and the history keep their positions.
    noteChange(m_text.size(), {}, text);
    m_text.append(text);
}

void EditModel::setText(QString text)
{
    m_text.setText(std::move(text));
    m_untold.noteReplacedAll();
    // The recorded positions belong to the old text.
    m_history.clear();
    m_anchor = m_caret = 0;
    m_caretAtLineEnd = false;
    m_desiredX = -1;
    m_edited = false;
}

void EditModel::replaceFront(qsizetype length, QStringView with)
{
    // Clamped first, so that the text, the history and the selection all shift by the same real
    // count.
    length = std::clamp<qsizetype>(length, 0, m_text.size());
    noteChange(0, QStringView(m_text.text()).first(length), with);
    m_text.replace(0, length, with);
    m_history.frontReplaced(length, with.size());
    const qsizetype delta = with.size() - length;
    // With 10 characters replaced by 3, position 15 becomes 8, and 4, whose text is gone, becomes
    // 3, just behind the new front.
    const auto moved = [&](qsizetype position) { return std::max(position + delta, with.size()); };
    m_anchor = moved(m_anchor);
    m_caret = moved(m_caret);
    m_desiredX = -1;
}

void EditModel::select(qsizetype anchor, qsizetype caret, bool atLineEnd)
{
    const qsizetype size = m_text.size();
    // A negative position means the end of the text.
    m_anchor = anchor < 0 ? size : std::min(anchor, size);
    m_caret = caret < 0 ? size : std::min(caret, size);
    m_caretAtLineEnd = atLineEnd;
    m_desiredX = -1;
}

void EditModel::selectAll()
{
    select(0, -1);
}

void EditModel::moveCaret(qsizetype position, bool extend, bool atLineEnd)
{
    // A move to where the caret already stands leaves the typing step open.
    if (position != m_caret)
        m_history.breakTyping();
    m_caret = std::clamp<qsizetype>(position, 0, m_text.size());
    if (!extend)
        m_anchor = m_caret;
    m_caretAtLineEnd = atLineEnd;
    m_desiredX = -1;
}

void EditModel::moveCaretToLine(qsizetype line, bool extend)
{
    line = std::clamp<qsizetype>(line, 0, m_text.lineCount() - 1);
    const qreal desiredX = m_desiredX < 0 ? m_text.xOf(caretLine(), m_caret) : m_desiredX;
    const qsizetype position = m_text.positionAt(line, desiredX);
    // The end of a wrapped line is also the next line's start; the flag keeps the caret on the
    // line asked for.
    moveCaret(position, extend, m_text.isWrapped(line) && position == m_text.lineEnd(line));
    // Put back because moveCaret has just cleared it.
    m_desiredX = desiredX;
}

void EditModel::moveCaretToLineEnd(bool extend)
{
    const qsizetype line = caretLine();
    const bool wrapped = m_text.isWrapped(line);
    // A wrapped line has no line break to stop before.
    moveCaret(wrapped ? m_text.lineEnd(line) : m_text.lineContentEnd(line), extend, wrapped);
}

void EditModel::replaceSelection(QStringView with)
{
    const qsizetype start = selectionStart();
    // Recorded before the replacement, while the removed text and the old selection can still be
    // read.
    if (!with.isEmpty() || hasSelection()) // else nothing to take back
        m_history.record(
            {start, m_text.text().sliced(start, selectionEnd() - start), with.toString(), m_anchor, m_caret});
    noteChange(start, QStringView(m_text.text()).sliced(start, selectionEnd() - start), with);
    m_text.replace(start, selectionEnd() - start, with);
    m_anchor = m_caret = start + with.size();
    m_caretAtLineEnd = false;
    m_desiredX = -1;
    m_edited = true;
}

bool EditModel::undo()
{
    const std::optional<EditHistory::Edit> edit = m_history.undo();
    if (!edit)
        return false;
    // The edit is reversed: if "x" replaced "abc" at 5, one character at 5 gives way to three, and
    // the old selection returns.
    noteChange(edit->position, QStringView(m_text.text()).sliced(edit->position, edit->inserted.size()), edit->removed);
    m_text.replace(edit->position, edit->inserted.size(), edit->removed);
    select(edit->anchor, edit->caret);
    m_edited = true;
    return true;
}

bool EditModel::redo()
{
    const std::optional<EditHistory::Edit> edit = m_history.redo();
    if (!edit)
        return false;
    noteChange(edit->position, QStringView(m_text.text()).sliced(edit->position, edit->removed.size()), edit->inserted);
    m_text.replace(edit->position, edit->removed.size(), edit->inserted);
    // The caret lands behind the inserted text, as after the first edit, not on the recorded
    // selection.
    m_anchor = m_caret = edit->position + edit->inserted.size();
    m_caretAtLineEnd = false;
    m_desiredX = -1;
    m_edited = true;
    return true;
}

void EditModel::deleteBackward()
{
    // Selecting the character lets replaceSelection delete it; undo then brings it back selected.
    if (m_anchor == m_caret)
        m_anchor = previousPosition(m_text, m_caret);
    replaceSelection({});
}

void EditModel::deleteForward()
{
    if (m_anchor == m_caret)
        m_caret = nextPosition(m_text, m_caret);
    replaceSelection({});
}

} // namespace textview
