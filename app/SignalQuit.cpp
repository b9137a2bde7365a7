#include "app/SignalQuit.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace app {

#ifdef Q_OS_UNIX

namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int)
{
    const char byte = 1;
    (void)!::write(g_pipe[1], &byte, 1); // all a handler may do
}

} // namespace

SignalQuit::SignalQuit(std::function<void()> onSignal, QObject *parent)
    : QObject(parent)
    , m_onSignal(std::move(onSignal))
{
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) { }
        m_onSignal();
    });
    struct sigaction action { };
    action.sa_handler = app::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        sigaction(signal, &action, nullptr);
    // A write to a pipe whose reader went, or past the file size the process
    // may write, fails with its reason (said to the user) instead of ending the console.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

SignalQuit::~SignalQuit()
{
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
}

#else

// A Windows program ends through its window.
SignalQuit::SignalQuit(std::function<void()> onSignal, QObject *parent)
    : QObject(parent)
    , m_onSignal(std::move(onSignal))
{
}

SignalQuit::~SignalQuit() = default;

#endif

} // namespace app
