// A conversation with the ZigBee module, one command at a time: each step
// writes its command and waits for its answer in the received lines (the
// settings and OK, OK or ERROR, OK and then the line of a restart) until its
// deadline; a change of the module's baud rate reopens the console's port at
// the new rate before the next step. Lines that are no answer (the car's
// telemetry, an echo of the command) are passed over. Pure: the caller gives
// the lines and the time, and carries out what the port must do.
#pragma once

#include "commands/ModuleAnswers.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

namespace console {

class ModuleJob {
    Q_DECLARE_TR_FUNCTIONS(console::ModuleJob)

public:
    struct Step {
        enum class Kind {
            Query, // the settings, then OK
            Set, // OK, or ERROR and why
            Restart, // OK, then "ZigBee module ready"
            Reopen, // no command: the console's port at baudRate
        } kind;
        QByteArray command;
        int baudRate = 0;
        int timeoutMs = 1000;
    };
    struct Result {
        bool ok = false;
        QString said; // what came back, or why nothing did
    };
    // What the port does for the job; both throw a UserError that says why they could not.
    struct Port {
        virtual ~Port() = default;
        virtual void write(const QByteArray &command) = 0;
        virtual void reopenAt(int baudRate) = 0;
    };

    static constexpr int kRestartTimeoutMs = 5000;

    ModuleJob(Port &port, QList<Step> steps);

    void start(qint64 now);
    void line(QByteArrayView text, qint64 now);
    // The time now: a step past its deadline ends as not answered.
    void tick(qint64 now);
    // Another command was written while a step waited: its answer is no
    // longer known to be this step's.
    void interrupted(qint64 now);
    // Stops at once; the step waiting ends as stopped.
    void stop();

    bool finished() const { return m_at >= m_steps.size(); }
    // When the waiting step gives up; 0 when none waits.
    qint64 deadline() const { return finished() ? 0 : m_deadline; }
    qsizetype stepIndex() const { return m_at; }
    const QList<Step> &steps() const { return m_steps; }
    // One per step that ran, in order; a job that stopped early has fewer.
    const QList<Result> &results() const { return m_results; }
    // The last settings the module reported in this job.
    const std::optional<commands::ModuleSettings> &settings() const { return m_settings; }
    // Whether every step ran and answered as it should.
    bool succeeded() const;

private:
    void begin(qint64 now);
    void end(bool ok, const QString &said, qint64 now);
    void abandon(const QString &said);

    Port &m_port;
    QList<Step> m_steps;
    QList<Result> m_results;
    qsizetype m_at = 0;
    qint64 m_deadline = 0;
    bool m_answered = false; // the first line of a two-line answer came
    std::optional<commands::ModuleSettings> m_settings;
};

} // namespace console
