// A box's text and where its caret and selection stand, with the edits that
// change them and a record of what changed for screen readers. No widget: the
// box turns events into these calls and paints what the model holds.
#pragma once

#include "textview/EditHistory.h"
#include "textview/MultiLineEditAccessible.h"
#include "textview/TextBoundaries.h"
#include "textview/WrappedText.h"

#include <functional>

namespace textview {

class EditModel {
public:
    // listening says whether anyone reads the changes (a screen reader): while
    // no one does, nothing is copied for them.
    explicit EditModel(
        const CharWidths *widths, std::function<bool()> listening = [] { return true; });
    // A model of source's text, never copied, with a caret and selection of its
    // own; its owner tells it of the source's changes (follow...).
    EditModel(const CharWidths *widths, const EditModel &source, std::function<bool()> listening);

    // The last change of the text: where, how many characters went, how many came.
    struct Change {
        qsizetype position = 0;
        qsizetype removed = 0;
        qsizetype inserted = 0;
    };
    const Change &lastChange() const { return m_lastChange; }
    void followChange(const Change &change);
    void followReset();

    const WrappedText &text() const { return m_text; }
    // The display lines' widths and wrap width are the painter's to set.
    WrappedText &layout() { return m_text; }

    qsizetype anchor() const { return m_anchor; }
    qsizetype caret() const { return m_caret; }
    qsizetype selectionStart() const { return std::min(m_anchor, m_caret); }
    qsizetype selectionEnd() const { return std::max(m_anchor, m_caret); }
    bool hasSelection() const { return m_anchor != m_caret; }
    QString selectedText() const;
    // A caret at a wrap point stands after the wrapped line, not before the next.
    bool caretAtLineEnd() const { return m_caretAtLineEnd; }
    qsizetype caretLine() const;

    // Text that comes in, not an edit of the user's.
    void append(QStringView text);
    void setText(QString text); // the caret at the start, nothing edited
    // Replaces the first length characters; the caret and the anchor keep their place in what stays.
    void replaceFront(qsizetype length, QStringView with);

    // Positions are clamped to the text; -1 stands for its end.
    void select(qsizetype anchor, qsizetype caret, bool atLineEnd = false);
    void selectAll();
    void moveCaret(qsizetype position, bool extend, bool atLineEnd = false);
    // Up, Down and the page keys: to the line, as near as it goes to where the
    // caret stood when the first of them began.
    void moveCaretToLine(qsizetype line, bool extend);
    // To the end of the caret's display line (End).
    void moveCaretToLineEnd(bool extend);

    // The user's edits.
    void replaceSelection(QStringView with);
    void deleteBackward();
    void deleteForward();
    // Takes the last edit back, or does it again; false where there is none.
    bool undo();
    bool redo();
    const EditHistory &history() const { return m_history; }
    bool isEdited() const { return m_edited; }
    void setEdited(bool edited) { m_edited = edited; }

    // What screen readers have yet to be told.
    TextChangeLog &untoldChanges() { return m_untold; }

private:
    void noteChange(qsizetype position, QStringView removed, QStringView inserted);

    WrappedText m_text;
    std::function<bool()> m_listening;
    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
    bool m_caretAtLineEnd = false;
    qreal m_desiredX = -1; // kept across Up and Down
    bool m_edited = false;
    TextChangeLog m_untold;
    EditHistory m_history;
    Change m_lastChange;
};

} // namespace textview
