/*
 * Received bytes go through write, which can put a time stamp in front of each line, and reach the
 * file in the same call; sync later hands the slow flush to a pool thread. Line state carries over
 * between writes, so a line split over two receive events is stamped once. Failures come back as
 * messages, an empty one meaning nothing to report. After a failed write or a lost file the
 * capture has already stopped itself.
 */
#include "console/Capture.h"

#include <QDateTime>
#include <QDir>
#include <QThreadPool>

#include <cstdlib>

namespace console {

Capture::~Capture()
{
    stop();
}

QString Capture::start(const QString &path, bool replace, bool withTimes)
{
    // A running capture ends here even if the new file then fails to open.
    stop();
    m_path = path;
    m_withTimes = withTimes;
    m_atLineStart = true;
    m_afterCR = false;
    m_stallSaid = false;
    return m_file.open(path, replace);
}

QByteArray Capture::stamp(qint64 msecs)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecs);
    const int offsetMinutes = local.offsetFromUtc() / 60;
    // The sign is taken apart from the digits: -210 minutes gives "-", 210 / 60 = 03 and 210 % 60
    // = 30, so "-03:30".
    const QString offset = QStringLiteral("%1%2:%3")
                               .arg(offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                               .arg(std::abs(offsetMinutes) / 60, 2, 10, QLatin1Char('0'))
                               .arg(std::abs(offsetMinutes) % 60, 2, 10, QLatin1Char('0'));
    return '[' + local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1() + offset.toLatin1() + "] ";
}

QString Capture::write(QByteArrayView bytes, const serial::Arrivals &arrivals)
{
    if (!running() || bytes.isEmpty())
        return {};
    QByteArray stamped;
    if (m_withTimes) {
        stamped.reserve(bytes.size() + 32);
        // Lines begin where the view's gutter begins them: after LF, and after
        // a CR that no LF follows (a device that ends its lines with CR alone).
        for (qsizetype at = 0; at < bytes.size(); ++at) {
            // If "a\r" ends one call and "\nb" begins the next, the LF gets no stamp, but it sets
            // m_atLineStart and b is stamped.
            if (m_atLineStart || (m_afterCR && bytes[at] != '\n')) {
                const qint64 msecs = serial::arrivalOf(arrivals, at);
                stamped += stamp(msecs < 0 ? QDateTime::currentMSecsSinceEpoch() : msecs);
            }
            stamped += bytes[at];
            m_atLineStart = bytes[at] == '\n';
            m_afterCR = bytes[at] == '\r';
        }
        bytes = stamped;
    }
    if (const QString failed = m_file.write(bytes); !failed.isEmpty()) {
        const QString message = tr("记录文件“%1”写入失败：%2\n记录已停止；接收窗口照常接收。")
                                    .arg(QDir::toNativeSeparators(m_path), failed);
        stop();
        return message;
    }
    m_unsynced = true;
    return {};
}

void Capture::startSync()
{
    // Cleared before the sync starts, so that bytes written while it runs set it again and get a
    // sync of their own.
    m_unsynced = false;
    m_syncing->store(true);
    m_syncStarted.start();
    // The task holds its own share of the flag, so it can still clear it after this object is
    // gone.
    QThreadPool::globalInstance()->start([syncing = m_syncing, sync = m_file.syncer()] {
        sync();
        syncing->store(false);
    });
}

QString Capture::sync()
{
    if (!running())
        return {};
    if (!m_file.stillInPlace()) {
        const QString message = tr("记录文件“%1”已被删除或被另一个文件替换，记录已停止；此后接收的内容不再记录到文件。")
                                    .arg(QDir::toNativeSeparators(m_path));
        stop();
        return message;
    }
    if (m_syncing->load() && m_syncStarted.elapsed() >= kStalledDiskMs) {
        if (m_stallSaid)
            return {};
        m_stallSaid = true;
        return tr("记录文件“%1”所在的磁盘已有 %2 秒没有写完；记录仍在进行，接收窗口照常接收。")
            .arg(QDir::toNativeSeparators(m_path))
            .arg(m_syncStarted.elapsed() / 1000);
    }
    if (m_unsynced && !m_syncing->load()) // else the next look, once the disk is done
        startSync();
    return {};
}

void Capture::stop()
{
    if (!running())
        return;
    m_unsynced = false;
    m_file.closeSynced();
}

} // namespace console
