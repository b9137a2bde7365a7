// "命令面板": the user's own commands, in a window of their own. Each is a
// name, an optional key (F1-F12 go to the first twelve) and its steps, edited
// in place and kept at once; 发送 (or a double click, or its key) runs it, 停止
// or Esc stops what runs. A command of one step is sent as it stands; more
// steps make a sequence. A command can be written every N ms, and a file sent
// whole or line by line. The list can be exported and imported as one file.
#pragma once

#include "console/CommandList.h"
#include "console/CommandRunner.h"

#include <QTimer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace console {

class CommandPanel : public QWidget {
    Q_OBJECT
public:
    // run carries out a command (through the console's handler guard, which
    // shows what it throws); sendFile sends a file the same way.
    CommandPanel(CommandList &list, CommandRunner &runner, std::function<void(qsizetype index)> run,
                 std::function<void(const QString &path, const CommandRunner::FileSend &how)> sendFile,
                 QWidget *parent);
    ~CommandPanel() override;

    static QString windowName();

    // The command being edited, as the form has it; -1 when none is.
    qsizetype current() const;
    void select(qsizetype index);
    void addCommand();
    void removeCommand();
    void addStep();
    // Edits not yet kept are kept now.
    void keepEdits();
    // A test's file in place of the file dialog. false, said in a box, when refused.
    bool importFile(const QString &path);
    bool exportFile(const QString &path);

    // The form's parts, for the tests and for the screen reader's names.
    QLineEdit *nameBox() const { return m_name; }
    QTableWidget *stepTable() const { return m_steps; }
    QLabel *statusLine() const { return m_status; }
    QPushButton *sendButton() const { return m_sendButton; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showList();
    void showCommand();
    void formEdited();
    UserCommand commandOfForm() const;
    void setStepRow(int row, const CommandStep &step);
    void keepContentRoom();
    CommandStep stepOfRow(int row) const;
    void runnerMoved();
    void tell(const QString &message);
    void undoRemove();

    CommandList &m_list;
    CommandRunner &m_runner;
    std::function<void(qsizetype)> m_run;
    QListWidget *m_commands;
    QLineEdit *m_name;
    QKeySequenceEdit *m_key;
    QSpinBox *m_repeat;
    QSpinBox *m_period;
    QTableWidget *m_steps;
    QPushButton *m_sendButton;
    QPushButton *m_stopButton;
    QPushButton *m_undoRemove;
    std::optional<std::pair<qsizetype, UserCommand>> m_removed; // the last command removed, and its place
    QLabel *m_status;
    QLabel *m_answer;
    QCheckBox *m_byLine;
    QSpinBox *m_lineDelay;
    QComboBox *m_fileLineEnd;
    QProgressBar *m_progress;
    QTimer m_keep; // edits are kept a moment after the last keystroke
    bool m_showing = false; // the form is being filled, not edited
    qsizetype m_shown = -1;
};

} // namespace console
