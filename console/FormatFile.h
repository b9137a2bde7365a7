// The first checks of a file in one of the console's own JSON formats
// ({"format": "kelvaro-…", "version": n, …}): not too large, JSON, one
// object, of the format expected. What the object holds is its reader's.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace console {

// kind names the format to the user ("命令文件"); nothing, with *why, for a
// file that fails a check.
std::optional<QJsonObject> formatObject(const QByteArray &bytes, qsizetype mostBytes, const QString &format,
                                        const QString &kind, QString *why);

} // namespace console
