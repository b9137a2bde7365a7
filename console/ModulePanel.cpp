/*
 * Shows the module's settings in a form and carries out reading, writing, factory reset and
 * restart as jobs, one at a time. run() creates a ModuleJob; received lines and the deadline timer
 * move it, jobMoved() reports new results, and jobEnded() updates m_read, the settings last read
 * back, and tells the batch. showChanges() compares the form with m_read to set the marks and
 * enable the buttons. In a batch, moduleReady starts a read and batchStep() decides whether
 * another rate, a write or the recorded outcome follows.
 */
#include "console/ModulePanel.h"

#include "console/FileChoice.h"
#include "console/ModuleProfile.h"
#include "console/SmallFile.h"
#include "console/WholeFile.h"
#include "console/WindowPlace.h"
#include "resources/SelectorTables.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace console {

using commands::ModuleSettings;

namespace {

const QString kWindowName = QStringLiteral("modulePanel");

// What a value means, where the module's numbers have names: flow control 1
// is RTS/CTS (the console's own line must then use it too).
QString nameOf(const resources::SelectorTable &table, int value)
{
    // The table is recognised by its address, so this must be given the resource table itself and
    // not a copy of it.
    if (&table != &resources::kFlowControlSelector)
        return {};
    return value == 0 ? ModulePanel::tr("无") : value == 1 ? QStringLiteral("RTS/CTS") : QString();
}

// The number is kept as the item's data and the text is for display alone, so a label can carry a
// name in brackets without changing what valueOf() returns.
QComboBox *selectorOf(const resources::SelectorTable &table, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    for (const resources::SelectorRow &row : table.rows) {
        const QString name = nameOf(table, row.value);
        box->addItem(name.isEmpty() ? QString::fromUtf8(row.text)
                                    : QStringLiteral("%1（%2）").arg(QString::fromUtf8(row.text), name),
                     row.value);
    }
    box->setCurrentIndex(table.initialRow);
    return box;
}

int valueOf(const QComboBox *box)
{
    return box->currentData().toInt();
}

// A value the module reported that the list lacks is added, so that the form shows what the module has.
void select(QComboBox *box, int value)
{
    int row = box->findData(value);
    if (row < 0) {
        box->addItem(QString::number(value), value);
        // addItem() appends, so the new value is the last row.
        row = box->count() - 1;
    }
    box->setCurrentIndex(row);
}

} // namespace

// The console's port as the panel writes to it: its own writes are told
// apart from the console's, and each is noted in the receive view.
class ModulePanel::OwnPort final : public ModuleJob::Port {
public:
    // Only stores the references: the panel is still being constructed when this runs, so its
    // members must not be used yet.
    OwnPort(ModulePanel &panel, ModuleJob::Port &console)
        : m_panel(panel)
        , m_console(console)
    {
    }
    void write(const QByteArray &command) override
    {
        // The answer begins after the command: what came before it without
        // a line end would otherwise stand in front of the answer's line.
        m_panel.m_lines.restart();
        m_panel.m_log.notice(tr("模块设置 → %1").arg(QString::fromLatin1(command)));
        // While this is set, consoleWrote() ignores the write as the panel's own, and lines that
        // arrive are held instead of reaching a job that is still inside its step.
        m_panel.m_writing = true;
        // Clears the flag on a throw as well. Left set, it would hold back all later lines, and
        // the job could end by its deadline alone.
        const auto done = qScopeGuard([this] { m_panel.m_writing = false; });
        m_console.write(command);
    }
    void reopenAt(int baudRate) override
    {
        // Part of a line received at the old rate must not be joined to what arrives at the new
        // one.
        m_panel.m_lines.restart();
        m_panel.m_writing = true;
        const auto done = qScopeGuard([this] { m_panel.m_writing = false; });
        m_console.reopenAt(baudRate);
    }

private:
    static QString tr(const char *text) { return ModulePanel::tr(text); }
    ModulePanel &m_panel;
    ModuleJob::Port &m_console;
};

