/*
 * Carries a save from the choice of a file to its commit. save() asks what the view shows, offers
 * one or two kinds of content, takes a fixed copy of the chosen one, and writes it slice by slice
 * while a progress dialog counts. The chooser is a function set in the constructor and replaceable
 * through setChooser; it hands back the kind as an index, which save() maps to what was shown when
 * it began.
 */
#include "console/SaveTool.h"

#include "console/FileChoice.h"
#include "console/SaveSlices.h"
#include "console/ToolAction.h"
#include "console/WholeFile.h"

#include <QDir>
#include <QMenu>
#include <QProgressDialog>

namespace console {

SaveTool::SaveTool(QWidget *view, ReceiveLog &log, QWidget *window, std::function<Shown()> shown,
                   std::function<QByteArray()> textWithTimes, std::function<void(const QString &)> reportError)
    : QObject(view)
    , m_log(log)
    , m_window(window)
    , m_shown(std::move(shown))
    , m_textWithTimes(std::move(textWithTimes))
    , m_reportError(std::move(reportError))
    , m_action(addToolAction(view, tr("保存接收内容(&S)…"), {QKeySequence::Save}, [this] { save(); }))
{
    m_choose = [this](const QString &suggested, const QStringList &kinds, int *kind) {
        QStringList filters;
        for (const QString &each : kinds)
            filters.append(each + QStringLiteral(" (*.txt)"));
        filters.append(tr("所有文件 (*)"));
        // The filters are one more than the kinds, so the index found for this text is held within
        // kinds. With two kinds, the all-files filter has index 2 and becomes 1, the content as
        // shown; a text that matches no filter gives -1 and becomes 0, the raw bytes.
        QString chosen;
        const QString path = chooseFile(
            m_window, {FileRequest::Kind::Save, tr("保存接收内容"), suggested, filters.join(QStringLiteral(";;"))},
            &chosen);
        *kind = std::max<int>(0, static_cast<int>(filters.indexOf(chosen)));
        *kind = std::min<int>(*kind, static_cast<int>(kinds.size()) - 1);
        return path;
    };
}

void SaveTool::addItems(QMenu *menu)
{
    menu->addAction(m_action);
}

void SaveTool::save()
{
    // What the receive view holds (as received, unless edited in it); the
    // record of every byte that arrived is a capture (记录到文件).
    QStringList kinds{tr("接收窗口中的字节，原样（收到的全部字节请用“记录到文件”）")};
    const Shown shown = m_shown();
    if (shown == Shown::Hex)
        kinds.append(tr("显示的十六进制文本"));
    else if (shown == Shown::TextWithTimes)
        kinds.append(tr("显示的文本，带时间"));
    int kind = 0;
    const QString path = m_choose(suggestedPath(tr("接收内容", "file name"), QStringLiteral("txt")), kinds, &kind);
    if (path.isEmpty())
        return;
    // Taken now: bytes that arrive while the file is written go into the next save.
    const bool asShown = kind == 1;
    const bool hex = asShown && shown == Shown::Hex;
    // Text with times comes already encoded and is cut as plain bytes; only hex is rendered by
    // SaveSlices.
    const SaveSlices slices(asShown && !hex ? m_textWithTimes() : m_log.bytes(),
                            hex ? SaveSlices::Kind::Hex : SaveSlices::Kind::Bytes);
    WholeFile file(path);
    // The maximum is at least 1 because a range of 0 to 0 makes Qt show a busy indicator instead
    // of progress.
    QProgressDialog progress(tr("正在保存接收内容…"), tr("取消"), 0,
                             static_cast<int>(std::max<qsizetype>(slices.count(), 1)), m_window);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    const auto failed = [&] {
        progress.close(); // not over the box, whose OK it would hold
        m_reportError(tr("接收内容没有保存到“%1”：%2\n窗口中的内容都还在。")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    };
    if (!file.open()) {
        failed();
        return;
    }
    // With nothing held the loop does not run, and an empty file is still opened and committed.
    for (qsizetype index = 0; index < slices.count(); ++index) {
        // For a modal dialog setValue also processes events, which is how a click on the cancel
        // button is seen by the check below.
        progress.setValue(static_cast<int>(index));
        if (progress.wasCanceled()) {
            file.cancel();
            return;
        }
        if (!file.write(slices.slice(index))) {
            failed();
            return;
        }
    }
    if (!file.commit())
        failed();
}

} // namespace console
