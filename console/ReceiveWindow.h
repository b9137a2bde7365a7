// "接收窗口": what the console's receive view shows, in a window as large as
// the user makes it, live, with every tool of the view's menu (find, hex,
// times, encoding, follow the end, zoom, save, capture). Its view follows the
// console's: it lays out and paints the same text and copies none of it, so
// a gigabyte held costs it no more than the view. It only reads: typing goes
// to the console's view. Its tools' choices are remembered apart from the
// console's; closing it changes nothing in the console.
#pragma once

#include <QWidget>

namespace textview {
class MultiLineEdit;
}

namespace console {

class CaptureControl;
class ReceiveLog;
class ReceiveTools;

class ReceiveWindow : public QWidget {
    Q_OBJECT
public:
    ReceiveWindow(const textview::MultiLineEdit &consoleView, ReceiveLog &log, CaptureControl &capture,
                  std::function<void(const QString &message)> reportError, QWidget *parent);
    ~ReceiveWindow() override;

    static QString windowName();
    textview::MultiLineEdit *view() const { return m_view; }
    ReceiveTools &tools() const { return *m_tools; }

private:
    textview::MultiLineEdit *m_view = nullptr;
    ReceiveTools *m_tools = nullptr;
};

} // namespace console
