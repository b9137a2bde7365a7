// The console as a user meets it: its initial state, the exchange of its fields
// with the boxes, the command step with a closed port, and the ways it ends.
#include "console/ReceiveHistory.h"
#include "resources/ConsoleTemplate.h"
#include "resources/resource.h"
#include "serial/PortMessages.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/DialogFields.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/TestMain.h"

#include "console/CommandPanel.h"
#include "console/FileChoice.h"
#include "console/ModulePanel.h"
#include "console/PlotWindow.h"
#include "console/Remembered.h"
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace testing;

// Builds a fresh console for nearly every case, drives it through its boxes, buttons and keys, and
// compares what it shows with the fields behind it. A pull takes the boxes into the fields and a
// push writes the fields to the boxes, so several cases check both sides to tell which of the two
// ran. The receive history is tested alone, on plain byte arrays. The file chooser and the
// remembered last folder outlive a single console, so the case that uses them resets the folder
// first and takes its chooser out at the end.
class ConsoleTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row
    // made there. The two must be renamed together, or the rows are no longer found.
    void freshConsoleShowsItsInitialState_data();
    void freshConsoleShowsItsInitialState();
    void freshConsoleHoldsItsInitialFields();
    void boxesAreNamedByTheirLabels();
    void pullThenPushChangesNothing();
    void pushKeepsTypedTextOfUntouchedFields();
    void pullEncodesTypedTextInTheLocaleEncoding();
    void consoleEnds_data();
    void consoleEnds();
    void enterOnAPushButtonPressesIt();
    void enterAndEscWithAnOpenListOnlyCloseIt();
    void receiveHistoryCutsToThreeQuartersOfItsBudget_data();
    void receiveHistoryCutsToThreeQuartersOfItsBudget();
    void receiveHistoryCountsTheNoticeOnce();
    void fileDialogsStartInDocumentsThenInTheLastFolder();
};

