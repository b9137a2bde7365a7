// A seeded random walk over what a user does with the console (typing into any
// box, every button with the port open and closed, bytes arriving, error boxes
// dismissed, handlers that throw), checked after every step against a small model of what each box
// shows, what the line got and whether the port is open. Single-action tests
// miss the faults that need one action to leave a trace for the next.
//   KELVARO_WALK_SEED=N    replays one walk (the seed is printed on failure)
//   KELVARO_WALK_STEPS=N   its length
#include "commands/CarCommands.h"
#include "commands/ModuleCommands.h"
#include "console/CommandList.h"
#include "console/FindWindow.h"
#include "console/ReceiveTools.h"
#include "console/ReceiveWindow.h"
#include "console/Remembered.h"
#include "console/SendTools.h"
#include "resources/resource.h"
#include "serial/CommError.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/DialogFields.h"
#include "tests/support/LineTests.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"
#include "textview/HexView.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

using namespace testing;

namespace {

// The six text boxes in the order the console exchanges them.
constexpr std::array<int, 6> kBoxes{IDC_RECEIVE, IDC_SENDTEXT, IDC_PANID, IDC_DURATION, IDC_LEFTSPEED, IDC_RIGHTSPEED};
enum Box {
    Receive,
    Send,
    PanId,
    Duration,
    LeftSpeed,
    RightSpeed
};

// What the user expects: a pull takes every box into its field; a push shows
// every field that changed since it and its box last agreed; what was typed
// into a box whose field did not change stays.
struct Model {
    std::array<QByteArray, 6> shown{"", "", "0x1000", "1000", "250", "250"};
    std::array<QByteArray, 6> field = shown;
    std::array<bool, 6> changed{};
    bool open = false;
    QByteArray line; // every byte the far end must have got, in order
    int errors = 0; // error boxes shown
    // The send history: texts written, the newest last, each once; the entry
    // that Ctrl+Up and Ctrl+Down show (-1: none) and what the box held before.
    QStringList history;
    qsizetype browsing = -1;
    QByteArray draft;

    void written(const QByteArray &text)
    {
        browsing = -1;
        const QString entry = QString::fromUtf8(text);
        if (entry.isEmpty())
            return;
        history.removeAll(entry);
        history.append(entry);
        if (history.size() > 100)
            history.removeFirst();
    }
    // Older with -1, newer with +1, and past the newest what the box held.
    void stepHistory(int by)
    {
        if (history.isEmpty() || (browsing < 0 && by > 0))
            return;
        if (browsing < 0) {
            draft = shown[Send];
            browsing = history.size();
        }
        browsing = std::clamp<qsizetype>(browsing + by, 0, history.size());
        shown[Send] = browsing == history.size() ? draft : history.at(browsing).toUtf8();
        if (browsing == history.size())
            browsing = -1;
    }

