/*
 * Runs the console's main window: builds its controls, wires them to the serial port, the receive
 * log and the helper windows, and carries commands out and received bytes in. Button clicks and
 * port events pass through Dispatch into the handler guard, then to a handler. Outgoing bytes go
 * through Write, except timed repeats, which the port runs itself; incoming ones go through
 * ReceiveWaiting to the receive log. The module, command, drive, plot and receive windows are made
 * on first use. OnInitDialog has to create the helpers in its order, since later ones take
 * references to earlier ones.
 */
#include "console/CTAMRIVODlg.h"

#include "base/TextCodec.h"
#include "console/CommandKeys.h"
#include "console/CommandList.h"
#include "console/CommandPanel.h"
#include "console/CommandRunner.h"
#include "console/DrivePanel.h"
#include "console/ModulePanel.h"
#include "console/PendingSettings.h"
#include "console/PlotWindow.h"
#include "console/PortList.h"
#include "console/ReceiveLimit.h"
#include "console/ReceiveWindow.h"
#include "console/Remembered.h"
#include "console/Selectors.h"
#include "console/SystemCommands.h"
#include "resources/ConsoleTemplate.h"
#include "resources/Resources.h"
#include "resources/SelectorBox.h"
#include "resources/WindowCentring.h"
#include "resources/resource.h"
#include "serial/CommError.h"
#include "serial/DeviceIdentity.h"
#include "serial/PortDirectory.h"
#include "serial/PortOpening.h"
#include "serial/PortSettings.h"
#include "textview/HexView.h"
#include "textview/MultiLineEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTimer>

#include <exception>

// The console's line as a panel writes to it: through Write, as the
// console's own commands go.
class CTAMRIVODlg::PanelPort final : public console::ModuleJob::Port, public console::ModuleBatch::Line {
public:
    explicit PanelPort(CTAMRIVODlg &dlg)
        : m_dlg(dlg)
    {
    }
    void write(const QByteArray &command) override { m_dlg.Write(command); }
    void reopenAt(int baudRate) override { m_dlg.m_session->reopenAt(baudRate); }

    QList<serial::PortAssignment> ports() override { return m_dlg.m_comm.ports().refresh(); }
    QString identity(const serial::PortAssignment &port) override
    {
        return serial::identitiesOf({port}).constFirst().key;
    }
    int openPort() override { return m_dlg.m_comm.GetPortOpen() ? m_dlg.m_comm.GetCommPort() : 0; }
    // The rate chosen in the console's list, which need not be the one the open port uses; the
    // drive line below reads the port's own settings instead.
    int baudRate() override { return console::requireValue(*m_dlg.m_cboBaud, resources::kBaudSelector); }
    void open(int number, int baud) override { m_dlg.m_session->openAt(number, baud); }
    void close() override { m_dlg.m_session->close(); }

private:
    CTAMRIVODlg &m_dlg;
};

// The console's line as the command panel's runner writes to it: as 发送
// writes, and a repeat timed on the port's thread.
class CTAMRIVODlg::RunnerLine final : public console::CommandRunner::Line {
public:
    explicit RunnerLine(CTAMRIVODlg &dlg)
        : m_dlg(dlg)
    {
    }
    void write(const QByteArray &bytes) override { m_dlg.Write(bytes); }
    void startRepeating(const QByteArray &bytes, int intervalMs) override
    {
        m_dlg.m_comm.StartRepeating(bytes, intervalMs);
        // A repeat does not pass through Write, so the signal that tells the module panel of
        // console output is sent here, once and not per repetition.
        emit m_dlg.written();
    }
    void stopRepeating() override { m_dlg.m_comm.StopRepeating(); }
    std::pair<quint64, quint64> repeats() const override
    {
        const serial::PortReader::Repeats repeats = m_dlg.m_comm.repeats();
        return {repeats.written, repeats.skipped};
    }
    qint64 unsent() const override { return m_dlg.m_comm.bytesToWrite(); }

private:
    CTAMRIVODlg &m_dlg;
};

