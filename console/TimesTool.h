// "显示时间": each line's arrival time in a gutter of the receive view (the text
// itself stays as received), and a copy of the selection with those times.
#pragma once

#include "console/ArrivalTimes.h"
#include "console/ReceiveLog.h"

#include <QObject>

class QAction;
class QMenu;

namespace textview {
class MultiLineEdit;
}

namespace console {

class TimesTool : public QObject {
    Q_OBJECT
public:
    TimesTool(textview::MultiLineEdit *view, ReceiveLog &log, const QString &remembersAs);

    void addItems(QMenu *menu, bool viewShown);
    bool isOn() const;
    void show(bool on);
    const ArrivalTimes &times() const { return m_times; }
    // The text from..to with each line's time in front ("HH:MM:SS.mmm ").
    QString textWithTimes(qsizetype from, qsizetype to) const;
    // The view's text grew: its new lines take their times.
    void arrived();

private:
    void updateGutter();

    textview::MultiLineEdit *m_view;
    QAction *m_show;
    QAction *m_copy;
    ArrivalTimes m_times;
};

} // namespace console
