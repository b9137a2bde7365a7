// Zoom of the receive view: Ctrl+wheel, Ctrl++/-/0 and the menu's items,
// remembered across runs; the hex view in its place takes the same font.
#pragma once

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace textview {
class MultiLineEdit;
}

namespace console {

class ZoomTool : public QObject {
    Q_OBJECT
public:
    ZoomTool(textview::MultiLineEdit *view, QWidget *hexView, const QString &remembersAs);

    void addItems(QMenu *menu);
    void zoomTo(int steps);

private:
    textview::MultiLineEdit *m_view;
    QWidget *m_hexView;
    QAction *m_in;
    QAction *m_out;
    QAction *m_reset;
};

} // namespace console
