#include "console/ReceiveTools.h"

#include "console/Remembered.h"

#include "base/TextCodec.h"
#include "console/Capture.h"
#include "console/FindWindow.h"
#include "console/SaveSlices.h"
#include "textview/HexView.h"
#include "textview/MultiLineEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimerEvent>

namespace console {
namespace {

} // namespace

ReceiveTools::ReceiveTools(textview::MultiLineEdit *view, QWidget *window, Hooks hooks)
    : QObject(view)
    , m_view(view)
    , m_window(window)
    , m_hooks(std::move(hooks))
{
    if (!m_hooks.chooseSaveFile) {
        m_hooks.chooseSaveFile = [this](const QString &suggested, const QStringList &kinds, int *kind) {
            QStringList filters;
            for (const QString &each : kinds)
                filters.append(each + QStringLiteral(" (*.txt)"));
            filters.append(tr("所有文件 (*)"));
            QString chosen;
            const QString path = QFileDialog::getSaveFileName(m_window, tr("保存接收内容"), suggested,
                                                              filters.join(QStringLiteral(";;")), &chosen);
            *kind = std::max<int>(0, static_cast<int>(filters.indexOf(chosen)));
            *kind = std::min<int>(*kind, static_cast<int>(kinds.size()) - 1);
            return path;
        };
    }
    m_find = addAction(tr("查找(&F)…"), {QKeySequence::Find}, [this] { openFindWindow(); });
    m_findNext = addAction(tr("查找下一个(&N)"), {QKeySequence(Qt::Key_F3)}, [this] { findAgain(false); });
    m_findPrevious =
        addAction(tr("查找上一个(&V)"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)}, [this] { findAgain(true); });
    m_followEnd = addAction(tr("自动滚动(&L)"), {}, [] {});
    m_followEnd->setCheckable(true);
    m_followEnd->setChecked(remembered().followEnd());
    connect(m_followEnd, &QAction::toggled, this, [this](bool on) {
        remembered().setFollowEnd(on);
        if (on) {
            m_view->setSelection(-1, -1);
            m_view->ensureCaretVisible();
        }
    });
    m_zoomIn =
        addAction(tr("放大(&I)"), {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                  [this] { zoomTo(m_view->zoomSteps() + 1); });
    m_zoomOut = addAction(tr("缩小(&O)"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                          [this] { zoomTo(m_view->zoomSteps() - 1); });
    m_zoomReset = addAction(tr("原始大小(&Z)"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { zoomTo(0); });
    m_save = addAction(tr("保存接收内容(&S)…"), {QKeySequence::Save}, [this] { save(); });
    m_hex = addAction(tr("十六进制显示(&H)"), {}, [] {});
    m_hex->setCheckable(true);
    m_showTimes = addAction(tr("显示时间(&M)"), {}, [] {});
    m_showTimes->setCheckable(true);
    m_copyWithTimes = addAction(tr("复制（带时间）(&Y)"), {}, [this] {
        if (m_view->selectionEnd() > m_view->selectionStart())
            QApplication::clipboard()->setText(textWithTimes(m_view->selectionStart(), m_view->selectionEnd()));
    });
    connect(m_view, &textview::MultiLineEdit::textReset, this, [this] { m_times.reset(m_view->length()); });

    // In the view's place, with the same items and keys.
    m_hexView = new textview::HexView(m_hooks.heldBytes(), m_view->parentWidget());
    m_hexView->setGeometry(m_view->geometry());
    m_hexView->hide();
    m_hexView->addActions(m_view->actions());
    connect(m_hexView, &textview::HexView::contextMenuAboutToShow, this, &ReceiveTools::addItems);
    connect(m_hex, &QAction::toggled, this, [this](bool on) {
        remembered().setHexView(on);
        showHex(on);
    });
    m_hex->setChecked(remembered().hexView());
    connect(m_showTimes, &QAction::toggled, this, [this](bool on) {
        remembered().setShowTimes(on);
        showTimes(on);
    });
    m_showTimes->setChecked(remembered().showTimes());
    connect(m_view, &textview::MultiLineEdit::zoomed, this, [this] { updateGutter(); });

    m_encodings = new QMenu(tr("编码(&E)"), m_view);
    auto *encodings = new QActionGroup(m_encodings);
    const QByteArray locale = base::TextCodec::forLocale().name();
    for (const QByteArray &name : offeredEncodings()) {
        const QString text = name == locale ? tr("系统默认（%1）").arg(QString::fromLatin1(name)) : labelOf(name);
        QAction *choice = m_encodings->addAction(text);
        choice->setCheckable(true);
        choice->setData(name);
        choice->setChecked(m_hooks.codec && m_hooks.codec->name() == name);
        encodings->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, name] { chooseEncoding(name); });
    }

    m_view->setZoomable(true);
    m_view->zoom(remembered().zoomSteps());
    connect(m_view, &textview::MultiLineEdit::zoomed, this, [](int steps) { remembered().setZoomSteps(steps); });
    connect(m_view, &textview::MultiLineEdit::contextMenuAboutToShow, this, &ReceiveTools::addItems);
    connect(m_view, &textview::MultiLineEdit::frontReplaced, this, [this](qsizetype removed, qsizetype inserted) {
        m_search.frontReplaced(removed, inserted);
        m_times.frontReplaced(removed, inserted);
        const qsizetype by = inserted - removed; // the view's selection moved with its text
        m_followedSelection = {m_followedSelection.first + by, m_followedSelection.second + by};
    });
}

ReceiveTools::~ReceiveTools() = default;

QAction *ReceiveTools::addAction(const QString &text, const QList<QKeySequence> &keys, const std::function<void()> &run)
{
    auto *action = new QAction(text, m_view);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, run);
    m_view->addAction(action);
    return action;
}

