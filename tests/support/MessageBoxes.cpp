/*
 * Watches the Show events of the whole application, notes what each message box says and closes it
 * with OK.
 */
#include "tests/support/MessageBoxes.h"

#include <QApplication>
#include <QEvent>

namespace testing {

MessageBoxes::MessageBoxes()
{
    QApplication::instance()->installEventFilter(this); // removed with this object
}

bool MessageBoxes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            m_shown.append({box->windowTitle(), box->text(), box->icon()});
            // Queued, so that done() runs once the box has finished showing and its loop is
            // running.
            QMetaObject::invokeMethod(
                box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
        }
    }
    return false;
}

} // namespace testing
