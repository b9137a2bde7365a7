// What the benchmarks against kelvaro-sim as a process of its own share: the
// simulator on COM1 of the run's own port folder, and waiting with the event
// loop running.
#pragma once

#include <QProcess>
#include <QStringList>

namespace bench {

// Runs the event loop for ms.
void runFor(int ms);

class SimProcess {
public:
    // kelvaro-sim --port 1 and the arguments; it is there once its link is.
    explicit SimProcess(const QStringList &arguments);
    ~SimProcess();
    // SIGUSR1: the link cut, or restored.
    void toggleCut();

private:
    QProcess m_process;
};

} // namespace bench
