// A window of the console's own remembered across runs: its place and size,
// and whether it was open when the console ended (it opens again at the next
// start) or closed by the user (it does not).
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace console {

class WindowPlace : public QObject {
    Q_OBJECT
public:
    // The window takes its remembered place now.
    WindowPlace(QWidget *window, QString name);
    ~WindowPlace() override;

    const QString &name() const { return m_name; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QString m_name;
};

} // namespace console