void ReceiveTools::addItems(QMenu *menu)
{
    menu->addSeparator();
    menu->addAction(m_find);
    menu->addAction(m_findNext);
    menu->addAction(m_findPrevious);
    menu->addSeparator();
    menu->addAction(m_hex);
    menu->addAction(m_showTimes);
    menu->addAction(m_copyWithTimes);
    m_copyWithTimes->setEnabled(m_showTimes->isChecked() && m_view->selectionEnd() > m_view->selectionStart()
                                && !m_view->isHidden());
    menu->addMenu(m_encodings);
    m_followEnd->setText(m_followEnd->isChecked() && userHoldsSelection() ? tr("自动滚动(&L)（选中内容时暂停）")
                                                                          : tr("自动滚动(&L)"));
    menu->addAction(m_followEnd);
    menu->addAction(m_zoomIn);
    menu->addAction(m_zoomOut);
    menu->addAction(m_zoomReset);
    menu->addSeparator();
    menu->addAction(m_save);
}

bool ReceiveTools::followsEnd() const
{
    // While the find window is open, the view stays at what it found.
    return m_followEnd->isChecked() && !(m_findWindow && m_findWindow->isVisible()) && !userHoldsSelection();
}

// A selection the user made (a drag, Shift with a key, a find match) is
// theirs until it is gone or they go to the end: following the end would
// stretch it to the end of what arrives. The one the console made as it
// followed (the newly arrived text, as specified) is not theirs.
bool ReceiveTools::userHoldsSelection() const
{
    return m_view->selectionEnd() > m_view->selectionStart()
        && std::pair(m_view->anchorPosition(), m_view->caretPosition()) != m_followedSelection;
}

void ReceiveTools::followedTo()
{
    m_followedSelection = {m_view->anchorPosition(), m_view->caretPosition()};
}

void ReceiveTools::zoomTo(int steps)
{
    m_view->zoom(steps);
    m_hexView->setFont(m_view->font());
}

void ReceiveTools::received(QByteArrayView bytes, const serial::Arrivals &arrivals)
{
    m_times.received(bytes, arrivals, m_showTimes->isChecked());
}

void ReceiveTools::bytesChanged()
{
    if (m_showTimes->isChecked())
        m_times.arrived(m_view->layout().text(), QDateTime::currentMSecsSinceEpoch());
    if (m_hexView->isHidden())
        return;
    m_hexView->bytesChanged();
    if (followsEnd())
        m_hexView->showEnd();
}

