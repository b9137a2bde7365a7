// Find and hex benchmark: the real console (offscreen) holding 100 MiB of
// received lines. For a match near the start, in the middle, at the end and
// nowhere, it prints the time from asking to the match selected (or "not
// found" said) and the worst stall of a 5 ms timer meanwhile, case-insensitive
// (the find window's default) and case-sensitive. Then the hex view's cost
// of a frame with 1 KiB and with 100 MiB held, and what saving its hex text
// takes in time and memory.
//
//   build/default/bench_find [MiB]
#include "bench/Workloads.h"
#include "console/CTAMRIVODlg.h"
#include "console/FindWindow.h"
#include "console/ReceiveTools.h"
#include "tests/support/DialogFields.h"
#include "tests/support/ProcessStats.h"
#include "tests/support/TestMain.h"
#include "textview/HexLines.h"
#include "textview/HexView.h"
#include "textview/MultiLineEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

struct Found {
    double ms = 0;
    double worstStallMs = 0;
};

Found timeFind(CTAMRIVODlg &dlg, const QString &needle, bool caseSensitive)
{
    console::ReceiveTools &tools = dlg.receiveTools();
    textview::MultiLineEdit *view = qobject_cast<textview::MultiLineEdit *>(dlg.GetDlgItem(1001));
    view->setSelection(0, 0);
    tools.find().openFindWindow();
    tools.find().findWindow()->needleBox()->setText(needle);
    tools.find().findWindow()->findChild<QCheckBox *>()->setChecked(caseSensitive);
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    double worst = 0;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        worst = std::max(worst, sinceTick.nsecsElapsed() / 1e6 - 5);
        sinceTick.start();
    });
    ticks.start();
    sinceTick.start();
    clock.start();
    tools.find().findAgain(false);
    const auto searching = [&] {
        const QString said = tools.find().findWindow()->status();
        return said == QStringLiteral("正在查找…")
            || (said.isEmpty() && view->selectionEnd() == view->selectionStart());
    };
    while (searching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = clock.nsecsElapsed() / 1e6;
    worst = std::max(worst, sinceTick.nsecsElapsed() / 1e6 - 5);
    return {ms, worst};
}

} // namespace

int main(int argc, char *argv[])
{
    testing::prepareEnvironment();
    qputenv("KELVARO_RECEIVE_LIMIT_MB", "8192"); // room for all of it
    QApplication app(argc, argv);
    const qsizetype mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;
    CTAMRIVODlg dlg(base::TextCodec("UTF-8"));
    dlg.show();
    const QByteArray lines = bench::linesWorkload(mib * 1024 * 1024);
    const qsizetype size = lines.size();
    std::printf("find in %lld MiB held (lines of 80 bytes), from the start of the text\n", static_cast<long long>(mib));
    const struct {
        const char *name;
        qsizetype at;
    } places[] = {{"near the start", 1024}, {"in the middle", size / 2}, {"at the end", size - 100}, {"nowhere", -1}};
    for (const auto &place : places) {
        QByteArray held = lines;
        if (place.at >= 0)
            held.replace(place.at, 6, "Needle");
        testing::fields(dlg).m_strReceive = held;
        dlg.PushFields();
        for (const bool sensitive : {false, true}) {
            const Found found = timeFind(dlg, QStringLiteral("Needle"), sensitive);
            std::printf("  %-15s %-16s %8.1f ms, worst stall %5.1f ms\n", place.name,
                        sensitive ? "case-sensitive" : "case-insensitive", found.ms, found.worstStallMs);
        }
    }

    // The device's encoding chosen anew with it all held: the bytes decoded and laid out again.
    testing::fields(dlg).m_strReceive = lines;
    dlg.PushFields();
    for (const char *name : {"GBK", "UTF-8"}) {
        QElapsedTimer clock;
        clock.start();
        dlg.receiveTools().encoding().choose(name);
        std::printf("encoding %-6s chosen with %lld MiB held: %7.1f ms\n", name, static_cast<long long>(mib),
                    clock.nsecsElapsed() / 1e6);
    }

    // A frame of the hex view: the lines in sight computed from their offsets.
    dlg.receiveTools().hex().show(true);
    textview::HexView *hex = dlg.receiveTools().hexView();
    for (const qsizetype held : {qsizetype(1024), size}) {
        testing::fields(dlg).m_strReceive = lines.first(held);
        dlg.PushFields();
        dlg.receiveTools().bytesChanged();
        hex->showEnd();
        hex->flushFrame();
        QElapsedTimer clock;
        clock.start();
        constexpr int kFrames = 200;
        for (int i = 0; i < kFrames; ++i) {
            hex->bytesChanged();
            hex->flushFrame();
            hex->viewport()->repaint();
        }
        std::printf("hex view, %9lld bytes held: %6.3f ms a frame (%d lines in sight)\n", static_cast<long long>(held),
                    clock.nsecsElapsed() / 1e6 / kFrames, hex->visibleLineCount());
    }

    // Saving the hex text of it all: as the save writes it (a slice at a time),
    // and, for comparison, built whole first as the save once did.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("hex.txt"));
    dlg.receiveTools().saving().setChooser([&](const QString &, const QStringList &kinds, int *kind) {
        *kind = int(kinds.size()) - 1;
        return path;
    });
    const auto peakGrowth = [](const std::function<void()> &run) {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5"); // the peak resident size starts again from now
        reset.close();
        const qint64 before = testing::residentBytes();
        QElapsedTimer clock;
        clock.start();
        run();
        return std::pair{clock.nsecsElapsed() / 1e6, (testing::statusBytes("VmHWM") - before) / 1048576.0};
    };
    const auto [savedMs, savedMiB] = peakGrowth([&] { dlg.receiveTools().saving().save(); });
    std::printf("hex save, %lld MiB held: %7.0f ms, peak resident growth %6.1f MiB, file %lld MiB\n",
                static_cast<long long>(mib), savedMs, savedMiB, static_cast<long long>(QFileInfo(path).size() >> 20));
    const auto [wholeMs, wholeMiB] = peakGrowth([&] {
        textview::HexLines whole(testing::fields(dlg).m_strReceive.bytes(), 1.0);
        whole.setBytesPerLine(16);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(whole.text(0, whole.size()).toUtf8());
    });
    std::printf("hex text built whole, as before:  %7.0f ms, peak resident growth %6.1f MiB\n", wholeMs, wholeMiB);
    return 0;
}
