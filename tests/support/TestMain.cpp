/*
 * Points the environment at a temporary folder before QApplication reads it, and filters one kind
 * of warning out of the test log.
 */
#include "tests/support/TestMain.h"

#include <QDir>

#include <clocale>

namespace testing {

void prepareEnvironment()
{
    // Static, so the folder is removed at program exit and not when this function returns.
    static QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/kelvaro-test-XXXXXX"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // What the console remembers (QSettings) stays in the run, too.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(runtime.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(runtime.path() + QStringLiteral("/data")));
    qputenv("LC_ALL", "C.UTF-8");
    // A platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

namespace {

QtMessageHandler testLog = nullptr;

void dropOffscreenNotices(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    testLog(type, context, message);
}

} // namespace

void muteOffscreenNotices()
{
    // Installing twice would return this same filter as the previous handler, and testLog would
    // then make it call itself without end.
    if (!testLog)
        testLog = qInstallMessageHandler(dropOffscreenNotices);
}

} // namespace testing