    void pull()
    {
        field = shown;
        changed.fill(false);
    }
    // A tool that reads the receive field (the hex view, a save, find in hex)
    // takes the receive view in first, and only it.
    void pullReceive()
    {
        field[Receive] = shown[Receive];
        changed[Receive] = false;
    }
    void push()
    {
        for (size_t b = 0; b < shown.size(); ++b) {
            if (changed[b])
                shown[b] = field[b];
            changed[b] = false;
        }
    }
    void setField(Box box, QByteArray bytes)
    {
        field[box] = std::move(bytes);
        changed[box] = true;
    }
    // The console's command step: written and shown, or refused with the
    // screen left as it was.
    void issue(QByteArray command)
    {
        setField(Send, command);
        if (!open) {
            ++errors;
            return;
        }
        line += command;
        written(command);
        push();
    }
};

struct Command {
    int id;
    bool pulls; // builds its text from a box, so takes the boxes in first
    std::function<QByteArray(const Model &)> text;
};

const std::array<Command, 15> &commandButtons()
{
    using commands::Motion;
    const auto motion = [](Motion m) {
        return [m](const Model &model) { return commands::motion(m, model.field[Duration]); };
    };
    static const std::array<Command, 15> buttons{{
        {IDC_READCFG, false, [](const Model &) { return commands::readConfig(); }},
        {IDC_READCHN, false, [](const Model &) { return commands::readChannel(); }},
        {IDC_READUART, false, [](const Model &) { return commands::readUart(); }},
        {IDC_READPANID, false, [](const Model &) { return commands::readPanId(); }},
        {IDC_FACTORYRESET, false, [](const Model &) { return commands::factoryReset(); }},
        {IDC_RESTART, false, [](const Model &) { return commands::restartModule(); }},
        {IDC_SETUART, false, [](const Model &) { return commands::setUart(0, 115200, 0); }},
        {IDC_SETCHN, false, [](const Model &) { return commands::setChannel(11); }},
        {IDC_SETPANID, true, [](const Model &m) { return commands::setPanId(m.field[PanId]); }},
        {IDC_FORWARD, true, motion(Motion::Forward)},
        {IDC_BACKWARD, true, motion(Motion::Backward)},
        {IDC_BRAKE, true, motion(Motion::Brake)},
        {IDC_LEFT, true, motion(Motion::Left)},
        {IDC_RIGHT, true, motion(Motion::Right)},
        {IDC_SETSPEED, true,
         [](const Model &m) { return commands::setSpeed(m.field[LeftSpeed], m.field[RightSpeed]); }},
    }};
    return buttons;
}

// The command panel's commands of every walk, and the bytes each writes.
const std::array<std::pair<console::UserCommand, QByteArray>, 3> kPanelCommands{{
    {{QStringLiteral("text"), {}, {{console::CommandStep::Kind::SendText, QStringLiteral("PING"), "\r\n", {}, 0}}},
     "PING\r\n"},
    {{QStringLiteral("hex"), {}, {{console::CommandStep::Kind::SendHex, QStringLiteral("41 54 0d"), {}, {}, 0}}},
     "AT\r"},
    {{QStringLiteral("summed"),
      {},
      {{console::CommandStep::Kind::SendText,
        QStringLiteral("123456789"),
        {},
        commands::ChecksumSpec{commands::ChecksumKind::Xor8, {}, commands::ChecksumForm::HexText, 0, -1},
        0}}},
     "12345678931"},
}};

class Walk {
public:
    Walk(quint32 seed, ConsoleFixture &console, Pty &line, MessageBoxes &boxes)
        : m_random(seed)
        , m_console(console)
        , m_line(line)
        , m_boxes(boxes)
    {
        QList<console::UserCommand> commands;
        for (const auto &[command, bytes] : kPanelCommands)
            commands.append(command);
        m_console.dlg().commandList().set(commands);
        // Every byte the console takes from the line passes here, NULs and all.
        QObject::connect(&m_console.dlg().receiveLog(), &console::ReceiveLog::received, &m_console.dlg(),
                         [this](QByteArrayView bytes, const serial::Arrivals &) { m_taken += bytes.size(); });
    }

    QString step()
    {
        const std::optional<QString> undoable = std::exchange(m_sendBeforeTyping, std::nullopt);
        const int action = bounded(100);
        if (action >= 96 && undoable && bounded(2) == 0)
            return undoAndRedo(*undoable);
        if (action < 25)
            return typeIntoABox();
        if (action < 50)
            return pressACommand();
        if (action < 62)
            return send();
        if (action < 68)
            return clear();
        if (action < 76)
            return openPort();
        if (action < 82)
            return closePort();
        if (action < 94)
            return bytesArrive();
        if (action < 96)
            return aHandlerThrows();
        return useATool();
    }

