// One run of a user's command: its steps in order, each send written as
// it comes, each wait kept on the caller's clock, each expectation met by a
// received line (one that came since the last send, however the reads split
// it) or failed at its timeout, which ends the run and says which step. The
// steps again as many times as asked, or until stopped. Pure: the caller
// gives the lines and the time.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QRegularExpression>
#include <QString>

namespace console {

class SequenceRun {
    Q_DECLARE_TR_FUNCTIONS(console::SequenceRun)

public:
    struct Step {
        enum class Kind {
            Send,
            Wait,
            Expect,
        } kind = Kind::Send;
        QByteArray bytes; // of Send
        QRegularExpression pattern; // of Expect
        int ms = 0; // a Wait's length, an Expect's timeout
        QString shown; // how the panel names it
    };
    // Throws a UserError saying why the bytes could not be written.
    struct Port {
        virtual ~Port() = default;
        virtual void write(const QByteArray &bytes) = 0;
    };
    enum class State {
        Running,
        Succeeded,
        Failed,
        Stopped,
    };
    // Lines held for an expectation that has yet to begin, at the most.
    static constexpr qsizetype kHeldLines = 1000;

    // rounds: how many times the steps run; 0: until stopped.
    SequenceRun(Port &port, QList<Step> steps, int rounds);

    void start(qint64 now);
    void line(const QString &text, qint64 now);
    // The time now: a wait that is over ends, an expectation past its timeout fails.
    void tick(qint64 now);
    void stop();

    State state() const { return m_state; }
    bool running() const { return m_state == State::Running; }
    // When the caller should tick next; 0 while nothing is timed.
    qint64 deadline() const { return running() ? m_deadline : 0; }
    // What the run says now: the step under way, or how it ended.
    const QString &said() const { return m_said; }
    // The last line that met an expectation.
    const QString &answer() const { return m_answer; }

private:
    // Runs the steps from m_at until one has to wait, the round ends, or the run does.
    void advance(qint64 now);
    bool matchHeld();
    void met(const QString &text, qint64 now);
    void end(State state, const QString &said);
    QString stepName() const;

    Port &m_port;
    QList<Step> m_steps;
    int m_rounds;
    int m_round = 1;
    qsizetype m_at = 0;
    qint64 m_deadline = 0;
    bool m_roundEnded = false; // the next round begins at the next tick
    State m_state = State::Running;
    QString m_said;
    QString m_answer;
    QList<QString> m_held; // since the last send
};

} // namespace console