// The console's line as the drive panel writes to it: as the car's buttons
// write, without the send box, which a move every tenth of a second would
// keep rewriting.
class CTAMRIVODlg::DriveLine final : public console::DrivePanel::Line {
public:
    explicit DriveLine(CTAMRIVODlg &dlg)
        : m_dlg(dlg)
    {
    }
    void write(const QByteArray &bytes) override { m_dlg.Write(bytes); }
    int baudRate() const override
    {
        // The settings text is parsed at each call, so a changed rate is picked up; text that does
        // not parse counts as 9600.
        const std::optional<serial::LineSettings> line = serial::parsePortSettings(m_dlg.m_comm.GetSettings());
        return line ? line->baudRate : 9600;
    }
    qint64 unsent() const override { return m_dlg.m_comm.bytesToWrite(); }

private:
    CTAMRIVODlg &m_dlg;
};

// Which handler each button's click runs.
const CTAMRIVODlg::MessageEntry CTAMRIVODlg::kMessageMap[] = {
    {IDC_OPEN, &CTAMRIVODlg::OnOpenPort},
    {IDC_CLOSE, &CTAMRIVODlg::OnClosePort},
    {IDC_SEND, &CTAMRIVODlg::OnSend},
    {IDC_CLEAR, &CTAMRIVODlg::OnClear},
    {IDC_READCFG, &CTAMRIVODlg::OnReadConfig},
    {IDC_READCHN, &CTAMRIVODlg::OnReadChannel},
    {IDC_READUART, &CTAMRIVODlg::OnReadUart},
    {IDC_READPANID, &CTAMRIVODlg::OnReadPanId},
    {IDC_FACTORYRESET, &CTAMRIVODlg::OnFactoryReset},
    {IDC_RESTART, &CTAMRIVODlg::OnRestartModule},
    {IDC_SETUART, &CTAMRIVODlg::OnSetUart},
    {IDC_SETCHN, &CTAMRIVODlg::OnSetChannel},
    {IDC_SETPANID, &CTAMRIVODlg::OnSetPanId},
    {IDC_FORWARD, &CTAMRIVODlg::OnForward},
    {IDC_BACKWARD, &CTAMRIVODlg::OnBackward},
    {IDC_BRAKE, &CTAMRIVODlg::OnBrake},
    {IDC_LEFT, &CTAMRIVODlg::OnTurnLeft},
    {IDC_RIGHT, &CTAMRIVODlg::OnTurnRight},
    {IDC_SETSPEED, &CTAMRIVODlg::OnSetSpeed},
};

// The order matters: m_receiveLog is handed m_exchange, the factory takes its codec when the edit
// boxes are built, and OnInitDialog finds its controls through m_controls, so buildDialog has to
// come first.
CTAMRIVODlg::CTAMRIVODlg(const base::TextCodec &codec, QWidget *parent)
    : QDialog(parent)
    , m_hIcon(resources::mainFrameIcon())
    , m_exchange(codec)
    , m_receiveLog(m_strReceive, m_exchange)
{
    setWindowFlags(kFrameFlags);
    resources::WidgetFactories factories;
    factories.multiLineEdit = [this](QWidget *within) {
        return new textview::MultiLineEdit(m_exchange.codec(), within);
    };
    m_controls = resources::buildDialog(this, resources::consoleTemplate(), factories);
    resources::centreWhenShown(this, [this] { return resources::screenArea(this); });
    OnInitDialog();
}

// The receive window's view follows the receive view: it goes first.
CTAMRIVODlg::~CTAMRIVODlg()
{
    // Left to Qt, a child goes in the base class destructor, when members such as m_receiveLog,
    // which the window was given, are already gone. Deleting null does nothing if it was never
    // opened.
    delete m_receiveWindow;
}

// Built on the first call and reused after it. It takes *m_capture by reference, so OnInitDialog
// must have made the capture control before.
console::ReceiveWindow &CTAMRIVODlg::receiveWindow()
{
    if (!m_receiveWindow)
        m_receiveWindow = new console::ReceiveWindow(
            *m_editReceive, m_receiveLog, *m_capture, [this](const QString &message) { m_guard->report(message); },
            this);
    return *m_receiveWindow;
}

