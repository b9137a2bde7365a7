// The command panel's commands, kept in the user's data folder and read at
// start (so that their keys work before the panel is first opened). A file
// that cannot be read is never replaced: it is set aside as ….bad, said
// once, and the list starts empty.
#pragma once

#include "console/UserCommands.h"

#include <QObject>

namespace console {

class CommandList : public QObject {
    Q_OBJECT
public:
    explicit CommandList(QString path, QObject *parent = nullptr);

    const QList<UserCommand> &commands() const { return m_commands; }
    // Kept at once; false, with *why, when the file could not be written.
    bool set(QList<UserCommand> commands, QString *why = nullptr);
    // What was set aside at start, once; empty when nothing was.
    QString takeNotice() { return std::exchange(m_notice, {}); }

    // The user's data folder's file.
    static QString defaultPath();

signals:
    void changed();

private:
    QString m_path;
    QList<UserCommand> m_commands;
    QString m_notice;
};

} // namespace console