    // What differs between the console and the model; empty when they agree.
    QString mismatch(MessageBoxes &boxes)
    {
        m_got += m_line.readAvailable();
        if (m_got != m_model.line) {
            m_got += m_line.readUntilIdle(20, 2000);
            if (m_got != m_model.line)
                return QStringLiteral("the line got \"%1\", expected \"%2\"")
                    .arg(QString::fromUtf8(m_got), QString::fromUtf8(m_model.line));
        }
        for (size_t b = 0; b < kBoxes.size(); ++b) {
            const QString shown = textOf(kBoxes[b]);
            const QString expected = QString::fromUtf8(m_model.shown[b]);
            if (shown != expected)
                return QStringLiteral("box %1 shows \"%2\", expected \"%3\"").arg(kBoxes[b]).arg(shown, expected);
        }
        if (!m_toolFault.isEmpty())
            return m_toolFault;
        if (const auto *window = m_console.dlg().findChild<console::ReceiveWindow *>();
            window && window->isVisible() && window->view()->text() != m_console.receiveView()->text())
            return QStringLiteral("the receive window shows \"%1\", the view \"%2\"")
                .arg(window->view()->text(), m_console.receiveView()->text());
        if (boxes.count() != m_model.errors)
            return QStringLiteral("%1 error boxes, expected %2").arg(boxes.count()).arg(m_model.errors);
        CTAMRIVODlg &dlg = m_console.dlg();
        if (testing::fields(dlg).m_comm.GetPortOpen() != m_model.open
            || m_console.button(IDC_OPEN)->isEnabled() == m_model.open
            || m_console.button(IDC_CLOSE)->isEnabled() != m_model.open)
            return QStringLiteral("the port or its buttons do not show it %1")
                .arg(m_model.open ? QStringLiteral("open") : QStringLiteral("closed"));
        return {};
    }

private:
    int bounded(int n) { return static_cast<int>(m_random.bounded(n)); }
    QTemporaryDir m_folder;
    QString m_toolFault;
    QByteArray m_lineEnd; // what 发送 appends
    bool m_hexSend = false;
    QByteArray m_captured; // what the running capture must hold
    qint64 m_taken = 0; // bytes the console has taken from the line
    // What the send box held before the last step typed into it, if it held anything.
    std::optional<QString> m_sendBeforeTyping;

