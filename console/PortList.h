// The port selector's list says what stands behind each number: beside COMn
// (the entry's own text, which 打开 reads), the device's short name, maker,
// product, serial number and USB ids, or a link's target; an entry behind
// which nothing stands is greyed (and can still be chosen). The tool tips
// give the whole line. Looked up as the list opens, so that it says what
// stands there at that moment.
#pragma once

#include <QObject>

class CMSComm;
class QComboBox;

namespace resources {
class SelectorBox;
}

namespace console {

class PortList : public QObject {
    Q_OBJECT
public:
    // Where an entry keeps what it shows beside its number.
    static constexpr int kDetailRole = Qt::UserRole + 1;

    PortList(resources::SelectorBox &selector, CMSComm &comm);

    // The entries as the machine stands now.
    void refresh();

private:
    QComboBox &m_selector;
    CMSComm &m_comm;
};

} // namespace console
