// The keys of the user's commands in one window: F1-F12 for the first twelve
// by their place in the list, and each command's own key. A key that the
// focused box claims for itself (F3, find next, in the receive view) stays
// the box's while it has the focus.
#pragma once

#include "console/CommandList.h"

#include <QObject>

class QShortcut;
class QWidget;

namespace console {

class CommandKeys : public QObject {
    Q_OBJECT
public:
    CommandKeys(const CommandList &list, QWidget *window);

    static constexpr int kFunctionKeys = 12;
    // The keys a command of the list at index answers to.
    static QList<QKeySequence> keysOf(const QList<UserCommand> &commands, qsizetype index);

signals:
    void activated(qsizetype index);

private:
    void rebuild();
    void focusMoved();

    const CommandList &m_list;
    QWidget *m_window;
    QList<std::pair<QShortcut *, qsizetype>> m_shortcuts;
};

} // namespace console