ModulePanel::ModulePanel(ReceiveLog &log, ModuleJob::Port &port, ModuleBatch::Line &consoleLine, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_log(log)
    , m_port(std::make_unique<OwnPort>(*this, port))
    , m_lines(log)
    , m_uartChannel(selectorOf(resources::kUartChannelSelector, this))
    , m_baudRate(selectorOf(resources::kModuleBaudSelector, this))
    , m_flowControl(selectorOf(resources::kFlowControlSelector, this))
    , m_channel(selectorOf(resources::kChannelSelector, this))
    , m_panId(new QLineEdit(QStringLiteral("0x1000"), this))
    , m_panIdProblem(new QLabel(this))
    , m_readButton(new QPushButton(tr("读取(&R)"), this))
    , m_writeButton(new QPushButton(tr("写入(&W)"), this))
    , m_resetButton(new QPushButton(tr("恢复出厂(&F)"), this))
    , m_restartButton(new QPushButton(tr("重启(&T)"), this))
    , m_stopButton(new QPushButton(tr("停止"), this))
    , m_batchButton(new QPushButton(tr("批量写入(&M)…"), this))
    , m_toConsoleButton(new QPushButton(tr("填入主窗口(&I)"), this))
    , m_results(new QPlainTextEdit(this))
    , m_batch(consoleLine, this)
{
    setWindowTitle(tr("模块设置"));
    setObjectName(kWindowName);
    m_clock.start();

    auto *form = new QFormLayout;
    // Adds one form row: the label, the field, an optional widget beside it and an empty label for
    // the change mark, which is also appended to m_marks.
    const auto row = [&](const QString &label, QWidget *field, QWidget *beside = nullptr) {
        auto *line = new QHBoxLayout;
        line->addWidget(field, 1);
        if (beside)
            line->addWidget(beside);
        auto *mark = new QLabel(this);
        m_marks.append(mark);
        line->addWidget(mark);
        auto *name = new QLabel(label, this);
        name->setBuddy(field); // its mnemonic goes to the field
        form->addRow(name, line);
    };
    row(tr("串口通道(&U)"), m_uartChannel);
    // The label stays in the layout but leaves the list. After the five rows m_marks holds three:
    // flow control's, the channel's and the PAN ID's, in the order showChanges() indexes them.
    m_marks.removeLast(); // the UART's three fields share one mark, on the last
    row(tr("波特率(&B)"), m_baudRate);
    m_marks.removeLast();
    row(tr("流控制(&L)"), m_flowControl);
    row(tr("信道(&C)"), m_channel);
    row(tr("PAN ID(&P)"), m_panId, m_panIdProblem);
    // Room for "0x" and four hexadecimal digits, as in 0x3FFE.
    m_panId->setMaxLength(6);
    m_panIdProblem->setStyleSheet(QStringLiteral("color: #b00020"));

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_readButton, m_writeButton, m_resetButton, m_restartButton, m_stopButton})
        buttons->addWidget(button);
    auto *profiles = new QHBoxLayout;
    auto *save = new QPushButton(tr("保存配置(&S)…"), this);
    auto *load = new QPushButton(tr("载入配置(&O)…"), this);
    profiles->addWidget(save);
    profiles->addWidget(load);
    profiles->addStretch();
    profiles->addWidget(m_toConsoleButton);
    profiles->addWidget(m_batchButton);
    // The console's own 配置ZigBee selectors are what its buttons write, not
    // what the module has: a read here leaves them as they were, unless asked.
    m_toConsoleButton->setToolTip(
        tr("把表单中的串口、信道和 PAN ID "
           "填入控制台主窗口的“配置ZigBee”（那里的选项不随模块变化，只是主窗口按钮要写的值）"));
    connect(m_toConsoleButton, &QPushButton::clicked, this, [this] {
        // Without a function to take the settings, the button does nothing.
        if (!m_takeIntoConsole)
            return;
        // The function returns the names of what it could not fill in; an empty list means that
        // everything was taken over.
        const QStringList left = m_takeIntoConsole(formSettings());
        say(left.isEmpty() ? tr("已填入主窗口的“配置ZigBee”")
                           : tr("已填入主窗口的“配置ZigBee”，除了主窗口列表中没有的：%1").arg(left.join(tr("、"))));
    });
    m_results->setReadOnly(true);
    // Beyond 2000 lines the oldest are dropped, so a long batch does not grow the view without
    // end. status() returns just what is still there.
    m_results->setMaximumBlockCount(2000);
    m_results->setAccessibleName(tr("模块设置的结果"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addLayout(profiles);
    layout->addWidget(m_results, 1);

    connect(m_readButton, &QPushButton::clicked, this, &ModulePanel::read);
    connect(m_writeButton, &QPushButton::clicked, this, &ModulePanel::write);
    connect(m_resetButton, &QPushButton::clicked, this, &ModulePanel::factoryReset);
    connect(m_restartButton, &QPushButton::clicked, this, &ModulePanel::restart);
    connect(m_stopButton, &QPushButton::clicked, this, &ModulePanel::stop);
    connect(save, &QPushButton::clicked, this, [this] {
        const QString path = chooseFileToSave(this, tr("保存模块配置"), tr("模块配置", "file name"),
                                              QStringLiteral("json"), tr("模块配置 (*.json)"));
        if (!path.isEmpty())
            saveProfile(path);
    });
    connect(load, &QPushButton::clicked, this, [this] {
        const QString path = chooseFileToOpen(this, tr("载入模块配置"), tr("模块配置 (*.json);;所有文件 (*)"));
        if (!path.isEmpty())
            loadProfile(path);
    });
    connect(m_batchButton, &QPushButton::clicked, this, [this] {
        const QString path =
            chooseFileToSave(this, tr("批量写入的记录"), tr("批量写入", "file name"), QStringLiteral("csv"),
                             tr("CSV 文件 (*.csv)"), QFileDialog::DontConfirmOverwrite); // appended to
        if (!path.isEmpty())
            startBatch(path);
    });
    connect(&m_batch, &ModuleBatch::said, this, &ModulePanel::say);
    connect(&m_batch, &ModuleBatch::stopped, this, &ModulePanel::showChanges);
    // The batch emits this from inside its start() when the port is already open, so the first
    // read can begin before startBatch() has returned.
    connect(&m_batch, &ModuleBatch::moduleReady, this, [this] {
        // The settings of the module before must not stand in for this one's: batchStep() takes an
        // empty m_read to mean that this module has not answered.
        m_read.reset();
        // A module may be at any of its rates (one the batch wrote, or its
        // factory 115200): the others are tried in turn if the first is silent.
        m_ratesLeft.clear();
        // Prepending reverses the table's order and the rate already open is left out: rows a, b,
        // c with b open give c, a.
        for (const resources::SelectorRow &rate : resources::kModuleBaudSelector.rows) {
            if (rate.value != m_batch.openBaud())
                m_ratesLeft.prepend(rate.value); // the factory's 115200 first, then down
        }
        m_ratesTried = {m_batch.openBaud()};
        run(Task::Read, readPlan());
    });
    for (QComboBox *box : {m_uartChannel, m_baudRate, m_flowControl, m_channel})
        connect(box, &QComboBox::currentIndexChanged, this, &ModulePanel::showChanges);
    connect(m_panId, &QLineEdit::textChanged, this, &ModulePanel::showChanges);

    connect(&m_lines, &ReceivedLines::line, this, [this](const QByteArray &text, bool cut) {
        // A line that was cut is not passed on, as its text is incomplete and could be misjudged
        // as an answer.
        if (!m_job || cut)
            return;
        if (m_writing) {
            m_heldLines.append(text); // taken once the write has returned
            return;
        }
        // This may end the step and write the next command before it returns; jobMoved() then
        // reports the results and sets the timer for the new deadline.
        m_job->line(text, m_clock.elapsed());
        jobMoved();
    });
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (!m_job)
            return;
        // If the timer fires slightly early, tick() changes nothing and jobMoved() arms it again
        // for the time left.
        m_job->tick(m_clock.elapsed());
        jobMoved();
    });

    new WindowPlace(this, kWindowName);
    // Sets the marks and buttons for the first time; nothing has been read yet, so writing starts
    // disabled.
    showChanges();
}

