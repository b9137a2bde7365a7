// While the port is open, the port's selectors may show other settings than
// the open port's (a held arrow walks 串口号 on; 波特率 changed to try the next
// rate): 打开 reads them at the next opening, and until then they take no
// effect. Each selector that shows another value than the open port's gets a
// mark beside it, and it and its mark say what the open port uses. The
// selectors themselves stay free and hold what the user chose.
#pragma once

#include "resources/SelectorTables.h"
#include "serial/PortOpening.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;

namespace console {

class PortSession;

class PendingSettings : public QObject {
    Q_OBJECT
public:
    struct Watched {
        QComboBox *selector;
        const resources::SelectorTable *table;
        int serial::PortChoice::*value;
    };
    // describeOpen: one line on the open port's device, for the port
    // selector's tool tip while it is open.
    PendingSettings(PortSession &session, const std::vector<Watched> &selectors, std::function<QString()> describeOpen);

    // Whether the selector shows a value that waits for the next opening.
    bool pending(const QComboBox *selector) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Shown {
        Watched watched;
        QLabel *mark;
        QString toolTip; // the selector's own, shown while nothing waits
    };
    void update();
    void place(const Shown &shown) const;

    PortSession &m_session;
    std::function<QString()> m_describeOpen;
    std::vector<Shown> m_shown;
    QString m_openDevice; // described once, as the port opened
};

} // namespace console
