// Every file the console asks for, in one kind of dialog: it starts in the
// folder last used by any of them (Documents at first, never the program's
// own folder, where a Windows shortcut starts it), and a file to be written is
// offered a name made of what it holds and when ("波形-20270105-101500.csv").
#pragma once

#include <QDateTime>
#include <QFileDialog>
#include <QString>

#include <functional>

class QWidget;

namespace console {

struct FileRequest {
    enum class Kind {
        Open,
        Save
    };
    Kind kind;
    QString caption;
    QString suggested; // the folder to start in, or the path offered
    QString filter;
    QFileDialog::Options options = {};
};

// The folder that the next dialog starts in.
QString startFolder();
// In the start folder: what, a dash, the time as yyyyMMdd-HHmmss, the extension.
QString suggestedPath(const QString &what, const QString &extension,
                      const QDateTime &now = QDateTime::currentDateTime());

// The path chosen, empty when the user cancelled. The chosen file's folder is
// where the next dialog starts. selectedFilter: the filter chosen, when asked.
QString chooseFile(QWidget *parent, const FileRequest &request, QString *selectedFilter = nullptr);
inline QString chooseFileToOpen(QWidget *parent, const QString &caption, const QString &filter = {})
{
    return chooseFile(parent, {FileRequest::Kind::Open, caption, startFolder(), filter});
}
inline QString chooseFileToSave(QWidget *parent, const QString &caption, const QString &what, const QString &extension,
                                const QString &filter, QFileDialog::Options options = {})
{
    return chooseFile(parent, {FileRequest::Kind::Save, caption, suggestedPath(what, extension), filter, options});
}

// Tests answer in the dialog's place (an empty function: the dialog again).
using FileChooser = std::function<QString(const FileRequest &request, QString *selectedFilter)>;
void setFileChooser(FileChooser chooser);

} // namespace console
