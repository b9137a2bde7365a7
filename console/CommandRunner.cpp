/*
 * Turns a user command or a file into writes on a Line and reports how the run stands through
 * changed() and failed(). run() checks and builds the steps, then picks one of three ways: repeats
 * timed by the Line, a single write, or a SequenceRun. sendFile() feeds a file through fileStep(),
 * which arms a timer for its own next call. Sequence and file share m_deadline, and m_activity
 * says whose timeout it is. A run ends in finish(), which puts the runner back to Activity::None.
 */
#include "console/CommandRunner.h"

#include "console/CommandFile.h"
#include "console/InputError.h"

#include <QDir>

namespace console {

// Lets a SequenceRun write without knowing the Line. The runner makes one and keeps it for its
// lifetime; m_port is declared before m_sequence, so it is destroyed after the run it was given
// to.
class CommandRunner::SequencePort final : public SequenceRun::Port {
public:
    explicit SequencePort(Line &line)
        : m_line(line)
    {
    }
    void write(const QByteArray &bytes) override { m_line.write(bytes); }

private:
    Line &m_line;
};

namespace {

QString shownText(const CommandStep &step)
{
    constexpr qsizetype kShown = 40;
    const QString text = step.text.size() > kShown ? step.text.left(kShown) + QStringLiteral("…") : step.text;
    switch (step.kind) {
    case CommandStep::Kind::SendText:
    case CommandStep::Kind::SendHex:
        return CommandRunner::tr("发送 %1").arg(text);
    case CommandStep::Kind::Wait:
        return CommandRunner::tr("等待 %1 毫秒").arg(step.ms);
    case CommandStep::Kind::Expect:
        return CommandRunner::tr("等待“%1”").arg(text);
    }
    return {};
}

} // namespace

CommandRunner::CommandRunner(ReceiveLog &log, Line &line, QObject *parent)
    : QObject(parent)
    , m_log(log)
    , m_line(line)
    , m_port(std::make_unique<SequencePort>(line))
{
    // Started once and never restarted: sequence deadlines and the quiet between file lines are
    // both times on this clock.
    m_clock.start();
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_activity == Activity::Sequence) {
            m_sequence->tick(m_clock.elapsed());
            sequenceMoved();
        } else if (m_activity == Activity::File) {
            fileStep();
        }
    });
    m_progress.setInterval(250);
    connect(&m_progress, &QTimer::timeout, this, &CommandRunner::showRepeats);
}

CommandRunner::~CommandRunner() = default;

void CommandRunner::run(const UserCommand &command)
{
    if (const QString problem = problemOf(command); !problem.isEmpty())
        throw InputError(problem);
    const bool single = command.steps.size() == 1 && command.steps.constFirst().sends();
    // Everything built first: a command that cannot be written writes nothing.
    QList<SequenceRun::Step> steps;
    for (const CommandStep &step : command.steps) {
        SequenceRun::Step built;
        built.shown = shownText(step);
        built.ms = step.ms;
        if (step.sends()) {
            built.bytes = bytesOf(step, m_log.codec());
        } else if (step.kind == CommandStep::Kind::Wait) {
            built.kind = SequenceRun::Step::Kind::Wait;
        } else {
            built.kind = SequenceRun::Step::Kind::Expect;
            QString why;
            built.pattern = *expectationOf(step.text, &why); // checked by problemOf
        }
        steps.append(built);
    }
    if (single && command.periodMs > 0) {
        stop();
        m_line.startRepeating(steps.constFirst().bytes, command.periodMs);
        // Set only after startRepeating has returned: if it throws, the runner stays at None,
        // where stop() left it.
        m_activity = Activity::Periodic;
        m_name = command.name;
        m_progress.start();
        showRepeats();
        return;
    }
    // No stop() here, and m_name is left alone, so a sequence or file under way goes on under its
    // own name. The same step with a repeat other than 1 goes to a SequenceRun instead.
    if (single && command.repeat == 1) {
        m_line.write(steps.constFirst().bytes);
        m_status = tr("已发送“%1”").arg(command.name);
        emit changed();
        return;
    }
    startSequence(command, steps);
}

