// The line's parity and flow control, in the window menu after DTR and RTS:
// "校验位：无/奇校验/偶校验" and "流控制：无/RTS/CTS/XON/XOFF", one of each
// checked, applied at the next opening as the selectors' settings are, and
// remembered. As specified until chosen: no parity, no flow control. A module
// set to flow control 1 (AT+SETUART … 1) needs RTS/CTS here.
#pragma once

#include "console/WindowCommands.h"

#include <QObject>

namespace console {

class LineFraming : public QObject {
    Q_OBJECT
public:
    explicit LineFraming(QObject *parent);

    QList<WindowCommand> commands() const;
    // Carries out a command of commands(): false for any other.
    bool run(quint32 id);
    char parity() const;
    short handshaking() const;
};

} // namespace console
