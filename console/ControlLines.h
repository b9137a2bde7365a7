// DTR and RTS as the window menu offers them while the port is open: each
// shown as the line has it, set by choosing it, and kept for the next opening
// (and the next run); "复位（DTR 脉冲）" drops DTR for 100 ms, which resets
// many boards. Until the user sets one, a line stays as the system opens it.
#pragma once

#include "console/WindowCommands.h"

#include <QObject>

class CMSComm;

namespace console {

class ControlLines : public QObject {
    Q_OBJECT
public:
    static constexpr int kPulseMs = 100;

    ControlLines(CMSComm &comm, QObject *parent);

    QList<WindowCommand> commands() const;
    // Carries out a command of commands(): false for any other. A line the
    // device does not take raises a CommError.
    bool run(quint32 id);

private:
    CMSComm &m_comm;
};

} // namespace console
