// What the console remembers between runs: each choice made in its menus (the
// receive view's and the send box's tools, the capture's times, the line's
// DTR, RTS and reopening), with its type and its default, which is the
// specified behaviour: a first run, or one after the settings were cleared,
// is the specified console. They live in the user's settings for Kelvaro, in
// the system's own place for them (a file on Unix, the registry on Windows).
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <optional>

namespace console {

// Where QSettings keeps them on Unix (the user's configuration folder).
QString rememberedFilePath();

class Remembered {
public:
    Remembered();

    // The choices of a view of the received text, by its name: the console's
    // receive view is kReceiveView, the receive window has its own.
    static inline const QString kReceiveView = QStringLiteral("receive");
    bool followEnd(const QString &view = kReceiveView) const;
    void setFollowEnd(bool on, const QString &view = kReceiveView);
    bool hexView(const QString &view = kReceiveView) const;
    void setHexView(bool on, const QString &view = kReceiveView);
    bool showTimes(const QString &view = kReceiveView) const;
    void setShowTimes(bool on, const QString &view = kReceiveView);
    int zoomSteps(const QString &view = kReceiveView) const;
    void setZoomSteps(int steps, const QString &view = kReceiveView);
    // Empty: the locale's.
    QByteArray encoding() const;
    void setEncoding(const QByteArray &name);

    bool hexSend() const;
    void setHexSend(bool on);
    bool enterSends() const;
    void setEnterSends(bool on);
    // Where the last file dialog's file was.
    QString lastFolder() const;
    void setLastFolder(const QString &folder);
    // The plot's series drawn against its right value axis, by name.
    QStringList plotRightAxis() const;
    void setPlotRightAxis(const QStringList &series);
    // What 发送 appends, kept by name (CR, LF, CRLF) so that the file is readable.
    QByteArray lineEnd() const;
    void setLineEnd(const QByteArray &end);

    bool captureWithTimes() const;
    void setCaptureWithTimes(bool on);

    // Empty until the user set the line: it stays as the system opens it.
    std::optional<bool> dtr() const;
    void setDtr(bool on);
    std::optional<bool> rts() const;
    void setRts(bool on);
    bool reopenOnReplug() const;
    void setReopenOnReplug(bool on);
    // The line's framing beyond the selectors, for the next opening: 'n'
    // (none, as specified), 'o' or 'e'; and CMSComm's handshaking (comNone...).
    char parity() const;
    void setParity(char parity);
    short handshaking() const;
    void setHandshaking(short handshaking);

    // A window of the console's own (a panel), by name: open at the end of
    // the last run, and its place and size (empty: never placed).
    bool windowOpen(const QString &name) const;
    void setWindowOpen(const QString &name, bool open);
    QByteArray windowGeometry(const QString &name) const;
    void setWindowGeometry(const QString &name, const QByteArray &geometry);
    // Set, and written out at once, while the windows of the last run open
    // again; a start that never cleared it did not finish (it crashed in
    // them), and the next opens none.
    bool windowsReopening() const;
    void setWindowsReopening(bool reopening);

    // The drive panel's choices; a value out of range is taken as the default.
    struct Drive {
        int periodMs = 100;
        int timeMs = 250;
        int leftSpeed = 250; // the speed boxes' initial values
        int rightSpeed = 250;
        bool together = true;
    };
    Drive drive() const;
    void setDrive(const Drive &drive);

    // Everything back to its default (the tests' fresh start).
    void clear();

private:
    QSettings m_store;
};

// The remembered choices: a handle on the one store (Qt shares the file among
// handles), cheap to make where a choice is read or set.
inline Remembered remembered()
{
    return {};
}

} // namespace console
