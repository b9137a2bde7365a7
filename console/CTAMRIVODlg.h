// The console: the program's one main window, built from template 102. It holds
// the bound controls, the six text fields and the port control, exchanges the
// fields with the screen, and binds each button to its handler. Its parts: the
// handler guard (HandlerGuard), the port as the buttons show it (PortSession),
// the window menu (SystemMenu), what was received (ReceiveLog) and the tools of
// the receive view and the send box.
#pragma once

#include "console/CaptureControl.h"
#include "console/FieldExchange.h"
#include "console/HandlerGuard.h"
#include "console/ModuleJob.h"
#include "console/PortSession.h"
#include "console/ReceiveLog.h"
#include "console/ReceiveTools.h"
#include "console/SendTools.h"
#include "console/SystemMenu.h"
#include "console/TextField.h"
#include "console/WindowTitle.h"
#include "resources/DialogBuilder.h"
#include "serial/CMSComm.h"

#include <QDialog>
#include <QIcon>

#include <functional>
#include <memory>

class QComboBox;

namespace textview {
class MultiLineEdit;
}
namespace console {
class CommandList;
class CommandPanel;
class DrivePanel;
class PlotWindow;
class CommandRunner;
class ModulePanel;
class PendingSettings;
class ReceiveWindow;
} // namespace console
namespace testing {
struct DialogFields;
}

class CTAMRIVODlg : public QDialog {
    Q_OBJECT
public:
    // A fixed dialog frame, as the template has it (Windows greys Size and Maximize).
    static constexpr Qt::WindowFlags kFrameFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    using Decorations = console::SystemMenu::Decorations;

    // The fields hold text in codec's encoding.
    explicit CTAMRIVODlg(const base::TextCodec &codec, QWidget *parent = nullptr);
    ~CTAMRIVODlg() override;

    // The control with the given number, as the template made it.
    QWidget *GetDlgItem(int id) const;
    // Every control as built, in template order.
    const resources::BuiltDialog &controls() const { return m_controls; }

    // Each edit box's text into its field.
    void PullFields();
    // Each field into its box, where the field changed since they last agreed.
    void PushFields();
    // The one step through which the command buttons write: the text becomes
    // the send text, goes to the port in one write, and shows in the send box.
    void IssueCommand(const QByteArray &command);
    // Brings the end of the receive text into sight.
    void ScrollReceiveToEnd();

    // What was received: the one writer of m_strReceive.
    console::ReceiveLog &receiveLog() { return m_receiveLog; }
    // The receive view's find, hex, times, encoding, follow-the-end, zoom and save.
    console::ReceiveTools &receiveTools() const { return *m_receiveTools; }
    // The send box's history, line end and hex send.
    console::SendTools &sendTools() const { return *m_sendTools; }
    // The capture of every received byte into a file.
    console::CaptureControl &capture() const { return *m_capture; }
    console::PortSession &portSession() const { return *m_session; }
    // Marks beside the port's selectors that show what waits for the next opening.
    console::PendingSettings &pendingSettings() const { return *m_pending; }
    // Reopening the port when its device is back.
    console::ReplugWatch &replugWatch() const { return m_session->replugWatch(); }

    // "模块设置": the module's settings as a form, made when first opened.
    console::ModulePanel &modulePanel();
    void openModulePanel();
    // "命令面板": the user's own commands, kept across runs; their keys work in the console too.
    console::CommandList &commandList() const { return *m_commandList; }
    console::CommandRunner &commandRunner() const { return *m_commandRunner; }
    console::CommandPanel &commandPanel();
    void openCommandPanel();
    // "接收窗口": the receive view's text in a window of its own, made when first opened.
    console::DrivePanel &drivePanel();
    void openDrivePanel();

    console::PlotWindow &plotWindow();
    void openPlotWindow();

    console::ReceiveWindow &receiveWindow();
    void openReceiveWindow();
    // The command of the list at index, run as a button's handler runs.
    void RunUserCommand(qsizetype index);

    // Runs a handler of the window through the handler guard.
    void Dispatch(const std::function<void()> &handler);
    // The same for a handler of the port's events: its message box opens once
    // the port's own signal has returned, and after anything else thrown the
    // port closes.
    void DispatchFromPort(const std::function<void()> &handler);

