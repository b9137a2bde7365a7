// What a key does in a box: one table, read both when Qt asks whether the box
// takes a key ahead of the window's shortcuts and when the key comes.
#pragma once

class QKeyEvent;

namespace textview {

enum class EditKey {
    None, // the box leaves it to the window
    SelectAll,
    Copy,
    Cut,
    Paste,
    Undo,
    Redo,
    LineBreak, // Ctrl+Enter: Enter alone belongs to the window
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    Backspace,
    Delete,
    Insert,
    Text, // typed characters
};

EditKey editKeyOf(const QKeyEvent &event);

// Whether the box takes the key before the window's shortcuts do: the editing
// keys that a window's shortcut could otherwise take from it.
bool takenBeforeShortcuts(const QKeyEvent &event);

} // namespace textview
