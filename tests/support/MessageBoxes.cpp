#include "tests/support/MessageBoxes.h"

#include <QApplication>

namespace testing {

MessageBoxes::MessageBoxes()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxes::closeOpenBoxes);
    m_timer.start();
}

void MessageBoxes::closeOpenBoxes()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (!box || !box->isVisible())
            continue;
        m_shown.append({box->windowTitle(), box->text(), box->icon()});
        box->done(QMessageBox::Ok);
    }
}

} // namespace testing
