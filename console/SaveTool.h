// "保存接收内容" (Ctrl+S): what the receive view holds into a file, as the bytes
// were received, or as shown (the hex text, or the text with its times), in
// slices with a progress window that can cancel.
#pragma once

#include "console/ReceiveLog.h"

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace console {

class SaveTool : public QObject {
    Q_OBJECT
public:
    // What the view shows, as it could be saved.
    enum class Shown {
        Text,
        TextWithTimes,
        Hex
    };
    // The file to save to, suggested given, and which of kinds to write (the
    // first: the bytes as received); empty: the user chose none.
    using Chooser = std::function<QString(const QString &suggested, const QStringList &kinds, int *kind)>;

    // shown: what the view shows now; textWithTimes: the text with its times, encoded.
    SaveTool(QWidget *view, ReceiveLog &log, QWidget *window, std::function<Shown()> shown,
             std::function<QByteArray()> textWithTimes, std::function<void(const QString &)> reportError);

    void addItems(QMenu *menu);
    void save();
    void setChooser(Chooser choose) { m_choose = std::move(choose); }

private:
    ReceiveLog &m_log;
    QWidget *m_window;
    std::function<Shown()> m_shown;
    std::function<QByteArray()> m_textWithTimes;
    std::function<void(const QString &)> m_reportError;
    Chooser m_choose;
    QAction *m_action;
};

} // namespace console
