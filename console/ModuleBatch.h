// "批量写入": one profile, module after module. The batch waits for the next
// module (a serial device that appears, or the console's port opened by the
// user), opens its port, lets the panel read it, write the profile and verify
// it, records one CSV line of the outcome, closes the port and waits for the
// next, until stopped. A module that fails is a line with its reason, and the
// batch goes on; a line that cannot be written pauses it.
#pragma once

#include "serial/PortDirectory.h"

#include <QFile>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

namespace console {

class ModuleBatch : public QObject {
    Q_OBJECT
public:
    // The console's line as the batch takes module after module on it.
    struct Line {
        virtual ~Line() = default;
        virtual QList<serial::PortAssignment> ports() = 0;
        // What tells the device behind COMn from others (a serial number...); empty: nothing does.
        virtual QString identity(const serial::PortAssignment &port) = 0;
        // The number of the open port; 0: none is open.
        virtual int openPort() = 0;
        // The baud rate the console opens its port at now.
        virtual int baudRate() = 0;
        // Both throw a UserError that says why not.
        virtual void open(int number, int baudRate) = 0;
        virtual void close() = 0;
    };
    // One module's outcome, as its CSV line has it.
    struct Outcome {
        QString uart; // "ok", "fail", or "-" where it was as the profile has it already
        QString channel;
        QString panId;
        bool passed = false;
        QString reason;
    };

    static constexpr int kLookEveryMs = 250;
    static const QStringList &columns();

    ModuleBatch(Line &line, QObject *parent);

    // Starts waiting; false, with *why, when the log cannot be written.
    bool start(const QString &logPath, QString *why);
    void stop();
    bool running() const { return m_running; }
    int modules() const { return m_modules; }
    int passed() const { return m_passed; }
    // The rate each module is opened at: the console's when the batch began.
    int openBaud() const { return m_openBaud; }
    // The module on the open port is done with: its line recorded, its port closed.
    void moduleDone(const Outcome &outcome);

signals:
    // The port of the next module is open: read, write, verify, then moduleDone().
    void moduleReady(int number);
    void said(const QString &text);
    // Stopped by the user, or paused since its log could not be written.
    void stopped();

private:
    bool record(const QByteArray &line);
    // Stops, says why and tells it stopped.
    void halt(const QString &why);
    void look();
    void take(int number);
    QHash<int, QString> present();

    Line &m_line;
    QTimer m_look;
    QFile m_log;
    QString m_logFailure; // the system's reason the log took no more
    bool m_running = false;
    bool m_busy = false; // a module is being written
    int m_current = 0;
    int m_openBaud = 0; // every module is opened at the rate the batch began with: its factory one
    QString m_currentIdentity;
    QSet<QString> m_seen; // the devices there before, by path
    int m_modules = 0;
    int m_passed = 0;
};

} // namespace console
