// The console's part in the line's window-menu commands and in a device that
// goes away and comes back.
#include "console/CTAMRIVODlg.h"

#include "base/UserError.h"
#include "serial/CommError.h"

#include <QComboBox>

QList<console::WindowCommand> CTAMRIVODlg::windowCommands() const
{
    return m_controlLines->commands() + m_replug->commands();
}

void CTAMRIVODlg::OnDeviceGone()
{
    // Said at once, not at the next write, and the port shown closed, so that
    // 打开 reopens it when the device is back (or the watch does).
    QString message = m_comm.disconnectMessage();
    const serial::DeviceIdentity device = m_comm.deviceIdentity();
    const int number = m_comm.GetCommPort();
    ClosePort();
    if (!m_replug->deviceGone(device, number, &message))
        throw CommError(message);
}

bool CTAMRIVODlg::ReopenPort(int number)
{
    const QString before = m_cboPort->currentText();
    m_cboPort->setCurrentIndex(number - 1); // the rows are COM1 to COM16
    try {
        OpenPort();
        return true;
    } catch (const UserError &) {
        m_cboPort->setEditText(before);
        return false;
    }
}
