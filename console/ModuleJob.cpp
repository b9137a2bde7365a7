/*
 * Runs a list of steps against the port as a state machine moved by received lines and by the
 * clock. begin() starts the step at m_at and sets its deadline; line() judges the answers and
 * calls end(), which records the result and begins the next step. When the conversation can no
 * longer be followed, abandon() drops the remaining steps. The times given to start(), line() and
 * tick() must come from one clock, since deadlines are compared with them directly.
 */
#include "console/ModuleJob.h"

#include "base/UserError.h"

#include <algorithm>

namespace console {

using commands::ModuleAnswer;

ModuleJob::ModuleJob(Port &port, QList<Step> steps)
    : m_port(port)
    , m_steps(std::move(steps))
{
}

void ModuleJob::start(qint64 now)
{
    m_at = 0;
    m_results.clear();
    m_settings.reset();
    if (!finished())
        begin(now);
}

// A reopening waits for no answer: it ends here, and end() calls begin() for the next step at
// once. A port that throws abandons the whole job.
void ModuleJob::begin(qint64 now)
{
    const Step &step = m_steps.at(m_at);
    m_answered = false;
    m_deadline = now + (step.kind == Step::Kind::Restart ? kRestartTimeoutMs : step.timeoutMs);
    try {
        if (step.kind == Step::Kind::Reopen) {
            m_port.reopenAt(step.baudRate);
            end(true, tr("串口已按 %1 波特重新打开").arg(step.baudRate), now);
            return;
        }
        m_port.write(step.command);
    } catch (const UserError &error) {
        abandon(error.message());
    }
}

void ModuleJob::end(bool ok, const QString &said, qint64 now)
{
    // An ERROR ends only its step: the settings that follow are still written.
    m_results.append({ok, said});
    if (++m_at < m_steps.size())
        begin(now);
}

void ModuleJob::abandon(const QString &said)
{
    m_results.append({false, said});
    // Past the last step finished() is true, so the steps left over get no result.
    m_at = m_steps.size();
}

void ModuleJob::line(QByteArrayView text, qint64 now)
{
    if (finished())
        return;
    const Step &step = m_steps.at(m_at);
    const ModuleAnswer answer = commands::parseModuleAnswer(text);
    switch (answer.kind) {
    case ModuleAnswer::Kind::None:
        return;
    case ModuleAnswer::Kind::Error:
        // After its OK a restart waits for the ready line, so a later ERROR is not taken as its
        // answer.
        if (step.kind == Step::Kind::Restart && m_answered)
            return;
        end(false,
            answer.reason.isEmpty() ? tr("模块回答 ERROR")
                                    : tr("模块回答 ERROR：%1").arg(QString::fromLatin1(answer.reason)),
            now);
        return;
    case ModuleAnswer::Kind::Settings:
        if (step.kind == Step::Kind::Query) {
            m_settings = answer.settings;
            m_answered = true;
        }
        return;
    case ModuleAnswer::Kind::Ok:
        if (step.kind == Step::Kind::Query && !m_answered)
            return end(false, tr("模块回答 OK，但没有给出设置"), now);
        if (step.kind == Step::Kind::Restart) {
            m_answered = true;
            return;
        }
        return end(true, QStringLiteral("OK"), now);
    case ModuleAnswer::Kind::Ready:
        // A ready line that comes before the OK is passed over.
        if (step.kind == Step::Kind::Restart && m_answered)
            end(true, tr("模块已重启"), now);
        return;
    }
}

void ModuleJob::tick(qint64 now)
{
    if (finished() || now < m_deadline)
        return;
    const Step &step = m_steps.at(m_at);
    // Not answered: what the module would make of the next command is not known.
    abandon(step.kind == Step::Kind::Restart
                ? (m_answered ? tr("模块回答了 OK，但 %1 毫秒内没有重启完毕") : tr("模块 %1 毫秒内没有回答"))
                      .arg(kRestartTimeoutMs)
                : tr("模块 %1 毫秒内没有回答").arg(step.timeoutMs));
}

void ModuleJob::interrupted(qint64)
{
    if (!finished())
        abandon(tr("等待回答时写出了另一条命令，无法分辨回答是谁的"));
}

void ModuleJob::stop()
{
    if (!finished())
        abandon(tr("已停止"));
}

bool ModuleJob::succeeded() const
{
    // An abandoned job mostly has fewer results than steps. If it was abandoned at its last step
    // the counts match, but that result is not ok.
    if (!finished() || m_results.size() != m_steps.size())
        return false;
    return std::all_of(m_results.begin(), m_results.end(), [](const Result &result) { return result.ok; });
}

} // namespace console
