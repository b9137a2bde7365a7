#include "console/ModuleBatch.h"

#include "base/UserError.h"
#include "console/WholeFile.h"

#include <QDateTime>
#include <QDir>

namespace console {
namespace {

// A field of a CSV line: quoted where it holds a separator, a quote or a line break.
QByteArray csvField(const QString &text)
{
    QByteArray field = text.toUtf8();
    if (field.contains(',') || field.contains('"') || field.contains('\n') || field.contains('\r'))
        field = '"' + field.replace("\"", "\"\"") + '"';
    return field;
}

} // namespace

const QStringList &ModuleBatch::columns()
{
    static const QStringList names{QStringLiteral("time"),   QStringLiteral("port"),    QStringLiteral("device"),
                                   QStringLiteral("uart"),   QStringLiteral("channel"), QStringLiteral("panId"),
                                   QStringLiteral("result"), QStringLiteral("reason")};
    return names;
}

ModuleBatch::ModuleBatch(Line &line, QObject *parent)
    : QObject(parent)
    , m_line(line)
{
    m_look.setInterval(kLookEveryMs);
    connect(&m_look, &QTimer::timeout, this, &ModuleBatch::look);
}

bool ModuleBatch::start(const QString &logPath, QString *why)
{
    if (m_running)
        return true;
    m_log.setFileName(logPath);
    const bool fresh = !m_log.exists() || m_log.size() == 0;
    if (!m_log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *why = tr("批量写入的记录“%1”无法写入：%2").arg(QDir::toNativeSeparators(logPath), m_log.errorString());
        return false;
    }
    if (fresh) {
        QByteArrayList header;
        for (const QString &column : columns())
            header.append(column.toUtf8());
        if (!record(header.join(',') + "\r\n")) {
            *why = tr("批量写入的记录“%1”无法写入：%2").arg(QDir::toNativeSeparators(logPath), m_logFailure);
            m_log.close();
            return false;
        }
    }
    m_running = true;
    m_busy = false;
    m_modules = m_passed = 0;
    m_openBaud = m_line.baudRate();
    // What is there now is no module of the batch, unless the user opens its port.
    const QHash<int, QString> now = present();
    m_seen = QSet<QString>(now.cbegin(), now.cend());
    if (const int open = m_line.openPort(); open > 0) {
        take(open);
        return true;
    }
    emit said(tr("等待下一个模块：插上它，或按“打开”…"));
    m_look.start();
    return true;
}

void ModuleBatch::stop()
{
    if (!m_running)
        return;
    halt(tr("批量写入已停止：%1 个模块，%2 个通过。").arg(m_modules).arg(m_passed));
}

void ModuleBatch::halt(const QString &why)
{
    m_running = false;
    m_look.stop();
    m_log.close();
    emit said(why);
    emit stopped();
}

// A line of the log, whole or not at all: a disk that fills midway leaves no
// half a line for the next to follow.
bool ModuleBatch::record(const QByteArray &line)
{
    const qint64 before = m_log.size();
    if (writeAll(m_log, line, &m_logFailure))
        return true;
    m_log.resize(before);
    return false;
}

QHash<int, QString> ModuleBatch::present()
{
    QHash<int, QString> devices;
    for (const serial::PortAssignment &port : m_line.ports()) {
        if (!port.device.isEmpty())
            devices.insert(port.number, port.device);
    }
    return devices;
}

void ModuleBatch::look()
{
    if (!m_running || m_busy)
        return;
    if (const int open = m_line.openPort(); open > 0)
        return take(open); // the user opened it
    // Devices are told by their path, not their number: a COMn link that
    // comes moves the devices without one to other numbers. A device that
    // went is new when it comes back (the same pseudo-terminal may).
    const QHash<int, QString> now = present();
    const QSet<QString> paths(now.cbegin(), now.cend());
    m_seen.intersect(paths);
    for (auto device = now.cbegin(); device != now.cend(); ++device) {
        if (!m_seen.contains(device.value())) {
            try {
                m_line.open(device.key(), m_openBaud);
            } catch (const UserError &error) {
                // Not yet openable (the system may still be setting it up): the next look tries again.
                emit said(error.message());
                return;
            }
            return take(device.key());
        }
    }
}

void ModuleBatch::take(int number)
{
    m_look.stop();
    m_busy = true;
    m_current = number;
    m_currentIdentity.clear();
    for (const serial::PortAssignment &port : m_line.ports()) {
        if (port.number == number) {
            m_currentIdentity = m_line.identity(port);
            m_seen.insert(port.device);
        }
    }
    emit said(tr("COM%1：以 %2 波特打开，开始写入第 %3 个模块").arg(number).arg(m_openBaud).arg(m_modules + 1));
    emit moduleReady(number);
}

void ModuleBatch::moduleDone(const Outcome &outcome)
{
    if (!m_running || !m_busy)
        return;
    ++m_modules;
    if (outcome.passed)
        ++m_passed;
    const QStringList fields{QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                             QStringLiteral("COM%1").arg(m_current),
                             m_currentIdentity,
                             outcome.uart,
                             outcome.channel,
                             outcome.panId,
                             outcome.passed ? QStringLiteral("pass") : QStringLiteral("fail"),
                             outcome.reason};
    QByteArrayList line;
    for (const QString &field : fields)
        line.append(csvField(field));
    const bool recorded = record(line.join(',') + "\r\n");
    try {
        m_line.close();
    } catch (const UserError &error) {
        emit said(error.message());
    }
    m_busy = false;
    if (!recorded) {
        // A result that cannot be recorded is no result of the batch: it
        // pauses, said once, and the module's outcome is said here instead.
        halt(tr("批量写入的记录“%1”无法写入：%2。COM%3 的结果没有记下（%4）。批量写入已暂停："
                "腾出空间或换一个记录文件，再按“批量写入”继续。")
                 .arg(QDir::toNativeSeparators(m_log.fileName()), m_logFailure)
                 .arg(m_current)
                 .arg(outcome.passed ? tr("通过") : tr("失败：%1").arg(outcome.reason)));
        return;
    }
    emit said(tr("COM%1：%2。已写入 %3 个模块，%4 个通过。等待下一个模块…")
                  .arg(m_current)
                  .arg(outcome.passed ? tr("通过") : tr("失败（%1）").arg(outcome.reason))
                  .arg(m_modules)
                  .arg(m_passed));
    m_look.start();
}

} // namespace console
