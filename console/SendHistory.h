// The texts that 发送 and the command buttons wrote, newest last, kept across
// runs in the user's data folder. What another console wrote to the file
// since is merged in at every write, under a lock, so two consoles add to one
// history. A file that cannot be read (broken, or not our own) is never
// replaced: it is set aside as ….bad and said once. A text of more than
// kMaxEntryBytes (a large paste) is not kept.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace console {

class SendHistory {
    Q_DECLARE_TR_FUNCTIONS(SendHistory)

public:
    explicit SendHistory(QString path);

    const QStringList &texts() const { return m_texts; }
    // The text becomes the newest.
    void add(const QString &text);
    // What was set aside, once; empty when nothing was.
    QString takeNotice() { return std::exchange(m_notice, {}); }

    static constexpr int kLength = 100;
    static constexpr qsizetype kMaxEntryBytes = 64 * 1024;
    // The most a history file of kLength entries takes, JSON's escapes included.
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

private:
    // The file's texts; nothing where it cannot be read (and is set aside).
    std::optional<QStringList> read();
    void write() const;

    QString m_path;
    QStringList m_texts;
    QString m_notice;
};

} // namespace console