// Every file dialog of the console and its windows: the first starts in
// Documents (under Windows the shortcut's folder is the program's), a file to
// be written is offered a name of what and when, and once a file is chosen
// the next dialog of any of them starts in its folder, in the next run too.
void ConsoleTest::fileDialogsStartInDocumentsThenInTheLastFolder()
{
    // Saved files are expected in this folder and opening starts in it, so it is created first.
    // mkpath also succeeds where the folder is already there.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(documents);
    // A folder remembered from before would be offered instead of Documents and fail the first
    // round of checks.
    console::remembered().setLastFolder({});
    QTemporaryDir chosen;
    QList<console::FileRequest> asked;
    QString answer;
    // Stands in for the real dialog, which would wait for a user. It records what was asked and
    // hands out the answer once: the exchange leaves an empty string behind, so later requests get
    // no file and the remembered folder stays as it was.
    console::setFileChooser([&](const console::FileRequest &request, QString *) {
        asked.append(request);
        return std::exchange(answer, QString());
    });
    // The chooser refers to asked and answer, which are locals. The guard is declared after them
    // and so runs before they are destroyed, also when a failed check returns early.
    const auto cleanup = qScopeGuard([] { console::setFileChooser({}); });
    // The first enabled button or item whose text starts so, clicked.
    const auto use = [](QObject *window, const QString &start) {
        // Returns at the first match, so one call sets off at most one dialog. A disabled button
        // or item is passed over, as a click on it would do nothing.
        const auto useFirst = [&](const auto &found, const auto &run) {
            for (auto *each : found) {
                if (each->text().startsWith(start) && each->isEnabled()) {
                    run(each);
                    return true;
                }
            }
            return false;
        };
        // Buttons are tried before menu and toolbar actions, and the actions only if no button
        // matched.
        return useFirst(window->findChildren<QAbstractButton *>(), [](QAbstractButton *b) { b->click(); })
            || useFirst(window->findChildren<QAction *>(), [](QAction *a) { a->trigger(); });
    };
    // One row for each way to a file dialog. An empty name marks a dialog that opens a file, for
    // which the extension is not looked at. The two rows offering the same plot name differ in
    // their extension.
    struct Dialog {
        QString opener; // a button's or an item's text
        QString named; // what the offered name starts with; empty: a file to open
        QString extension;
    };
    const QList<Dialog> dialogs{
        {QStringLiteral("保存接收内容"), QStringLiteral("接收内容-"), QStringLiteral("txt")},
        {QStringLiteral("记录到文件"), QStringLiteral("记录-"), QStringLiteral("log")},
        {QStringLiteral("导出 CSV"), QStringLiteral("波形-"), QStringLiteral("csv")},
        {QStringLiteral("导出图片"), QStringLiteral("波形-"), QStringLiteral("png")},
        {QStringLiteral("保存配置"), QStringLiteral("模块配置-"), QStringLiteral("json")},
        {QStringLiteral("载入配置"), {}, {}},
        {QStringLiteral("导入(&I)"), {}, {}},
        {QStringLiteral("导出(&E)"), QStringLiteral("命令-"), QStringLiteral("json")},
        {QStringLiteral("发送文件"), {}, {}},
    };
    // Anchored at both ends, so anything more than a dash, eight digits, a dash and six digits
    // fails.
    static const QRegularExpression when(QStringLiteral("^-[0-9]{8}-[0-9]{6}$"));
    {
        // This block ends the first console before the second is built below, so what the second
        // offers cannot come from the first one's own members.
        ConsoleFixture console;
        QWidget *windows[] = {&console.dlg(), &console.dlg().plotWindow(), &console.dlg().modulePanel(),
                              &console.dlg().commandPanel()};
        for (const Dialog &dialog : dialogs) {
            // The count before the click shows that exactly one request came from it; the last
            // entry alone could be left over from the row before.
            const qsizetype before = asked.size();
            bool opened = false;
            // Once one window has the opener, the others are not searched. A second match
            // elsewhere would ask again and break the count.
            for (QWidget *window : windows)
                opened = opened || use(window, dialog.opener);
            QVERIFY2(opened && asked.size() == before + 1, qPrintable(dialog.opener));
            const QFileInfo offered(asked.last().suggested);
            // For a file to open, the suggestion is the folder itself, so its whole path is
            // compared. For a file to save it is folder plus name, so the folder is taken with
            // absolutePath.
            if (dialog.named.isEmpty()) {
                QCOMPARE(asked.last().kind, console::FileRequest::Kind::Open);
                QCOMPARE(offered.absoluteFilePath(), QFileInfo(documents).absoluteFilePath());
                continue;
            }
            QCOMPARE(asked.last().kind, console::FileRequest::Kind::Save);
            QCOMPARE(offered.absolutePath(), QFileInfo(documents).absoluteFilePath());
            // The offered prefix ends in a dash, which the pattern wants too, so the name is cut
            // one character before the prefix ends. For "记录-", three characters long, mid(2)
            // leaves the dash and all that follows it.
            QVERIFY2(offered.fileName().startsWith(dialog.named) && offered.suffix() == dialog.extension
                         && when.match(offered.completeBaseName().mid(dialog.named.size() - 1)).hasMatch(),
                     qPrintable(offered.fileName()));
        }
        // A file chosen in one: the plot's CSV goes there.
        answer = chosen.filePath(QStringLiteral("wave.csv"));
        // This click uses up the answer. The dialogs after it get an empty one again, so the
        // folder of wave.csv stays the last one chosen.
        QVERIFY(use(&console.dlg().plotWindow(), QStringLiteral("导出 CSV")));
        QVERIFY(QFileInfo::exists(chosen.filePath(QStringLiteral("wave.csv"))));
    }
    ConsoleFixture console;
    // An import in another window of a new console: the folder is shared by the windows and
    // outlasts the console that set it.
    QVERIFY(use(&console.dlg().commandPanel(), QStringLiteral("导入(&I)")));
    QCOMPARE(QFileInfo(asked.last().suggested).absoluteFilePath(), QFileInfo(chosen.path()).absoluteFilePath());
    QVERIFY(use(&console.dlg().modulePanel(), QStringLiteral("保存配置")));
    QCOMPARE(QFileInfo(asked.last().suggested).absolutePath(), QFileInfo(chosen.path()).absoluteFilePath());
    // A folder that is gone is not offered: Documents again.
    chosen.remove();
    // The remembered path still names the removed folder, so its existence has to be checked when
    // a dialog is asked for, not when the folder is stored.
    QVERIFY(use(&console.dlg().commandPanel(), QStringLiteral("导入(&I)")));
    QCOMPARE(QFileInfo(asked.last().suggested).absoluteFilePath(), QFileInfo(documents).absoluteFilePath());
}

