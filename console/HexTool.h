// "十六进制显示": the held bytes as hex in the receive view's place, with the
// same menu and keys; the line at the top stays at the top across the switch.
#pragma once

#include "console/ReceiveLog.h"

#include <QObject>

#include <functional>

class QAction;
class QMenu;

namespace textview {
class HexView;
class MultiLineEdit;
} // namespace textview

namespace console {

class HexTool : public QObject {
    Q_OBJECT
public:
    // follows: whether the view follows the end as bytes arrive.
    HexTool(textview::MultiLineEdit *view, ReceiveLog &log, std::function<bool()> follows, QString remembersAs);

    void addItems(QMenu *menu);
    void show(bool on);
    bool isShown() const;
    textview::HexView *hexView() const { return m_hexView; }
    // The held bytes changed: shown anew, the end followed.
    void bytesChanged();

private:
    textview::MultiLineEdit *m_view;
    ReceiveLog &m_log;
    std::function<bool()> m_follows;
    QString m_remembersAs;
    textview::HexView *m_hexView;
    QAction *m_action;
};

} // namespace console