namespace {

// A window of the console's own, shown in front and given the keys.
void bringUp(QWidget &window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

void CTAMRIVODlg::openReceiveWindow()
{
    bringUp(receiveWindow());
}

console::ModulePanel &CTAMRIVODlg::modulePanel()
{
    if (!m_modulePanel) {
        // One object plays two parts, the port of a module job and the line of a batch, so it is
        // passed twice. It has to exist before the panel, which gets it by reference.
        m_panelPort = std::make_unique<PanelPort>(*this);
        m_modulePanel = new console::ModulePanel(m_receiveLog, *m_panelPort, *m_panelPort, this);
        connect(this, &CTAMRIVODlg::written, m_modulePanel, &console::ModulePanel::consoleWrote);
        // Returns the translated names of the lists whose value chooseValue refused; an empty
        // result means all four took theirs. The PAN ID is copied in either case.
        m_modulePanel->setConsoleTaker([this](const commands::ModuleSettings &settings) {
            QStringList left;
            const std::pair<QComboBox *, std::pair<const resources::SelectorTable *, int>> lists[] = {
                {m_cboUartChannel, {&resources::kUartChannelSelector, settings.uartChannel}},
                {m_cboModuleBaud, {&resources::kModuleBaudSelector, settings.baudRate}},
                {m_cboFlowControl, {&resources::kFlowControlSelector, settings.flowControl}},
                {m_cboChannel, {&resources::kChannelSelector, settings.channel}}};
            for (const auto &[box, wanted] : lists) {
                if (!console::chooseValue(*box, *wanted.first, wanted.second))
                    left << QCoreApplication::translate("Selectors", wanted.first->name);
            }
            qobject_cast<QLineEdit *>(GetDlgItem(IDC_PANID))->setText(QString::fromLatin1(settings.panId));
            return left;
        });
    }
    return *m_modulePanel;
}

void CTAMRIVODlg::openModulePanel()
{
    bringUp(modulePanel());
}

console::CommandPanel &CTAMRIVODlg::commandPanel()
{
    if (!m_commandPanel) {
        // Both callbacks reach the command runner through Dispatch, so a failure in a command or
        // file send started from the panel meets the same guard as a button click.
        m_commandPanel = new console::CommandPanel(
            *m_commandList, *m_commandRunner, [this](qsizetype index) { RunUserCommand(index); },
            [this](const QString &path, const console::CommandRunner::FileSend &how) {
                Dispatch([&] { m_commandRunner->sendFile(path, how); });
            },
            this);
        // A second set of keys beside the one OnInitDialog makes for the console itself; both end
        // in RunUserCommand.
        auto *keys = new console::CommandKeys(*m_commandList, m_commandPanel);
        connect(keys, &console::CommandKeys::activated, this, &CTAMRIVODlg::RunUserCommand);
    }
    return *m_commandPanel;
}

void CTAMRIVODlg::openCommandPanel()
{
    bringUp(commandPanel());
}

console::DrivePanel &CTAMRIVODlg::drivePanel()
{
    if (!m_drivePanel) {
        m_driveLine = std::make_unique<DriveLine>(*this);
        m_drivePanel = new console::DrivePanel(m_receiveLog, *m_driveLine, this);
        connect(m_session, &console::PortSession::closed, m_drivePanel, &console::DrivePanel::lineClosed);
    }
    return *m_drivePanel;
}

void CTAMRIVODlg::openDrivePanel()
{
    bringUp(drivePanel());
}

console::PlotWindow &CTAMRIVODlg::plotWindow()
{
    if (!m_plotWindow)
        m_plotWindow = new console::PlotWindow(m_receiveLog, this);
    return *m_plotWindow;
}

void CTAMRIVODlg::openPlotWindow()
{
    bringUp(plotWindow());
}

// Reached from the command panel and from both sets of shortcut keys. An index outside the list is
// ignored.
void CTAMRIVODlg::RunUserCommand(qsizetype index)
{
    if (index < 0 || index >= m_commandList->commands().size())
        return;
    // A copy, so a change to the list while the command runs cannot alter or free what the runner
    // was given.
    const console::UserCommand command = m_commandList->commands()[index];
    Dispatch([&] { m_commandRunner->run(command); });
}

void CTAMRIVODlg::openWindow(quint32 id)
{
    switch (id) {
    case IDM_MODULEPANEL:
        openModulePanel();
        break;
    case IDM_COMMANDPANEL:
        openCommandPanel();
        break;
    case IDM_RECEIVEWINDOW:
        openReceiveWindow();
        break;
    case IDM_DRIVEPANEL:
        openDrivePanel();
        break;
    case IDM_PLOTWINDOW:
        openPlotWindow();
        break;
    default:
        break;
    }
}

QWidget *CTAMRIVODlg::GetDlgItem(int id) const
{
    return m_controls.byId.value(id);
}

// Runs once, from the constructor. The control pointers come first, then the guard and the title,
// then the session that takes the title, then the menu and tools that take session, guard and
// capture. The buttons and the port are bound to their handlers near the end, so none is
// dispatched before the objects the handlers use exist.
void CTAMRIVODlg::OnInitDialog()
{
    // The framework's part: the item lists, the control objects, one push.
    resources::fillSelectors(m_controls, resources::kSelectors);
    const auto selector = [this](int id) { return qobject_cast<QComboBox *>(GetDlgItem(id)); };
    m_editReceive = qobject_cast<textview::MultiLineEdit *>(GetDlgItem(IDC_RECEIVE));
    m_cboUartChannel = selector(IDC_UARTCHANNEL);
    m_cboFlowControl = selector(IDC_FLOWCTRL);
    m_cboChannel = selector(IDC_CHANNEL);
    m_cboModuleBaud = selector(IDC_MODULEBAUD);
    m_cboStopBits = selector(IDC_STOPBITS);
    m_cboDataBits = selector(IDC_DATABITS);
    m_cboBaud = selector(IDC_BAUD);
    m_cboPort = selector(IDC_PORT);

    m_exchange.bind(m_editReceive, m_strReceive);
    // Bytes the port's thread has read and the window not yet taken in (it was
    // busy) are what was received too: they take their share of its memory.
    m_comm.SetInboxLimit(console::inboxShareOf(console::receiveBudgetBytes()));
    // The callback reads m_session when it is called, so it can be given before the session is
    // made below, but must not be run before then.
    m_guard = new console::HandlerGuard(this, [this] { m_session->close(); });
    m_title = std::make_unique<console::WindowTitle>(this);
    m_session = new console::PortSession(
        m_comm, {GetDlgItem(IDC_OPEN), GetDlgItem(IDC_CLOSE), m_cboPort, m_cboBaud, m_cboDataBits, m_cboStopBits},
        *m_title, this);
    connect(m_session, &console::PortSession::changed, this, &CTAMRIVODlg::windowCommandsChanged);
    connect(m_session, &console::PortSession::said, &m_receiveLog, &console::ReceiveLog::notice);
    // Each row ties a selector to its value table and to the member of serial::PortChoice for the
    // same setting, so the three entries have to match.
    m_pending = new console::PendingSettings(
        *m_session,
        {{m_cboPort, &resources::kPortSelector, &serial::PortChoice::portNumber},
         {m_cboBaud, &resources::kBaudSelector, &serial::PortChoice::baudRate},
         {m_cboDataBits, &resources::kDataBitsSelector, &serial::PortChoice::dataBits},
         {m_cboStopBits, &resources::kStopBitsSelector, &serial::PortChoice::stopBits}},
        [this] { return serial::describePort(m_comm.ports().refreshFor(m_comm.GetCommPort())); });
    m_systemMenu = new console::SystemMenu(this, m_comm, m_session->replugWatch(), *m_guard);
    connect(m_systemMenu, &console::SystemMenu::commandsChanged, this, &CTAMRIVODlg::windowCommandsChanged);
    connect(m_systemMenu, &console::SystemMenu::windowRequested, this, &CTAMRIVODlg::openWindow);
    for (const auto &[key, id] : {std::pair{Qt::Key_M, IDM_MODULEPANEL}, std::pair{Qt::Key_R, IDM_RECEIVEWINDOW},
                                  std::pair{Qt::Key_P, IDM_COMMANDPANEL}, std::pair{Qt::Key_D, IDM_DRIVEPANEL},
                                  std::pair{Qt::Key_G, IDM_PLOTWINDOW}}) {
        auto *windowKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | key), this);
        // id is copied into the lambda because the binding refers to the loop's temporary list,
        // which is gone when the key is pressed.
        connect(windowKey, &QShortcut::activated, this, [this, id = id] { openWindow(id); });
    }
    m_capture =
        new console::CaptureControl(this, *m_title, [this](const QString &message) { m_guard->reportLater(message); });
    connect(m_session, &console::PortSession::closed, m_capture, &console::CaptureControl::portClosed);
    // The capture first: it takes every byte before anything else sees it.
    connect(&m_receiveLog, &console::ReceiveLog::received, m_capture, &console::CaptureControl::received);
    m_receiveTools = new console::ReceiveTools(m_editReceive, m_receiveLog, *m_capture, this,
                                               [this](const QString &message) { m_guard->report(message); });
    m_commandList = new console::CommandList(console::CommandList::defaultPath(), this);
    // This still runs inside the constructor, before the console is shown, so the notice goes to
    // reportLater instead of being put up at once.
    if (const QString notice = m_commandList->takeNotice(); !notice.isEmpty())
        m_guard->reportLater(notice);
    m_runnerLine = std::make_unique<RunnerLine>(*this);
    m_commandRunner = new console::CommandRunner(m_receiveLog, *m_runnerLine, this);
    connect(&m_comm, &CMSComm::repeatingStopped, m_commandRunner, &console::CommandRunner::repeatingStopped);
    connect(m_session, &console::PortSession::closed, m_commandRunner, &console::CommandRunner::lineClosed);
    connect(m_commandRunner, &console::CommandRunner::failed, this, [this](const QString &message) {
        if (!m_commandPanel || !m_commandPanel->isVisible())
            m_guard->reportLater(message); // the panel shows it where it is open
    });
    connect(new console::CommandKeys(*m_commandList, this), &console::CommandKeys::activated, this,
            &CTAMRIVODlg::RunUserCommand);
    m_sendTools = new console::SendTools(qobject_cast<textview::MultiLineEdit *>(GetDlgItem(IDC_SENDTEXT)));
    connect(m_sendTools, &console::SendTools::historySetAside, m_guard, &console::HandlerGuard::reportLater);
    // As if 发送 were clicked: its handler, its guard.
    connect(m_sendTools, &console::SendTools::sendRequested, this, [this] {
        if (auto *send = qobject_cast<QPushButton *>(GetDlgItem(IDC_SEND)); send->isEnabled())
            send->click();
    });
    GetDlgItem(IDC_SEND)->setToolTip(
        tr("发送（%1）").arg(QKeySequence(console::SendTools::kSendKey).toString(QKeySequence::NativeText)));
    m_exchange.bind(qobject_cast<textview::MultiLineEdit *>(GetDlgItem(IDC_SENDTEXT)), m_strSend);
    m_exchange.bind(qobject_cast<QLineEdit *>(GetDlgItem(IDC_PANID)), m_strPanId);
    m_exchange.bind(qobject_cast<QLineEdit *>(GetDlgItem(IDC_DURATION)), m_strDuration);
    m_exchange.bind(qobject_cast<QLineEdit *>(GetDlgItem(IDC_LEFTSPEED)), m_strLeftSpeed);
    m_exchange.bind(qobject_cast<QLineEdit *>(GetDlgItem(IDC_RIGHTSPEED)), m_strRightSpeed);
    // Needs the fields bound above: pushAll writes the members' values to the boxes, and a field
    // bound later would be missed.
    PushFields();
    m_receiveTools->encoding().applySaved(); // the fields and their boxes agree now

