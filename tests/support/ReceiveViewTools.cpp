/*
 * Drives the receive view through its actions, keys and buttons, so that tests pass through the
 * same handlers as a user. findInWindow() opens the find window from whichever view is showing,
 * sets its choices and starts the search; Received prepares a console whose receive field already
 * holds given bytes.
 */
#include "tests/support/ReceiveViewTools.h"

#include "console/ReceiveTools.h"
#include "textview/HexView.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace testing {

QAction *menuAction(ConsoleFixture &console, const QString &textStart)
{
    // Gives the first match in the order of the view's actions, and null when none begins so.
    for (QAction *action : console.receiveView()->actions())
        if (action->text().startsWith(textStart))
            return action;
    return nullptr;
}

console::FindWindow *findWindow(ConsoleFixture &console)
{
    return console.dlg().receiveTools().find().findWindow();
}

void findInWindow(ConsoleFixture &console, const QString &text, bool up, bool matchCase)
{
    QWidget *view = console.receiveView();
    // The hex view takes the keys while it is showing, so Ctrl+F must go to it then.
    if (!console.dlg().receiveTools().hexView()->isHidden())
        view = console.dlg().receiveTools().hexView();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    console::FindWindow *window = findWindow(console);
    if (!window || !window->isVisible()) {
        qWarning("Ctrl+F opened no find window");
        return;
    }
    window->needleBox()->setText(text);
    window->findChild<QCheckBox *>()->setChecked(matchCase);
    // Exactly the button of the wanted direction matches; the other is given false.
    for (QRadioButton *direction : window->findChildren<QRadioButton *>())
        direction->setChecked(direction->text().startsWith(up ? QStringLiteral("向上") : QStringLiteral("向下")));
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->text().startsWith(QStringLiteral("查找下一个")))
            QTest::mouseClick(button, Qt::LeftButton);
    }
}

// The link is made after the console is constructed but before openPort() chooses COM1. The
// constructor returns once the held bytes equal those written, or warns after the deadline.
Received::Received(const QByteArray &bytes)
{
    line.publishAs(1);
    console.openPort(1);
    line.write(bytes);
    // A bound for a fault only: tens of megabytes take a while under the
    // sanitizers or beside a busy machine, and the wait ends once they are in.
    if (!QTest::qWaitFor([&] { return console.heldBytes() == bytes; }, 120000))
        qWarning("the console did not take in all the bytes written");
}

} // namespace testing
