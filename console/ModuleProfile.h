// A module's settings in a file, to write to module after module: a small
// JSON object with a format name and a version, so that a later console can
// read an earlier file (and refuse a later one by name):
//
//   {"format": "kelvaro-module-profile", "version": 1,
//    "uartChannel": 0, "baudRate": 115200, "flowControl": 0,
//    "channel": 13, "panId": "0x2000"}
//
// A file is untrusted input: anything else (too big, not that object, a value
// the module does not take) is refused with the reason, and nothing is loaded.
#pragma once

#include "commands/ModuleAnswers.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace console {

inline constexpr int kModuleProfileVersion = 1;
inline constexpr qsizetype kModuleProfileMostBytes = 64 * 1024;

QByteArray moduleProfileBytes(const commands::ModuleSettings &settings);
// The settings of a profile file's bytes; nothing, with *why, when they are not one.
std::optional<commands::ModuleSettings> parseModuleProfile(const QByteArray &bytes, QString *why);
// Why the module would refuse these settings; empty when it takes them all.
QString moduleSettingsProblem(const commands::ModuleSettings &settings);

} // namespace console