    // The icon as the window's big and small one. (The application adds the
    // About item to the window menu.)
    setWindowIcon(m_hIcon);

    for (const resources::SelectorTable *table : resources::kSelectors)
        selector(table->id)->setCurrentIndex(table->initialRow);

    BindHandlers();

    // Enter belongs to the window in the selectors too, which would take it themselves.
    for (QWidget *widget : m_controls.rows) {
        if (auto *box = qobject_cast<QComboBox *>(widget)) {
            box->installEventFilter(this);
            if (box->lineEdit())
                box->lineEdit()->installEventFilter(this);
        }
    }
    // The cast is unchecked, so the template has to build the port list as a
    // resources::SelectorBox.
    new console::PortList(*static_cast<resources::SelectorBox *>(m_cboPort), m_comm);

    ReopenWindows();

    // The first control in the Tab order takes the focus.
    m_editReceive->setFocus(Qt::OtherFocusReason);
}

// A window of the console's own that was open at the end of the last run
// opens again, once the console shows; unless the last start never finished
// opening them (a crash in one would then come back at every start).
void CTAMRIVODlg::ReopenWindows()
{
    // The stored windowsReopening flag is true from the moment reopening starts until it has
    // settled. If a start finds it still true, it marks the open windows as closed, clears the
    // flag and opens none of them; the start after that is an ordinary one again.
    QList<quint32> reopened;
    for (const auto &[name, id] : {std::pair{console::ModulePanel::windowName(), IDM_MODULEPANEL},
                                   std::pair{console::ReceiveWindow::windowName(), IDM_RECEIVEWINDOW},
                                   std::pair{console::CommandPanel::windowName(), IDM_COMMANDPANEL},
                                   std::pair{console::DrivePanel::windowName(), IDM_DRIVEPANEL},
                                   std::pair{console::PlotWindow::windowName(), IDM_PLOTWINDOW}}) {
        if (!console::remembered().windowOpen(name))
            continue;
        if (console::remembered().windowsReopening())
            console::remembered().setWindowOpen(name, false);
        else
            reopened.append(id);
    }
    if (console::remembered().windowsReopening()) {
        console::remembered().setWindowsReopening(false);
        m_receiveLog.notice(tr("上次启动时重新打开窗口没有完成，这次没有重新打开它们：需要时从窗口菜单打开"));
        return;
    }
    if (reopened.isEmpty())
        return;
    // Stored before any window opens, so that even a crash in the first one leaves the flag
    // behind.
    console::remembered().setWindowsReopening(true);
    // A zero timer fires when control is back in the event loop, after the constructor has
    // finished.
    for (const quint32 id : reopened)
        QTimer::singleShot(0, this, [this, id] { openWindow(id); });
    // Opened, then shown and painted by the events that follow: the start got through.
    QTimer::singleShot(kReopenSettledMs, this, [] { console::remembered().setWindowsReopening(false); });
}

