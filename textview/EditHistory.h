// The user's edits of a box, to be undone and redone (Ctrl+Z; Ctrl+Y or
// Ctrl+Shift+Z; 撤消 in the box's menu), as the system's own edit boxes
// allow. Typing that goes on where the last edit ended is one step with it,
// so that "select all, type" is undone at once. Text the program puts in
// (what arrives) is no edit: it moves the edits after it, and an edit whose
// text the program dropped can no longer be undone.
#pragma once

#include <QString>

#include <deque>
#include <optional>

namespace textview {

class EditHistory {
public:
    struct Edit {
        qsizetype position = 0;
        QString removed;
        QString inserted;
        qsizetype anchor = 0; // the selection before it
        qsizetype caret = 0;
    };
    void record(Edit edit);
    // The edit to take back, now to be redone; nothing when there is none.
    std::optional<Edit> undo();
    std::optional<Edit> redo();
    bool canUndo() const { return !m_done.empty(); }
    bool canRedo() const { return !m_undone.empty(); }
    // The program replaced the first removed characters by inserted others.
    void frontReplaced(qsizetype removed, qsizetype inserted);
    // The text was set anew: no edit applies to it.
    void clear();
    // The next edit is a step of its own (the caret moved, say).
    void breakTyping() { m_typing = false; }

    static constexpr int kMostSteps = 100;

private:
    std::deque<Edit> m_done;
    std::deque<Edit> m_undone;
    bool m_typing = false; // the last edit may take the next keystroke in
};

} // namespace textview
