// The command buttons: each builds its command from the boxes and selectors
// it reads, and issues it through the one command step.
#include "console/CTAMRIVODlg.h"

#include "commands/CarCommands.h"
#include "commands/ModuleCommands.h"
#include "console/Selectors.h"
#include "resources/ConsoleTemplate.h"
#include "resources/resource.h"

#include <QComboBox>

// Module AT commands

void CTAMRIVODlg::OnReadConfig()
{
    IssueCommand(commands::readConfig());
}

void CTAMRIVODlg::OnReadChannel()
{
    IssueCommand(commands::readChannel());
}

void CTAMRIVODlg::OnReadUart()
{
    IssueCommand(commands::readUart());
}

void CTAMRIVODlg::OnReadPanId()
{
    IssueCommand(commands::readPanId());
}

void CTAMRIVODlg::OnFactoryReset()
{
    IssueCommand(commands::factoryReset());
}

void CTAMRIVODlg::OnRestartModule()
{
    IssueCommand(commands::restartModule());
}

void CTAMRIVODlg::OnSetUart()
{
    // The three selectors are read into locals one after the other, and IssueCommand comes last,
    // so an error raised by any of the reads ends the handler before anything is sent.
    const int uartChannel = console::requireValue(*m_cboUartChannel, resources::kUartChannelSelector);
    const int baud = console::requireValue(*m_cboModuleBaud, resources::kModuleBaudSelector);
    const int flowControl = console::requireValue(*m_cboFlowControl, resources::kFlowControlSelector);
    IssueCommand(commands::setUart(uartChannel, baud, flowControl));
}

void CTAMRIVODlg::OnSetChannel()
{
    IssueCommand(commands::setChannel(console::requireValue(*m_cboChannel, resources::kChannelSelector)));
}

void CTAMRIVODlg::OnSetPanId()
{
    // Writable hands out the field's bytes, not the box's, so the pull has to come first; without
    // it the command would carry the text of the last exchange instead of what the box shows now.
    PullFields();
    IssueCommand(commands::setPanId(Writable(m_strPanId, IDC_PANID)));
}

// Car commands

void CTAMRIVODlg::OnForward()
{
    PullFields();
    // The argument is evaluated before IssueCommand runs, so a refused duration leaves the send
    // text and the port untouched. The other motion handlers rely on the same order.
    IssueCommand(commands::motion(commands::Motion::Forward, Writable(m_strDuration, IDC_DURATION)));
}

void CTAMRIVODlg::OnBackward()
{
    PullFields();
    IssueCommand(commands::motion(commands::Motion::Backward, Writable(m_strDuration, IDC_DURATION)));
}

void CTAMRIVODlg::OnBrake()
{
    PullFields();
    // Braking passes the duration as the moves do, so it depends on that box being writable too.
    IssueCommand(commands::motion(commands::Motion::Brake, Writable(m_strDuration, IDC_DURATION)));
}

void CTAMRIVODlg::OnTurnLeft()
{
    PullFields();
    IssueCommand(commands::motion(commands::Motion::Left, Writable(m_strDuration, IDC_DURATION)));
}

void CTAMRIVODlg::OnTurnRight()
{
    PullFields();
    IssueCommand(commands::motion(commands::Motion::Right, Writable(m_strDuration, IDC_DURATION)));
}

void CTAMRIVODlg::OnSetSpeed()
{
    PullFields();
    // Both speeds must pass before the command is built. C++ leaves the order of the two calls
    // open, so with both boxes unwritable either one may be the one reported.
    IssueCommand(
        commands::setSpeed(Writable(m_strLeftSpeed, IDC_LEFTSPEED), Writable(m_strRightSpeed, IDC_RIGHTSPEED)));
}
