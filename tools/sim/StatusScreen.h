// The simulator's own terminal: what it received and its state. On a terminal
// the picture is redrawn in place; otherwise one line is printed per command.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

namespace sim {

class Simulator;

class StatusScreen : public QObject {
    Q_OBJECT
public:
    explicit StatusScreen(const Simulator &simulator, QObject *parent = nullptr);

private:
    void onHandled(const QByteArray &command, const QByteArray &reply);
    void redraw();

    const Simulator &m_simulator;
    bool m_terminal;
    QStringList m_recent;
    QTimer m_refresh;
};

} // namespace sim