// Each id in kMessageMap has to name a push button, as clicked is connected on the cast's result.
// Clicks are marked as coming from the window and OnComm as coming from the port, so that the
// guard can tell them apart.
void CTAMRIVODlg::BindHandlers()
{
    for (const MessageEntry &entry : kMessageMap) {
        auto *button = qobject_cast<QPushButton *>(GetDlgItem(entry.id));
        const Handler handler = entry.handler;
        connect(button, &QPushButton::clicked, this,
                [this, handler] { Dispatch(handler, console::HandlerGuard::Source::Window); });
    }
    connect(&m_comm, &CMSComm::OnComm, this,
            [this] { Dispatch(&CTAMRIVODlg::OnCommEvent, console::HandlerGuard::Source::Port); });
}

void CTAMRIVODlg::Dispatch(Handler handler, console::HandlerGuard::Source source)
{
    m_guard->run([this, handler] { (this->*handler)(); }, source); // every receive event: nothing allocated
}

// For work that has to carry values, such as a command or a file path, which a plain member
// pointer cannot hold.
void CTAMRIVODlg::Dispatch(const std::function<void()> &handler)
{
    m_guard->run(handler, console::HandlerGuard::Source::Window);
}

void CTAMRIVODlg::DispatchFromPort(const std::function<void()> &handler)
{
    m_guard->run(handler, console::HandlerGuard::Source::Port);
}

