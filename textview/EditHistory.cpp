/*
 * Keeps the edits on two stacks: recording fills the done one, undo moves its last edit to the
 * undone one, and redo moves it back. A new edit empties the undone stack, whose positions no
 * longer fit the text. The caller applies each returned edit itself, in the order given.
 */
#include "textview/EditHistory.h"

namespace textview {

void EditHistory::record(Edit edit)
{
    m_undone.clear();
    // Typing on where the last edit ended belongs to it.
    const bool typed = edit.removed.isEmpty() && edit.inserted.size() <= 2;
    // Two UTF-16 units leave room for a character outside the BMP.
    if (m_typing && typed && !m_done.empty()) {
        Edit &last = m_done.back();
        // An "a" at 4 ends at 5, so a "b" at 5 makes it "ab", keeping the first selection.
        if (last.position + last.inserted.size() == edit.position) {
            last.inserted += edit.inserted;
            return;
        }
    }
    m_done.push_back(std::move(edit));
    if (m_done.size() > kMostSteps)
        m_done.pop_front();
    m_typing = true;
}

std::optional<EditHistory::Edit> EditHistory::undo()
{
    m_typing = false;
    if (m_done.empty())
        return std::nullopt;
    Edit edit = std::move(m_done.back());
    m_done.pop_back();
    m_undone.push_back(edit);
    return edit;
}

std::optional<EditHistory::Edit> EditHistory::redo()
{
    m_typing = false;
    if (m_undone.empty())
        return std::nullopt;
    Edit edit = std::move(m_undone.back());
    m_undone.pop_back();
    m_done.push_back(edit);
    return edit;
}

void EditHistory::frontReplaced(qsizetype removed, qsizetype inserted)
{
    const qsizetype by = inserted - removed;
    for (auto *edits : {&m_done, &m_undone}) {
        for (const Edit &edit : *edits) {
            // With 10 characters replaced by 3, an edit at 9 clears both stacks, while one at 10
            // moves to 3.
            if (edit.position < removed) {
                clear(); // its text is gone
                return;
            }
        }
        for (Edit &edit : *edits) {
            edit.position += by;
            edit.anchor = std::max<qsizetype>(0, edit.anchor + by);
            edit.caret = std::max<qsizetype>(0, edit.caret + by);
        }
    }
}

void EditHistory::clear()
{
    m_done.clear();
    m_undone.clear();
    m_typing = false;
}

} // namespace textview
