// An item of the receive view's tools: in its context menu, and with its keys
// while the view (or the hex view in its place) has the focus.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QWidget>

#include <functional>

namespace console {

inline QAction *addToolAction(QWidget *view, const QString &text, const QList<QKeySequence> &keys,
                              const std::function<void()> &run = {})
{
    auto *action = new QAction(text, view);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (run)
        QObject::connect(action, &QAction::triggered, view, run);
    view->addAction(action);
    return action;
}

} // namespace console