// From the boxes into the member fields; a handler that reads a field calls it first, or it would
// see the text of an earlier pull.
void CTAMRIVODlg::PullFields()
{
    m_exchange.pullAll();
}

void CTAMRIVODlg::PushFields()
{
    m_exchange.pushAll();
}

// The command goes into the send field first and is written from there. If Write throws, the steps
// after it are skipped: the command is not passed to the send tools as written, and PushFields
// does not bring it into the box.
void CTAMRIVODlg::IssueCommand(const QByteArray &command)
{
    m_strSend = command;
    Write(m_strSend.bytes());
    m_sendTools->written(m_exchange.codec().decode(command));
    PushFields();
    ScrollReceiveToEnd();
}

// Sends the bytes as they are and announces them with written() only once the port has taken them.
// A CommError still reaches the caller, after the port of a vanished device has been closed.
void CTAMRIVODlg::Write(QByteArrayView bytes)
{
    try {
        m_comm.SetOutput(bytes);
        emit written();
    } catch (const CommError &) {
        if (m_session->state() == console::PortSession::State::Gone) {
            // The device is gone: what it sent is kept, and the window shows the port closed.
            ReceiveWaiting();
            // Comes after ReceiveWaiting, so the input is fetched before the port is closed.
            m_session->close();
        }
        // Passed on so that the caller stops too: OnSend, for one, must not note text as sent that
        // never went out.
        throw;
    }
}

