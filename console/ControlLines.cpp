/*
 * Applies the remembered DTR and RTS to the port on construction, then describes the window menu's
 * items and carries them out. commands() and run() keep no state here: the port holds the present
 * lines, and remembered() the choices for the next time.
 */
#include "console/ControlLines.h"

#include "console/Remembered.h"
#include "resources/resource.h"
#include "serial/CMSComm.h"

namespace console {

ControlLines::ControlLines(CMSComm &comm, QObject *parent)
    : QObject(parent)
    , m_comm(comm)
{
    if (const std::optional<bool> dtr = remembered().dtr())
        m_comm.SetDTREnable(*dtr);
    if (const std::optional<bool> rts = remembered().rts())
        m_comm.SetRTSEnable(*rts);
}

QList<WindowCommand> ControlLines::commands() const
{
    QString missing;
    const std::optional<serial::PortReader::ControlLines> lines = m_comm.controlLines(&missing);
    const bool open = m_comm.GetPortOpen() && !m_comm.isDisconnected();
    // An open device without the lines says so in the items' text.
    const QString none = open && !lines ? tr("（此设备没有）") : QString();
    WindowCommand dtr{IDM_DTR, tr("DTR(&D)") + none, true, bool(lines), lines && lines->dataTerminalReady, true};
    WindowCommand rts{IDM_RTS, tr("RTS(&T)") + none, true, bool(lines), lines && lines->requestToSend, false};
    // Offered only while the lines can be read and no pulse is under way.
    WindowCommand pulse{IDM_DTRPULSE, tr("复位（DTR 脉冲）(&E)"), false, lines && !m_comm.pulsingDTR(), false, false};
    return {dtr, rts, pulse};
}

bool ControlLines::run(quint32 id)
{
    if (id == IDM_DTRPULSE) {
        m_comm.PulseDTR(kPulseMs);
        remembered().setDtr(true);
        return true;
    }
    if (id != IDM_DTR && id != IDM_RTS)
        return false;
    // Each item turns its line over from what the line shows now.
    const bool dtr = id == IDM_DTR;
    const std::optional<serial::PortReader::ControlLines> lines = m_comm.controlLines();
    // Lines that cannot be read count as off, so the request is then to turn the line on.
    const bool on = !(lines && (dtr ? lines->dataTerminalReady : lines->requestToSend));
    if (dtr)
        m_comm.SetDTREnable(on);
    else
        m_comm.SetRTSEnable(on);
    // Remembered only once the port has taken it: an error thrown above skips this.
    if (dtr)
        remembered().setDtr(on);
    else
        remembered().setRts(on);
    return true;
}

} // namespace console