void CommandRunner::startSequence(const UserCommand &command, QList<SequenceRun::Step> steps)
{
    stop();
    m_name = command.name;
    m_activity = Activity::Sequence;
    m_sequence = std::make_unique<SequenceRun>(*m_port, std::move(steps), command.repeat);
    const bool expects = std::any_of(command.steps.cbegin(), command.steps.cend(),
                                     [](const CommandStep &step) { return step.kind == CommandStep::Kind::Expect; });
    // Listening begins before the sequence starts, so that an answer to its first write is not
    // missed. Without an Expect step no listener is made.
    if (expects) {
        m_lines = std::make_unique<ReceivedLines>(m_log);
        connect(m_lines.get(), &ReceivedLines::line, this, [this](const QByteArray &text) {
            // finish() lets the listener go with deleteLater, so a line can still come from it
            // after the run has ended.
            if (m_activity != Activity::Sequence)
                return;
            m_sequence->line(m_log.codec().decode(text), m_clock.elapsed());
            sequenceMoved();
        });
    }
    m_sequence->start(m_clock.elapsed());
    sequenceMoved();
}

void CommandRunner::sequenceMoved()
{
    if (!m_sequence->running()) {
        const bool failure = m_sequence->state() == SequenceRun::State::Failed;
        finish(tr("“%1”：%2").arg(m_name, m_sequence->said()), failure);
        return;
    }
    m_status = tr("“%1”：%2").arg(m_name, m_sequence->said());
    // The deadline is a time on m_clock, while the timer wants a span: a deadline of 5200 at 5000
    // starts it for 200 ms, and one already past for 0. With a deadline of 0 no timeout is set.
    if (const qint64 deadline = m_sequence->deadline(); deadline > 0)
        m_deadline.start(int(std::max<qint64>(0, deadline - m_clock.elapsed())));
    else
        m_deadline.stop();
    emit changed();
}

void CommandRunner::sendFile(const QString &path, const FileSend &how)
{
    // This also closes a file still being sent, which must happen before m_file is given another
    // name.
    stop();
    m_file.setFileName(path);
    const QFileInfo info(path);
    // A FIFO or a device would never end, or block the window.
    if (!info.isFile())
        throw InputError(tr("“%1”不是普通文件，没有发送。").arg(QDir::toNativeSeparators(path)));
    if (!m_file.open(QIODevice::ReadOnly))
        throw InputError(tr("无法打开“%1”：%2").arg(QDir::toNativeSeparators(path), m_file.errorString()));
    m_name = info.fileName();
    m_activity = Activity::File;
    m_how = how;
    m_fileDone = 0;
    // Size and time of change are noted before the first read, for fileStep() to compare at the
    // end. An empty file ends in the first fileStep() as sent, with 0 bytes.
    m_fileSize = m_file.size();
    m_fileModified = info.lastModified();
    m_lineSent = -1;
    fileStep();
}