void ConsoleTest::receiveHistoryCutsToThreeQuartersOfItsBudget_data()
{
    // Each byte held costs 6 bytes of memory, each line 32 more.
    QTest::addColumn<QByteArray>("held");
    // The budget is a qint64 and the cut a qsizetype. Each value in a row is converted explicitly
    // because Qt Test insists that it has exactly its column's type.
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<qsizetype>("cut");
    // 200,000 bytes cost exactly 1,200,000, so a text that just reaches its budget is not cut. The
    // unfinished line adds no 32: lines are counted by their breaks.
    QTest::newRow("within the budget") << QByteArray(200000, 'a') << qint64(1200000) << qsizetype(0);
    // 65,536 bytes cost 393,216, far above this budget, and still nothing goes.
    QTest::newRow("too little to cut, however small the budget")
        << QByteArray(65536, 'a') << qint64(1000) << qsizetype(0);
    // 1,200,000 against 750,000: 450,000 to free, 75,000 bytes.
    QTest::newRow("an endless line") << QByteArray(200000, 'a') << qint64(1000000) << qsizetype(75000);
    // 75,001 bytes would free enough; the character they cut into stays whole.
    QTest::newRow("an endless line of Chinese, cut on a character")
        << QStringLiteral("中").toUtf8().repeated(66667) << qint64(1000000) << qsizetype(75000);
    // 1,840,000 against 1,200,000: 6,957 lines of 92 bytes each free enough.
    QTest::newRow("lines, cut after a line break")
        << QByteArray("123456789\n").repeated(20000) << qint64(1600000) << qsizetype(69570);
    // 3,800,000 against 1,500,000, 38 bytes a line: its lines cost most.
    QTest::newRow("bare line feeds") << QByteArray(100000, '\n') << qint64(2000000) << qsizetype(60527);
}

// The history only reckons. It is told of the bytes by appended and answers with the number to
// take from the front, while the held text stays the caller's to shorten. What it answers is
// counted as dropped at once.
void ConsoleTest::receiveHistoryCutsToThreeQuartersOfItsBudget()
{
    QFETCH(QByteArray, held);
    QFETCH(qint64, budget);
    QFETCH(qsizetype, cut);
    const base::TextCodec codec("UTF-8");
    console::ReceiveHistory history(budget);
    history.appended(held);
    QCOMPARE(history.cutFor(held, codec), cut);
    QCOMPARE(history.dropped(), qint64(cut));
}

// Follows one text through two cuts, with the notice put in front between them. The held bytes and
// the history's count must be kept in step by hand, as the caller does it.
void ConsoleTest::receiveHistoryCountsTheNoticeOnce()
{
    const base::TextCodec codec("UTF-8");
    console::ReceiveHistory history(1000000);
    QByteArray held(200000, 'a');
    history.appended(held);
    QCOMPARE(history.cutFor(held, codec), qsizetype(75000));
    const QByteArray notice = "dropped\r\n";
    held = notice + held.sliced(75000);
    // The text is now 125,009 bytes and one line, a cost of 750,086, well within the budget.
    // headedBy reports the notice apart from appended because it takes up memory but was never
    // received.
    history.headedBy(notice.size());
    QCOMPARE(history.cutFor(held, codec), qsizetype(0));

    // The notice goes with the next cut, but is no received byte.
    const QByteArray more(100000, 'b');
    held += more;
    history.appended(more);
    // 225,009 bytes and one line cost 1,350,086, so 600,086 must go to reach 750,000. The notice's
    // 9 bytes and its line give 86 of that, and 100,000 received bytes the other 600,000.
    QCOMPARE(history.cutFor(held, codec), qsizetype(100009));
    QCOMPARE(history.dropped(), qint64(75000 + 100000));

    // Clearing starts the count of dropped bytes anew, so a later total does not include bytes
    // from before it.
    history.cleared();
    QCOMPARE(history.dropped(), qint64(0));
}

