// Every test program starts the same way: a locale it can rely on (UTF-8), the
// offscreen platform unless a display was asked for, and a runtime folder of its
// own, so that the port links of one test never meet another's.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace testing {

// Sets the environment up before Qt starts; the folder lives as long as the program.
void prepareEnvironment();

// Drops the offscreen platform's "does not support" notices from the test log, so
// that a long run's failure is not buried under them. Call it once the test runs
// (QTest installs its own handler when it starts logging).
void muteOffscreenNotices();

} // namespace testing

#define KELVARO_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        testing::prepareEnvironment();                                                                                 \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
