// What the send box offers beyond the window's template, in its own context
// menu and keys: the last 100 texts written (by 发送 and by the command
// buttons), stepped through with Ctrl+Up and Ctrl+Down and kept across runs;
// a line end that 发送 appends (行尾: none, as specified, CR, LF or CR LF); and
// sending the bytes that the box spells in hex (按十六进制发送); Enter that
// sends (回车发送: off, as specified, Enter ends the console); and a key that
// sends whatever the choice (Alt+S, 发送(&S) as Chinese chat programs name it:
// the template's 发送 carries no mnemonic, Ctrl+S saves the receive view and
// the F-keys are the user's commands). The command buttons keep their own bytes.
#pragma once

#include "console/SendHistory.h"

#include <QObject>
#include <QStringList>

class QAction;
class QActionGroup;
class QMenu;

namespace textview {
class MultiLineEdit;
}

namespace console {

class SendTools : public QObject {
    Q_OBJECT
public:
    explicit SendTools(textview::MultiLineEdit *box);

    // What 发送 writes for the box's bytes (and its text, as shown): the bytes
    // its hex spells, or the bytes, then the line end. Throws InputError when
    // the hex is not hex.
    QByteArray bytesToSend(const QByteArray &boxBytes, const QString &boxText) const;
    // A text was written: it becomes the newest of the history.
    void written(const QString &text);

    const QStringList &history() const { return m_history.texts(); }
    static constexpr int kHistoryLength = SendHistory::kLength;
    // Where the history is kept: the user's data folder.
    static QString historyFile();

    void setLineEnd(const QByteArray &end);
    void setHexSend(bool on);
    void setEnterSends(bool on);
    bool enterSends() const;

    static constexpr QKeyCombination kSendKey{Qt::ALT, Qt::Key_S};

signals:
    // The user asked to send the box: 发送 is to be pressed.
    void sendRequested();
    // The history's file could not be read and was set aside (said once).
    void historySetAside(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addItems(QMenu *menu);
    void step(int by);
    void tellSetAside();
    void showMark();

    textview::MultiLineEdit *m_box;
    SendHistory m_history;
    qsizetype m_browsing = -1; // the history's entry shown, -1 while none is
    QString m_draft; // what the box held before the first step
    QMenu *m_lineEnds;
    QActionGroup *m_lineEndGroup;
    QAction *m_hexSend;
    QAction *m_enterSends;
    QAction *m_send;
};

// The bytes that hex text spells: pairs of hex digits, with spaces, commas and
// "0x" between them ("41 54 0D 0A", "41540D0A", "0x41,0x54"). Throws
// InputError naming the position of a character that is not a hex digit, or
// saying that the count of digits is odd.
QByteArray bytesFromHex(const QString &text);

} // namespace console
