// The file the remembered settings are kept in, looked at before anything
// reads it: a pipe put there would hold the console's start for good, and a
// huge file would take seconds and hundreds of megabytes. Such a file is set
// aside (renamed to ….bad) and the console starts with the defaults. On
// Windows the settings are in the registry, and there is no file to look at.
#pragma once

#include <QString>

namespace console {

// What was set aside and why, to be said once; empty when the file is sound.
QString setAsideUnsoundRememberedFile();

// The most a sound settings file holds: its few choices take a few hundred bytes.
inline constexpr qint64 kMaxRememberedFileBytes = 1024 * 1024;

} // namespace console
