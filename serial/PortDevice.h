// What the port reader asks of the system about the device behind an open
// port, where Windows and Unix each have their own calls (PortDevice_win.cpp,
// PortDevice_unix.cpp).
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSerialPort;

namespace serial {

// Why the device behind an open port has gone (unplugged, or the far end of a
// pseudo-terminal closed); nothing while it is there. A full transmit queue
// also reports a resource error, but leaves the line as it was.
std::optional<QString> goneReason(const QSerialPort &port);

// Bytes the system has taken from the port but not yet put on the wire (the
// driver's transmit buffer); 0 where it does not say.
qint64 systemOutputQueue(const QSerialPort &port);

// Some Windows drivers leave a read pending for good when their device goes,
// and then no signal comes: there the open port is looked at on a clock as
// well. Elsewhere the port's own signals say it, and this watch does nothing.
class UnplugWatch : public QObject {
public:
    // A child of port, on its thread; gone is called there with the reason.
    UnplugWatch(QSerialPort *port, std::function<void(const QString &reason)> gone);
    ~UnplugWatch() override;

    void portOpened();
    void portClosed();

private:
    struct Clock;
    std::unique_ptr<Clock> m_clock;
};

} // namespace serial
