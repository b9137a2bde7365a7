// One holder for a device: the lock files of this program and of others
// (stale ones taken over, live ones honoured, planted ones refused), and a
// second opening of a device that one holder has.
#include "serial/CMSComm.h"
#include "serial/CommError.h"
#include "serial/DeviceLock.h"
#include "serial/PortDirectory.h"
#include "serial/PortMessages.h"
#include "serial/PortOpening.h"
#include "serial/PortSettings.h"
#include "tests/support/LineTests.h"
#include "tests/support/PortHelpers.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryFile>

#include <QScopeGuard>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing;
namespace msg = serial::messages;

namespace {

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

class PortLocksTest : public testing::LineTests {
    Q_OBJECT

private slots:
    void staleLockFileIsTakenOverOrNamed();
    void lockFilesOfOtherProgramsAreHonoured_data();
    void lockFilesOfOtherProgramsAreHonoured();
    void oneDeviceHasOneHolder_data();
    void oneDeviceHasOneHolder();
};

// A lock file left by a process that is gone holds nothing: taken over where
// this user may remove it, and named, with how to remove it, where not.
void PortLocksTest::staleLockFileIsTakenOverOrNamed()
{
    Pty line;
    const QString lockFile = serial::DeviceLock::lockFileOf(line.devicePath());
    QVERIFY(!lockFile.isEmpty());
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const auto writeStaleLock = [&] {
        QFile file(lockFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(gone) + "\nKelvaro\nsomehost\n");
    };

    writeStaleLock();
    serial::DeviceLock lock;
    QCOMPARE(lock.acquire(line.devicePath()), serial::DeviceLock::Result::None);
    QVERIFY(!QFile::exists(lockFile));
    lock.release();

    // Another user, who may open the device but not remove root's file in the
    // sticky lock folder.
    writeStaleLock();
    QCOMPARE(::chmod(QFile::encodeName(line.devicePath()).constData(), 0666), 0);
    const pid_t child = fork();
    if (child == 0) {
        if (::getuid() != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(100);
        serial::DeviceLock other;
        const serial::DeviceLock::Result result = other.acquire(line.devicePath());
        _exit(result == serial::DeviceLock::Result::StaleLock && other.lockFile() == lockFile ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    QFile::remove(lockFile);
    if (WEXITSTATUS(status) == 100)
        QSKIP("cannot become another user here");
    QCOMPARE(WEXITSTATUS(status), 0);
    const QString message = msg::staleLock(line.devicePath(), lockFile, QStringLiteral("Operation not permitted"));
    QVERIFY(message.contains(QStringLiteral("sudo rm %1").arg(lockFile)));
    QVERIFY(!message.contains(QStringLiteral("已被另一个程序占用")));
}

void PortLocksTest::lockFilesOfOtherProgramsAreHonoured_data()
{
    // What stands in the lock file's place: "%1" is the PID of a live or a dead
    // process; kind "fifo" and "huge" plant those instead of a file.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("liveHolder");
    QTest::addColumn<QString>("refusal"); // empty: it opens

    const QString held = QStringLiteral("已被另一个程序占用");
    const QString unknown = QStringLiteral("不是串口程序写的锁文件");
    struct Form {
        const char *name;
        QByteArray content;
    };
    const Form forms[] = {
        {"padded, as minicom and cu write it", "%10d\n"},
        {"padded, with the program and user", "%10d minicom root\n"},
        {"unpadded", "%d"},
        {"QSerialPort's own", "%d\nKelvaro\nsomehost\n"},
        {"the old binary form", "binary"},
    };
    for (const Form &form : forms) {
        QTest::addRow("%s, live", form.name) << form.content << QStringLiteral("file") << true << held;
        QTest::addRow("%s, dead", form.name) << form.content << QStringLiteral("file") << false << QString();
    }
    QTest::newRow("empty") << QByteArray() << QStringLiteral("file") << true << unknown;
    QTest::newRow("no number") << QByteArray("minicom\n") << QStringLiteral("file") << true << unknown;
    QTest::newRow("a number too large for a PID")
        << QByteArray("99999999999\n") << QStringLiteral("file") << true << unknown;
    QTest::newRow("a FIFO") << QByteArray() << QStringLiteral("fifo") << true << unknown;
    QTest::newRow("64 GB") << QByteArray() << QStringLiteral("huge") << true << unknown;
    QTest::newRow("a link to a live holder's lock")
        << QByteArray("%10d\n") << QStringLiteral("link") << true << unknown;
}

void PortLocksTest::lockFilesOfOtherProgramsAreHonoured()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    QFETCH(bool, liveHolder);
    QFETCH(QString, refusal);
    Pty line;
    line.publishAs(1);
    const QString lockFile = serial::DeviceLock::lockFileOf(canonical(line.devicePath()));
    QVERIFY(!lockFile.isEmpty());
    const QByteArray lockPath = QFile::encodeName(lockFile);

    // The other program: alive for the whole test, or already gone.
    const pid_t holder = fork();
    if (holder == 0) {
        if (liveHolder)
            ::pause();
        _exit(0);
    }
    if (!liveHolder)
        waitpid(holder, nullptr, 0);
    const auto cleanUp = qScopeGuard([&] {
        if (liveHolder) {
            ::kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
        }
        ::unlink(lockPath.constData());
    });

    QByteArray written = content;
    if (content == "binary") {
        const qint32 pid = holder;
        written = QByteArray(reinterpret_cast<const char *>(&pid), sizeof pid);
    } else if (content.contains('%')) {
        written = QString::asprintf(content.constData(), int(holder)).toLatin1();
    }
    if (kind == QStringLiteral("fifo")) {
        QCOMPARE(::mkfifo(lockPath.constData(), 0666), 0);
    } else if (kind == QStringLiteral("huge")) {
        const int fd = ::open(lockPath.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::ftruncate(fd, qint64(64) << 30), 0);
        ::close(fd);
    } else {
        QFile file(kind == QStringLiteral("link") ? lockFile + QStringLiteral(".real") : lockFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(written);
        file.close();
        if (kind == QStringLiteral("link"))
            QVERIFY(QFile::link(file.fileName(), lockFile));
    }
    const auto removeReal = qScopeGuard([&] { QFile::remove(lockFile + QStringLiteral(".real")); });
    struct stat planted { };
    QCOMPARE(::lstat(lockPath.constData(), &planted), 0);

    CMSComm comm;
    const QString error = openError(comm, 1);
    if (refusal.isEmpty()) {
        // A dead process's lock is taken over: the lock file is this program's now.
        QCOMPARE(error, QString());
        QFile file(lockFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readLine().trimmed().toLongLong(), qint64(QCoreApplication::applicationPid()));
        return;
    }
    QVERIFY2(error.contains(refusal), qPrintable(error));
    QVERIFY2(error.contains(lockFile), qPrintable(error));
    QVERIFY(!comm.GetPortOpen());
    // The other program's lock stays as it was.
    struct stat after { };
    QCOMPARE(::lstat(lockPath.constData(), &after), 0);
    QCOMPARE(after.st_ino, planted.st_ino);
    QCOMPARE(after.st_size, planted.st_size);
    if (kind == QStringLiteral("file")) {
        QFile file(lockFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), written);
    }
}

void PortLocksTest::oneDeviceHasOneHolder_data()
{
    QTest::addColumn<QString>("holder");
    QTest::newRow("a second control, the same number") << QStringLiteral("same");
    QTest::newRow("a second control, another link") << QStringLiteral("link");
    QTest::newRow("another program's flock") << QStringLiteral("flock");
    // Seen as held even by root, whom the kernel lets past TIOCEXCL.
    QTest::newRow("another program's exclusive mode") << QStringLiteral("exclusive");
}

void PortLocksTest::oneDeviceHasOneHolder()
{
    QFETCH(QString, holder);
    Pty line;
    line.publishAs(1);
    QFile::link(line.devicePath(), Pty::linkPath(2)); // another name of the same device

    CMSComm first;
    int otherProgram = -1;
    if (holder == QStringLiteral("flock")) {
        otherProgram = ::open(QFile::encodeName(line.devicePath()).constData(), O_RDWR | O_NOCTTY);
        QCOMPARE(::flock(otherProgram, LOCK_EX | LOCK_NB), 0);
    } else if (holder == QStringLiteral("exclusive")) {
        otherProgram = ::open(QFile::encodeName(line.devicePath()).constData(), O_RDWR | O_NOCTTY);
        QCOMPARE(::ioctl(otherProgram, TIOCEXCL), 0);
    } else {
        openPort(first, 1);
    }

    CMSComm second;
    const int number = holder == QStringLiteral("same") ? 1 : 2;
    const QString error = openError(second, number);
    QVERIFY2(error.startsWith(QStringLiteral("串口设备 %1 已被另一个程序占用").arg(canonical(line.devicePath()))),
             qPrintable(error));
    QVERIFY(!second.GetPortOpen());

    // The holder lets go: now it opens. (Exclusive mode stays with the
    // terminal until its holder clears it, as QSerialPort does on closing.)
    if (holder == QStringLiteral("exclusive"))
        QCOMPARE(::ioctl(otherProgram, TIOCNXCL), 0);
    if (otherProgram >= 0)
        ::close(otherProgram);
    else
        serial::closePort(first);
    QCOMPARE(openError(second, number), QString());
    QVERIFY(second.GetPortOpen());
}

KELVARO_TEST_MAIN(PortLocksTest)
#include "tst_portlocks.moc"
