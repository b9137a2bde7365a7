// "编码": the device's encoding, of those this system converts, the locale's
// first. What is held is shown anew in it and what is sent is written in it;
// remembered across runs, and named in the menu's title when not the locale's.
#pragma once

#include "console/ReceiveLog.h"

#include <QObject>

class QMenu;

namespace textview {
class MultiLineEdit;
}

namespace console {

class EncodingTool : public QObject {
    Q_OBJECT
public:
    EncodingTool(textview::MultiLineEdit *view, ReceiveLog &log);

    void addItems(QMenu *menu);
    static QList<QByteArray> offeredEncodings();
    static QString labelOf(const QByteArray &encoding);
    void choose(const QByteArray &name);
    // The encoding remembered from the last run, once the window has its fields.
    void applySaved();

private:
    void showChosen(const QByteArray &name);
    textview::MultiLineEdit *m_view;
    ReceiveLog &m_log;
    QMenu *m_menu;
};

} // namespace console
