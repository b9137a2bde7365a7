// Find and hex benchmark: the real console (offscreen) holding 100 MiB of
// received lines. For a match near the start, in the middle, at the end and
// nowhere, it prints the time from asking to the match selected (or "not
// found" said) and the worst stall of a 5 ms timer meanwhile, case-insensitive
// (the find window's default) and case-sensitive. Then the hex view's cost
// of a frame with 1 KiB and with 100 MiB held.
//
//   build/default/bench_find [MiB]
#include "bench/Workloads.h"
#include "console/CTAMRIVODlg.h"
#include "console/FindWindow.h"
#include "console/ReceiveTools.h"
#include "tests/support/TestMain.h"
#include "textview/HexView.h"
#include "textview/MultiLineEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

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
    tools.openFindWindow();
    tools.findWindow()->needleBox()->setText(needle);
    tools.findWindow()->findChild<QCheckBox *>()->setChecked(caseSensitive);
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
    tools.findAgain(false);
    const auto searching = [&] {
        const QString said = tools.findWindow()->status();
        return said == QStringLiteral("正在查找…") || (said.isEmpty() && view->selectionEnd() == view->selectionStart());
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
    std::printf("find in %lld MiB held (lines of 80 bytes), from the start of the text\n",
                static_cast<long long>(mib));
    const struct {
        const char *name;
        qsizetype at;
    } places[] = {{"near the start", 1024}, {"in the middle", size / 2}, {"at the end", size - 100}, {"nowhere", -1}};
    for (const auto &place : places) {
        QByteArray held = lines;
        if (place.at >= 0)
            held.replace(place.at, 6, "Needle");
        dlg.m_strReceive = held;
        dlg.PushFields();
        for (const bool sensitive : {false, true}) {
            const Found found = timeFind(dlg, QStringLiteral("Needle"), sensitive);
            std::printf("  %-15s %-16s %8.1f ms, worst stall %5.1f ms\n", place.name,
                        sensitive ? "case-sensitive" : "case-insensitive", found.ms, found.worstStallMs);
        }
    }

    // The device's encoding chosen anew with it all held: the bytes decoded and laid out again.
    dlg.m_strReceive = lines;
    dlg.PushFields();
    for (const char *name : {"GBK", "UTF-8"}) {
        QElapsedTimer clock;
        clock.start();
        dlg.receiveTools().chooseEncoding(name);
        std::printf("encoding %-6s chosen with %lld MiB held: %7.1f ms\n", name, static_cast<long long>(mib),
                    clock.nsecsElapsed() / 1e6);
    }

    // A frame of the hex view: the lines in sight computed from their offsets.
    dlg.receiveTools().showHex(true);
    textview::HexView *hex = dlg.receiveTools().hexView();
    for (const qsizetype held : {qsizetype(1024), size}) {
        dlg.m_strReceive = lines.first(held);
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
        std::printf("hex view, %9lld bytes held: %6.3f ms a frame (%d lines in sight)\n",
                    static_cast<long long>(held), clock.nsecsElapsed() / 1e6 / kFrames, hex->visibleLineCount());
    }
    return 0;
}