// One row for each control, with the text it shows and whether it can be used. With no port open,
// only the close button starts disabled.
void ConsoleTest::freshConsoleShowsItsInitialState_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("receive view") << IDC_RECEIVE << QString() << true;
    QTest::newRow("send box") << IDC_SENDTEXT << QString() << true;
    QTest::newRow("PAN ID") << IDC_PANID << QStringLiteral("0x1000") << true;
    QTest::newRow("duration") << IDC_DURATION << QStringLiteral("1000") << true;
    QTest::newRow("left speed") << IDC_LEFTSPEED << QStringLiteral("250") << true;
    QTest::newRow("right speed") << IDC_RIGHTSPEED << QStringLiteral("250") << true;
    QTest::newRow("port") << IDC_PORT << QStringLiteral("COM1") << true;
    QTest::newRow("baud") << IDC_BAUD << QStringLiteral("115200") << true;
    QTest::newRow("data bits") << IDC_DATABITS << QStringLiteral("8") << true;
    QTest::newRow("stop bits") << IDC_STOPBITS << QStringLiteral("1") << true;
    // A hidden control still counts as enabled in Qt, so this row expects true like its
    // neighbours.
    QTest::newRow("uart channel (hidden)") << IDC_UARTCHANNEL << QStringLiteral("0") << true;
    QTest::newRow("module baud") << IDC_MODULEBAUD << QStringLiteral("115200") << true;
    QTest::newRow("flow control") << IDC_FLOWCTRL << QStringLiteral("0") << true;
    QTest::newRow("channel") << IDC_CHANNEL << QStringLiteral("11") << true;
    QTest::newRow("open") << IDC_OPEN << QStringLiteral("打开") << true;
    QTest::newRow("close") << IDC_CLOSE << QStringLiteral("关闭") << false;
    QTest::newRow("send") << IDC_SEND << QStringLiteral("发送") << true;
    QTest::newRow("clear") << IDC_CLEAR << QStringLiteral("清空") << true;
    QTest::newRow("read settings") << IDC_READCFG << QStringLiteral("读取设置") << true;
    QTest::newRow("read channel") << IDC_READCHN << QStringLiteral("读取信道") << true;
    QTest::newRow("read uart") << IDC_READUART << QStringLiteral("读取串口") << true;
    QTest::newRow("read pan id") << IDC_READPANID << QStringLiteral("读取PANID") << true;
    QTest::newRow("factory reset") << IDC_FACTORYRESET << QStringLiteral("原厂设置") << true;
    QTest::newRow("restart") << IDC_RESTART << QStringLiteral("重启模块") << true;
    QTest::newRow("set uart") << IDC_SETUART << QStringLiteral("设置串口") << true;
    QTest::newRow("set channel") << IDC_SETCHN << QStringLiteral("设置信道") << true;
    QTest::newRow("set pan id") << IDC_SETPANID << QStringLiteral("设置PANID") << true;
    QTest::newRow("forward") << IDC_FORWARD << QStringLiteral("前进") << true;
    QTest::newRow("backward") << IDC_BACKWARD << QStringLiteral("后退") << true;
    QTest::newRow("brake") << IDC_BRAKE << QStringLiteral("刹车") << true;
    QTest::newRow("left") << IDC_LEFT << QStringLiteral("左转") << true;
    QTest::newRow("right") << IDC_RIGHT << QStringLiteral("右转") << true;
    QTest::newRow("set speed") << IDC_SETSPEED << QStringLiteral("设置速度") << true;
}

void ConsoleTest::freshConsoleShowsItsInitialState()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    ConsoleFixture console;
    QWidget *control = console.dlg().GetDlgItem(id);
    QCOMPARE(control->isEnabled(), enabled);
    // The kinds of control keep their text in different places, so the class decides what is read:
    // a selector gives its current item, a button its caption. A control of another class fails
    // the row instead of passing unchecked.
    if (auto *box = qobject_cast<QLineEdit *>(control))
        QCOMPARE(box->text(), text);
    else if (auto *selector = qobject_cast<QComboBox *>(control))
        QCOMPARE(selector->currentText(), text);
    else if (auto *view = qobject_cast<textview::MultiLineEdit *>(control))
        QCOMPARE(view->text(), text);
    else if (auto *button = qobject_cast<QPushButton *>(control))
        QCOMPARE(button->text(), text);
    else
        QFAIL("a control of no kind the console has");
}

// The same start seen from the fields: they hold the boxes' texts as bytes before any pull has
// been made.
void ConsoleTest::freshConsoleHoldsItsInitialFields()
{
    ConsoleFixture console;
    CTAMRIVODlg &dlg = console.dlg();
    QCOMPARE(testing::fields(dlg).m_strReceive.bytes(), QByteArray());
    QCOMPARE(testing::fields(dlg).m_strSend.bytes(), QByteArray());
    QCOMPARE(testing::fields(dlg).m_strPanId.bytes(), QByteArray("0x1000"));
    QCOMPARE(testing::fields(dlg).m_strDuration.bytes(), QByteArray("1000"));
    QCOMPARE(testing::fields(dlg).m_strLeftSpeed.bytes(), QByteArray("250"));
    QCOMPARE(testing::fields(dlg).m_strRightSpeed.bytes(), QByteArray("250"));
    QVERIFY(!testing::fields(dlg).m_comm.GetPortOpen());

    // Every list holds its items in the fixed order of the template's data.
    for (const resources::SelectorTable *table : resources::kSelectors) {
        // Items are compared by position as well as text, so a reordered list fails even if it
        // holds the same items. The count is checked first, which keeps the row index within the
        // table.
        QComboBox *selector = console.selector(table->id);
        QCOMPARE(selector->count(), static_cast<int>(table->rows.size()));
        for (int i = 0; i < selector->count(); ++i)
            QCOMPARE(selector->itemText(i), QString::fromUtf8(table->rows[static_cast<size_t>(i)].text));
        QCOMPARE(selector->currentIndex(), table->initialRow);
    }
    // Focus arrives only once the window system has made the window active, so this is waited for
    // rather than read at once.
    QTRY_COMPARE(QApplication::focusWidget(), dlg.GetDlgItem(IDC_RECEIVE));
}

