// What the receive view offers beyond the window's template, in its own
// context menu and with shortcuts while it has the focus: find, the held bytes
// as hex, arrival times, the encoding, following the end as bytes arrive,
// zoom, saving what it holds and the capture. One object each; this one builds
// the menu from them and tells them what the receive log tells. The choices
// are remembered across runs.
#pragma once

#include "console/EncodingTool.h"
#include "console/FindTool.h"
#include "console/FollowEnd.h"
#include "console/HexTool.h"
#include "console/ReceiveLog.h"
#include "console/Remembered.h"
#include "console/SaveTool.h"
#include "console/TimesTool.h"
#include "console/ZoomTool.h"

#include <QObject>

#include <functional>

class QMenu;
class QWidget;

namespace textview {
class HexView;
class MultiLineEdit;
} // namespace textview

namespace console {

class CaptureControl;

class ReceiveTools : public QObject {
    Q_OBJECT
public:
    // remembersAs: the view's name among the remembered choices (the receive
    // window's are its own).
    ReceiveTools(textview::MultiLineEdit *view, ReceiveLog &log, CaptureControl &capture, QWidget *window,
                 std::function<void(const QString &message)> reportError,
                 const QString &remembersAs = Remembered::kReceiveView);
    ~ReceiveTools() override;

    FindTool &find() { return m_find; }
    HexTool &hex() { return m_hex; }
    TimesTool &times() { return m_times; }
    EncodingTool &encoding() { return m_encoding; }
    FollowEnd &follow() { return m_follow; }
    SaveTool &saving() { return m_save; }

    // Whether the view goes to the end at every arrival: as chosen, but not
    // while the find window is open or the user holds a selection.
    bool followsEnd() const { return m_follow.follows(); }
    // The end of the text brought into sight, as a command's handler does.
    void toEnd() { m_follow.toEnd(); }
    textview::HexView *hexView() const { return m_hex.hexView(); }
    // The held bytes changed: the tools that show them show them anew.
    void bytesChanged();

private:
    void addItems(QMenu *menu);

    textview::MultiLineEdit *m_view;
    CaptureControl &m_capture;
    HexTool m_hex;
    FollowEnd m_follow;
    FindTool m_find;
    TimesTool m_times;
    EncodingTool m_encoding;
    ZoomTool m_zoom;
    SaveTool m_save;
};

} // namespace console