// One piece (or line) when the line has taken the last, and, line by line,
// the delay has passed since it did.
void CommandRunner::fileStep()
{
    constexpr int kPollMs = 2;
    if (m_line.unsent() > 0) {
        m_deadline.start(kPollMs);
        return;
    }
    if (m_how.byLine && m_lineSent < 0 && m_fileDone > 0)
        m_lineSent = m_clock.elapsed(); // it has left: the quiet begins
    // With a delay of 50 and the last line gone at 1000, a call at 1000 waits 50 ms, one at 1030
    // waits 20, and one at 1050 reads on.
    if (m_how.byLine && m_fileDone > 0 && m_clock.elapsed() - m_lineSent < m_how.delayMs) {
        m_deadline.start(int(m_how.delayMs - (m_clock.elapsed() - m_lineSent)));
        return;
    }
    // A file written to while it was sent went out as neither its old nor
    // its new self: that is said, not a size that is neither. (Cut short, a
    // file reads as ending before the end it had.)
    const auto changedMeanwhile = [this] {
        const QFileInfo now(m_file.fileName());
        if (now.size() == m_fileSize && now.lastModified() == m_fileModified && m_fileDone == m_fileSize)
            return false;
        finish(tr("“%1”在发送时被改动（开始时 %2 字节，现在 %3 字节）：发出的 %4 字节不是它完整的某一版，请重新发送")
                   .arg(m_name)
                   .arg(m_fileSize)
                   .arg(now.size())
                   .arg(m_fileDone),
               true);
        return true;
    };
    if (m_file.atEnd()) {
        if (!changedMeanwhile())
            finish(tr("“%1”已发送，%2 字节").arg(m_name).arg(m_fileDone), false);
        return;
    }
    const QByteArray piece = m_how.byLine ? m_file.readLine(kMostStepText) : m_file.read(kFilePieceBytes);
    if (piece.isEmpty() && !m_file.atEnd()) {
        if (!changedMeanwhile())
            finish(tr("读取“%1”失败：%2").arg(m_name, m_file.errorString()), true);
        return;
    }
    QByteArray bytes = piece;
    if (m_how.byLine) {
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        if (!bytes.isEmpty())
            bytes += m_how.lineEnd;
    }
    // Its bytes still count towards m_fileDone, or the total would fall short of m_fileSize and
    // changedMeanwhile would call an untouched file changed.
    if (bytes.isEmpty()) { // a blank line
        m_fileDone += piece.size();
        m_deadline.start(0);
        return;
    }
    // A call from the timer has no caller to catch the error, so it ends the run through failed().
    // m_fileDone does not yet count the refused piece.
    try {
        m_line.write(bytes);
    } catch (const UserError &error) {
        finish(tr("“%1”在第 %2 字节处停止：%3").arg(m_name).arg(m_fileDone).arg(error.message()), true);
        return;
    }
    // Counts what was read, not what was written: "ab" with CR LF adds 4, even if lineEnd is one
    // byte and 3 were written.
    m_fileDone += piece.size();
    m_lineSent = -1;
    m_status = tr("发送“%1”：%2 / %3 字节").arg(m_name).arg(m_fileDone).arg(m_fileSize);
    emit changed();
    m_deadline.start(0);
}

void CommandRunner::showRepeats()
{
    const auto [written, skipped] = m_line.repeats();
    m_status = skipped == 0
        ? tr("定时发送“%1”：已发送 %2 次").arg(m_name).arg(written)
        : tr("定时发送“%1”：已发送 %2 次，线路来不及发送而跳过 %3 次").arg(m_name).arg(written).arg(skipped);
    emit changed();
}

void CommandRunner::repeatingStopped(const QString &reason)
{
    if (m_activity == Activity::Periodic)
        finish(tr("定时发送“%1”已停止：%2").arg(m_name, reason), true);
}

void CommandRunner::lineClosed()
{
    if (m_activity == Activity::Periodic)
        finish(tr("定时发送“%1”已停止：串口已关闭").arg(m_name), false);
    else if (m_activity == Activity::File)
        finish(tr("“%1”已停止：串口已关闭，发送了 %2 / %3 字节").arg(m_name).arg(m_fileDone).arg(m_fileSize), false);
}

void CommandRunner::stop()
{
    switch (m_activity) {
    case Activity::None:
        return;
    case Activity::Sequence:
        m_sequence->stop();
        finish(tr("“%1”：%2").arg(m_name, m_sequence->said()), false);
        return;
    case Activity::Periodic:
        // The repeats end before the count is read, so that no further write overtakes the final
        // status.
        m_line.stopRepeating();
        showRepeats();
        finish(m_status + tr("，已停止"), false);
        return;
    case Activity::File:
        finish(tr("“%1”已取消，发送了 %2 / %3 字节").arg(m_name).arg(m_fileDone).arg(m_fileSize), false);
        return;
    }
}

void CommandRunner::finish(const QString &status, bool failure)
{
    // Reset before the signals go out, so that a slot on changed() or failed() finds the runner
    // idle and may start another run. m_sequence is kept, as answer() still reads it.
    m_activity = Activity::None;
    m_deadline.stop();
    m_progress.stop();
    if (m_lines)
        m_lines.release()->deleteLater(); // it may be telling a line now
    m_file.close();
    m_status = status;
    emit changed();
    if (failure)
        emit failed(status);
}

} // namespace console