// What a screen reader calls the two text boxes: the labels above them.
void ConsoleTest::boxesAreNamedByTheirLabels()
{
    ConsoleFixture console;
    // The casts give both pairs one type. Without them the list would mix two widget classes and
    // its type could not be deduced.
    for (const auto &[box, name] : {std::pair{static_cast<QWidget *>(console.receiveView()), "接收窗口"},
                                    std::pair{static_cast<QWidget *>(console.sendBox()), "发送窗口"}}) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QCOMPARE(accessible->text(QAccessible::Name), QString::fromUtf8(name));
        // The text interface is what lets a screen reader read the contents, beyond the name and
        // role.
        QVERIFY(accessible->textInterface());
    }
}

// Two boxes are typed into and one is left alone, so the round trip covers changed and unchanged
// fields alike.
void ConsoleTest::pullThenPushChangesNothing()
{
    ConsoleFixture console;
    console.type(console.lineEdit(IDC_DURATION), QStringLiteral("2500"));
    console.type(console.sendBox(), QStringLiteral("hello"));
    const QString panId = console.lineEdit(IDC_PANID)->text();

    console.dlg().PullFields();
    console.dlg().PushFields();

    QCOMPARE(console.lineEdit(IDC_DURATION)->text(), QStringLiteral("2500"));
    QCOMPARE(console.sendBox()->text(), QStringLiteral("hello"));
    QCOMPARE(console.lineEdit(IDC_PANID)->text(), panId);
    QCOMPARE(testing::fields(console.dlg()).m_strDuration.bytes(), QByteArray("2500"));
    QCOMPARE(testing::fields(console.dlg()).m_strSend.bytes(), QByteArray("hello"));
}

// After typing, the duration box shows 2000 while its field still holds 1000. A push that wrote
// every field out regardless would put 1000 back and lose the user's text.
void ConsoleTest::pushKeepsTypedTextOfUntouchedFields()
{
    ConsoleFixture console;
    console.type(console.lineEdit(IDC_DURATION), QStringLiteral("2000"));
    console.type(console.lineEdit(IDC_LEFTSPEED), QStringLiteral("99"));
    console.type(console.sendBox(), QStringLiteral("typed, not sent"));

    console.click(IDC_CLEAR); // empties the receive text and pushes every field

    QCOMPARE(console.lineEdit(IDC_DURATION)->text(), QStringLiteral("2000"));
    QCOMPARE(console.lineEdit(IDC_LEFTSPEED)->text(), QStringLiteral("99"));
    QCOMPARE(console.sendBox()->text(), QStringLiteral("typed, not sent"));
    // Nothing was pulled: the fields keep their values.
    QCOMPARE(testing::fields(console.dlg()).m_strDuration.bytes(), QByteArray("1000"));
    QCOMPARE(testing::fields(console.dlg()).m_strSend.bytes(), QByteArray());
}

// The spaces at both ends must survive, so a pull does not trim. The two Chinese characters take
// four bytes in GBK and six in UTF-8, which is why the expected bytes differ by platform.
void ConsoleTest::pullEncodesTypedTextInTheLocaleEncoding()
{
    ConsoleFixture console;
    console.type(console.lineEdit(IDC_PANID), QStringLiteral(" 网络 0x1 "));
    console.type(console.lineEdit(IDC_DURATION), QString());
    console.dlg().PullFields();
#ifdef Q_OS_WIN
    // The ANSI code page, 936 (GBK) where the suite runs.
    QCOMPARE(testing::fields(console.dlg()).m_strPanId.bytes(), QByteArray(" \xcd\xf8\xc2\xe7 0x1 "));
#else
    QCOMPARE(testing::fields(console.dlg()).m_strPanId.bytes(), QByteArray(" \xe7\xbd\x91\xe7\xbb\x9c 0x1 "));
#endif
    // An emptied box gives an empty field; the earlier 1000 does not linger as a default.
    QCOMPARE(testing::fields(console.dlg()).m_strDuration.bytes(), QByteArray());
}

