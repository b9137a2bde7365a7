// A window of the console's own remembered across runs: its place and size,
// and whether it was open when the console ended (it opens again at the next
// start) or closed by the user (it does not). A window never placed opens
// beside the console where there is room; every window opens within the
// screen's work area, a remembered place that is now off it (a smaller
// screen, one unplugged) brought back onto it.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>

class QWidget;

namespace console {

// Where a window of size opens beside owner, both frames included, within
// area: right of it, else left of it, else over it as far right as the area
// allows; never larger than the area.
QRect placeBeside(const QRect &owner, const QSize &size, const QRect &area);
// A frame moved, and made smaller where it must, to lie within area.
QRect keptWithin(const QRect &frame, const QRect &area);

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
    void placeOnScreen();

    QWidget *m_window;
    QString m_name;
    bool m_remembered = false; // it had a place of its own
    bool m_placed = false; // since it was made
};

} // namespace console
