/*
 * Holds the options of the send box and turns its content into the bytes to write. Each option
 * lives in a checkable action, loaded from the remembered settings at construction and stored
 * again when it changes, so the menu, the mark in the box and bytesToSend read one state. Nothing
 * is sent here: sendRequested asks for it, bytesToSend supplies the bytes, and written takes the
 * text into the history that Ctrl+Up and Ctrl+Down browse.
 */
#include "console/SendTools.h"

#include "commands/HexText.h"
#include "console/InputError.h"
#include "console/Remembered.h"
#include "textview/MultiLineEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QStandardPaths>

namespace console {

QByteArray bytesFromHex(const QString &text)
{
    commands::HexProblem problem;
    if (std::optional<QByteArray> bytes = commands::bytesOfHex(text, &problem))
        return *bytes;
    // The position counts from 0 and is shown from 1, so 4 is reported as character 5. A negative
    // position means that no single character was at fault and the number of digits was odd.
    if (problem.position >= 0)
        throw InputError(SendTools::tr("按十六进制发送：发送窗口中第 %1 个字符“%2”不是十六进制数字，没有发送。")
                             .arg(problem.position + 1)
                             .arg(problem.character));
    throw InputError(
        SendTools::tr("按十六进制发送：发送窗口中有 %1 个十六进制数字，是奇数个，最后一个字节不完整，没有发送。")
            .arg(problem.digits));
}

SendTools::SendTools(textview::MultiLineEdit *box)
    : QObject(box)
    , m_box(box)
    , m_history(historyFile())
    , m_lineEnds(new QMenu(tr("行尾(&E)"), box))
    , m_lineEndGroup(new QActionGroup(this))
    , m_hexSend(new QAction(tr("按十六进制发送(&H)"), this))
    , m_enterSends(new QAction(tr("回车发送(&N)"), this))
    , m_send(new QAction(tr("发送(&S)"), this))
{
    // Kept by name, readable in the settings file.
    const QByteArray saved = remembered().lineEnd();
    const std::pair<QString, QByteArray> ends[] = {{tr("无"), QByteArray()},
                                                   {QStringLiteral("CR"), "\r"},
                                                   {QStringLiteral("LF"), "\n"},
                                                   {QStringLiteral("CR LF"), "\r\n"}};
    for (const auto &[text, end] : ends) {
        QAction *choice = m_lineEnds->addAction(text);
        choice->setCheckable(true);
        choice->setData(end);
        // A saved end that matches none of the four leaves no item checked, and bytesToSend then
        // appends nothing.
        choice->setChecked(end == saved);
        m_lineEndGroup->addAction(choice);
        // triggered does not fire on setChecked, so setLineEnd can update the items without being
        // called again.
        connect(choice, &QAction::triggered, this, [this, end = end] { setLineEnd(end); });
    }
    m_hexSend->setCheckable(true);
    // Checked before toggled is connected, so that loading the choice does not write it back or
    // draw the mark early.
    m_hexSend->setChecked(remembered().hexSend());
    connect(m_hexSend, &QAction::toggled, this, [this](bool on) {
        remembered().setHexSend(on);
        showMark();
    });
    m_enterSends->setCheckable(true);
    m_enterSends->setChecked(remembered().enterSends());
    connect(m_enterSends, &QAction::toggled, this, [](bool on) { remembered().setEnterSends(on); });
    // The key works wherever the focus is in the console; the item shows it.
    m_send->setShortcut(QKeySequence(kSendKey));
    m_send->setShortcutContext(Qt::WindowShortcut);
    // The window is looked up once, here, so the box must already be in its final window for the
    // shortcut to work throughout it.
    box->window()->addAction(m_send);
    connect(m_send, &QAction::triggered, this, &SendTools::sendRequested);
    connect(m_box, &textview::MultiLineEdit::contextMenuAboutToShow, this, &SendTools::addItems);
    m_box->installEventFilter(this);
    // Told once the console listens.
    QMetaObject::invokeMethod(this, &SendTools::tellSetAside, Qt::QueuedConnection);
    showMark();
}

// What changes the bytes 发送 writes shows where the user looks as they send:
// in the box, at its right end. With neither chosen (as specified) nothing shows.
void SendTools::showMark()
{
    // Hex comes before a line end, as in bytesToSend, where hex appends none.
    const QAction *end = m_lineEndGroup->checkedAction();
    m_box->setMark(m_hexSend->isChecked()                            ? QStringLiteral("HEX")
                       : end && !end->data().toByteArray().isEmpty() ? end->text()
                                                                     : QString());
}

void SendTools::tellSetAside()
{
    if (const QString notice = m_history.takeNotice(); !notice.isEmpty())
        emit historySetAside(notice);
}

void SendTools::addItems(QMenu *menu)
{
    menu->addSeparator();
    menu->addAction(m_send);
    menu->addMenu(m_lineEnds);
    menu->addAction(m_hexSend);
    menu->addAction(m_enterSends);
}

void SendTools::setLineEnd(const QByteArray &end)
{
    remembered().setLineEnd(end);
    for (QAction *choice : m_lineEndGroup->actions())
        choice->setChecked(choice->data().toByteArray() == end);
    showMark();
}

void SendTools::setHexSend(bool on)
{
    // Storing the choice and updating the mark are left to the toggled handler; setting the state
    // it already has emits nothing.
    m_hexSend->setChecked(on);
}

void SendTools::setEnterSends(bool on)
{
    m_enterSends->setChecked(on);
}

bool SendTools::enterSends() const
{
    return m_enterSends->isChecked();
}

QByteArray SendTools::bytesToSend(const QByteArray &boxBytes, const QString &boxText) const
{
    // Hex spells every byte, line ends included: nothing is added to it.
    if (m_hexSend->isChecked())
        return bytesFromHex(boxText);
    QByteArray bytes = boxBytes;
    // With CR LF chosen, a box holding the two bytes 41 54 gives 41 54 0D 0A.
    if (const QAction *end = m_lineEndGroup->checkedAction())
        bytes += end->data().toByteArray();
    return bytes;
}

void SendTools::written(const QString &text)
{
    // Ends any browsing, so the next Ctrl+Up starts again from the newest text and takes a new
    // draft.
    m_browsing = -1;
    m_history.add(text);
    // Adding reads the history file again and may set it aside, so the notice is looked for here
    // as well as at the start.
    tellSetAside();
}

bool SendTools::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            step(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        // Only a plain Enter: Ctrl+Enter still starts a new line, and Esc
        // still ends the console.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, which is masked out so that it counts as
        // plain. With the option off the key goes on to the box.
        if (enter && m_enterSends->isChecked() && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            emit sendRequested();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Up goes to older texts, Down to newer ones and past the newest back to what the box held.
void SendTools::step(int by)
{
    if (history().isEmpty())
        return;
    // A negative m_browsing means that the box holds the user's own text. Down then has nothing
    // newer to show, and the first Up saves that text as the draft.
    if (m_browsing < 0) {
        if (by > 0)
            return;
        m_draft = m_box->text();
        m_browsing = history().size();
    }
    // Equal to the size means the draft, one past the newest text. With three texts, Up goes from
    // 3 to 2 and then 1, and stops at 0; Down from 2 reaches 3, which restores the draft and ends
    // browsing. Changes made to a history text while browsing are lost at the next step, since
    // only the draft is kept.
    m_browsing = std::clamp<qsizetype>(m_browsing + by, 0, history().size());
    const QString shown = m_browsing == history().size() ? m_draft : history()[m_browsing];
    if (m_browsing == history().size())
        m_browsing = -1;
    m_box->selectAll();
    m_box->insertText(shown);
}

QString SendTools::historyFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("send-history.json"));
}

} // namespace console