// Defined in this file because OwnPort is a complete type only here.
ModulePanel::~ModulePanel() = default;

QString ModulePanel::windowName()
{
    return kWindowName;
}

ModuleSettings ModulePanel::formSettings() const
{
    // The values follow the order of the ModuleSettings members: UART channel, baud rate, flow
    // control, channel, PAN ID. Spaces around the PAN ID are dropped, so they do not count as a
    // change.
    return {valueOf(m_uartChannel), valueOf(m_baudRate), valueOf(m_flowControl), valueOf(m_channel),
            m_panId->text().trimmed().toLatin1()};
}

void ModulePanel::setFormSettings(const ModuleSettings &settings)
{
    select(m_uartChannel, settings.uartChannel);
    select(m_baudRate, settings.baudRate);
    select(m_flowControl, settings.flowControl);
    select(m_channel, settings.channel);
    m_panId->setText(QString::fromLatin1(settings.panId));
    // The fields signal only when their content changes. If the form already showed these values,
    // the marks would otherwise not be renewed after m_read was replaced.
    showChanges();
}

// Works out all marks and button states afresh from the form, m_read, the job and the batch, so it
// can be called after a change to any of them and in any order.
void ModulePanel::showChanges()
{
    const ModuleSettings form = formSettings();
    const std::optional<unsigned> panId = commands::panIdValue(form.panId);
    // Text that gives no number is refused like one out of range; 0x3FFE is the last value
    // accepted and 0x3FFF is too large.
    const bool panIdGood = panId && *panId <= 0x3FFE;
    m_panIdProblem->setText(panIdGood ? QString() : tr("须为 0x0000-0x3FFE"));
    // Before a read there is nothing to compare with, so nothing is marked and writing stays
    // disabled.
    const QList<ModuleSetting> changed = m_read ? changedSettings(*m_read, form) : QList<ModuleSetting>();
    // The order must match m_marks, which is indexed by the same i.
    const QList<ModuleSetting> order{ModuleSetting::Uart, ModuleSetting::Channel, ModuleSetting::PanId};
    for (qsizetype i = 0; i < order.size(); ++i) {
        const bool isChanged = changed.contains(order[i]);
        m_marks[i]->setText(isChanged ? tr("已改") : QString());
        // m_read can be dereferenced here: a setting is in the changed list only if there was a
        // read.
        m_marks[i]->setToolTip(isChanged ? tr("读取的值：%1").arg(settingText(order[i], *m_read)) : QString());
    }
    const bool idle = !busy();
    m_writeButton->setToolTip(m_read ? QString() : tr("先读取：才知道哪些设置改了"));
    const bool batch = m_batch.running();
    m_readButton->setEnabled(idle && !batch);
    m_writeButton->setEnabled(idle && !batch && m_read && panIdGood && !changed.isEmpty());
    m_resetButton->setEnabled(idle && !batch);
    m_restartButton->setEnabled(idle && !batch);
    // A batch needs no earlier read, since it reads each module itself; it needs only a PAN ID
    // that can be written.
    m_batchButton->setEnabled(idle && !batch && panIdGood);
    // A batch waiting for its next module has no job, yet it must still be possible to stop it.
    m_stopButton->setEnabled(!idle || batch);
}

