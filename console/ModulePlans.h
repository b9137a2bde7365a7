// What the module panel asks of the module, as the steps of a ModuleJob, and
// how it tells whether a written setting took. The commands are the bytes the
// console's own buttons write.
#pragma once

#include "commands/ModuleAnswers.h"
#include "console/ModuleJob.h"

#include <QList>
#include <QString>

namespace console {

// The settings the module panel knows, in the order of its form.
enum class ModuleSetting {
    Uart, // channel, baud rate and flow control: one command sets them together
    Channel,
    PanId
};

QList<ModuleJob::Step> readPlan();
// The changed settings, the channel and the PAN ID first and the UART last
// (a new baud rate reopens the port: what went before is in already), then
// everything read again.
QList<ModuleJob::Step> writePlan(const commands::ModuleSettings &read, const commands::ModuleSettings &target);
QList<ModuleJob::Step> factoryResetPlan();
QList<ModuleJob::Step> restartPlan();

// Which settings differ between two forms.
QList<ModuleSetting> changedSettings(const commands::ModuleSettings &from, const commands::ModuleSettings &to);

struct Verification {
    ModuleSetting setting;
    bool ok;
    QString said; // the module's answer to the write, and what it reports now where that differs
};
// Each setting a write plan changed, against what the module reported after
// it; a job that ended early leaves the rest unverified.
QList<Verification> verifyWrite(const commands::ModuleSettings &read, const commands::ModuleSettings &target,
                                const ModuleJob &job);

QString settingName(ModuleSetting setting);
// A setting's value as the form shows it.
QString settingText(ModuleSetting setting, const commands::ModuleSettings &settings);

} // namespace console
