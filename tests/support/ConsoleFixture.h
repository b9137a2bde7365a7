// The real console window, shown offscreen, with the helpers that tests use to
// work it the way a user does.
#pragma once

#include "base/TextCodec.h"
#include "console/CTAMRIVODlg.h"
#include "tests/support/DialogFields.h"
#include "textview/MultiLineEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace testing {

class ConsoleFixture {
public:
    // The console as the program shows it, its fields in codec's encoding.
    explicit ConsoleFixture(const base::TextCodec &codec = base::TextCodec::forLocale());
    ~ConsoleFixture();

    CTAMRIVODlg &dlg() { return *m_dlg; }
    QPushButton *button(int id) const;
    QLineEdit *lineEdit(int id) const;
    QComboBox *selector(int id) const;
    textview::MultiLineEdit *sendBox() const;
    textview::MultiLineEdit *receiveView() const;
    // What the receive view shows, as the bytes a user copies from it: the
    // bytes received where they form text of the encoding.
    QByteArray received() const;
    // The receive field's bytes, exactly as the console holds them: for what
    // the screen shows only as text (bytes that form no character, the count
    // of bytes, the receive limit).
    const QByteArray &heldBytes() const { return testing::fields(*m_dlg).m_strReceive.bytes(); }
    // Whether the window shows the port open: 打开 greyed and 关闭 enabled.
    bool shownOpen() const;

    // A left click at the button's centre, as a user gives it.
    void click(int id);
    // Replaces a box's text as if the user had selected all and typed.
    void type(QWidget *box, const QString &text);
    // Puts text into a box the way a user pastes it: select all, then paste.
    void paste(QWidget *box, const QString &text);
    // Types text at the caret of the focused box.
    static void enterText(QWidget *box, const QString &text);
    // Types into a selector's edit field.
    void typeIntoSelector(int id, const QString &text);
    // Chooses the item as a user does in the opened list.
    void choose(int id, int index);
    // Chooses COMn and opens it.
    void openPort(int number);

    // The window menu as a right click on the window's background opens it:
    // its items as shown (separators have no text); and the first item whose
    // text starts so, chosen as a user clicks it.
    struct MenuItem {
        QString text;
        bool enabled = false;
        bool checked = false;
    };
    QList<MenuItem> windowMenu();
    void chooseFromWindowMenu(const QString &textStart);

    // Lets queued events and the view's next frame run.
    static void settle(int ms = 40);

private:
    std::unique_ptr<CTAMRIVODlg> m_dlg;
};

// The texts of the receive view's context menu as a user opens it (the Menu
// key): a separator as "-", a shortcut after a tab, a check as [x] or [ ].
QStringList menuTexts(ConsoleFixture &console);

// The first item of the window menu whose text starts so (an empty one, with a
// warning, where none does).
ConsoleFixture::MenuItem windowMenuItem(ConsoleFixture &console, const QString &textStart);

// The window menu's items after its About item, as the console gives them
// (a separator as an empty text), on every platform's window menu.
QStringList windowMenuAfterAbout();

} // namespace testing
