// Records and closes the message boxes that the program opens while a test
// runs. A box is modal: it is found from a timer that runs in its own loop.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QTimer>

namespace testing {

struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
};

class MessageBoxes : public QObject {
    Q_OBJECT
public:
    MessageBoxes();

    const QList<ShownBox> &shown() const { return m_shown; }
    int count() const { return static_cast<int>(m_shown.size()); }
    const ShownBox &last() const { return m_shown.last(); }
    void clear() { m_shown.clear(); }

private:
    void closeOpenBoxes();

    QTimer m_timer;
    QList<ShownBox> m_shown;
};

} // namespace testing
