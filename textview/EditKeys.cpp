/*
 * Turns a key event into one editing action by trying the platform's standard bindings, then a few
 * fixed combinations, then the bare key, and last whether it types text. The order decides where
 * several would match. The shortcut question is answered from the same result, so the two cannot
 * disagree about what a key means.
 */
#include "textview/EditKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace textview {
namespace {

struct StandardRow {
    QKeySequence::StandardKey sequence;
    EditKey key;
};
constexpr StandardRow kStandardKeys[] = {
    {QKeySequence::SelectAll, EditKey::SelectAll},
    {QKeySequence::Copy, EditKey::Copy},
    {QKeySequence::Cut, EditKey::Cut},
    {QKeySequence::Paste, EditKey::Paste},
    {QKeySequence::Undo, EditKey::Undo},
    {QKeySequence::Redo, EditKey::Redo},
};

struct KeyRow {
    Qt::Key key;
    EditKey edit;
};
constexpr KeyRow kKeys[] = {
    {Qt::Key_Left, EditKey::Left},     {Qt::Key_Right, EditKey::Right},   {Qt::Key_Up, EditKey::Up},
    {Qt::Key_Down, EditKey::Down},     {Qt::Key_PageUp, EditKey::PageUp}, {Qt::Key_PageDown, EditKey::PageDown},
    {Qt::Key_Home, EditKey::Home},     {Qt::Key_End, EditKey::End},       {Qt::Key_Backspace, EditKey::Backspace},
    {Qt::Key_Delete, EditKey::Delete}, {Qt::Key_Insert, EditKey::Insert},
};

bool isTextInput(const QKeyEvent &event)
{
    const QString text = event.text();
    // Ctrl and Alt combinations are commands, even where the event carries text.
    if (text.isEmpty() || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    for (const QChar c : text) {
        // Escape, Tab and Enter bring control characters as their text; one such character refuses
        // the whole.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

} // namespace

EditKey editKeyOf(const QKeyEvent &event)
{
    // These come before the bare keys: where the platform binds Shift+Insert to paste, it must
    // give Paste, not Insert.
    for (const StandardRow &row : kStandardKeys) {
        if (event.matches(row.sequence))
            return row.key;
    }
    // Ctrl is tested as a bit, so Shift or the keypad's own modifier may be set as well.
    if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && (event.modifiers() & Qt::ControlModifier))
        return EditKey::LineBreak;
    // Both redo keys on every system, as editors take them: Ctrl+Y and Ctrl+Shift+Z.
    if (event.key() == Qt::Key_Y && event.modifiers() == Qt::ControlModifier)
        return EditKey::Redo;
    // The modifiers are compared whole: with Alt held too, this is no redo.
    if (event.key() == Qt::Key_Z && event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))
        return EditKey::Redo;
    // Modifiers are not looked at here, so Shift+Left gives Left as well.
    for (const KeyRow &row : kKeys) {
        if (event.key() == row.key)
            return row.edit;
    }
    return isTextInput(event) ? EditKey::Text : EditKey::None;
}

bool takenBeforeShortcuts(const QKeyEvent &event)
{
    // Without a default, the compiler can warn when a new key is missing here.
    switch (editKeyOf(event)) {
    case EditKey::SelectAll:
    case EditKey::Copy:
    case EditKey::Cut:
    case EditKey::Paste:
    case EditKey::Undo:
    case EditKey::Redo:
    case EditKey::Home:
    case EditKey::End:
    case EditKey::Text:
        return true;
    case EditKey::Delete:
        // Delete is reported whatever the modifiers, so the event is matched again: Ctrl+Delete,
        // say, is left to the shortcuts.
        return event.matches(QKeySequence::Delete);
    case EditKey::None:
    case EditKey::LineBreak:
    case EditKey::Left:
    case EditKey::Right:
    case EditKey::Up:
    case EditKey::Down:
    case EditKey::PageUp:
    case EditKey::PageDown:
    case EditKey::Backspace:
    case EditKey::Insert:
        return false;
    }
    return false;
}

} // namespace textview
