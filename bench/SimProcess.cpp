/*
 * Starts the simulator as a child process, waits for its port link to appear, and ends the child
 * on destruction.
 */
#include "bench/SimProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <csignal>

namespace bench {

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

SimProcess::SimProcess(const QStringList &arguments)
{
    m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kelvaro-sim"),
                    QStringList{QStringLiteral("--port"), QStringLiteral("1")} + arguments);
    m_process.waitForStarted();
    const QString link = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("kelvaro/ports/COM1"));
    // At most 100 waits of 20 ms, about two seconds; the constructor then returns even without the
    // link.
    for (int i = 0; i < 100 && !QFileInfo(link).isSymLink(); ++i)
        runFor(20);
}

SimProcess::~SimProcess()
{
    m_process.terminate();
    // terminate() only asks, so the child gets five seconds to exit.
    m_process.waitForFinished(5000);
}

void SimProcess::toggleCut()
{
    ::kill(pid_t(m_process.processId()), SIGUSR1);
}

} // namespace bench