    // The receive view's own tools change no box's text, and no field but the
    // receive view's, which those that read it take in first: find
    // selects what it names, the presentations and zoom come and go, a save
    // writes the held bytes exactly. The send box's change what 发送 writes
    // (line end, hex) and what the box shows (history).
    QString useATool()
    {
        console::ReceiveTools &tools = m_console.dlg().receiveTools();
        switch (bounded(12)) {
        case 10: {
            // A command of the panel's: written as 发送 writes, the send box and its history left alone.
            const qsizetype which = bounded(int(kPanelCommands.size()));
            if (m_model.open)
                m_model.line += kPanelCommands[size_t(which)].second;
            else
                ++m_model.errors;
            m_console.dlg().RunUserCommand(which);
            return QStringLiteral("panel command %1").arg(which);
        }
        case 11: {
            console::ReceiveWindow &window = m_console.dlg().receiveWindow();
            window.setVisible(!window.isVisible());
            return QStringLiteral("receive window %1")
                .arg(window.isVisible() ? QStringLiteral("opens") : QStringLiteral("closes"));
        }
        case 7:
            m_hexSend = !m_hexSend;
            m_console.dlg().sendTools().setHexSend(m_hexSend);
            return QStringLiteral("hex send %1").arg(m_hexSend ? QStringLiteral("on") : QStringLiteral("off"));
        case 8:
        case 9: {
            const bool older = bounded(3) != 0;
            m_model.stepHistory(older ? -1 : 1);
            m_console.sendBox()->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(m_console.sendBox(), older ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
            return QStringLiteral("history %1").arg(older ? QStringLiteral("older") : QStringLiteral("newer"));
        }
        case 5: {
            // A line end for 发送; the command buttons keep theirs.
            static const QByteArray ends[] = {QByteArray(), "\r", "\n", "\r\n"};
            m_lineEnd = ends[bounded(4)];
            m_console.dlg().sendTools().setLineEnd(m_lineEnd);
            return QStringLiteral("line end \"%1\"").arg(QString::fromLatin1(m_lineEnd.toHex()));
        }
        case 6: {
            // The capture starts or stops; what it holds is checked at its end.
            console::CaptureControl &capture = m_console.dlg().capture();
            if (capture.capture().running()) {
                capture.stop();
                if (QFile file(m_folder.filePath(QStringLiteral("capture.log")));
                    !file.open(QIODevice::ReadOnly) || file.readAll() != m_captured)
                    m_toolFault = QStringLiteral("the capture does not hold every byte received while it ran");
                return QStringLiteral("capture stops");
            }
            m_captured.clear();
            if (!capture.start(m_folder.filePath(QStringLiteral("capture.log")), true))
                m_toolFault = QStringLiteral("the capture did not start");
            return QStringLiteral("capture starts");
        }
        case 0: {
            // The last two are hex too ("+", "OK"): in the hex view only they
            // are searched for, the others are refused before the field is read.
            static const QString needles[] = {QStringLiteral("ok"), QStringLiteral("+"),  QStringLiteral("{}"),
                                              QStringLiteral("中"), QStringLiteral("2B"), QStringLiteral("4F 4B")};
            const int which = bounded(6);
            const QString needle = needles[which];
            if (!tools.hexView()->isHidden() && which >= 4)
                m_model.pullReceive();
            tools.find().openFindWindow();
            tools.find().findWindow()->needleBox()->setText(needle);
            tools.find().findAgain(bounded(2) == 0);
            (void)QTest::qWaitFor([&] { return tools.find().findWindow()->status() != QStringLiteral("正在查找…"); },
                                  5000);
            const bool found = tools.find().findWindow()->status().isEmpty();
            const QString selected = !tools.hexView()->isHidden() ? QString() : m_console.receiveView()->selectedText();
            if (found && tools.hexView()->isHidden() && selected.compare(needle, Qt::CaseInsensitive) != 0)
                m_toolFault = QStringLiteral("find \"%1\" selected \"%2\"").arg(needle, selected);
            if (bounded(2) == 0)
                tools.find().findWindow()->hide();
            return QStringLiteral("find \"%1\"").arg(needle);
        }
        case 1:
            m_model.pullReceive();
            tools.hex().show(tools.hexView()->isHidden());
            return QStringLiteral("hex view %1")
                .arg(tools.hexView()->isHidden() ? QStringLiteral("off") : QStringLiteral("on"));
        case 2:
            tools.times().show(m_console.receiveView()->gutterWidth() == 0);
            return QStringLiteral("times %1")
                .arg(m_console.receiveView()->gutterWidth() > 0 ? QStringLiteral("on") : QStringLiteral("off"));
        case 3: {
            const QString path = m_folder.filePath(QStringLiteral("saved.txt"));
            tools.saving().setChooser([&](const QString &, const QStringList &, int *kind) {
                *kind = 0;
                return path;
            });
            m_model.pullReceive();
            tools.saving().save();
            QFile saved(path);
            if (!saved.open(QIODevice::ReadOnly) || saved.readAll() != m_console.heldBytes())
                m_toolFault = QStringLiteral("the saved file differs from the bytes held");
            return QStringLiteral("save");
        }
        default:
            m_console.receiveView()->zoom(bounded(5) - 2);
            return QStringLiteral("zoom %1").arg(m_console.receiveView()->zoomSteps());
        }
    }

    QString textOf(int id) const
    {
        if (id == IDC_RECEIVE)
            return m_console.receiveView()->text();
        if (id == IDC_SENDTEXT)
            return m_console.sendBox()->text();
        return m_console.lineEdit(id)->text();
    }

    // A short text of what users type: digits, letters, spaces, Chinese, and in
    // the multi-line boxes line breaks (Ctrl+Enter, CR LF).
    // Ctrl+Z right after typing into the send box brings back what it held
    // (a whole step: the typing replaced it), and Ctrl+Y what was typed: as
    // the model has it.
    QString undoAndRedo(const QString &before)
    {
        textview::MultiLineEdit *box = m_console.sendBox();
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        if (box->text() != before)
            m_toolFault =
                QStringLiteral("undo shows \"%1\", not what the box held before: \"%2\"").arg(box->text(), before);
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        return QStringLiteral("undo and redo in the send box");
    }

    QString typeIntoABox()
    {
        const int b = bounded(static_cast<int>(kBoxes.size()));
        if (b == Send && !m_model.shown[Send].isEmpty())
            m_sendBeforeTyping = textOf(IDC_SENDTEXT);
        const bool multiLine = b == Receive || b == Send;
        QWidget *box = multiLine ? static_cast<QWidget *>(b == Receive ? m_console.receiveView() : m_console.sendBox())
                                 : m_console.lineEdit(kBoxes[b]);
        m_console.type(box, QString());
        QString text;
        const int length = bounded(9);
        for (int i = 0; i < length; ++i) {
            const int kind = bounded(10);
            if (kind == 0 && multiLine) {
                QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
                text += QStringLiteral("\r\n");
                continue;
            }
            const QString c = kind == 1 ? QStringLiteral("中")
                : kind == 2             ? QStringLiteral(" ")
                                        : QString(QChar(u"0x19AZaz"[bounded(8)]));
            ConsoleFixture::enterText(box, c);
            text += c;
        }
        m_model.shown[b] = text.toUtf8();
        return QStringLiteral("type \"%1\" into box %2").arg(text).arg(kBoxes[b]);
    }

    QString pressACommand()
    {
        const Command &command = commandButtons()[static_cast<size_t>(bounded(15))];
        if (command.pulls)
            m_model.pull();
        m_model.issue(command.text(m_model));
        m_console.click(command.id);
        return QStringLiteral("press %1").arg(command.id);
    }

    // A hex text as users type one, and the bytes it spells; with refused,
    // one that spells none (a letter that is no digit, an odd count).
    struct HexText {
        QString text;
        QByteArray bytes;
        bool refused = false;
    };
    HexText hexText()
    {
        static const QString separators[] = {QStringLiteral(" "), QString(), QStringLiteral(","), QStringLiteral(", "),
                                             QStringLiteral("\t")};
        HexText hex;
        const bool prefixed = bounded(2) == 0;
        const int count = 1 + bounded(6);
        for (int i = 0; i < count; ++i) {
            const int value = bounded(256);
            if (i > 0)
                hex.text += separators[bounded(5)];
            if (prefixed)
                hex.text += QStringLiteral("0x");
            const QString digits = QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
            hex.text += bounded(2) == 0 ? digits.toUpper() : digits;
            hex.bytes.append(char(value));
        }
        switch (bounded(5)) {
        case 0: {
            static const QString notDigits[] = {QStringLiteral("g"), QStringLiteral("z"), QStringLiteral("中")};
            hex.text.insert(bounded(int(hex.text.size()) + 1), notDigits[bounded(3)]);
            hex.refused = true;
            break;
        }
        case 1:
            hex.text.chop(1); // the last digit
            hex.refused = true;
            break;
        default:
            break;
        }
        return hex;
    }

    QString send()
    {
        HexText hex;
        if (m_hexSend) {
            // What is in the box is spelt in hex, typed just before.
            hex = hexText();
            m_console.type(m_console.sendBox(), hex.text);
            m_model.shown[Send] = hex.text.toUtf8();
        }
        m_model.pull();
        if (!m_model.open || hex.refused) {
            ++m_model.errors; // refused: nothing written
        } else {
            m_model.line += m_hexSend ? hex.bytes : m_model.field[Send] + m_lineEnd;
            m_model.written(m_model.field[Send]);
        }
        m_console.click(IDC_SEND);
        return m_hexSend ? QStringLiteral("send hex \"%1\"").arg(hex.text) : QStringLiteral("send");
    }

    QString clear()
    {
        m_model.setField(Receive, {});
        m_model.push();
        m_console.click(IDC_CLEAR);
        return QStringLiteral("clear");
    }

    QString openPort()
    {
        m_model.open = true; // a disabled 打开 does nothing while open
        m_console.click(IDC_OPEN);
        return QStringLiteral("open");
    }

    QString closePort()
    {
        m_model.open = false;
        m_console.click(IDC_CLOSE);
        return QStringLiteral("close");
    }

    // Bytes from the far end, zero bytes among them (they add nothing).
    QString bytesArrive()
    {
        if (!m_model.open)
            return QStringLiteral("(no bytes: the port is closed)");
        QByteArray bytes;
        const int length = 1 + bounded(12);
        for (int i = 0; i < length; ++i)
            bytes += "OK\r\n\0+:{}"[bounded(10)];
        QByteArray kept = bytes;
        kept.removeIf([](char c) { return c == '\0'; });
        const QByteArray expected = m_console.received() + kept;
        const qint64 taken = m_taken + bytes.size();
        m_line.write(bytes);
        if (m_console.dlg().capture().capture().running()) {
            m_captured += bytes; // NUL and all
            // Taken in by the console, into the capture too (a piece of NULs alone shows nowhere else).
            (void)QTest::qWaitFor(
                [&] { return QFileInfo(m_folder.filePath(QStringLiteral("capture.log"))).size() == m_captured.size(); },
                5000);
        }
        if (!kept.isEmpty()) {
            m_model.setField(Receive, m_model.field[Receive] + kept);
            m_model.push();
            // Until the console has taken every byte in; a mismatch shows in the check.
            (void)QTest::qWaitFor([&] { return m_console.received() == expected; }, 5000);
        } else {
            // A read of zero bytes only still pushes every field. Taken in
            // before the next step, which may start a capture that must not hold them.
            m_model.push();
            (void)QTest::qWaitFor([&] { return m_taken >= taken; }, 5000);
        }
        return QStringLiteral("bytes \"%1\" arrive").arg(QString::fromLatin1(bytes.toHex()));
    }

    // A handler of the window or of the port's events ends in an error for the
    // user or in a fault of the program: one box each; a fault while receiving
    // closes the port.
    QString aHandlerThrows()
    {
        const bool fromPort = bounded(2) == 0;
        const bool fault = bounded(2) == 0;
        const auto handler = [fault] {
            if (fault)
                throw std::runtime_error("a fault");
            throw CommError(QStringLiteral("an error"));
        };
        ++m_model.errors;
        CTAMRIVODlg &dlg = m_console.dlg();
        if (fromPort) {
            if (fault)
                m_model.open = false;
            dlg.DispatchFromPort(handler);
            (void)QTest::qWaitFor([&] { return m_boxes.count() == m_model.errors; }, 5000);
        } else {
            dlg.Dispatch(handler);
        }
        return QStringLiteral("a handler of the %1 throws %2")
            .arg(fromPort ? QStringLiteral("port") : QStringLiteral("window"),
                 fault ? QStringLiteral("a fault") : QStringLiteral("an error"));
    }

    QRandomGenerator m_random;
    ConsoleFixture &m_console;
    Pty &m_line;
    MessageBoxes &m_boxes;
    Model m_model;
    QByteArray m_got;
};

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

class WalkTest : public testing::LineTests {
    Q_OBJECT

private slots:
    void initTestCase() { testing::muteOffscreenNotices(); }
    void consoleAgreesWithItsModel_data();
    void consoleAgreesWithItsModel();
};

void WalkTest::consoleAgreesWithItsModel_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    const int steps = environmentNumber("KELVARO_WALK_STEPS", 1000);
    // Seeds are 32-bit unsigned: half of them are beyond an int.
    bool fixed = false;
    const quint32 given = qEnvironmentVariable("KELVARO_WALK_SEED").toUInt(&fixed);
    if (fixed) {
        QTest::newRow("given seed") << given << steps;
        return;
    }
    // Three walks of fresh seeds each run, so that every run explores anew.
    for (int walk = 0; walk < 3; ++walk) {
        const quint32 seed = QRandomGenerator::global()->generate();
        QTest::newRow(qPrintable(QStringLiteral("walk %1").arg(walk + 1))) << seed << steps;
    }
}

void WalkTest::consoleAgreesWithItsModel()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    Pty line;
    line.publishAs(1);
    // Each walk starts from the specified console: nothing remembered from the last.
    console::remembered().clear();
    QFile::remove(console::SendTools::historyFile());
    ConsoleFixture console;
    MessageBoxes boxes;
    Walk walk(seed, console, line, boxes);
    QStringList recent;
    for (int step = 0; step < steps; ++step) {
        recent.append(walk.step());
        if (recent.size() > 24)
            recent.removeFirst();
        if (QTest::currentTestFailed())
            break;
        const QString wrong = walk.mismatch(boxes);
        if (!wrong.isEmpty()) {
            QFAIL(qPrintable(
                QStringLiteral("seed %1 (KELVARO_WALK_SEED=%1 to replay), step %2: %3\nthe last steps:\n  %4")
                    .arg(seed)
                    .arg(step)
                    .arg(wrong, recent.join(QStringLiteral("\n  ")))));
        }
    }
    if (QTest::currentTestFailed())
        qWarning("seed %u (KELVARO_WALK_SEED=%u to replay)", seed, seed);
}

KELVARO_TEST_MAIN(WalkTest)
#include "tst_walk.moc"