    // A command of the window menu (SystemMenu).
    void OnSysCommand(quint32 nID, qint64 lParam);
    QList<console::WindowCommand> windowCommands() const { return m_systemMenu->commands(); }
    void setDecorations(Decorations decorations) { m_systemMenu->setDecorations(std::move(decorations)); }

signals:
    // What windowCommands() says may have changed: the port opened or closed,
    // a line was set, a pulse ended, an option was turned.
    void windowCommandsChanged();
    // Bytes went to the line: a command, 发送, a panel's command.
    void written();

protected:
    void accept() override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend struct testing::DialogFields;
    class PanelPort;
    class DriveLine;
    class RunnerLine;
    void openWindow(quint32 id);
    using Handler = void (CTAMRIVODlg::*)();
    struct MessageEntry {
        int id;
        Handler handler;
    };
    static const MessageEntry kMessageMap[];

    void OnInitDialog();
    void BindHandlers();
    void ReopenWindows();
    // How long the windows of the last run take to open and paint, at most.
    static constexpr int kReopenSettledMs = 3000;
    void Dispatch(Handler handler, console::HandlerGuard::Source source);
    // Output, and the port shown closed when the device turned out gone.
    void Write(QByteArrayView bytes);
    // The field's bytes to be written; refused when its box held characters
    // that the encoding cannot write, since the line would get substitutes.
    const QByteArray &Writable(const console::TextField &field, int boxId) const;
    // Enter outside a push button takes the OK path; on one it presses it.
    void OnEnterKey();
    void ReceiveWaiting();

    // Serial port (open and close).
    void OnOpenPort();
    void OnClosePort();
    // Terminal.
    void OnCommEvent();
    void OnSend();
    void OnClear();
    // Module AT commands.
    void OnReadConfig();
    void OnReadChannel();
    void OnReadUart();
    void OnReadPanId();
    void OnFactoryReset();
    void OnRestartModule();
    void OnSetUart();
    void OnSetChannel();
    void OnSetPanId();
    // Car commands.
    void OnForward();
    void OnBackward();
    void OnBrake();
    void OnTurnLeft();
    void OnTurnRight();
    void OnSetSpeed();

    // Bound controls.
    textview::MultiLineEdit *m_editReceive = nullptr;
    QComboBox *m_cboUartChannel = nullptr;
    QComboBox *m_cboFlowControl = nullptr;
    QComboBox *m_cboChannel = nullptr;
    QComboBox *m_cboModuleBaud = nullptr;
    QComboBox *m_cboStopBits = nullptr;
    QComboBox *m_cboDataBits = nullptr;
    QComboBox *m_cboBaud = nullptr;
    QComboBox *m_cboPort = nullptr;
    CMSComm m_comm;

    // Text fields: 8-bit text in the locale's encoding.
    console::TextField m_strReceive;
    console::TextField m_strSend;
    console::TextField m_strPanId{"0x1000"};
    QIcon m_hIcon;
    console::TextField m_strDuration{"1000"};
    console::TextField m_strLeftSpeed{"250"};
    console::TextField m_strRightSpeed{"250"};

    resources::BuiltDialog m_controls;
    console::FieldExchange m_exchange;
    console::ReceiveLog m_receiveLog;
    console::HandlerGuard *m_guard = nullptr;
    std::unique_ptr<console::WindowTitle> m_title;
    console::PortSession *m_session = nullptr;
    console::PendingSettings *m_pending = nullptr;
    console::SystemMenu *m_systemMenu = nullptr;
    console::ReceiveTools *m_receiveTools = nullptr; // the receive view's
    console::CaptureControl *m_capture = nullptr;
    console::SendTools *m_sendTools = nullptr; // the send box's
    std::unique_ptr<PanelPort> m_panelPort;
    console::ModulePanel *m_modulePanel = nullptr;
    std::unique_ptr<RunnerLine> m_runnerLine;
    console::CommandList *m_commandList = nullptr;
    console::CommandRunner *m_commandRunner = nullptr;
    console::CommandPanel *m_commandPanel = nullptr;
    console::ReceiveWindow *m_receiveWindow = nullptr;
    std::unique_ptr<DriveLine> m_driveLine;
    console::DrivePanel *m_drivePanel = nullptr;
    console::PlotWindow *m_plotWindow = nullptr;
};
