#include "console/SendHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>

namespace console {
namespace {

void bound(QStringList &texts)
{
    while (texts.size() > SendHistory::kLength)
        texts.removeFirst();
}

} // namespace

SendHistory::SendHistory(QString path)
    : m_path(std::move(path))
{
    m_texts = read().value_or(QStringList());
}

std::optional<QStringList> SendHistory::read()
{
    const QFileInfo info(m_path);
    if (!info.exists() && !info.isSymLink())
        return QStringList();
    QString why;
    QJsonDocument document;
    QFile file(m_path);
    // Only our own file: not what a link planted in its place points to, not
    // a FIFO, not one larger than a history can be.
    if (info.isSymLink() || !info.isFile())
        why = tr("不是普通文件");
    else if (info.size() > kMaxFileBytes)
        why = tr("有 %1 字节，超过历史记录应有的大小").arg(info.size());
    else if (!file.open(QIODevice::ReadOnly))
        why = file.errorString();
    else if (QJsonParseError error{}; (document = QJsonDocument::fromJson(file.readAll(), &error)), !document.isArray())
        why = tr("内容已损坏");
    if (why.isEmpty()) {
        QStringList texts;
        for (const QJsonValue &text : document.array()) {
            if (text.isString() && text.toString().size() <= kMaxEntryBytes)
                texts.append(text.toString());
        }
        bound(texts);
        return texts;
    }
    file.close();
    const QString aside = m_path + QStringLiteral(".bad");
    QFile::remove(aside);
    const bool moved = QFile::rename(m_path, aside);
    if (m_notice.isEmpty())
        m_notice = moved
            ? tr("发送历史文件“%1”%2，已移到“%3”；历史从空开始。")
                  .arg(QDir::toNativeSeparators(m_path), why, QDir::toNativeSeparators(aside))
            : tr("发送历史文件“%1”%2，也无法移开；本次的历史不会保存。").arg(QDir::toNativeSeparators(m_path), why);
    return std::nullopt;
}

void SendHistory::add(const QString &text)
{
    if (text.isEmpty() || text.toUtf8().size() > kMaxEntryBytes)
        return;
    QDir().mkpath(QFileInfo(m_path).path());
    // One console at a time reads, merges and writes.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    const bool locked = lock.tryLock(2000);
    const std::optional<QStringList> onDisk = read();
    if (onDisk)
        m_texts = *onDisk; // with what another console added since
    m_texts.removeAll(text);
    m_texts.append(text);
    bound(m_texts);
    // A file that could not be moved aside is never replaced.
    if (locked && (onDisk || !QFileInfo::exists(m_path)))
        write();
}

// Written whole through a new file renamed into place. QSaveFile would write
// to the target of a link planted there: read() moved any such link aside.
void SendHistory::write() const
{
    QSaveFile file(m_path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(QJsonArray::fromStringList(m_texts)).toJson(QJsonDocument::Compact));
    file.commit();
}

} // namespace console
