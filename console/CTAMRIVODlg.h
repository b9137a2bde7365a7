// The console: the program's one main window, built from template 102. It holds
// the bound controls, the six text fields and the port control, exchanges the
// fields with the screen, and binds each button to its handler.
#pragma once

#include "console/CaptureControl.h"
#include "console/ControlLines.h"
#include "console/FieldExchange.h"
#include "console/ReceiveLog.h"
#include "console/ReceiveTools.h"
#include "console/ReplugWatch.h"
#include "console/SendTools.h"
#include "console/TextField.h"
#include "console/WindowCommands.h"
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
class TextCodec;
} // namespace textview

class CTAMRIVODlg : public QDialog {
    Q_OBJECT
public:
    // The fields hold text in codec's encoding.
    // A fixed dialog frame, as the template has it (Windows greys Size and Maximize).
    static constexpr Qt::WindowFlags kFrameFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

    explicit CTAMRIVODlg(const base::TextCodec &codec, QWidget *parent = nullptr);
    ~CTAMRIVODlg() override;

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

    // Runs a handler of the window; an error raised inside it ends the handler
    // there and is shown to the user in a message box. Anything else thrown
    // is shown as an internal error, and the window carries on. The one place
    // where handlers are called.
    void Dispatch(const std::function<void()> &handler);
    // The same for a handler of the port's events. Its message box opens once
    // the port's own signal has returned, so that reading goes on meanwhile;
    // after anything else thrown the console cannot go on receiving: the port
    // closes, and the message says so.
    void DispatchFromPort(const std::function<void()> &handler);

    // A command of the window menu: the About command opens the About box,
    // the line's commands act on the line, every other command gets the
    // window system's handling.
    void OnSysCommand(quint32 nID, qint64 lParam);
    // The line's commands of the window menu, as they stand now.
    QList<console::WindowCommand> windowCommands() const;
    // Reopening the port when its device is back.
    console::ReplugWatch &replugWatch() const { return *m_replug; }

    // What the application gives the window: the About box that the window
    // menu's About command opens, and, where the window system's own menu
    // cannot carry the About item, a menu of the window's own.
    struct Decorations {
        std::function<void()> showAboutBox;
        // Opens the menu at a point of the screen, where there is one.
        std::function<void(const QPoint &globalPosition)> popupWindowMenu;
        // The window system's own handling of a command (moving, minimizing...);
        // without it only Close is carried out, by the window itself.
        std::function<void(quint32 nID, qint64 lParam)> defaultSysCommand;
    };
    void setDecorations(Decorations decorations);

signals:
    // What windowCommands() says may have changed: the port opened or closed,
    // a line was set, a pulse ended, an option was turned.
    void windowCommandsChanged();

protected:
    void accept() override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Handler = void (CTAMRIVODlg::*)();
    struct MessageEntry {
        int id;
        Handler handler;
    };
    static const MessageEntry kMessageMap[];

    void OnInitDialog();
    // Output, and the port shown closed when the device turned out gone.
    void Write(QByteArrayView bytes);
    // The field's bytes to be written; refused when its box held characters
    // that the encoding cannot write, since the line would get substitutes.
    const QByteArray &Writable(const console::TextField &field, int boxId) const;
    void BindHandlers();
    enum class Source {
        Window,
        Port
    };
    void Dispatch(Handler handler, Source source = Source::Window);
    template<typename Run> void Guarded(const Run &run, Source source);
    void ReportError(const QString &message);
    void ReportLater(const QString &message);
    void ShowCloseState();
    // Enter outside a push button takes the OK path; on one it presses it.
    void OnEnterKey();
    void UpdatePortToolTips();
    void ReceiveWaiting();

    // Serial port (open and close).
    void OnOpenPort();
    void OnClosePort();
    // As 打开 and 关闭 do, without being the user's choice.
    void OpenPort();
    void ClosePort();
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

    void DefaultSysCommand(quint32 nID, qint64 lParam);
    // The port opened again as 打开 opens it, on the device with that number
    // now; false when it could not be.
    bool ReopenPort(int number);
    // The device went: said in a box, unless the port waits for it to come back.
    void OnDeviceGone();

    console::ReceiveTools *m_receiveTools = nullptr; // the receive view's
    console::CaptureControl *m_capture = nullptr;
    console::SendTools *m_sendTools = nullptr; // the send box's
    std::unique_ptr<console::WindowTitle> m_title;
    console::ControlLines *m_controlLines = nullptr;
    console::ReplugWatch *m_replug = nullptr;
    resources::BuiltDialog m_controls;
    console::FieldExchange m_exchange;
    console::ReceiveLog m_receiveLog;
    Decorations m_decorations;
};
