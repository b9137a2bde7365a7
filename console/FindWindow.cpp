/*
 * Holds the needle, the case option and the direction, and does no searching itself. The button
 * emits findRequested; the receiver reads query() and answers through say(). Changing the text or
 * an option clears that answer, and shownChanged tells when the window appears or goes.
 */
#include "console/FindWindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace console {

FindWindow::FindWindow(QWidget *parent)
    : QDialog(parent)
    , m_needle(new QLineEdit(this))
    , m_caseSensitive(new QCheckBox(tr("区分大小写(&C)"), this))
    , m_up(new QRadioButton(tr("向上(&U)"), this))
    , m_down(new QRadioButton(tr("向下(&D)"), this))
    , m_status(new QLabel(this))
{
    setWindowTitle(tr("查找"));
    setModal(false);
    auto *label = new QLabel(tr("查找内容(&N):"), this);
    label->setBuddy(m_needle);
    auto *direction = new QGroupBox(tr("方向"), this);
    auto *directions = new QHBoxLayout(direction);
    directions->addWidget(m_up);
    directions->addWidget(m_down);
    m_down->setChecked(true);

    auto *buttons = new QDialogButtonBox(Qt::Vertical, this);
    QPushButton *findNext = buttons->addButton(tr("查找下一个(&F)"), QDialogButtonBox::ActionRole);
    // As the default button it is also pressed by Enter in the needle box, but not while it is
    // disabled for an empty needle.
    findNext->setDefault(true);
    buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    connect(findNext, &QPushButton::clicked, this, &FindWindow::findRequested);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    connect(m_needle, &QLineEdit::textChanged, this, [this, findNext] {
        say({});
        findNext->setEnabled(!m_needle->text().isEmpty());
    });
    // The box starts empty without a textChanged signal, so the first state is set by hand.
    findNext->setEnabled(false);
    // What was said is of the last search, not of one with other options.
    connect(m_caseSensitive, &QCheckBox::toggled, this, [this] { say({}); });
    // The two radio buttons exclude each other within the group box, so watching one of them
    // catches a change either way.
    connect(m_up, &QRadioButton::toggled, this, [this] { say({}); });
    m_status->setAccessibleName(tr("查找结果"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_needle, 0, 1, 1, 2);
    grid->addWidget(m_caseSensitive, 1, 0, 1, 2, Qt::AlignBottom);
    grid->addWidget(direction, 1, 2);
    grid->addWidget(m_status, 2, 0, 1, 3);
    grid->addWidget(buttons, 0, 3, 3, 1);
}

textview::TextSearch::Query FindWindow::query() const
{
    return {m_needle->text(), m_caseSensitive->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive,
            m_up->isChecked()};
}

// Checking a button that is already checked emits no toggled, so repeating a search in the same
// direction does not clear the status from here.
void FindWindow::setBackward(bool backward)
{
    (backward ? m_up : m_down)->setChecked(true);
}

// Emitted from the show and hide events, so that Esc, the close button and a plain hide() are all
// covered.
void FindWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    emit shownChanged(true);
}

void FindWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    emit shownChanged(false);
}

void FindWindow::say(const QString &status)
{
    m_status->setText(status);
}

QString FindWindow::status() const
{
    return m_status->text();
}

} // namespace console
