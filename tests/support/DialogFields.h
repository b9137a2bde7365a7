// The console's fields and bound controls, which only its handlers touch in
// the program, as a test or a benchmark reads and sets them.
#pragma once

#include "console/CTAMRIVODlg.h"

namespace testing {

// Gives tests a view of one dialog's members without copying their state. The constructor binds
// the text fields, the port control and the icon by reference, so a read or a write through this
// struct acts on the dialog itself, while the widget pointers are copied once, at construction.
// The dialog must therefore outlive the struct.
struct DialogFields {
    explicit DialogFields(CTAMRIVODlg &dlg)
        : m_editReceive(dlg.m_editReceive)
        , m_cboUartChannel(dlg.m_cboUartChannel)
        , m_cboFlowControl(dlg.m_cboFlowControl)
        , m_cboChannel(dlg.m_cboChannel)
        , m_cboModuleBaud(dlg.m_cboModuleBaud)
        , m_cboStopBits(dlg.m_cboStopBits)
        , m_cboDataBits(dlg.m_cboDataBits)
        , m_cboBaud(dlg.m_cboBaud)
        , m_cboPort(dlg.m_cboPort)
        , m_comm(dlg.m_comm)
        , m_strReceive(dlg.m_strReceive)
        , m_strSend(dlg.m_strSend)
        , m_strPanId(dlg.m_strPanId)
        , m_hIcon(dlg.m_hIcon)
        , m_strDuration(dlg.m_strDuration)
        , m_strLeftSpeed(dlg.m_strLeftSpeed)
        , m_strRightSpeed(dlg.m_strRightSpeed)
    {
    }

    textview::MultiLineEdit *const m_editReceive;
    QComboBox *const m_cboUartChannel;
    QComboBox *const m_cboFlowControl;
    QComboBox *const m_cboChannel;
    QComboBox *const m_cboModuleBaud;
    QComboBox *const m_cboStopBits;
    QComboBox *const m_cboDataBits;
    QComboBox *const m_cboBaud;
    QComboBox *const m_cboPort;
    CMSComm &m_comm;
    console::TextField &m_strReceive;
    console::TextField &m_strSend;
    console::TextField &m_strPanId;
    const QIcon &m_hIcon;
    console::TextField &m_strDuration;
    console::TextField &m_strLeftSpeed;
    console::TextField &m_strRightSpeed;
};

// Builds the view anew on each call. The temporary can go at once, since its references lead to
// the dialog's own members: ConsoleFixture::heldBytes() relies on this.
inline DialogFields fields(CTAMRIVODlg &dlg)
{
    return DialogFields(dlg);
}

} // namespace testing
