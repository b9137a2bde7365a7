#include "console/SmallFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace console {

// Windows keeps pipes and devices out of the file system's folders: a name
// there is a file or a folder.
std::optional<QByteArray> readSmallFile(const QString &path, qint64 mostBytes, const QString &what, QString *why)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    QFile file(path);
    if (info.exists() && !info.isFile())
        *why = QCoreApplication::translate("console::SmallFile", "“%1”不是普通文件").arg(shown);
    else if (info.size() > mostBytes)
        *why =
            QCoreApplication::translate("console::SmallFile", "文件太大（%1 字节），不是%2").arg(info.size()).arg(what);
    else if (!file.open(QIODevice::ReadOnly))
        *why = QCoreApplication::translate("console::SmallFile", "无法读取“%1”：%2").arg(shown, file.errorString());
    else if (QByteArray bytes = file.read(mostBytes + 1); bytes.size() > mostBytes)
        *why = QCoreApplication::translate("console::SmallFile", "文件太大（%1 字节），不是%2")
                   .arg(bytes.size())
                   .arg(what);
    else
        return bytes;
    return std::nullopt;
}

} // namespace console
