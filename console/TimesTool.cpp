/*
 * Ties the receive log's signals to the record of arrival times and shows that record in the
 * view's gutter or in copied text. The checkable action m_show holds the on/off state, and its
 * toggled signal leads to show, which starts the record afresh and redraws the gutter. Text
 * positions are shared between the view and m_times, so dropped or reset text has to be reported
 * to both.
 */
#include "console/TimesTool.h"

#include "console/Capture.h"
#include "console/Remembered.h"
#include "console/ToolAction.h"
#include "textview/MultiLineEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QMenu>

namespace console {

TimesTool::TimesTool(textview::MultiLineEdit *view, ReceiveLog &log, const QString &remembersAs)
    : QObject(view)
    , m_view(view)
    , m_show(addToolAction(view, tr("显示时间(&M)"), {}))
    , m_copy(addToolAction(view, tr("复制（带时间）(&Y)"), {}, [this] {
        if (m_view->selectionEnd() > m_view->selectionStart())
            QApplication::clipboard()->setText(textWithTimes(m_view->selectionStart(), m_view->selectionEnd()));
    }))
{
    m_show->setCheckable(true);
    connect(&log, &ReceiveLog::received, this, [this](QByteArrayView bytes, const serial::Arrivals &arrivals) {
        m_times.received(bytes, arrivals, isOn());
    });
    // Text removed at the front shifts all later positions; without this the times would belong to
    // the wrong lines.
    connect(&log, &ReceiveLog::frontDropped, this, [this](const ReceiveLog::FrontDrop &drop) {
        m_times.frontReplaced(drop.removedCharacters, drop.insertedCharacters);
    });
    connect(&log, &ReceiveLog::reset, this, [this] { m_times.reset(m_view->length()); });
    connect(m_show, &QAction::toggled, this, [this, remembersAs](bool on) {
        remembered().setShowTimes(on, remembersAs);
        show(on);
    });
    // Set after toggled is connected, so a remembered "on" runs show and sets up the gutter. A
    // remembered "off" changes nothing and emits nothing.
    m_show->setChecked(remembered().showTimes(remembersAs));
    // The gutter's width comes from the view's font, so a zoom has to measure it again.
    connect(m_view, &textview::MultiLineEdit::zoomed, this, [this] { updateGutter(); });
}

void TimesTool::addItems(QMenu *menu, bool viewShown)
{
    menu->addAction(m_show);
    menu->addAction(m_copy);
    // The state is worked out when the items are added, so this is to be called each time the menu
    // is built.
    m_copy->setEnabled(isOn() && m_view->selectionEnd() > m_view->selectionStart() && viewShown);
}

bool TimesTool::isOn() const
{
    return m_show->isChecked();
}

void TimesTool::show(bool on)
{
    // The nested call finds the state already equal and does the work below, so it is done once. A
    // call with the state already set also gets there and resets the times.
    if (m_show->isChecked() != on) {
        m_show->setChecked(on); // which comes back here
        return;
    }
    // Times are kept from now on: what is held already has none.
    m_times.reset(m_view->length());
    updateGutter();
}

void TimesTool::arrived()
{
    if (isOn())
        m_times.arrived(m_view->layout().text(), QDateTime::currentMSecsSinceEpoch());
}

void TimesTool::updateGutter()
{
    if (!isOn()) {
        m_view->setGutter({}, 0);
        return;
    }
    // Measured on a full time label, plus 6 pixels, so the width does not depend on the lines
    // shown.
    const int width = m_view->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.000")) + 6;
    m_view->setGutter(
        [this](qsizetype lineStart) {
            const qint64 msecs = m_times.timeOfLineAt(lineStart);
            // A negative time means that none is known for the line, and its label stays empty.
            return msecs < 0 ? QString() : ArrivalTimes::format(msecs);
        },
        width);
}

QString TimesTool::textWithTimes(qsizetype from, qsizetype to) const
{
    const QString &text = m_view->layout().text();
    to = std::min(to, text.size());
    QString withTimes;
    // An estimate: a stamp of 13 characters is a quarter of a 52-character line. Shorter lines
    // just make the string grow.
    withTimes.reserve((to - from) * 5 / 4);
    for (qsizetype position = from; position < to; ++position) {
        // The first position asks for a time even when the selection starts in the middle of a
        // line.
        if (position == from || ArrivalTimes::beginsLine(text, position)) {
            // The capture's form: a copy pastes into the same tools as a capture.
            if (const qint64 msecs = m_times.timeOfLineAt(position); msecs >= 0)
                withTimes += QString::fromLatin1(Capture::stamp(msecs));
        }
        withTimes += text[position];
    }
    return withTimes;
}

} // namespace console