QList<QByteArray> ReceiveTools::offeredEncodings()
{
    const QByteArray locale = base::TextCodec::forLocale().name();
    QList<QByteArray> offered{locale};
    for (const char *name : {"UTF-8", "GBK", "GB18030", "ISO-8859-1"}) {
        // Only what converts here: an unknown name comes back as UTF-8.
        if (name != locale && base::TextCodec(name).name() == name)
            offered.append(name);
    }
    return offered;
}

QString ReceiveTools::labelOf(const QByteArray &encoding)
{
    return encoding == "ISO-8859-1" ? QStringLiteral("Latin-1") : QString::fromLatin1(encoding);
}

void ReceiveTools::chooseEncoding(const QByteArray &name)
{
    if (!offeredEncodings().contains(name))
        return;
    const QByteArray locale = base::TextCodec::forLocale().name();
    remembered().setEncoding(name == locale ? QByteArray() : name);
    for (QAction *choice : m_encodings->actions())
        choice->setChecked(choice->data().toByteArray() == name);
    // Remembered across runs: the menu says which, so that a device's garbled
    // text the next day is not a mystery.
    m_encodings->setTitle(name == locale ? tr("编码(&E)") : tr("编码（%1）(&E)").arg(labelOf(name)));
    if (m_hooks.setEncoding && (!m_hooks.codec || m_hooks.codec->name() != name))
        m_hooks.setEncoding(name);
    bytesChanged();
}

void ReceiveTools::applySavedEncoding()
{
    const QByteArray saved = remembered().encoding();
    if (!saved.isEmpty())
        chooseEncoding(saved);
}

void ReceiveTools::showTimes(bool on)
{
    if (m_showTimes->isChecked() != on) {
        m_showTimes->setChecked(on); // which comes back here
        return;
    }
    // Times are kept from now on: what is held already has none.
    m_times.reset(m_view->length());
    updateGutter();
}

void ReceiveTools::updateGutter()
{
    if (!m_showTimes->isChecked()) {
        m_view->setGutter({}, 0);
        return;
    }
    const int width = m_view->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.000")) + 6;
    m_view->setGutter(
        [this](qsizetype lineStart) {
            const qint64 msecs = m_times.timeOfLineAt(lineStart);
            return msecs < 0 ? QString() : ArrivalTimes::format(msecs);
        },
        width);
}

QString ReceiveTools::textWithTimes(qsizetype from, qsizetype to) const
{
    const QString &text = m_view->layout().text();
    to = std::min(to, text.size());
    QString withTimes;
    withTimes.reserve((to - from) * 5 / 4);
    for (qsizetype position = from; position < to; ++position) {
        if (position == from || ArrivalTimes::beginsLine(text, position)) {
            // The capture's form: a copy pastes into the same tools as a capture.
            if (const qint64 msecs = m_times.timeOfLineAt(position); msecs >= 0)
                withTimes += QString::fromLatin1(Capture::stamp(msecs));
        }
        withTimes += text[position];
    }
    return withTimes;
}

void ReceiveTools::showHex(bool on)
{
    if (m_hex->isChecked() != on) {
        m_hex->setChecked(on); // which comes back here
        return;
    }
    if (on == !m_hexView->isHidden())
        return;
    const QByteArray &held = m_hooks.heldBytes();
    const bool focused = m_view->hasFocus() || m_hexView->hasFocus();
    if (on) {
        // The line at the top of the text, found in the bytes.
        const qsizetype top = m_view->layout().lineStart(m_view->firstVisibleLine());
        const qsizetype byte = m_hooks.codec ? m_hooks.codec->encode(m_view->layout().text().first(top)).size() : top;
        m_hexView->setFont(m_view->font());
        m_hexView->show();
        m_hexView->bytesChanged();
        m_hexView->flushFrame();
        if (followsEnd()) {
            m_hexView->showEnd();
            m_hexView->flushFrame();
        } else {
            m_hexView->scrollToLine(std::min(byte, held.size()) / m_hexView->lines().bytesPerLine());
        }
        // The focus moves first: hiding the focused view would hand it on as
        // Tab does, which selects all of the box it comes to.
        if (focused)
            m_hexView->setFocus();
        m_view->hide();
    } else {
        const qsizetype byte = m_hexView->topByte();
        const qsizetype top =
            m_hooks.codec ? m_hooks.codec->decode(held.first(std::min(byte, held.size()))).size() : byte;
        m_view->show();
        if (focused)
            m_view->setFocus();
        m_hexView->hide();
        m_view->scrollToLine(m_view->layout().lineAt(std::min(top, m_view->length())));
        if (followsEnd())
            m_view->ensureCaretVisible();
    }
}

