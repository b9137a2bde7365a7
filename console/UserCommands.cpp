/*
 * Turns the steps of a user's command into bytes to write or expressions to match, and checks a
 * whole command for settings that cannot work. bytesOf throws InputError on a step it cannot turn
 * into bytes, while the other functions report a problem as text. problemOf compiles expectations
 * through expectationOf, so a pattern is checked under the same match limit that it gets from
 * there.
 */
#include "console/UserCommands.h"

#include "commands/HexText.h"
#include "console/InputError.h"

#include <QCoreApplication>

namespace console {
namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("console", text);
}

// PCRE2's own limit is ten million steps: a line of 4 KiB against a
// backtracking expression would hold the window for many milliseconds.
constexpr auto kMatchLimit = "(*LIMIT_MATCH=100000)";

} // namespace

// The order matters: content first, then the checksum over it, then the line end, which the
// checksum does not cover. The bytes 41 54 with a checksum and CR LF become 41 54, the checksum,
// 0D 0A.
QByteArray bytesOf(const CommandStep &step, const base::TextCodec &codec)
{
    QByteArray bytes;
    if (step.kind == CommandStep::Kind::SendHex) {
        QString why;
        const std::optional<QByteArray> spelled = bytesOfHexStep(step.text, &why);
        if (!spelled)
            throw InputError(why);
        bytes = *spelled;
    } else {
        QString lost;
        bytes = codec.encode(step.text, &lost);
        // One character that cannot be encoded refuses the whole step, so no altered command goes
        // out.
        if (!lost.isEmpty())
            throw InputError(tr("命令中的字符“%1”无法用本机的文字编码（%2）写出，没有发送。")
                                 .arg(lost, QString::fromLatin1(codec.name())));
    }
    if (step.checksum) {
        QString why;
        const std::optional<QByteArray> summed = commands::withChecksum(bytes, *step.checksum, &why);
        if (!summed)
            throw InputError(tr("命令的校验无法计算：%1").arg(why));
        bytes = *summed;
    }
    return bytes + step.lineEnd;
}

// A position of 0 or more points at a bad character and is shown counted from 1, so position 1
// reads as the 2nd. A negative position means an odd count of digits. why must not be null here,
// unlike in expectationOf.
std::optional<QByteArray> bytesOfHexStep(const QString &text, QString *why)
{
    commands::HexProblem problem;
    if (std::optional<QByteArray> bytes = commands::bytesOfHex(text, &problem))
        return bytes;
    *why = problem.position >= 0
        ? tr("命令的十六进制“%1”中第 %2 个字符“%3”不是十六进制数字，没有发送。")
              .arg(text)
              .arg(problem.position + 1)
              .arg(problem.character)
        : tr("命令的十六进制“%1”有 %2 个十六进制数字，是奇数个，最后一个字节不完整，没有发送。")
              .arg(text)
              .arg(problem.digits);
    return std::nullopt;
}

std::optional<QRegularExpression> expectationOf(const QString &pattern, QString *why)
{
    // PCRE2 accepts such a limit only at the very start of a pattern, so it goes in front of the
    // user's text. A match that exceeds it counts as no match.
    QRegularExpression expression(QString::fromLatin1(kMatchLimit) + pattern);
    if (!expression.isValid()) {
        if (why)
            *why = tr("正则表达式“%1”无效：%2").arg(pattern, expression.errorString());
        return std::nullopt;
    }
    // Prepares the expression now, before the first received line has to be matched.
    expression.optimize();
    return expression;
}

// Returns the first problem found, or an empty string when there is none.
QString problemOf(const UserCommand &command)
{
    if (command.steps.isEmpty())
        return tr("命令“%1”没有步骤。").arg(command.name);
    if (command.periodMs != 0) {
        // The emptiness test above makes constFirst valid here.
        if (command.steps.size() != 1 || !command.steps.constFirst().sends())
            return tr("定时发送只用于只有一个发送步骤的命令；“%1”是一个序列，请用它的重复次数和等待步骤。")
                .arg(command.name);
        if (command.periodMs < kShortestPeriodMs)
            return tr("定时发送的间隔至少 %1 毫秒。").arg(kShortestPeriodMs);
    }
    const bool waits = std::any_of(command.steps.cbegin(), command.steps.cend(),
                                   [](const CommandStep &step) { return !step.sends(); });
    // A period spaces the writes by itself, so a timed command needs no waiting step.
    if (command.repeat == 0 && command.periodMs == 0 && !waits)
        return tr("重复到停止的命令“%1”至少要有一个等待步骤，否则它会不停地写。").arg(command.name);
    for (const CommandStep &step : command.steps) {
        QString why;
        // The compiled expression is dropped; this call is made for its error text.
        if (step.kind == CommandStep::Kind::Expect && !expectationOf(step.text, &why))
            return why;
    }
    return {};
}

} // namespace console
