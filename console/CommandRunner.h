// Runs the user's commands on the console's line. A command of one send step
// is written at once, whatever else runs. A sequence, a periodic send and a
// file sent run one at a time: starting one stops the one before. Bytes are
// built before anything is written, so that a command that cannot be written
// (text the encoding lacks, bad hex) writes nothing; it throws InputError.
#pragma once

#include "console/ReceiveLog.h"
#include "console/ReceivedLines.h"
#include "console/SequenceRun.h"
#include "console/UserCommands.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <memory>

namespace console {

class CommandRunner : public QObject {
    Q_OBJECT
public:
    // What the runner does on the line; each throws a UserError that says why it could not.
    struct Line {
        virtual ~Line() = default;
        // As 发送 writes.
        virtual void write(const QByteArray &bytes) = 0;
        // Written at once and then every intervalMs, off the window's thread.
        virtual void startRepeating(const QByteArray &bytes, int intervalMs) = 0;
        virtual void stopRepeating() = 0;
        // How many of the repeats were written, and skipped for a slow line.
        virtual std::pair<quint64, quint64> repeats() const = 0;
        // Bytes written that have not left yet.
        virtual qint64 unsent() const = 0;
    };
    enum class Activity {
        None,
        Sequence,
        Periodic,
        File,
    };

    CommandRunner(ReceiveLog &log, Line &line, QObject *parent = nullptr);
    ~CommandRunner() override;

    void run(const UserCommand &command);
    // A file: raw, in pieces as the line takes them; or line by line, each
    // line in one write with delayMs of quiet after it, its line end (CR, LF
    // or CR LF, as the file has it) replaced by lineEnd; a blank line is not
    // written.
    struct FileSend {
        bool byLine = false;
        int delayMs = 50;
        QByteArray lineEnd;
    };
    void sendFile(const QString &path, const FileSend &how);
    void stop();
    // The periodic send ended by itself (the line failed, the port closed).
    void repeatingStopped(const QString &reason);
    // The console's port closed: a periodic send or a file ends with it.
    void lineClosed();

    Activity activity() const { return m_activity; }
    bool running() const { return m_activity != Activity::None; }
    const QString &name() const { return m_name; }
    // What runs and where it stands, or how the last run ended.
    const QString &status() const { return m_status; }
    // The last line an expectation met.
    QString answer() const { return m_sequence ? m_sequence->answer() : QString(); }
    // Of the file being sent.
    qint64 fileDone() const { return m_fileDone; }
    qint64 fileSize() const { return m_fileSize; }

    static constexpr qint64 kFilePieceBytes = 4096;

signals:
    // Status, progress or activity changed.
    void changed();
    // A run ended by a failure, with what the user must be told.
    void failed(const QString &message);

private:
    class SequencePort;
    void startSequence(const UserCommand &command, QList<SequenceRun::Step> steps);
    void sequenceMoved();
    void fileStep();
    void finish(const QString &status, bool failure);
    void showRepeats();

    ReceiveLog &m_log;
    Line &m_line;
    std::unique_ptr<SequencePort> m_port;
    Activity m_activity = Activity::None;
    QString m_name;
    QString m_status;
    std::unique_ptr<SequenceRun> m_sequence;
    std::unique_ptr<ReceivedLines> m_lines;
    QElapsedTimer m_clock;
    QTimer m_deadline;
    QTimer m_progress; // the periodic count, the file's pacing
    QFile m_file;
    FileSend m_how;
    qint64 m_fileDone = 0;
    qint64 m_fileSize = 0;
    QDateTime m_fileModified; // when the file was last written, as the send began
    qint64 m_lineSent = 0; // when the last line left, on m_clock; -1 while it has not
};

} // namespace console
