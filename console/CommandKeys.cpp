/*
 * Turns the command list into shortcuts of one window and reports a pressed key as the command's
 * place in the list. The shortcuts are built anew whenever the list changes, since places and keys
 * may both have moved. After that, and on each change of focus, those whose key the focused widget
 * claims are disabled.
 */
#include "console/CommandKeys.h"

#include <QAction>
#include <QApplication>
#include <QShortcut>
#include <QWidget>

namespace console {

CommandKeys::CommandKeys(const CommandList &list, QWidget *window)
    : QObject(window)
    , m_list(list)
    , m_window(window)
{
    connect(&list, &CommandList::changed, this, &CommandKeys::rebuild);
    connect(qApp, &QApplication::focusChanged, this, &CommandKeys::focusMoved);
    rebuild();
}

// The index must be within the list. Index 2 with Ctrl+T of its own gives F3 and Ctrl+T; from
// index 12 on there is no F-key, and the result may be empty.
QList<QKeySequence> CommandKeys::keysOf(const QList<UserCommand> &commands, qsizetype index)
{
    QList<QKeySequence> keys;
    if (index < kFunctionKeys)
        keys.append(QKeySequence(Qt::Key(Qt::Key_F1 + index)));
    if (!commands[index].key.isEmpty())
        keys.append(commands[index].key);
    return keys;
}

void CommandKeys::rebuild()
{
    for (const auto &[shortcut, index] : m_shortcuts)
        delete shortcut;
    m_shortcuts.clear();
    const QList<UserCommand> &commands = m_list.commands();
    for (qsizetype index = 0; index < commands.size(); ++index) {
        for (const QKeySequence &key : keysOf(commands, index)) {
            auto *shortcut = new QShortcut(key, m_window);
            shortcut->setContext(Qt::WindowShortcut);
            shortcut->setAutoRepeat(false); // a held key is not a burst of commands
            connect(shortcut, &QShortcut::activated, this, [this, index] { emit activated(index); });
            m_shortcuts.append({shortcut, index});
        }
    }
    // New shortcuts start enabled, so the claims of the box in focus are applied again.
    focusMoved();
}

// A key the focused box's own items take (with its children) is left to
// them: two shortcuts for one key would both be ambiguous and neither run.
void CommandKeys::focusMoved()
{
    QList<QKeySequence> claimed;
    // The walk stops below m_window, so the window's own actions claim nothing.
    for (QWidget *widget = QApplication::focusWidget(); widget && widget != m_window; widget = widget->parentWidget()) {
        for (const QAction *action : widget->actions()) {
            if (action->isEnabled() && action->shortcutContext() != Qt::WindowShortcut
                && action->shortcutContext() != Qt::ApplicationShortcut)
                claimed += action->shortcuts();
        }
    }
    for (const auto &[shortcut, index] : m_shortcuts)
        shortcut->setEnabled(!claimed.contains(shortcut->key()));
}

} // namespace console
