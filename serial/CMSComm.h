// The port control: the properties and the event of a serial communications
// control, over QSerialPort. Where the control cannot do what it was asked it
// raises a CommError carrying the message for the user; it never shows one.
#pragma once

#include "serial/DeviceIdentity.h"
#include "serial/DeviceLock.h"
#include "serial/OpenFailure.h"
#include "serial/PortDirectory.h"
#include "serial/PortReader.h"
#include "serial/PortSettings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <optional>

class CMSComm : public QObject {
    Q_OBJECT
public:
    // Values of CommEvent.
    enum : short {
        comEvReceive = 2, // bytes have arrived
        comEventDisconnected = 1020, // the device went away while open
    };
    // Values of InputMode: Input yields bytes, the only mode the console uses.
    enum : long {
        comInputModeBinary = 1,
    };
    // Values of Handshaking, as the port control numbers them.
    enum : short {
        comNone = 0,
        comXOnXoff = 1,
        comRTS = 2, // RTS/CTS
    };

    explicit CMSComm(QObject *parent = nullptr);
    ~CMSComm() override;

    void SetCommPort(short number);
    short GetCommPort() const { return m_commPort; }
    void SetInputMode([[maybe_unused]] long mode) { Q_ASSERT(mode == comInputModeBinary); }
    void SetInBufferSize(short size);
    short GetInBufferSize() const { return m_inBufferSize; }
    void SetOutBufferSize(short size) { m_outBufferSize = size; }
    short GetOutBufferSize() const { return m_outBufferSize; }
    void SetSettings(const QByteArray &settings);
    QByteArray GetSettings() const { return m_settings; }
    // Takes effect as the port opens, or at once on an open port.
    void SetHandshaking(short handshaking);
    short GetHandshaking() const { return m_handshaking; }
    void SetPortOpen(bool open);
    bool GetPortOpen() const { return m_state != PortState::Closed; }
    void SetRThreshold(short threshold) { m_rThreshold = threshold; }
    short GetRThreshold() const { return m_rThreshold; }
    void SetInputLen(short length) { m_inputLen = length; }
    // Every waiting byte (at most InputLen when it is not 0), in order, taken
    // from the receive buffer.
    QByteArray GetInput();
    // When the bytes of the last Input arrived.
    const serial::Arrivals &inputArrivals() const { return m_inputArrivals; }
    // Writes the bytes to the line in one write, nothing added.
    void SetOutput(QByteArrayView bytes);
    // The bytes written at once and then every intervalMs, timed on the
    // port's thread, until StopRepeating, a close or a failure (told by
    // repeatingStopped). Refused as Output is while the port is not open.
    void StartRepeating(QByteArrayView bytes, int intervalMs);
    void StopRepeating();
    serial::PortReader::Repeats repeats() const { return m_reader.repeats(); }
    short GetCommEvent() const { return m_commEvent; }
    // The modem control lines. What was asked for is kept and given to the
    // line at every opening; never asked, a line stays as the system opens it.
    void SetDTREnable(bool on);
    std::optional<bool> GetDTREnable() const { return m_dtrEnable; }
    void SetRTSEnable(bool on);
    std::optional<bool> GetRTSEnable() const { return m_rtsEnable; }
    // Drops DTR for so long, then raises it (and keeps it raised): what resets
    // many boards.
    void PulseDTR(int milliseconds);
    bool pulsingDTR() const { return m_pulse.isActive(); }
    // The lines as the device reads them back; nothing, with why, where it has
    // none (a pseudo-terminal) or the port is closed.
    std::optional<serial::PortReader::ControlLines> controlLines(QString *reason = nullptr) const;

    // Which device each number names, as this control numbers them.
    serial::PortDirectory &ports() { return m_ports; }
    // The device the open port reads and writes; empty while closed.
    QString deviceName() const { return m_device; }
    // What tells the open port's device from another, should it go and come back.
    serial::DeviceIdentity deviceIdentity() const { return m_identity; }
    // Bytes received that Input has not taken yet, and whether the control
    // waits for more of a stream before it raises the receive event.
    qint64 bytesWaiting() const { return m_reader.waiting(); }
    bool waitsForMore() const { return m_reader.waitsToAnnounce(); }
    // Bytes accepted by Output that the line has not taken yet; none while closed.
    qint64 bytesToWrite() const { return m_state == PortState::Closed ? 0 : m_reader.bytesToWrite(); }
    // The most that may wait read and not yet taken by the receive event.
    void SetInboxLimit(qsizetype bytes) { m_reader.setInboxLimit(bytes); }
    // How many signals of the port have been handled so far: it stops growing
    // once a device that went away has been seen to.
    quint64 portSignals() const { return m_reader.portSignals(); }
    // Whether the device went away while the port was open, and what to tell
    // the user of it (with what a write that it cut off had sent).
    bool isDisconnected() const { return m_state == PortState::Gone; }
    QString disconnectMessage() const { return m_disconnectMessage; }

signals:
    void OnComm();
    // A DTR pulse ended.
    void controlLinesChanged();
    // Repeating ended by itself, for the reason given.
    void repeatingStopped(const QString &reason);

private:
    // Gone: open to the caller, but its device went away; only closing is left.
    enum class PortState {
        Closed,
        Open,
        Gone
    };
    void open();
    // What closing dropped of the bytes the port had not written.
    qint64 close();
    // Closes the ports still open when the process ends through exit(), which
    // runs no destructor of the window's: Qt calls it when the connection to
    // the display breaks. The line's settings and its lock file are restored.
    static void closeOpenPortsAtExit();
    // The CommError that tells why the device could not be opened.
    [[noreturn]] void refuseOpening(serial::OpenFailure failure, const QString &device, const QString &reason) const;
    void applySettings();
    void setControlLine(serial::PortReader::ControlLine line, bool on);
    void onArrived(quint64 session);
    void raiseReceive();
    void updatePacing();
    void onGone(quint64 session, const QString &reason, qint64 unsent);
    void reportGone();
    void dropDevice(const QString &reason, qint64 unsent);

    serial::PortDirectory m_ports;
    serial::PortReader m_reader;
    quint64 m_session = 0; // of the opening the reader's signals must carry
    bool m_repeating = false;
    // (The receive event's pacing is the reader's: serial/ArrivalPacing.h.)
    QTimer m_rest; // what one Input left is raised again from the event loop
    serial::Arrivals m_inputArrivals;
    serial::DeviceLock m_lock;
    short m_commPort = 1;
    short m_inBufferSize = 1024;
    short m_outBufferSize = 512;
    QByteArray m_settings = "9600,n,8,1";
    serial::LineSettings m_line = *serial::parsePortSettings(m_settings); // as the text says
    PortState m_state = PortState::Closed;
    short m_handshaking = comNone;
    short m_rThreshold = 0;
    short m_inputLen = 0;
    short m_commEvent = 0;
    QString m_device;
    serial::DeviceIdentity m_identity;
    QString m_disconnectMessage;
    std::optional<bool> m_dtrEnable;
    std::optional<bool> m_rtsEnable;
    QTimer m_pulse; // ends a DTR pulse
    qint64 m_queuedBytes = 0; // accepted by Output since the transmit queue was last empty
};
