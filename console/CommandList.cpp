/*
 * Loads the commands from their file at construction and writes the whole list back on each set.
 * The list in memory leads: set replaces it and emits changed before it writes, so listeners see
 * the new commands even when the write then fails and false is returned.
 */
#include "console/CommandList.h"

#include "console/CommandFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace console {

CommandList::CommandList(QString path, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
{
    const QFileInfo info(m_path);
    // A link to nothing has exists() false, so isSymLink is asked too; a path with nothing there
    // starts empty without a notice.
    if (!info.exists() && !info.isSymLink())
        return;
    QString why;
    if (std::optional<QList<UserCommand>> read = readCommandFile(m_path, &why)) {
        m_commands = *read;
        return;
    }
    const QString aside = m_path + QStringLiteral(".bad");
    // QFile::rename does not replace an existing file, so an earlier .bad has to go first.
    QFile::remove(aside);
    m_notice = QFile::rename(m_path, aside)
        ? tr("命令文件“%1”无法读取（%2），已移到“%3”；命令面板从空开始。")
              .arg(QDir::toNativeSeparators(m_path), why, QDir::toNativeSeparators(aside))
        : tr("命令文件“%1”无法读取（%2），也无法移开；本次的命令不会保存。").arg(QDir::toNativeSeparators(m_path), why);
}

bool CommandList::set(QList<UserCommand> commands, QString *why)
{
    m_commands = std::move(commands);
    emit changed();
    QString failure;
    const QFileInfo info(m_path);
    // A file that could not be moved aside is the user's to look at.
    const bool ours = !info.exists() || info.isFile();
    const bool written = ours && writeCommandFile(m_path, m_commands, &failure);
    if (!written && why)
        *why = ours ? failure : tr("“%1”不是普通文件").arg(QDir::toNativeSeparators(m_path));
    return written;
}

QString CommandList::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("commands.json"));
}

} // namespace console
