#include "tests/support/TestMain.h"

#include <QDir>

#include <clocale>

namespace testing {

void prepareEnvironment()
{
    static QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/kelvaro-test-XXXXXX"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // A test that needs another locale runs a copy of itself with this set.
    const QByteArray locale = qgetenv("KELVARO_TEST_LC_ALL");
    qputenv("LC_ALL", locale.isEmpty() ? QByteArray("C.UTF-8") : locale);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace testing
