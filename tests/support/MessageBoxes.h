// Records and closes the message boxes that the program opens while a test
// runs: each as it is shown, closed from its own modal loop.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<ShownBox> m_shown;
};

} // namespace testing
