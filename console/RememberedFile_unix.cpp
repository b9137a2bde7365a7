/*
 * Judges the settings file by one stat call and, when it is no regular file or is too large,
 * renames it within its own folder and returns a translated message for the caller to show.
 */
#include "console/RememberedFile.h"

#include "console/Remembered.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <sys/stat.h>

namespace console {

QString setAsideUnsoundRememberedFile()
{
    const QString path = rememberedFilePath();
    struct stat info { };
    // stat, not open: opening a pipe would wait for a writer.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {}; // none yet
    const bool regular = S_ISREG(info.st_mode);
    // A file of exactly 1048576 bytes still passes. stat follows a symbolic link, so a link is
    // judged by its target, while the rename below moves the link itself.
    if (regular && info.st_size <= kMaxRememberedFileBytes)
        return {};
    const QString aside = path + QStringLiteral(".bad");
    const QString why = regular
        ? QCoreApplication::translate("console", "有 %1 字节，远超设置应有的大小").arg(info.st_size)
        : QCoreApplication::translate("console", "不是普通文件");
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return QCoreApplication::translate(
                   "console", "设置文件“%1”%2，无法读取，也无法移开；本次以默认设置运行，所做的选择不会被记住。")
            .arg(path, why);
    return QCoreApplication::translate("console", "设置文件“%1”%2，已移到“%3”；本次以默认设置运行。")
        .arg(path, why, aside);
}

} // namespace console
