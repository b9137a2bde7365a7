/*
 * Asks for a path to open or save, through Qt's static file dialogs or a function installed in
 * their place. Either way the chosen path's folder is stored, and startFolder reads it back for
 * the next request. The installed function is shared by all callers.
 */
#include "console/FileChoice.h"

#include "console/Remembered.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace console {
namespace {

// Returned by reference, so that setFileChooser can assign to the one instance chooseFile tests;
// it starts empty, which selects the dialogs.
FileChooser &chooser()
{
    static FileChooser installed;
    return installed;
}

} // namespace

QString startFolder()
{
    const QString last = remembered().lastFolder();
    // The remembered folder may have been deleted or unmounted since.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString suggestedPath(const QString &what, const QString &extension, const QDateTime &now)
{
    return QDir(startFolder())
        .filePath(QStringLiteral("%1-%2.%3").arg(what, now.toString(QStringLiteral("yyyyMMdd-HHmmss")), extension));
}

QString chooseFile(QWidget *parent, const FileRequest &request, QString *selectedFilter)
{
    QString path;
    if (chooser())
        path = chooser()(request, selectedFilter);
    else if (request.kind == FileRequest::Kind::Open)
        path = QFileDialog::getOpenFileName(parent, request.caption, request.suggested, request.filter, selectedFilter,
                                            request.options);
    else
        path = QFileDialog::getSaveFileName(parent, request.caption, request.suggested, request.filter, selectedFilter,
                                            request.options);
    // Cancelling leaves the remembered folder as it was.
    if (!path.isEmpty())
        remembered().setLastFolder(QFileInfo(path).absolutePath());
    return path;
}

void setFileChooser(FileChooser installed)
{
    chooser() = std::move(installed);
}

} // namespace console
