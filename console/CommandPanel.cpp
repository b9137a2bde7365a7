/*
 * Edits the command list through a form that shows one command at a time, and starts and stops
 * what the runner does. Typing restarts a short timer, and when it ends the form is read back and
 * stored through CommandList::set; actions that depend on the list store the form first. The
 * list's changed signal refills the window from the list, while m_showing keeps that refilling
 * from being taken for typing. m_shown is the command the form holds, which for a moment differs
 * from the selected row when the selection moves. The runner's changed signal drives the status,
 * the answer and the progress bar.
 */
#include "console/CommandPanel.h"

#include "console/CommandFile.h"
#include "console/CommandKeys.h"
#include "console/FileChoice.h"
#include "console/WindowPlace.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>

// Lets a ChecksumSpec travel in a QVariant, which is how setStepRow hangs it on a row's checksum
// box and stepOfRow gets it back.
Q_DECLARE_METATYPE(commands::ChecksumSpec)

namespace console {
namespace {

using commands::ChecksumForm;
using commands::ChecksumKind;

const QString kWindowName = QStringLiteral("commandPanel");

// The order must match the header labels set in the constructor; ColumnCount is the table's width.
enum Column {
    Action,
    Content,
    LineEnd,
    Checksum,
    ChecksumOrder,
    Milliseconds,
    ColumnCount
};

constexpr int kCustomChecksum = 100; // a parameterised CRC of an imported file, kept as it is

// The meaning of an entry is in its data, which is what is read back; the text is translated and
// serves for display only.
QComboBox *comboOf(const QList<std::pair<QString, QVariant>> &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    for (const auto &[text, value] : items)
        box->addItem(text, value);
    return box;
}

// findData gives -1 for a value the box does not have, and the first entry is chosen then.
void selectData(QComboBox *box, const QVariant &value)
{
    box->setCurrentIndex(std::max(0, box->findData(value)));
}

} // namespace

// The widgets are children of the panel and go with it. The signals are connected after the fields
// have their ranges and first values, and the closing showList and runnerMoved bring the window to
// the state of the list and the runner.
CommandPanel::CommandPanel(CommandList &list, CommandRunner &runner, std::function<void(qsizetype)> run,
                           std::function<void(const QString &, const CommandRunner::FileSend &)> sendFile,
                           QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_list(list)
    , m_runner(runner)
    , m_run(std::move(run))
    , m_commands(new QListWidget(this))
    , m_name(new QLineEdit(this))
    , m_key(new QKeySequenceEdit(this))
    , m_repeat(new QSpinBox(this))
    , m_period(new QSpinBox(this))
    , m_steps(new QTableWidget(0, ColumnCount, this))
    , m_sendButton(new QPushButton(tr("发送(&S)"), this))
    , m_stopButton(new QPushButton(tr("停止"), this))
    , m_status(new QLabel(this))
    , m_answer(new QLabel(this))
    , m_byLine(new QCheckBox(tr("逐行(&L)"), this))
    , m_lineDelay(new QSpinBox(this))
    , m_fileLineEnd(comboOf({{tr("无"), QByteArray()},
                             {QStringLiteral("CR"), QByteArray("\r")},
                             {QStringLiteral("LF"), QByteArray("\n")},
                             {QStringLiteral("CR LF"), QByteArray("\r\n")}},
                            this))
    , m_progress(new QProgressBar(this))
{
    setWindowTitle(tr("命令面板"));
    setObjectName(kWindowName);
    m_commands->setAccessibleName(tr("命令"));
    m_name->setMaxLength(200);
    // The special text stands for the lowest value, so 0 has to stay the minimum here and for the
    // period below: 0 repeats means until stopped, and 0 ms means not timed.
    m_repeat->setRange(0, 1000000);
    m_repeat->setSpecialValueText(tr("直到停止"));
    m_period->setRange(0, kLongestWaitMs);
    m_period->setSpecialValueText(tr("不定时"));
    m_period->setSuffix(tr(" 毫秒"));
    m_period->setToolTip(tr("只有一个发送步骤的命令可以每隔这么多毫秒发送一次（至少 %1 毫秒）").arg(kShortestPeriodMs));
    m_steps->setHorizontalHeaderLabels({tr("动作"), tr("内容"), tr("行尾"), tr("校验"), tr("校验形式"), tr("毫秒")});
    // The content is what a step is: it takes the room the choices beside it,
    // each as wide as its own, leave; and the table leaves it room for a
    // command's text, whatever the scaling.
    m_steps->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_steps->horizontalHeader()->setSectionResizeMode(Content, QHeaderView::Stretch);
    m_steps->setAccessibleName(tr("步骤"));
    m_lineDelay->setRange(0, 60000);
    m_lineDelay->setValue(50);
    m_lineDelay->setSuffix(tr(" 毫秒"));
    m_lineDelay->setToolTip(tr("每行写出后的间隔：模块在 5 毫秒的静默后才把收到的当作一条命令"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_progress->setVisible(false);

    auto *listButtons = new QHBoxLayout;
    const auto button = [this](const QString &text, auto slot) {
        auto *pushButton = new QPushButton(text, this);
        connect(pushButton, &QPushButton::clicked, this, slot);
        return pushButton;
    };
    listButtons->addWidget(button(tr("新建(&N)"), [this] { addCommand(); }));
    listButtons->addWidget(button(tr("删除(&D)"), [this] { removeCommand(); }));
    m_undoRemove = button(tr("撤消删除(&U)"), [this] { undoRemove(); });
    m_undoRemove->setEnabled(false);
    listButtons->addWidget(m_undoRemove);
    // The slot outlives this constructor, so it takes by as a copy. A move past either end does
    // nothing: with three commands, index 2 moved by 1 would be 3, which is not below the size.
    const auto move = [&](const QString &text, int by) {
        return button(text, [this, by] {
            const qsizetype at = current();
            QList<UserCommand> commands = m_list.commands();
            if (at < 0 || at + by < 0 || at + by >= commands.size())
                return;
            keepEdits();
            // Read again, because keepEdits may have changed the list since the first copy;
            // swapping in the old copy would lose what was just typed.
            commands = m_list.commands();
            commands.swapItemsAt(at, at + by);
            QString why;
            if (!m_list.set(commands, &why))
                tell(why);
            // Refilling the list leaves the selection on the old row, so it is moved along with
            // the command.
            select(at + by);
        });
    };
    listButtons->addWidget(move(tr("上移"), -1));
    listButtons->addWidget(move(tr("下移"), 1));
    auto *fileButtons = new QHBoxLayout;
    fileButtons->addWidget(button(tr("导入(&I)…"), [this] {
        const QString path = chooseFileToOpen(this, tr("导入命令"), tr("命令文件 (*.json);;所有文件 (*)"));
        if (!path.isEmpty())
            importFile(path);
    }));
    fileButtons->addWidget(button(tr("导出(&E)…"), [this] {
        const QString path = chooseFileToSave(this, tr("导出命令"), tr("命令", "file name"), QStringLiteral("json"),
                                              tr("命令文件 (*.json)"));
        if (!path.isEmpty())
            exportFile(path);
    }));
    auto *left = new QVBoxLayout;
    left->addWidget(m_commands, 1);
    left->addLayout(listButtons);
    left->addLayout(fileButtons);

    auto *form = new QFormLayout;
    const auto labelled = [&](const QString &label, QWidget *field) {
        auto *name = new QLabel(label, this);
        name->setBuddy(field);
        form->addRow(name, field);
    };
    labelled(tr("名称(&A)"), m_name);
    labelled(tr("按键(&K)"), m_key);
    labelled(tr("重复(&R)"), m_repeat);
    labelled(tr("定时发送(&T)"), m_period);
    auto *stepButtons = new QHBoxLayout;
    stepButtons->addWidget(button(tr("添加步骤(&P)"), [this] { addStep(); }));
    stepButtons->addWidget(button(tr("删除步骤"), [this] {
        if (m_steps->currentRow() >= 0) {
            m_steps->removeRow(m_steps->currentRow());
            // Removing a row emits no itemChanged, so the edit is reported by hand.
            formEdited();
        }
    }));
    stepButtons->addStretch();
    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addWidget(m_steps, 1);
    right->addLayout(stepButtons);

    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 3);

    auto *runButtons = new QHBoxLayout;
    runButtons->addWidget(m_sendButton);
    runButtons->addWidget(m_stopButton);
    runButtons->addSpacing(24);
    // sendFile is not a member; the slot holds its own copy. The delay and line end are handed
    // over whether or not sending by line is checked.
    runButtons->addWidget(button(tr("发送文件(&F)…"), [this, sendFile] {
        const QString path = chooseFileToOpen(this, tr("发送文件"));
        if (!path.isEmpty())
            sendFile(path, {m_byLine->isChecked(), m_lineDelay->value(), m_fileLineEnd->currentData().toByteArray()});
    }));
    runButtons->addWidget(m_byLine);
    auto *delayLabel = new QLabel(tr("行间隔(&G)"), this);
    delayLabel->setBuddy(m_lineDelay);
    runButtons->addWidget(delayLabel);
    runButtons->addWidget(m_lineDelay);
    // Not &E: that is 导出's.
    auto *endLabel = new QLabel(tr("行尾(&O)"), this);
    endLabel->setBuddy(m_fileLineEnd);
    m_fileLineEnd->setToolTip(tr("逐行发送时每行的行尾：模块的命令不带行尾"));
    runButtons->addWidget(endLabel);
    runButtons->addWidget(m_fileLineEnd);
    runButtons->addWidget(m_progress, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(runButtons);
    layout->addWidget(m_status);
    layout->addWidget(m_answer);

    // Single shot, and formEdited starts it again on each edit, so a run of keystrokes ends in one
    // write, 400 ms after the last.
    m_keep.setSingleShot(true);
    m_keep.setInterval(400);
    connect(&m_keep, &QTimer::timeout, this, &CommandPanel::keepEdits);
    connect(m_sendButton, &QPushButton::clicked, this, [this] {
        // m_run is given an index and not the command, so what the form holds must be in the list
        // before it is called.
        keepEdits();
        if (current() >= 0)
            m_run(current());
    });
    connect(m_commands, &QListWidget::itemDoubleClicked, this, [this] {
        keepEdits();
        if (current() >= 0)
            m_run(current());
    });
    connect(m_stopButton, &QPushButton::clicked, &m_runner, &CommandRunner::stop);
    // When the row changes, m_shown still names the command being left. keepEdits must come first
    // to store the form there; showCommand then moves m_shown on and overwrites the fields.
    connect(m_commands, &QListWidget::currentRowChanged, this, [this] {
        if (m_showing)
            return;
        keepEdits();
        showCommand();
    });
    // textEdited is emitted for typing only, not for setText. The spin boxes and the table also
    // signal changes made by code, and there formEdited relies on m_showing.
    connect(m_name, &QLineEdit::textEdited, this, &CommandPanel::formEdited);
    connect(m_key, &QKeySequenceEdit::editingFinished, this, &CommandPanel::formEdited);
    connect(m_repeat, &QSpinBox::valueChanged, this, &CommandPanel::formEdited);
    connect(m_period, &QSpinBox::valueChanged, this, &CommandPanel::formEdited);
    connect(m_steps, &QTableWidget::itemChanged, this, &CommandPanel::formEdited);
    // A set made by keepEdits arrives here with m_showing true and is passed over; refilling then
    // would overwrite the fields under the user's cursor.
    connect(&m_list, &CommandList::changed, this, [this] {
        if (!m_showing)
            showList();
    });
    connect(&m_runner, &CommandRunner::changed, this, &CommandPanel::runnerMoved);

    new WindowPlace(this, kWindowName);
    if (geometry().width() < 400)
        resize(900, 520);
    showList();
    runnerMoved();
}

CommandPanel::~CommandPanel() = default;

QString CommandPanel::windowName()
{
    return kWindowName;
}

// A row of the list widget is an index into m_list.commands(), because showList adds one item for
// each command in the same order. Sorting or filtering the widget would break this.
qsizetype CommandPanel::current() const
{
    return m_commands->currentRow();
}

void CommandPanel::select(qsizetype index)
{
    m_commands->setCurrentRow(int(index));
}

void CommandPanel::showList()
{
    m_showing = true;
    // Taken before clear(), which drops the selection. The row is kept where it can be: after the
    // last of five commands is removed, at is 4 and row 3 is selected.
    const qsizetype at = std::max<qsizetype>(current(), 0);
    m_commands->clear();
    const QList<UserCommand> &commands = m_list.commands();
    for (qsizetype i = 0; i < commands.size(); ++i) {
        QStringList keys;
        for (const QKeySequence &key : CommandKeys::keysOf(commands, i))
            keys.append(key.toString(QKeySequence::NativeText));
        m_commands->addItem(keys.isEmpty() ? commands[i].name
                                           : tr("%1\t%2").arg(commands[i].name, keys.join(QStringLiteral(", "))));
    }
    if (!commands.isEmpty())
        m_commands->setCurrentRow(int(std::min(at, commands.size() - 1)));
    m_showing = false;
    // The row changes above were ignored because of m_showing, so the form is filled by an
    // explicit call.
    showCommand();
}

// Fills the form from the list and makes the selected row the one keepEdits writes to. It does not
// store what the form held, so edits worth keeping must be stored before it runs.
void CommandPanel::showCommand()
{
    m_showing = true;
    m_shown = current();
    const bool any = m_shown >= 0;
    // With nothing selected, a default command blanks the fields, which are then disabled together
    // with the send button.
    const UserCommand command = any ? m_list.commands()[m_shown] : UserCommand();
    m_name->setText(command.name);
    m_key->setKeySequence(command.key);
    m_repeat->setValue(command.repeat);
    m_period->setValue(command.periodMs);
    // The rows are dropped and built anew, since the checksum choices and the stored spec differ
    // from step to step.
    m_steps->setRowCount(0);
    for (const CommandStep &step : command.steps) {
        m_steps->insertRow(m_steps->rowCount());
        setStepRow(m_steps->rowCount() - 1, step);
    }
    keepContentRoom();
    for (QWidget *field : std::initializer_list<QWidget *>{m_name, m_key, m_repeat, m_period, m_steps, m_sendButton})
        field->setEnabled(any);
    m_showing = false;
}

// The table as wide as its choices and a command's text together.
void CommandPanel::keepContentRoom()
{
    int others = 0;
    // Content is left out because it stretches; it gets the width of a sample text below.
    // Milliseconds has no widgets in its cells, so its header alone counts.
    for (const int column : {Action, LineEnd, Checksum, ChecksumOrder, Milliseconds}) {
        int widest = m_steps->horizontalHeader()->sectionSizeHint(column);
        for (int row = 0; row < m_steps->rowCount(); ++row) {
            if (const QWidget *choice = m_steps->cellWidget(row, column))
                widest = std::max(widest, choice->sizeHint().width());
        }
        others += widest;
    }
    const int content = fontMetrics().horizontalAdvance(QStringLiteral("AT+SETPANID 0x2000 AT+GETCFG"));
    m_steps->setMinimumWidth(others + content + m_steps->verticalHeader()->sizeHint().width()
                             + m_steps->verticalScrollBar()->sizeHint().width() + 2 * m_steps->frameWidth());
}

// Fills an existing row, which the caller has to insert first. stepOfRow is the reverse, so a new
// field of a step needs its place in both.
void CommandPanel::setStepRow(int row, const CommandStep &step)
{
    auto *action = comboOf({{tr("发送文本"), int(CommandStep::Kind::SendText)},
                            {tr("发送十六进制"), int(CommandStep::Kind::SendHex)},
                            {tr("等待"), int(CommandStep::Kind::Wait)},
                            {tr("等待回答"), int(CommandStep::Kind::Expect)}},
                           m_steps);
    auto *end = comboOf({{tr("无"), QByteArray()},
                         {QStringLiteral("CR"), QByteArray("\r")},
                         {QStringLiteral("LF"), QByteArray("\n")},
                         {QStringLiteral("CR LF"), QByteArray("\r\n")}},
                        m_steps);
    QList<std::pair<QString, QVariant>> kinds{
        {tr("无"), -1},
        {QStringLiteral("SUM8"), int(ChecksumKind::Sum8)},
        {QStringLiteral("XOR8"), int(ChecksumKind::Xor8)},
        {QStringLiteral("CRC-8"), int(ChecksumKind::Crc8Smbus)},
        {QStringLiteral("CRC-16/MODBUS"), int(ChecksumKind::Crc16Modbus)},
        {QStringLiteral("CRC-16/CCITT-FALSE"), int(ChecksumKind::Crc16CcittFalse)},
        {QStringLiteral("CRC-32"), int(ChecksumKind::Crc32)}};
    // The entry appears only for a step that already has a custom CRC, as the form has no fields
    // for its parameters. Its data is 100 rather than a ChecksumKind, so that stepOfRow can tell
    // it from the kinds chosen here.
    if (step.checksum && step.checksum->kind == ChecksumKind::Custom)
        kinds.append({tr("自定义 CRC-%1").arg(step.checksum->custom.width), kCustomChecksum});
    auto *checksum = comboOf(kinds, m_steps);
    auto *order = comboOf({{tr("高字节在前"), int(ChecksumForm::BytesBigEndian)},
                           {tr("低字节在前"), int(ChecksumForm::BytesLittleEndian)},
                           {tr("十六进制文本"), int(ChecksumForm::HexText)}},
                          m_steps);
    selectData(action, int(step.kind));
    selectData(end, step.lineEnd);
    selectData(checksum,
               !step.checksum                                    ? -1
                   : step.checksum->kind == ChecksumKind::Custom ? kCustomChecksum
                                                                 : int(step.checksum->kind));
    if (step.checksum)
        selectData(order, int(step.checksum->form));
    // What an imported checksum covers and its parameters stay with the row.
    if (step.checksum)
        checksum->setProperty("spec", QVariant::fromValue(*step.checksum));
    m_steps->setCellWidget(row, Action, action);
    m_steps->setCellWidget(row, LineEnd, end);
    m_steps->setCellWidget(row, Checksum, checksum);
    m_steps->setCellWidget(row, ChecksumOrder, order);
    m_steps->setItem(row, Content, new QTableWidgetItem(step.text));
    m_steps->setItem(row, Milliseconds, new QTableWidgetItem(QString::number(step.ms)));
    // Connected after the choices are made, so that filling the boxes does not count as an edit.
    for (QComboBox *box : {action, end, checksum, order})
        connect(box, &QComboBox::currentIndexChanged, this, &CommandPanel::formEdited);
    // A wait or an expectation sends nothing: its line end and checksum mean
    // nothing, and are greyed; the order only means something for a checksum.
    const auto showKind = [action, end, checksum, order] {
        const auto kind = CommandStep::Kind(action->currentData().toInt());
        const bool sends = kind == CommandStep::Kind::SendText || kind == CommandStep::Kind::SendHex;
        end->setEnabled(sends);
        checksum->setEnabled(sends);
        order->setEnabled(sends && checksum->currentData().toInt() != -1);
    };
    showKind();
    for (QComboBox *box : {action, checksum})
        connect(box, &QComboBox::currentIndexChanged, this, showKind);
}

// Reads back what setStepRow put into the row and expects its four boxes to be there; the two text
// cells may lack an item.
CommandStep CommandPanel::stepOfRow(int row) const
{
    const auto combo = [&](int column) { return qobject_cast<QComboBox *>(m_steps->cellWidget(row, column)); };
    CommandStep step;
    step.kind = CommandStep::Kind(combo(Action)->currentData().toInt());
    step.text = m_steps->item(row, Content) ? m_steps->item(row, Content)->text() : QString();
    // Text that is not a number gives 0, as does a negative one; a value above kLongestWaitMs is
    // cut to it.
    step.ms = m_steps->item(row, Milliseconds)
        ? std::clamp(m_steps->item(row, Milliseconds)->text().toInt(), 0, kLongestWaitMs)
        : 0;
    // The greyed boxes still hold their choices but are left out of the step. While the row
    // stands, turning a wait back into a send brings them back; once the form is refilled they are
    // gone.
    if (!step.sends())
        return step;
    step.lineEnd = combo(LineEnd)->currentData().toByteArray();
    const int kind = combo(Checksum)->currentData().toInt();
    if (kind >= 0) {
        // Without the property, which a row that started with no checksum does not have, this is a
        // default ChecksumSpec. With it, fields the form does not show carry over, and a choice of
        // CRC-32, say, replaces the kind alone.
        commands::ChecksumSpec spec = combo(Checksum)->property("spec").value<commands::ChecksumSpec>();
        if (kind != kCustomChecksum)
            spec.kind = ChecksumKind(kind);
        spec.form = ChecksumForm(combo(ChecksumOrder)->currentData().toInt());
        step.checksum = spec;
    }
    return step;
}

UserCommand CommandPanel::commandOfForm() const
{
    UserCommand command;
    command.name = m_name->text().isEmpty() ? tr("命令") : m_name->text();
    command.key = m_key->keySequence();
    command.repeat = m_repeat->value();
    command.periodMs = m_period->value();
    for (int row = 0; row < m_steps->rowCount(); ++row)
        command.steps.append(stepOfRow(row));
    return command;
}

void CommandPanel::formEdited()
{
    if (!m_showing)
        m_keep.start();
}

// Stores the form in the command at m_shown, which need not be the selected row. Calling it with
// nothing changed costs no write, emits no signal and leaves the status line alone, so other
// actions can call it freely before they touch the list.
void CommandPanel::keepEdits()
{
    m_keep.stop();
    // Nothing is shown at -1, and an index past the end no longer names a command; in both cases
    // the form belongs to nothing in the list.
    if (m_shown < 0 || m_shown >= m_list.commands().size())
        return;
    QList<UserCommand> commands = m_list.commands();
    const UserCommand edited = commandOfForm();
    if (commands[m_shown] == edited)
        return;
    commands[m_shown] = edited;
    m_showing = true; // the list shows the new name; the form stays as typed
    QString why;
    const bool kept = m_list.set(commands, &why);
    m_showing = false;
    QStringList keys;
    for (const QKeySequence &key : CommandKeys::keysOf(commands, m_shown))
        keys.append(key.toString(QKeySequence::NativeText));
    // showList was held back during the set, so this one item gets its new name and keys here. The
    // F-key comes from the place, as in showList.
    m_commands->item(int(m_shown))
        ->setText(keys.isEmpty() ? edited.name : tr("%1\t%2").arg(edited.name, keys.join(QStringLiteral(", "))));
    // A problem is reported, not enforced: the command is in the list by now either way. A failed
    // write takes precedence in the status line.
    const QString problem = problemOf(edited);
    m_status->setText(!kept ? tr("命令没有保存：%1").arg(why) : problem);
}

void CommandPanel::addCommand()
{
    keepEdits();
    QList<UserCommand> commands = m_list.commands();
    if (commands.size() >= kMostCommands)
        return;
    UserCommand command;
    // Numbered by the size of the list, so after three commands comes number 4. A name may occur
    // twice, since commands are told apart by place.
    command.name = tr("命令 %1").arg(commands.size() + 1);
    command.steps.append(CommandStep{});
    commands.append(command);
    QString why;
    if (!m_list.set(commands, &why))
        tell(why);
    // The refill kept the earlier row; the new command is the last one. Its name is then selected
    // so that typing replaces it.
    select(commands.size() - 1);
    m_name->setFocus();
    m_name->selectAll();
}

// The F-keys go by place: a command removed moves the key of every command
// after it among the first twelve. That is said, and the removal can be
// taken back, command and keys as they were.
void CommandPanel::removeCommand()
{
    const qsizetype at = current();
    if (at < 0)
        return;
    keepEdits();
    QList<UserCommand> commands = m_list.commands();
    const UserCommand removed = commands.takeAt(at);
    // The form still holds the removed command, and its old index now names the next one. With -1
    // a keepEdits before the refill stores nothing there.
    m_shown = -1;
    QString why;
    if (!m_list.set(commands, &why)) {
        tell(why);
        return;
    }
    // One removal is remembered; the next one replaces it.
    m_removed = {at, removed};
    m_undoRemove->setEnabled(true);
    QString moved;
    // Tested after the removal: at now names the command that followed. Removing index 2 gives it
    // F3 where it had F4, and removing index 11 brings the thirteenth command to F12. When the
    // last command is removed nothing has moved.
    if (at < CommandKeys::kFunctionKeys && at < commands.size())
        moved = tr("其后命令的 F 键各前移一位（“%1”现在是 F%2）。").arg(commands[at].name).arg(at + 1);
    m_status->setText(tr("已删除“%1”。%2按“撤消删除”可以恢复。").arg(removed.name, moved));
}

void CommandPanel::undoRemove()
{
    if (!m_removed)
        return;
    keepEdits();
    QList<UserCommand> commands = m_list.commands();
    // A copy, as the name is still needed for the message after m_removed is reset.
    const auto [at, command] = *m_removed;
    if (commands.size() >= kMostCommands) {
        tell(tr("没有恢复“%1”：命令将多于 %2 条").arg(command.name).arg(kMostCommands));
        return;
    }
    // The list may have become shorter since: a command removed from index 5 goes to the end,
    // index 3, when three are left.
    const qsizetype place = std::min(at, commands.size());
    commands.insert(place, command);
    QString why;
    if (!m_list.set(commands, &why)) {
        tell(why);
        return;
    }
    m_removed.reset();
    m_undoRemove->setEnabled(false);
    select(place);
    // Set last, because the steps before it can reach keepEdits, which writes to the same line.
    m_status->setText(tr("已恢复“%1”。").arg(command.name));
}

void CommandPanel::addStep()
{
    if (current() < 0 || m_steps->rowCount() >= kMostSteps)
        return;
    m_steps->insertRow(m_steps->rowCount());
    setStepRow(m_steps->rowCount() - 1, CommandStep{});
    keepContentRoom();
    m_steps->setCurrentCell(m_steps->rowCount() - 1, Content);
    // Starts the timer for the new row too, so that a step left as it is gets stored.
    formEdited();
}

bool CommandPanel::importFile(const QString &path)
{
    QString why;
    const std::optional<QList<UserCommand>> read = readCommandFile(path, &why);
    if (!read) {
        tell(tr("没有导入“%1”：%2").arg(QDir::toNativeSeparators(path), why));
        return false;
    }
    // The typed changes have to be in the list before it is copied, since the set below refills
    // the form from it.
    keepEdits();
    // Added after the commands there are, as far as the list may grow.
    QList<UserCommand> commands = m_list.commands() + *read;
    // All or nothing: 480 commands and 30 from the file make 510, over the limit of 500, so none
    // is added.
    if (commands.size() > kMostCommands) {
        tell(tr("没有导入“%1”：命令将多于 %2 条").arg(QDir::toNativeSeparators(path)).arg(kMostCommands));
        return false;
    }
    // A failed write is told but still counts as an import, because the commands are in the list
    // for this run.
    if (!m_list.set(commands, &why))
        tell(why);
    m_status->setText(tr("导入了 %1 条命令").arg(read->size()));
    return true;
}

bool CommandPanel::exportFile(const QString &path)
{
    // Brings in what was typed within the last 400 ms, so that the export matches the form.
    keepEdits();
    QString why;
    if (!writeCommandFile(path, m_list.commands(), &why)) {
        tell(tr("无法导出到“%1”：%2").arg(QDir::toNativeSeparators(path), why));
        return false;
    }
    m_status->setText(tr("导出了 %1 条命令").arg(m_list.commands().size()));
    return true;
}

void CommandPanel::runnerMoved()
{
    m_status->setText(m_runner.status());
    const QString answer = m_runner.answer();
    m_answer->setText(answer.isEmpty() ? QString() : tr("收到：%1").arg(answer));
    m_stopButton->setEnabled(m_runner.running());
    const bool file = m_runner.activity() == CommandRunner::Activity::File;
    m_progress->setVisible(file);
    // An empty file would divide by zero. The bar counts in thousandths, which fits its int range
    // whatever the size: 1 MB of 4 MB gives 250.
    if (file && m_runner.fileSize() > 0) {
        m_progress->setRange(0, 1000);
        m_progress->setValue(int(m_runner.fileDone() * 1000 / m_runner.fileSize()));
    }
}

void CommandPanel::tell(const QString &message)
{
    QMessageBox::warning(this, windowTitle(), message);
}

// Esc arrives here when the focused field has not taken it for itself. It is used up while
// something runs; at other times it goes on to QWidget like other keys.
void CommandPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_runner.running()) {
        m_runner.stop();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace console