void ModulePanel::read()
{
    run(Task::Read, readPlan());
}

void ModulePanel::write()
{
    if (!m_read)
        return say(tr("请先读取模块的设置。"));
    // Kept apart from the form, which can still be edited while the job runs: jobEnded() verifies
    // against what was asked for here.
    m_target = formSettings();
    if (const QString problem = moduleSettingsProblem(m_target); !problem.isEmpty())
        return say(problem);
    if (changedSettings(*m_read, m_target).isEmpty())
        return say(tr("没有改动的设置。"));
    // The plan is made from the difference between the last read and the target, hence the
    // refusals above when there is no read or no difference.
    run(Task::Write, writePlan(*m_read, m_target));
}

void ModulePanel::factoryReset()
{
    run(Task::FactoryReset, factoryResetPlan());
}

void ModulePanel::restart()
{
    run(Task::Restart, restartPlan());
}

void ModulePanel::stop()
{
    // The batch is stopped before the job. In the other order, jobEnded() would find the batch
    // still running and would record an outcome or try the next rate.
    m_batch.stop();
    if (m_job) {
        m_job->stop();
        jobMoved();
    }
    showChanges();
}

bool ModulePanel::startBatch(const QString &logPath)
{
    if (busy() || m_batch.running())
        return false;
    // Must be set before the batch starts: with the port already open, start() begins the first
    // read at once. It also fixes the profile for the whole batch, whatever the form shows later.
    m_batchTarget = formSettings();
    if (const QString problem = moduleSettingsProblem(m_batchTarget); !problem.isEmpty()) {
        say(problem);
        return false;
    }
    QString why;
    if (!m_batch.start(logPath, &why)) {
        say(why);
        return false;
    }
    showChanges();
    return true;
}

