/*
 * Turns a wish to read, write, reset or restart the module into the ordered steps a ModuleJob
 * runs, and judges a write afterwards. writePlan compares the settings last read with the wanted
 * ones and emits a set command for each difference, then a query. verifyWrite repeats that
 * comparison to pair the job's results with the settings by position, so it needs the same read
 * and target values the plan was built from. Nothing is kept between calls.
 */
#include "console/ModulePlans.h"

#include "commands/ModuleCommands.h"

#include <QCoreApplication>

namespace console {

using commands::ModuleSettings;
using Step = ModuleJob::Step;

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("console", text);
}

Step query()
{
    return {Step::Kind::Query, commands::readConfig()};
}

// Equality at the grain of one command: the three UART values count as one setting, so a changed
// flow control alone makes Uart differ and sends all three again.
bool same(ModuleSetting setting, const ModuleSettings &a, const ModuleSettings &b)
{
    switch (setting) {
    case ModuleSetting::Uart:
        return a.uartChannel == b.uartChannel && a.baudRate == b.baudRate && a.flowControl == b.flowControl;
    case ModuleSetting::Channel:
        return a.channel == b.channel;
    case ModuleSetting::PanId:
        return commands::samePanId(a.panId, b.panId);
    }
    // The switch has no default on purpose of its shape: each enumerator returns above, and a
    // compiler can warn when a new one is not handled here.
    return false;
}

} // namespace

QList<Step> readPlan()
{
    return {query()};
}

QList<ModuleSetting> changedSettings(const ModuleSettings &from, const ModuleSettings &to)
{
    QList<ModuleSetting> changed;
    for (const ModuleSetting setting : {ModuleSetting::Uart, ModuleSetting::Channel, ModuleSetting::PanId}) {
        if (!same(setting, from, to))
            changed.append(setting);
    }
    return changed;
}

QList<Step> writePlan(const ModuleSettings &read, const ModuleSettings &target)
{
    // With no difference the plan is the query alone, so a write without changes still reads the
    // module.
    const QList<ModuleSetting> changed = changedSettings(read, target);
    QList<Step> steps;
    if (changed.contains(ModuleSetting::Channel))
        steps.append({Step::Kind::Set, commands::setChannel(target.channel)});
    if (changed.contains(ModuleSetting::PanId))
        steps.append({Step::Kind::Set, commands::setPanId(target.panId)});
    if (changed.contains(ModuleSetting::Uart)) {
        steps.append({Step::Kind::Set, commands::setUart(target.uartChannel, target.baudRate, target.flowControl)});
        // The set command goes out at the old rate and the steps after the reopen run at the new
        // one. From 9600 to 115200 with a new channel the plan is channel, UART, reopen at 115200,
        // query; a new flow control alone needs no reopen.
        if (target.baudRate != read.baudRate)
            steps.append({Step::Kind::Reopen, {}, target.baudRate});
    }
    steps.append(query());
    return steps;
}

QList<Step> factoryResetPlan()
{
    return {{Step::Kind::Set, commands::factoryReset()}, query()};
}

QList<Step> restartPlan()
{
    return {{Step::Kind::Restart, commands::restartModule()}};
}

QList<Verification> verifyWrite(const ModuleSettings &read, const ModuleSettings &target, const ModuleJob &job)
{
    const QList<ModuleSetting> changed = changedSettings(read, target);
    const std::optional<ModuleSettings> &after = job.settings();
    // Read back: the plan's last step, the query, answered.
    const bool readBack =
        !job.results().isEmpty() && job.results().size() == job.steps().size() && job.results().last().ok;
    QList<Verification> verified;
    // The answers of the set steps, in the plan's order of settings.
    QList<ModuleSetting> order;
    // This must stay the order in which writePlan appends its set commands, not the form's order,
    // because the nth setting here takes the answer of the nth Set step.
    for (const ModuleSetting setting : {ModuleSetting::Channel, ModuleSetting::PanId, ModuleSetting::Uart}) {
        if (changed.contains(setting))
            order.append(setting);
    }
    qsizetype step = 0;
    for (const ModuleSetting setting : order) {
        // Steps and results share an index, so finding the next Set step also finds its answer.
        // With channel and UART changed, result 0 belongs to the channel and result 1 to the UART;
        // a job that ended after one result leaves the UART reported as not written.
        while (step < job.steps().size() && job.steps().at(step).kind != Step::Kind::Set)
            ++step;
        const bool answered = step < job.results().size();
        const ModuleJob::Result answer = answered ? job.results().at(step) : ModuleJob::Result{false, tr("没有写入")};
        ++step;
        Verification v{setting, false, answer.said};
        // The read-back decides, not the answer: a set command that was answered with a failure
        // still counts as taken when the module now reports the wanted value.
        if (!answered || !readBack || !after) {
            v.said = answered ? tr("%1；没有读回").arg(answer.said) : answer.said;
        } else if (same(setting, *after, target)) {
            v.ok = true;
        } else {
            // Both texts go in through one arg call, so a percent sign and digit inside the
            // module's answer are not taken for a placeholder.
            v.said = tr("%1；模块报告的仍是 %2").arg(answer.said, settingText(setting, *after));
        }
        verified.append(v);
    }
    // Shown in the form's order.
    std::sort(verified.begin(), verified.end(),
              [](const Verification &a, const Verification &b) { return a.setting < b.setting; });
    return verified;
}

QString settingName(ModuleSetting setting)
{
    switch (setting) {
    case ModuleSetting::Uart:
        return tr("串口（通道、波特率、流控制）");
    case ModuleSetting::Channel:
        return tr("信道");
    case ModuleSetting::PanId:
        return tr("PAN ID");
    }
    return {};
}

QString settingText(ModuleSetting setting, const ModuleSettings &settings)
{
    switch (setting) {
    case ModuleSetting::Uart:
        return QStringLiteral("%1,%2,%3").arg(settings.uartChannel).arg(settings.baudRate).arg(settings.flowControl);
    case ModuleSetting::Channel:
        return QString::number(settings.channel);
    case ModuleSetting::PanId:
        return QString::fromLatin1(settings.panId);
    }
    return {};
}

} // namespace console
