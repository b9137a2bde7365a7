// Ends the run cleanly on SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C in the
// terminal that started the console, the end of a session): the handler only
// writes a byte to a pipe, and the event loop, reading it, ends the console,
// whose port control then closes the port as 关闭 does and drops its locks.
// SIGPIPE and SIGXFSZ are ignored: the failed write says why.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace app {

class SignalQuit : public QObject {
    Q_OBJECT
public:
    // onSignal runs in the event loop, never in the signal handler.
    explicit SignalQuit(std::function<void()> onSignal, QObject *parent = nullptr);
    ~SignalQuit() override;

private:
    std::function<void()> m_onSignal;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace app