// After a job of a batch: the module read is written, the one written is recorded.
void ModulePanel::batchStep()
{
    const auto rates = [this] {
        QStringList tried;
        for (const int rate : std::as_const(m_ratesTried))
            tried.append(QString::number(rate));
        return tried.join(tr("、"));
    };
    // No rate brought an answer: the module is recorded as failed, with "-" for all three settings
    // because none was written, and the batch goes on.
    const auto failedRead = [&] {
        ModuleBatch::Outcome outcome{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), false,
                                     tr("没有读到模块的设置（试过 %1 波特）").arg(rates())};
        m_batch.moduleDone(outcome);
    };
    if (m_task == Task::Read) {
        // With 9600 tried and 115200, 57600 left, a silent read reopens the port at 115200 and
        // reads again, leaving 57600. A reopening that fails leaves m_read empty too, so the next
        // rate follows.
        if (!m_read && !m_ratesLeft.isEmpty()) {
            const int rate = m_ratesLeft.takeFirst();
            // Said before the new rate is appended, so that constLast() is still the rate that
            // stayed silent.
            say(tr("%1 波特没有回答：试 %2 波特").arg(m_ratesTried.constLast()).arg(rate));
            m_ratesTried.append(rate);
            run(Task::Read, QList<ModuleJob::Step>{{ModuleJob::Step::Kind::Reopen, {}, rate}} + readPlan());
            return;
        }
        if (!m_read)
            return failedRead();
        if (m_ratesTried.size() > 1)
            say(tr("模块在 %1 波特回答").arg(m_ratesTried.constLast()));
        // The module already has the profile: it counts as passed without a write.
        if (changedSettings(*m_read, m_batchTarget).isEmpty()) {
            m_batch.moduleDone(
                {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), true, tr("已是这些设置")});
            return;
        }
        m_target = m_batchTarget;
        // Possible from within jobEnded(), which has already emptied m_job; run() would otherwise
        // return without doing anything.
        run(Task::Write, writePlan(*m_read, m_target));
    }
}

void ModulePanel::consoleWrote()
{
    // Only a write by someone else matters, and only while a job waits. The next answer could then
    // belong to either command, so the job is given up.
    if (!m_job || m_writing)
        return;
    m_job->interrupted(m_clock.elapsed());
    jobMoved();
}

void ModulePanel::run(Task task, QList<ModuleJob::Step> steps)
{
    // One job at a time: a request made while another runs is dropped without a message.
    if (m_job)
        return;
    m_task = task;
    m_toldResults = 0;
    // Lines held for an earlier job could be taken for answers to this one.
    m_heldLines.clear();
    m_job = std::make_unique<ModuleJob>(*m_port, std::move(steps));
    // Called once m_job is set and before the first write, so the buttons already show the running
    // job while the port is being written to.
    showChanges();
    m_job->start(m_clock.elapsed());
    jobMoved();
}

void ModulePanel::jobMoved()
{
    // Lines that came during a write are judged now, oldest first. One of them may begin another
    // step whose write holds more lines, so the list is checked again after each. Once the job has
    // finished the rest stay unread until run() clears them.
    while (m_job && !m_heldLines.isEmpty() && !m_job->finished())
        m_job->line(m_heldLines.takeFirst(), m_clock.elapsed());
    if (!m_job)
        return;
    const QList<ModuleJob::Result> &results = m_job->results();
    // Results are told once each: with two told and three present, only the one at index 2 is
    // shown. Results and steps share their index, as one is appended per step in order.
    for (; m_toldResults < results.size(); ++m_toldResults) {
        const ModuleJob::Step &step = m_job->steps().at(m_toldResults);
        const QString what = step.kind == ModuleJob::Step::Kind::Reopen
            ? tr("重新打开串口（%1 波特）").arg(step.baudRate)
            : QString::fromLatin1(step.command);
        const ModuleJob::Result &result = results.at(m_toldResults);
        say(tr("%1 %2：%3").arg(result.ok ? QStringLiteral("✓") : QStringLiteral("✗"), what, result.said));
    }
    if (m_job->finished()) {
        m_deadline.stop();
        jobEnded();
        return;
    }
    // Both times come from m_clock, in milliseconds: a deadline of 6000 at 5200 gives 800. One
    // already past gives 0 instead of a negative interval, and the timer then fires from the event
    // loop.
    m_deadline.start(static_cast<int>(std::max<qint64>(0, m_job->deadline() - m_clock.elapsed())));
}