void ReceiveTools::openFindWindow()
{
    if (!m_findWindow) {
        m_findWindow = new FindWindow(m_window);
        connect(m_findWindow, &FindWindow::findRequested, this, &ReceiveTools::startSearch);
        // F3 and Shift+F3 work in the find window as well.
        m_findWindow->addAction(m_findNext);
        m_findWindow->addAction(m_findPrevious);
        // While it is open, what it found shows in the view that has no focus;
        // not after (then it would be the new text that the follow selects).
        connect(m_findWindow, &FindWindow::shownChanged, this, [this](bool shown) {
            m_view->setSelectionShownUnfocused(shown);
            m_hexView->setSelectionShownUnfocused(shown);
        });
    }
    // Filled with the selection, as the view shows it: in the hex view its bytes as hex.
    if (!m_hexView->isHidden()) {
        const textview::HexLines &lines = m_hexView->lines();
        if (m_hexView->selectionEnd() > m_hexView->selectionStart()) {
            const qsizetype first = lines.byteAt(m_hexView->selectionStart());
            const qsizetype last = lines.byteAt(m_hexView->selectionEnd() - 1);
            if (last - first < 256)
                m_findWindow->needleBox()->setText(
                    QString::fromLatin1(m_hooks.heldBytes().sliced(first, last - first + 1).toHex(' ').toUpper()));
        }
    } else if (m_view->selectionEnd() > m_view->selectionStart()
               && m_view->selectionEnd() - m_view->selectionStart() < 256) {
        m_findWindow->needleBox()->setText(m_view->selectedText());
    }
    m_findWindow->needleBox()->selectAll();
    m_findWindow->show();
    m_findWindow->raise();
    m_findWindow->activateWindow();
    m_findWindow->needleBox()->setFocus();
}

void ReceiveTools::findAgain(bool backward)
{
    if (!m_findWindow || m_findWindow->query().needle.isEmpty()) {
        openFindWindow();
        return;
    }
    m_findWindow->setBackward(backward);
    startSearch();
}

void ReceiveTools::startSearch()
{
    if (!m_hexView->isHidden()) {
        findHexBytes();
        return;
    }
    const textview::TextSearch::Query query = m_findWindow->query();
    // Forward from the end of the selection, backward from its start: a
    // selected match is not found again.
    m_search.start(query, query.backward ? m_view->selectionStart() : m_view->selectionEnd());
    m_findWindow->say({});
    searchStep();
}

void ReceiveTools::searchStep()
{
    if (m_search.step(m_view->layout().text(), kSearchSlice)) {
        m_findWindow->say(tr("正在查找…"));
        m_searchTimer.start(0, this);
        return;
    }
    m_searchTimer.stop();
    const qsizetype found = m_search.found();
    if (found < 0) {
        m_findWindow->say(tr("找不到“%1”").arg(m_search.query().needle));
        return;
    }
    sayWrapped(m_search.wrapped(), m_search.query().backward);
    m_view->setSelection(found, found + m_search.query().needle.size());
    m_view->ensureCaretVisible();
}

// A match found only past the end (or the start) says so, as editors do.
void ReceiveTools::sayWrapped(bool wrapped, bool backward)
{
    m_findWindow->say(!wrapped       ? QString()
                          : backward ? tr("已到开头，从末尾继续查找")
                                     : tr("已到末尾，从开头继续查找"));
}

