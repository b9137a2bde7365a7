/*
 * Shows on standard output what the simulator receives and how it stands, in one of two ways
 * chosen once in the constructor. On a terminal, a timer and each handled command both lead to
 * redraw(), which paints the whole picture anew from the simulator's current state and a short
 * list of recent commands. Otherwise each exchange is printed as it happens and no list is kept.
 * The simulator is held by reference and must outlive the screen.
 */
#include "tools/sim/StatusScreen.h"

#include "tools/sim/Simulator.h"

#include <QElapsedTimer>

#include <cstdio>
#include <unistd.h>

namespace sim {
namespace {

constexpr int kRecentCommands = 12;
constexpr int kRefreshMs = 250;

// Bytes as a terminal can show them: printable ASCII as it is, the rest escaped.
QString shown(const QByteArray &bytes, qsizetype limit = 100)
{
    // The limit counts input bytes, not characters shown: 100 bytes may grow to 400 characters
    // when all are escaped, as in \x07.
    QString text;
    for (const char c : bytes.left(limit)) {
        // Where char is signed, a byte such as 0xE8 would be negative and print as a long run of
        // hex digits; unsigned it gives \xe8.
        const auto b = static_cast<unsigned char>(c);
        if (b == '\r')
            text += QStringLiteral("\\r");
        else if (b == '\n')
            text += QStringLiteral("\\n");
        else if (b >= 0x20 && b < 0x7F)
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
    }
    if (bytes.size() > limit)
        text += QStringLiteral("... (%1 bytes)").arg(bytes.size());
    return text;
}

} // namespace

StatusScreen::StatusScreen(const Simulator &simulator, QObject *parent)
    : QObject(parent)
    , m_simulator(simulator)
    , m_terminal(::isatty(STDOUT_FILENO))
{
    connect(&simulator, &Simulator::handled, this, &StatusScreen::onHandled);
    if (m_terminal) {
        // Redrawing on commands alone would miss what changes without one, such as the console
        // setting another baud rate.
        connect(&m_refresh, &QTimer::timeout, this, &StatusScreen::redraw);
        m_refresh.start(kRefreshMs);
        redraw();
    } else {
        std::printf("kelvaro-sim: COM%d is %s\n", simulator.portNumber(), qPrintable(simulator.devicePath()));
        std::fflush(stdout);
    }
}

void StatusScreen::onHandled(const QByteArray &command, const QByteArray &reply)
{
    // Both texts go into one arg() call: chained, a command containing %2 would have the reply put
    // inside it.
    const QString line = QStringLiteral("<- %1\n     -> %2").arg(shown(command), shown(reply));
    if (!m_terminal) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
        return;
    }
    m_recent.append(line);
    while (m_recent.size() > kRecentCommands)
        m_recent.removeFirst();
    redraw();
}

void StatusScreen::redraw()
{
    const ModuleSettings &module = m_simulator.module().settings();
    const CarModel::State &car = m_simulator.car().state();
    QString screen = QStringLiteral("\x1b[H\x1b[2J");
    screen += QStringLiteral("kelvaro-sim  COM%1 = %2 (link %3)   Ctrl+C ends it\n\n")
                  .arg(m_simulator.portNumber())
                  .arg(m_simulator.devicePath(), m_simulator.linkPath());
    const int line = m_simulator.lineBaudRate();
    // Zero means the rate is unknown and gets no warning; 9600 against a module at 115200 does.
    screen +=
        QStringLiteral("line, as the console set it: %1 baud%2\n")
            .arg(line)
            .arg(line != 0 && line != module.baudRate ? QStringLiteral("   (not the module's: it answers garbage)")
                                                      : QString());
    screen += QStringLiteral("module: UART %1, %2 baud, flow control %3; channel %4; PAN ID %5\n")
                  .arg(module.uartChannel)
                  .arg(module.baudRate)
                  .arg(module.flowControl)
                  .arg(module.channel)
                  .arg(QString::fromLatin1(module.panId));
    screen += QStringLiteral("car:    %1; wheels %2 / %3\n\nlast commands:\n")
                  .arg(car.motion)
                  .arg(car.leftSpeed)
                  .arg(car.rightSpeed);
    for (const QString &entry : m_recent)
        screen += QStringLiteral("  %1\n").arg(entry);
    std::fputs(screen.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace sim