// Leaving by the close box or Esc gives Rejected, by Enter Accepted, whichever control has the
// focus. Buttons and open lists treat Enter differently and have cases of their own below.
void ConsoleTest::consoleEnds_data()
{
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key"); // 0: the close box
    QTest::addColumn<int>("result");
    QTest::newRow("close box") << IDC_RECEIVE << 0 << int(QDialog::Rejected);
    QTest::newRow("Esc in the receive view") << IDC_RECEIVE << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("Esc on a button") << IDC_SEND << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("Esc in a selector") << IDC_BAUD << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("Enter in the receive view") << IDC_RECEIVE << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("Enter in the send box") << IDC_SENDTEXT << int(Qt::Key_Return) << int(QDialog::Accepted);
    // Qt reports the keypad's Enter as Key_Enter and the main one as Key_Return, so each needs its
    // row.
    QTest::newRow("keypad Enter in the send box") << IDC_SENDTEXT << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("Enter in the PAN ID box") << IDC_PANID << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("Enter in the duration box") << IDC_DURATION << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("Enter in a selector") << IDC_CHANNEL << int(Qt::Key_Return) << int(QDialog::Accepted);
}

void ConsoleTest::consoleEnds()
{
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(int, result);
    ConsoleFixture console;
    // 4321 differs from the initial 1000, so the field tells at the end whether a pull took place.
    console.type(console.lineEdit(IDC_DURATION), QStringLiteral("4321"));
    QSignalSpy finished(&console.dlg(), &QDialog::finished);

    QWidget *target = console.dlg().GetDlgItem(focus);
    target->setFocus(Qt::TabFocusReason);
    if (key == 0)
        console.dlg().close();
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    // Exactly one signal: a key handled both by the control and by the dialog would end the
    // console twice.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), result);
    QVERIFY(!console.dlg().isVisible());
    // The OK path pulls first; the cancel path takes nothing in.
    QCOMPARE(testing::fields(console.dlg()).m_strDuration.bytes(),
             QByteArray(result == QDialog::Accepted ? "4321" : "1000"));
}

void ConsoleTest::enterOnAPushButtonPressesIt()
{
    ConsoleFixture console;
    // The view is filled and pulled first. With both view and field empty from the start, the
    // later checks would pass even if the button did nothing.
    console.type(console.receiveView(), QStringLiteral("typed into the view"));
    console.dlg().PullFields();
    QCOMPARE(console.received(), QByteArray("typed into the view"));
    QSignalSpy finished(&console.dlg(), &QDialog::finished);

    console.button(IDC_CLEAR)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(console.button(IDC_CLEAR), Qt::Key_Return);

    // Enter must reach the button and go no further, as the same key in a box ends the console
    // with Accepted.
    QCOMPARE(finished.size(), 0);
    QVERIFY(console.dlg().isVisible());
    // Field and view are both checked: clearing only one would leave the old text to return with
    // the next pull or push.
    QCOMPARE(console.received(), QByteArray());
    QCOMPARE(console.receiveView()->text(), QString());
}

// With the list closed, either key in a selector ends the console. An open list has to take the
// key for itself, and the console must still be there for the second round of the loop.
void ConsoleTest::enterAndEscWithAnOpenListOnlyCloseIt()
{
    ConsoleFixture console;
    QSignalSpy finished(&console.dlg(), &QDialog::finished);
    QComboBox *channel = console.selector(IDC_CHANNEL);
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        channel->setFocus(Qt::TabFocusReason);
        channel->showPopup();
        // A list may take a moment to appear and to go. A key sent before it is open would test
        // the closed selector instead.
        QTRY_VERIFY(channel->view()->isVisible());
        QTest::keyClick(channel->view(), Qt::Key(key));
        QTRY_VERIFY(!channel->view()->isVisible());
        QCOMPARE(finished.size(), 0);
        QVERIFY(console.dlg().isVisible());
    }
}

// The test class has Q_OBJECT in a source file, so the moc output for it is included at the end,
// where the class is already defined.
KELVARO_TEST_MAIN(ConsoleTest)
#include "tst_console.moc"
