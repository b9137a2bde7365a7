// kelvaro-sim: a stand-in for the ZigBee module and the Kelvaro car behind it,
// on a pseudo-terminal published as a COMn link in the console's port folder.
// Commands arrive with no terminator, one per write; like a UART module it
// takes a command to be complete when the line has been idle for a few
// milliseconds. A command that begins with AT goes to the module, one that
// begins with { to the car; anything else is answered with an error line.
#pragma once

#include "serial/PublishedLink.h"
#include "tools/sim/CarModel.h"
#include "tools/sim/ModuleModel.h"
#include "tools/sim/Replay.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>

namespace sim {

struct Options {
    int port = 0; // COMn; 0: the first number that names no device
    int telemetryMs = 0; // the car's status every so many ms; 0: never
    int latencyMs = 0; // the car's answers leave so long after its commands
    // A source of many series for the plot: so many sines with noise, as
    // label:value lines, so many lines a second; 0: none.
    int waves = 0;
    int wavesPerSecond = 100;
    // One JSON line per command received and per change of the car's
    // motion, with times, for tests.
    QString logFile;
    // A capture to play into the line each time the port is opened, in place
    // of the module and the car.
    QString replayFile;
    bool replayTimes = false; // at its recorded times, not at line speed
    int replayBaud = 0; // line speed for this rate; 0: the rate the port was opened with
    // A module that refuses some commands: those that begin so answer ERROR.
    QByteArray refuse;
};

class Simulator : public QObject {
    Q_OBJECT
public:
    explicit Simulator(Options options, QObject *parent = nullptr);
    ~Simulator() override; // removes the link

    // Opens the pseudo-terminal and publishes it; false with a reason if not.
    bool start(QString *error);

    int portNumber() const { return m_port; }
    QString devicePath() const { return m_devicePath; }
    QString linkPath() const { return m_linkPath; }
    const ModuleModel &module() const { return m_module; }
    const CarModel &car() const { return m_car; }
    // The line's baud rate as the far end (the console) set it; 0 if unknown.
    int lineBaudRate() const;

    // The most bytes taken as one command; beyond that it is answered as too long.
    static constexpr qsizetype kMaxCommandBytes = 4096;
    // How long the line must be idle for a command to be complete.
    static constexpr int kCommandGapMs = 5;

    bool replaying() const { return m_replay != nullptr; }

    // The link cut, as a radio out of range: nothing is read from the line
    // (it waits there) and nothing is answered, until it is restored.
    void setCut(bool cut);
    bool cut() const { return m_cut; }

signals:
    // A command was taken and answered (reply as written to the line).
    void handled(const QByteArray &command, const QByteArray &reply);
    // The capture began to play to a new opening of the port, or has played whole.
    void replayStarted(qint64 bytes, double bytesPerSecond);
    void replayFinished();

private:
    void readLine();
    void finishCommand();
    void answer(const QByteArray &command);
    void send(const QByteArray &bytes);
    void flushOutput();
    void log(const QByteArray &command, const QByteArray &reply, qint64 repliedMs);
    void logEntry(QJsonObject entry);
    void logMotion();
    void sendWaves();
    bool startReplay(std::unique_ptr<RecordingReader> recording, QString *error);
    void watchOpenings();
    double lineBytesPerSecond() const;

    Options m_options;
    ModuleModel m_module;
    CarModel m_car;
    int m_master = -1;
    int m_slave = -1; // held, so that the line outlives the console's openings
    int m_port = 0;
    QString m_devicePath;
    QString m_linkPath;
    serial::PublishedLink m_link;
    std::unique_ptr<QSocketNotifier> m_readable;
    std::unique_ptr<QSocketNotifier> m_writable;
    QByteArray m_pending; // bytes of the command still arriving
    bool m_tooLong = false; // the command outgrew kMaxCommandBytes
    QByteArray m_outbox; // answers the line has not taken yet
    QTimer m_gap;
    QTimer m_telemetry;
    QTimer m_motionEnd; // the car's move runs out
    QTimer m_wavesClock;
    qint64 m_wavesSent = 0; // lines of the waves so far
    quint32 m_noise = 1;
    qint64 m_commandBegan = 0; // when the command's first byte came
    qint64 m_epochAtStart = 0; // m_clock's zero, in ms since the epoch
    bool m_cut = false;
    QElapsedTimer m_clock;
    qint64 m_silentUntil = 0; // the module is restarting
    std::unique_ptr<Replay> m_replay;
    int m_openWatch = -1; // inotify, of the device's openings and closings
    std::unique_ptr<QSocketNotifier> m_opened;
    int m_openers = 0;
    QTimer m_settle; // the playing starts once an opening has settled
    int m_logFd = -1;
    bool m_logFailed = false;
};

} // namespace sim
