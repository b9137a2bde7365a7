#include "console/EncodingTool.h"

#include "console/Remembered.h"
#include "textview/MultiLineEdit.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QScopeGuard>

namespace console {

EncodingTool::EncodingTool(textview::MultiLineEdit *view, ReceiveLog &log)
    : QObject(view)
    , m_view(view)
    , m_log(log)
    , m_menu(new QMenu(tr("编码(&E)"), view))
{
    auto *group = new QActionGroup(m_menu);
    const QByteArray locale = base::TextCodec::forLocale().name();
    for (const QByteArray &name : offeredEncodings()) {
        const QString text = name == locale ? tr("系统默认（%1）").arg(QString::fromLatin1(name)) : labelOf(name);
        QAction *choice = m_menu->addAction(text);
        choice->setCheckable(true);
        choice->setData(name);
        choice->setChecked(m_log.codec().name() == name);
        group->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, name] { choose(name); });
    }
}

void EncodingTool::addItems(QMenu *menu)
{
    showChosen(m_log.codec().name()); // the receive window's menu may have chosen since
    menu->addMenu(m_menu);
}

void EncodingTool::showChosen(const QByteArray &name)
{
    const QByteArray locale = base::TextCodec::forLocale().name();
    for (QAction *choice : m_menu->actions())
        choice->setChecked(choice->data().toByteArray() == name);
    // Remembered across runs: the menu says which, so that a device's garbled
    // text the next day is not a mystery.
    m_menu->setTitle(name == locale ? tr("编码(&E)") : tr("编码（%1）(&E)").arg(labelOf(name)));
}

QList<QByteArray> EncodingTool::offeredEncodings()
{
    const QByteArray locale = base::TextCodec::forLocale().name();
    QList<QByteArray> offered{locale};
    for (const char *name : {"UTF-8", "GBK", "GB18030", "ISO-8859-1"}) {
        // Only what converts here: an unknown name comes back as UTF-8.
        if (name != locale && base::TextCodec(name).name() == name)
            offered.append(name);
    }
    return offered;
}

QString EncodingTool::labelOf(const QByteArray &encoding)
{
    return encoding == "ISO-8859-1" ? QStringLiteral("Latin-1") : QString::fromLatin1(encoding);
}

void EncodingTool::choose(const QByteArray &name)
{
    if (!offeredEncodings().contains(name))
        return;
    const QByteArray locale = base::TextCodec::forLocale().name();
    remembered().setEncoding(name == locale ? QByteArray() : name);
    showChosen(name);
    if (m_log.codec().name() != name) {
        // Under a second with 100 MiB held: the busy cursor says it is at work.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        m_log.recode(name);
        // Shown anew from the start: to the end with nothing selected (the
        // follow from the start would select it all).
        m_view->setSelection(-1, -1);
        m_view->ensureCaretVisible();
    }
}

void EncodingTool::applySaved()
{
    const QByteArray saved = remembered().encoding();
    if (!saved.isEmpty())
        choose(saved);
}

} // namespace console
