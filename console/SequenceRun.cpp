/*
 * Runs a list of steps as a state machine that owns no timer. start, line and tick bring in the
 * time and lead to advance, which carries out steps until one must wait and leaves the next moment
 * to act in m_deadline. m_at is the step under way and m_held keeps lines that came before an
 * expectation began. start has to come first; once end has set a final state, line, tick and stop
 * do nothing.
 */
#include "console/SequenceRun.h"

#include "base/UserError.h"

namespace console {

SequenceRun::SequenceRun(Port &port, QList<Step> steps, int rounds)
    : m_port(port)
    , m_steps(std::move(steps))
    , m_rounds(rounds)
{
}

void SequenceRun::start(qint64 now)
{
    if (m_steps.isEmpty()) {
        end(State::Succeeded, tr("完成"));
        return;
    }
    advance(now);
}

void SequenceRun::line(const QString &text, qint64 now)
{
    if (!running())
        return;
    // Between rounds m_at equals m_steps.size(), so m_roundEnded is tested before m_steps[m_at] is
    // read.
    const bool expecting = !m_roundEnded && m_steps[m_at].kind == Step::Kind::Expect;
    if (expecting && m_steps[m_at].pattern.match(text).hasMatch()) {
        met(text, now);
        return;
    }
    // A line that came during a wait may be what the next step expects.
    if (!expecting) {
        if (m_held.size() == kHeldLines)
            m_held.removeFirst();
        m_held.append(text);
    }
}

void SequenceRun::tick(qint64 now)
{
    if (!running() || now < m_deadline)
        return;
    if (m_roundEnded) {
        m_roundEnded = false;
        ++m_round;
        m_at = 0;
        advance(now);
        return;
    }
    const Step &step = m_steps[m_at];
    if (step.kind == Step::Kind::Expect) {
        end(State::Failed, tr("%1：%2 毫秒内没有收到相符的行").arg(stepName()).arg(step.ms));
        return;
    }
    ++m_at; // the wait is over
    advance(now);
}

void SequenceRun::stop()
{
    if (running())
        end(State::Stopped, tr("已停止于%1").arg(stepName()));
}

void SequenceRun::advance(qint64 now)
{
    while (running()) {
        if (m_at == m_steps.size()) {
            // m_round counts from 1: with m_rounds 3, the run succeeds when the third pass is
            // through its last step. With 0 this test never ends it.
            if (m_rounds != 0 && m_round >= m_rounds) {
                end(State::Succeeded, m_rounds == 1 ? tr("完成") : tr("完成，共 %1 遍").arg(m_rounds));
                return;
            }
            // The next round from the caller's next tick: a long run never holds the window.
            m_roundEnded = true;
            // A deadline of now is already due, so even a tick with the same time starts the next
            // round.
            m_deadline = now;
            return;
        }
        const Step &step = m_steps[m_at];
        m_said = stepName();
        switch (step.kind) {
        case Step::Kind::Send:
            m_held.clear(); // an answer to this comes after it
            try {
                m_port.write(step.bytes);
            } catch (const UserError &error) {
                // m_at has not moved yet, so stepName names the step whose write failed.
                end(State::Failed, tr("%1：%2").arg(stepName(), error.message()));
                return;
            }
            ++m_at;
            break;
        case Step::Kind::Wait:
            m_deadline = now + step.ms;
            return;
        case Step::Kind::Expect:
            m_deadline = now + step.ms;
            // On a match matchHeld has already moved m_at on, and the loop goes straight to the
            // next step.
            if (matchHeld())
                break;
            return;
        }
    }
}

bool SequenceRun::matchHeld()
{
    const Step &step = m_steps[m_at];
    for (qsizetype i = 0; i < m_held.size(); ++i) {
        if (step.pattern.match(m_held[i]).hasMatch()) {
            const QString text = m_held[i];
            // The match and what came before it go: of A, B, C with B matching, C stays for the
            // next expectation.
            m_held.remove(0, i + 1);
            m_answer = text;
            ++m_at;
            return true;
        }
    }
    m_held.clear();
    return false;
}

void SequenceRun::met(const QString &text, qint64 now)
{
    m_answer = text;
    ++m_at;
    advance(now);
}

void SequenceRun::end(State state, const QString &said)
{
    m_state = state;
    m_said = said;
    m_deadline = 0;
}

QString SequenceRun::stepName() const
{
    const QString round = m_rounds == 1 ? QString() : tr("第 %1 遍").arg(m_round);
    // Between rounds no step is under way, so a stop there names just the round.
    if (m_at >= m_steps.size())
        return round;
    return tr("%1第 %2 步（%3）").arg(round).arg(m_at + 1).arg(m_steps[m_at].shown);
}

} // namespace console
