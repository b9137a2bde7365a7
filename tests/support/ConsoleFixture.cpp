#include "tests/support/ConsoleFixture.h"

#include "app/WindowMenu.h"
#include "resources/resource.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

namespace testing {

ConsoleFixture::ConsoleFixture(const base::TextCodec &codec)
    : m_dlg(std::make_unique<CTAMRIVODlg>(codec))
{
    app::decorate(*m_dlg);
    m_dlg->show();
    m_dlg->activateWindow();
    if (!QTest::qWaitForWindowExposed(m_dlg.get()))
        qWarning("the console window was not exposed");
}

ConsoleFixture::~ConsoleFixture() = default;

QPushButton *ConsoleFixture::button(int id) const
{
    return qobject_cast<QPushButton *>(m_dlg->GetDlgItem(id));
}

QLineEdit *ConsoleFixture::lineEdit(int id) const
{
    return qobject_cast<QLineEdit *>(m_dlg->GetDlgItem(id));
}

QComboBox *ConsoleFixture::selector(int id) const
{
    return qobject_cast<QComboBox *>(m_dlg->GetDlgItem(id));
}

textview::MultiLineEdit *ConsoleFixture::sendBox() const
{
    return qobject_cast<textview::MultiLineEdit *>(m_dlg->GetDlgItem(IDC_SENDTEXT));
}

textview::MultiLineEdit *ConsoleFixture::receiveView() const
{
    return qobject_cast<textview::MultiLineEdit *>(m_dlg->GetDlgItem(IDC_RECEIVE));
}

QByteArray ConsoleFixture::received() const
{
    return receiveView()->bytes();
}

bool ConsoleFixture::shownOpen() const
{
    const bool openEnabled = button(IDC_OPEN)->isEnabled();
    const bool closeEnabled = button(IDC_CLOSE)->isEnabled();
    if (openEnabled == closeEnabled)
        qWarning("the buttons show no port state: 打开 %s, 关闭 %s", openEnabled ? "on" : "off", closeEnabled ? "on" : "off");
    return closeEnabled && !openEnabled;
}

void ConsoleFixture::click(int id)
{
    QPushButton *target = button(id);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
}

void ConsoleFixture::type(QWidget *box, const QString &text)
{
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    enterText(box, text);
}

void ConsoleFixture::paste(QWidget *box, const QString &text)
{
    QApplication::clipboard()->setText(text);
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

void ConsoleFixture::enterText(QWidget *box, const QString &text)
{
    // Keys for what a keyboard has; the rest comes, as in life, from an input method.
    QString keys;
    const auto flushKeys = [&] {
        if (!keys.isEmpty())
            QTest::keyClicks(box, keys);
        keys.clear();
    };
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            keys += c;
            continue;
        }
        flushKeys();
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(box->focusProxy() ? box->focusProxy() : box, &commit);
    }
    flushKeys();
}

void ConsoleFixture::typeIntoSelector(int id, const QString &text)
{
    QComboBox *box = selector(id);
    box->setFocus(Qt::MouseFocusReason);
    box->lineEdit()->selectAll();
    enterText(box->lineEdit(), text);
}

void ConsoleFixture::choose(int id, int index)
{
    QComboBox *box = selector(id);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void ConsoleFixture::openPort(int number)
{
    choose(IDC_PORT, number - 1);
    click(IDC_OPEN);
}

void ConsoleFixture::settle(int ms)
{
    QTest::qWait(ms);
}

} // namespace testing