// In the hex view the find window takes bytes as hex ("41 54 0D", "41540D").
void ReceiveTools::findHexBytes()
{
    const textview::TextSearch::Query query = m_findWindow->query();
    QString digits = query.needle;
    digits.remove(u' ');
    const QByteArray needle = QByteArray::fromHex(digits.toLatin1());
    static const QRegularExpression hexDigits(QStringLiteral("^(?:[0-9A-Fa-f]{2})+$"));
    if (!hexDigits.match(digits).hasMatch()) {
        m_findWindow->say(tr("十六进制显示中请输入十六进制字节，如“41 54 0D”"));
        return;
    }
    const QByteArray &held = m_hooks.heldBytes();
    const textview::HexLines &lines = m_hexView->lines();
    const qsizetype selected = lines.byteAt(m_hexView->selectionStart());
    const bool hasSelection = m_hexView->selectionEnd() > m_hexView->selectionStart();
    qsizetype found = -1;
    if (!query.backward) {
        const qsizetype from = hasSelection ? selected + 1 : selected;
        found = held.indexOf(needle, from);
        if (found < 0)
            found = held.first(std::min(held.size(), from + needle.size() - 1)).indexOf(needle);
    } else {
        found = selected > 0 ? held.lastIndexOf(needle, selected - 1) : -1;
        if (found < 0)
            found = held.lastIndexOf(needle);
    }
    if (found < 0) {
        m_findWindow->say(tr("找不到“%1”").arg(query.needle));
        return;
    }
    sayWrapped(query.backward ? found >= selected : found < (hasSelection ? selected + 1 : selected), query.backward);
    m_hexView->setSelection(lines.positionOfByte(found), lines.positionOfByte(found + needle.size() - 1) + 2);
    m_hexView->showByte(found);
}

void ReceiveTools::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_searchTimer.timerId())
        searchStep();
    else
        QObject::timerEvent(event);
}

QString ReceiveTools::suggestedFileName(const QDateTime &now)
{
    return tr("接收内容-%1.txt").arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

void ReceiveTools::save()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // What the receive view holds (as received, unless edited in it); the
    // record of every byte that arrived is a capture (记录到文件).
    QStringList kinds{tr("接收窗口中的字节，原样（收到的全部字节请用“记录到文件”）")};
    if (!m_hexView->isHidden())
        kinds.append(tr("显示的十六进制文本"));
    else if (m_showTimes->isChecked())
        kinds.append(tr("显示的文本，带时间"));
    int kind = 0;
    const QString path =
        m_hooks.chooseSaveFile(QDir(folder).filePath(suggestedFileName(QDateTime::currentDateTime())), kinds, &kind);
    if (path.isEmpty())
        return;
    // Taken now: bytes that arrive while the file is written go into the next save.
    const bool asShown = kind == 1;
    const bool hex = asShown && !m_hexView->isHidden();
    const SaveSlices slices(asShown && !hex && m_hooks.codec ? m_hooks.codec->encode(textWithTimes(0, m_view->length()))
                                                             : m_hooks.heldBytes(),
                            hex ? SaveSlices::Kind::Hex : SaveSlices::Kind::Bytes);
    QSaveFile file(path);
    QProgressDialog progress(tr("正在保存接收内容…"), tr("取消"), 0,
                             static_cast<int>(std::max<qsizetype>(slices.count(), 1)), m_window);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    const auto failed = [&] {
        progress.close(); // not over the box, whose OK it would hold
        m_hooks.reportError(tr("接收内容没有保存到“%1”：%2\n窗口中的内容都还在。")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly)) {
        failed();
        return;
    }
    for (qsizetype index = 0; index < slices.count(); ++index) {
        progress.setValue(static_cast<int>(index));
        if (progress.wasCanceled()) {
            file.cancelWriting();
            return;
        }
        const QByteArray slice = slices.slice(index);
        if (file.write(slice) != slice.size()) {
            file.cancelWriting();
            failed();
            return;
        }
    }
    if (!file.commit())
        failed();
}

} // namespace console