// The field's bytes, provided the encoding in use lost none of its characters; otherwise it throws
// before anything is written. boxId only supplies the control's name for the message. The result
// refers into the field, so a later pull may change it.
const QByteArray &CTAMRIVODlg::Writable(const console::TextField &field, int boxId) const
{
    const QString lost = m_exchange.lostCharacters(field);
    if (!lost.isEmpty())
        throw console::InputError(
            tr("%1中的字符“%2”无法用本机的文字编码（%3）写出，没有发送。\n"
               "请删去或换掉这些字符后再试。")
                .arg(m_controls.names.value(boxId), lost, QString::fromLatin1(m_exchange.codec().name())));
    return field.bytes();
}

void CTAMRIVODlg::ScrollReceiveToEnd()
{
    m_receiveTools->toEnd();
}

void CTAMRIVODlg::OnSysCommand(quint32 nID, qint64 lParam)
{
    m_systemMenu->run(nID, lParam);
}

void CTAMRIVODlg::contextMenuEvent(QContextMenuEvent *event)
{
    // Edit boxes take their own context menu; everything else of the window
    // opens the window menu.
    m_systemMenu->popup(event->globalPos());
}

// The members take the boxes' final contents before QDialog::accept() hides the window with the
// Accepted result.
void CTAMRIVODlg::accept()
{
    PullFields();
    QDialog::accept();
}

// Shared by keyPressEvent and the selectors' event filter. A focused button is clicked, and a
// disabled one swallows the key; with the focus elsewhere, Enter accepts the dialog.
void CTAMRIVODlg::OnEnterKey()
{
    if (auto *button = qobject_cast<QPushButton *>(focusWidget())) {
        if (button->isEnabled())
            button->click();
        return;
    }
    accept();
}

void CTAMRIVODlg::keyPressEvent(QKeyEvent *event)
{
    // Handled before QDialog sees it, whose own answer to Enter is to click the default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnEnterKey();
        return;
    }
    // While one of the user's commands runs, Esc stops it first: a sequence
    // or a periodic send is what a user reaching for Esc wants to end. The
    // next Esc ends the console, as ever.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_commandRunner
        && m_commandRunner->running()) {
        // Fetched before stop(), so the notice below does not depend on the runner keeping the
        // name once it has stopped.
        const QString name = m_commandRunner->name();
        m_commandRunner->stop();
        m_receiveLog.notice(tr("Esc 停止了“%1”；再按 Esc 关闭控制台").arg(name));
        return;
    }
    QDialog::keyPressEvent(event);
}

// Watches the selectors set up in OnInitDialog. Returning true ends the event there, so the box
// does not act on Enter as well; other events go on as usual.
bool CTAMRIVODlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OnEnterKey();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Serial port

void CTAMRIVODlg::OnOpenPort()
{
    m_session->userOpens();
}

void CTAMRIVODlg::OnClosePort()
{
    m_session->userCloses();
}

// Terminal

void CTAMRIVODlg::OnCommEvent()
{
    // Two events matter here: waiting input, which is read at once, and a lost device, which the
    // session handles. Others are dropped.
    switch (m_comm.GetCommEvent()) {
    case CMSComm::comEvReceive:
        ReceiveWaiting();
        break;
    case CMSComm::comEventDisconnected:
        m_session->deviceGone();
        break;
    default:
        break;
    }
}

// Every byte waiting, into the receive text.
void CTAMRIVODlg::ReceiveWaiting()
{
    m_receiveLog.receive(m_comm.GetInput(), m_comm.inputArrivals());
}

// The pull comes first, so that what is sent is what the box shows now. Writable checks the
// characters before anything goes out; if it or Write throws, the text is not passed to the send
// tools as written.
void CTAMRIVODlg::OnSend()
{
    PullFields();
    const QString text = m_exchange.codec().decode(m_strSend.bytes());
    Write(m_sendTools->bytesToSend(Writable(m_strSend, IDC_SENDTEXT), text));
    m_sendTools->written(text);
}

void CTAMRIVODlg::OnClear()
{
    m_receiveLog.clear();
}
