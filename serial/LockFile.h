// UUCP lock files (/run/lock/LCK..name), as every serial tool writes them: the
// holder's PID in ASCII decimal, padded or not, maybe followed by words
// ("%10d minicom root\n"), or the old 4-byte binary form. The lock folder is
// writable by everyone, so a lock file is read as hostile input: never
// followed through a link, never opened in a way that can block (a FIFO), and
// never read past a few bytes (a 64 GB file).
#pragma once

#include <QByteArrayView>
#include <QString>

namespace serial {

// Larger than any lock file a serial tool writes; more is not a lock file.
inline constexpr qsizetype kMaxLockFileBytes = 128;

// The holder's PID in a lock file's content; 0 when the content is of no form
// the convention allows.
qint64 pidOfLockContent(QByteArrayView content);

struct LockFileReading {
    enum Kind {
        Absent, // no lock file: nobody holds the device this way
        Holder, // a lock file naming its holder's PID
        Unknown, // something that is not a lock file of a known form
    } kind = Absent;
    qint64 pid = 0; // Holder
    QString detail; // Unknown: what it is, for the user
};

LockFileReading readLockFile(const QString &path);

// Whether a process with that PID exists (of any user).
bool processLives(qint64 pid);

} // namespace serial
