// Start-up benchmark: from starting a process to its window shown (exposed and
// painted once), for the console and, for comparison, a plain Qt dialog of the
// same size with the same number of standard widgets placed by hand. Each is
// started afresh several times; the median is printed.
//
//   build/default/bench_startup [runs]
#include "base/TextCodec.h"
#include "console/CTAMRIVODlg.h"
#include "resources/DialogBuilder.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A dialog like the console, without its template: 17 buttons, 8 selectors,
// 4 line edits, 2 multi-line boxes, 21 labels and 3 group boxes.
QDialog *plainDialog()
{
    auto *dialog = new QDialog;
    dialog->setFont(resources::dialogFont()); // the same face, so that only the program differs
    dialog->setFixedSize(770, 708);
    int y = 10;
    for (int i = 0; i < 17; ++i)
        (new QPushButton(QStringLiteral("按钮%1").arg(i), dialog))
            ->setGeometry(10 + (i % 6) * 120, y + (i / 6) * 40, 100, 30);
    y += 130;
    for (int i = 0; i < 8; ++i) {
        auto *box = new QComboBox(dialog);
        box->setEditable(true);
        box->addItems({QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("115200")});
        box->setGeometry(10 + (i % 4) * 180, y + (i / 4) * 40, 90, 26);
    }
    y += 90;
    for (int i = 0; i < 4; ++i)
        (new QLineEdit(QStringLiteral("250"), dialog))->setGeometry(10 + i * 180, y, 80, 26);
    y += 40;
    (new QPlainTextEdit(dialog))->setGeometry(10, y, 570, 130);
    (new QPlainTextEdit(dialog))->setGeometry(10, y + 140, 450, 34);
    for (int i = 0; i < 21; ++i)
        (new QLabel(QStringLiteral("标签%1").arg(i), dialog))->setGeometry(600, 10 + i * 30, 150, 20);
    for (int i = 0; i < 3; ++i)
        (new QCheckBox(QStringLiteral("组%1").arg(i), dialog))->setGeometry(10 + i * 200, 650, 150, 20);
    return dialog;
}

// In the child: build the window, show it, and print the time at its first paint.
int child(const QString &which, qint64 startedNs, int argc, char *argv[])
{
    testing::prepareEnvironment();
    QApplication app(argc, argv);
    QDialog *dialog =
        which == QStringLiteral("console") ? new CTAMRIVODlg(base::TextCodec::forLocale()) : plainDialog();
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog))
        return 1;
    QCoreApplication::processEvents(); // its first frame is painted
    std::printf("%lld\n", static_cast<long long>(monotonicNs() - startedNs));
    delete dialog;
    return 0;
}

double medianStartupMs(const QString &which, int runs)
{
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        const qint64 started = monotonicNs();
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--child"), which, QString::number(started)});
        process.waitForFinished(60000);
        ms.push_back(process.readAllStandardOutput().trimmed().toLongLong() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && QByteArray(argv[1]) == "--child")
        return child(QString::fromLatin1(argv[2]), QByteArray(argv[3]).toLongLong(), argc, argv);
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    const double console = medianStartupMs(QStringLiteral("console"), runs);
    const double plain = medianStartupMs(QStringLiteral("plain"), runs);
    std::printf("start-up to the window shown, median of %d, offscreen:\n", runs);
    std::printf("  Kelvaro console:                  %7.1f ms\n", console);
    std::printf("  plain Qt dialog, 55 widgets, the same font: %7.1f ms\n", plain);
    return 0;
}
