// A small file the user names (a profile, a command file): read whole, or
// refused with why. A FIFO or a device put in its place would hold the window
// for good, and a huge file would take its memory: the file is opened without
// waiting and looked at through its own descriptor before a byte is read.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace console {

// At most mostBytes; what, for the message: "命令文件", "模块配置".
std::optional<QByteArray> readSmallFile(const QString &path, qint64 mostBytes, const QString &what, QString *why);

} // namespace console
