// "模块设置": the ZigBee module's settings as a form. 读取 fills it from
// AT+GETCFG; a field changed against what was read is marked; 写入 writes only
// the changed settings, one command at a time, each waiting for its answer,
// reads everything again and says of each setting whether it took; a new baud
// rate reopens the console's port at it first. 恢复出厂 and 重启 are there too,
// and the form can be saved as a profile and loaded again. Every command it
// writes goes through the console's port and is noted in the receive view,
// where the answers arrive as always: the console stays the record.
#pragma once

#include "commands/ModuleAnswers.h"
#include "console/ModuleBatch.h"
#include "console/ModuleJob.h"
#include "console/ModulePlans.h"
#include "console/ReceiveLog.h"
#include "console/ReceivedLines.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace console {

class ModulePanel : public QWidget {
    Q_OBJECT
public:
    // port writes to and reopens the console's line; line opens and closes it
    // for module after module.
    ModulePanel(ReceiveLog &log, ModuleJob::Port &port, ModuleBatch::Line &line, QWidget *parent);
    ~ModulePanel() override;

    void read();
    void write();
    void factoryReset();
    void restart();
    void stop();
    // The form as the profile of a batch, its outcome appended to logPath;
    // false, said in the results, when it cannot begin.
    bool startBatch(const QString &logPath);
    const ModuleBatch &batch() const { return m_batch; }
    // A write of the console's that is not the panel's.
    void consoleWrote();

    // What the form holds now (a PAN ID as typed).
    commands::ModuleSettings formSettings() const;
    // Puts the form into the console's own 配置ZigBee controls on 填入主窗口;
    // gives the names of the settings the console's lists do not offer.
    using ConsoleTaker = std::function<QStringList(const commands::ModuleSettings &settings)>;
    void setConsoleTaker(ConsoleTaker taker) { m_takeIntoConsole = std::move(taker); }
    void setFormSettings(const commands::ModuleSettings &settings);
    // What was last read from the module; nothing before a read.
    const std::optional<commands::ModuleSettings> &readSettings() const { return m_read; }
    bool busy() const { return m_job != nullptr; }
    QString status() const;
    // The profile's file, to save or load (a test's own in place of the file dialog).
    void saveProfile(const QString &path);
    void loadProfile(const QString &path);
    // The name it is remembered by.
    static QString windowName();

signals:
    // A job (read, write, reset, restart) ended.
    void finished(bool succeeded);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Task {
        Read,
        Write,
        FactoryReset,
        Restart
    };
    class OwnPort;
    void run(Task task, QList<ModuleJob::Step> steps);
    void jobMoved();
    void jobEnded();
    void showChanges();
    void say(const QString &line);
    void batchStep();

    ReceiveLog &m_log;
    std::unique_ptr<OwnPort> m_port;
    ReceivedLines m_lines;
    QComboBox *m_uartChannel;
    QComboBox *m_baudRate;
    QComboBox *m_flowControl;
    QComboBox *m_channel;
    QLineEdit *m_panId;
    QLabel *m_panIdProblem;
    QList<QLabel *> m_marks; // "已改" beside each setting of the form's order
    QPushButton *m_readButton;
    QPushButton *m_writeButton;
    QPushButton *m_resetButton;
    QPushButton *m_restartButton;
    QPushButton *m_stopButton;
    QPushButton *m_batchButton;
    QPushButton *m_toConsoleButton;
    ConsoleTaker m_takeIntoConsole;
    QPlainTextEdit *m_results;

    std::optional<commands::ModuleSettings> m_read;
    commands::ModuleSettings m_target; // what a write writes
    std::unique_ptr<ModuleJob> m_job;
    Task m_task = Task::Read;
    qsizetype m_toldResults = 0;
    bool m_writing = false; // the panel's own write is under way
    QList<QByteArray> m_heldLines; // arrived during it
    ModuleBatch m_batch;
    bool m_profileToWrite = false; // the form is a loaded profile, not yet written
    QList<int> m_ratesLeft; // of the batch's module, still to be tried
    QList<int> m_ratesTried;
    commands::ModuleSettings m_batchTarget;
    ModuleBatch::Outcome m_batchOutcome; // of the module just written
    QElapsedTimer m_clock;
    QTimer m_deadline;
};

} // namespace console
