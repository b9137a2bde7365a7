// The command panel's commands as one JSON file, kept across runs and
// exported and imported by the user (docs/commands.md gives the format).
// Every file read is untrusted: a file that is not one, too large, of a later
// version or with a value out of range is refused whole, with the reason.
#pragma once

#include "console/UserCommands.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace console {

inline constexpr int kCommandFileVersion = 1;
inline constexpr qsizetype kCommandFileMostBytes = 4 * 1024 * 1024;
inline constexpr qsizetype kMostCommands = 500;
inline constexpr qsizetype kMostSteps = 200;
inline constexpr qsizetype kMostStepText = 64 * 1024;

QByteArray commandFileBytes(const QList<UserCommand> &commands);
std::optional<QList<UserCommand>> parseCommandFile(const QByteArray &bytes, QString *why);

// The file as a path names it: only a regular file of a sensible size is read.
std::optional<QList<UserCommand>> readCommandFile(const QString &path, QString *why);
// Written whole, or not at all; false with *why.
bool writeCommandFile(const QString &path, const QList<UserCommand> &commands, QString *why);

} // namespace console