void ModulePanel::jobEnded()
{
    // Taken out of m_job first, so that a new job can start before this function returns, by
    // batchStep() or by a receiver of finished(). The local pointer keeps the old job's results
    // and settings alive until the end.
    const std::unique_ptr<ModuleJob> job = std::move(m_job);
    bool succeeded = job->succeeded();
    switch (m_task) {
    case Task::Read:
    case Task::FactoryReset:
        // If the job failed, m_read and the form stay as they were.
        if (succeeded && job->settings()) {
            m_read = job->settings();
            // In a batch the form stays the profile; so does a profile loaded
            // to be written, read here only to know what it changes.
            const bool keepForm = m_batch.running() || (m_task == Task::Read && m_profileToWrite);
            if (!keepForm)
                setFormSettings(*m_read);
            say(m_task != Task::Read ? tr("已恢复出厂设置，并读回。")
                    : m_profileToWrite ? tr("已读取模块的设置；表单仍是载入的配置，标着“已改”的按“写入”写到模块。")
                                       : tr("已读取模块的设置。"));
        }
        break;
    case Task::Write: {
        // Must come before m_read is replaced below: it compares the settings from before the
        // write with the target and with what the job brought back.
        const QList<Verification> verified = verifyWrite(*m_read, m_target, *job);
        // A setting that was not among those verified keeps its "-" in the record.
        ModuleBatch::Outcome outcome{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), true, {}};
        QStringList reasons;
        for (const Verification &v : verified) {
            say(v.ok ? tr("✓ %1：已写入并核实").arg(settingName(v.setting))
                     : tr("✗ %1：没有生效（%2）").arg(settingName(v.setting), v.said));
            // Steps that were all answered are not enough: one setting that did not take makes the
            // whole write a failure.
            succeeded = succeeded && v.ok;
            QString &field = v.setting == ModuleSetting::Uart ? outcome.uart
                : v.setting == ModuleSetting::Channel         ? outcome.channel
                                                              : outcome.panId;
            field = v.ok ? QStringLiteral("ok") : QStringLiteral("fail");
            if (!v.ok)
                reasons.append(tr("%1：%2").arg(settingName(v.setting), v.said));
        }
        outcome.passed = succeeded;
        outcome.reason = reasons.join(QStringLiteral("; "));
        // The job failed though no setting gave a reason of its own, so the last step's text
        // explains it.
        if (outcome.reason.isEmpty() && !succeeded && !job->results().isEmpty())
            outcome.reason = job->results().last().said;
        m_batchOutcome = outcome;
        if (job->settings())
            m_read = job->settings(); // what the module has now: a setting that did not take stays marked
        // The profile has reached the module, so the next read may fill the form again. After a
        // failure the loaded profile is kept for another try.
        if (succeeded)
            m_profileToWrite = false;
        break;
    }
    case Task::Restart:
        break;
    }
    say(succeeded ? tr("完成。") : tr("没有全部完成。"));
    showChanges();
    emit finished(succeeded);
    // Asked after finished() was emitted, since a receiver may have stopped the batch. A write
    // completes the module and is recorded, which also closes its port; after a read batchStep()
    // chooses what follows.
    if (m_batch.running()) {
        if (m_task == Task::Write)
            m_batch.moduleDone(m_batchOutcome);
        else
            batchStep();
    }
}

QString ModulePanel::status() const
{
    return m_results->toPlainText();
}

void ModulePanel::say(const QString &line)
{
    m_results->appendPlainText(line);
}

void ModulePanel::saveProfile(const QString &path)
{
    QString why;
    // What is saved is the form as it stands, including changes not yet written to the module.
    if (!writeWholeFile(path, moduleProfileBytes(formSettings()), &why)) {
        say(tr("模块配置没有保存到“%1”：%2").arg(QDir::toNativeSeparators(path), why));
        return;
    }
    say(tr("模块配置已保存到“%1”。").arg(QDir::toNativeSeparators(path)));
}

void ModulePanel::loadProfile(const QString &path)
{
    QString why;
    // Reading and parsing both come before the form is touched: a file that fails either leaves
    // the form and m_profileToWrite unchanged, and the reason is shown.
    const std::optional<QByteArray> bytes = readSmallFile(path, kModuleProfileMostBytes, tr("模块配置"), &why);
    if (!bytes) {
        say(why);
        return;
    }
    const std::optional<ModuleSettings> settings = parseModuleProfile(*bytes, &why);
    if (!settings) {
        say(tr("没有载入“%1”：%2").arg(QDir::toNativeSeparators(path), why));
        return;
    }
    setFormSettings(*settings);
    // Makes the next read keep the form, so that it marks what the profile would change instead of
    // overwriting the profile.
    m_profileToWrite = true;
    say(m_read ? tr("已载入“%1”：标着“已改”的设置按“写入”写到模块。").arg(QDir::toNativeSeparators(path))
               : tr("已载入“%1”：先按“读取”看模块现在的设置（表单保持载入的配置），再按“写入”写出标着“已改”的设置。")
                     .arg(QDir::toNativeSeparators(path)));
}

void ModulePanel::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken only while there is something to stop; at other times it goes on to QWidget
    // like the other keys.
    if (event->key() == Qt::Key_Escape && (busy() || m_batch.running())) {
        stop();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace console
