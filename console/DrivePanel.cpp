#include "console/DrivePanel.h"

#include "base/UserError.h"
#include "console/Gamepads.h"
#include "console/Remembered.h"
#include "console/WindowPlace.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace console {
namespace {

const QString kWindowName = QStringLiteral("drive");

using commands::Motion;

std::optional<Motion> motionOfKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_W:
        return Motion::Forward;
    case Qt::Key_Down:
    case Qt::Key_S:
        return Motion::Backward;
    case Qt::Key_Left:
    case Qt::Key_A:
        return Motion::Left;
    case Qt::Key_Right:
    case Qt::Key_D:
        return Motion::Right;
    case Qt::Key_Space:
        return Motion::Brake;
    default:
        return std::nullopt;
    }
}

// The arrival stamps' clock, which the round trip is measured on.
qint64 wallClock()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString shownMotion(const QString &word)
{
    if (word == QLatin1String("Forward"))
        return DrivePanel::tr("前进");
    if (word == QLatin1String("Backward"))
        return DrivePanel::tr("后退");
    if (word == QLatin1String("Left"))
        return DrivePanel::tr("左转");
    if (word == QLatin1String("Right"))
        return DrivePanel::tr("右转");
    if (word == QLatin1String("Brake"))
        return DrivePanel::tr("刹车");
    if (word == QLatin1String("Stopped"))
        return DrivePanel::tr("停止");
    return word;
}

} // namespace

DrivePanel::DrivePanel(ReceiveLog &log, Line &line, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_line(line)
    , m_lines(log)
    , m_period(new QSpinBox(this))
    , m_time(new QSpinBox(this))
    , m_left(new QSlider(Qt::Horizontal, this))
    , m_right(new QSlider(Qt::Horizontal, this))
    , m_leftValue(new QLabel(this))
    , m_rightValue(new QLabel(this))
    , m_together(new QCheckBox(tr("左右一起(&T)"), this))
    , m_dashboard(new QLabel(this))
    , m_status(new QLabel(this))
    , m_gamepads(new Gamepads(this))
{
    setWindowTitle(tr("遥控"));
    setObjectName(kWindowName);
    m_clock.start();
    const Remembered::Drive remembered = console::remembered().drive();

    auto *pad = new QGroupBox(tr("按住方向键或 W/A/S/D 行驶，松开刹车"), this);
    // The pad takes the focus as the panel opens and when clicked, so that the
    // arrows drive there; a box or a slider given the focus keeps them.
    m_pad = pad;
    pad->setFocusPolicy(Qt::StrongFocus);
    auto *grid = new QGridLayout(pad);
    const auto button = [&](Motion motion, const QString &text, int row, int column) {
        auto *direction = new QPushButton(text, pad);
        direction->setFocusPolicy(Qt::NoFocus); // the keys stay with the panel
        direction->setMinimumHeight(direction->sizeHint().height() * 3 / 2);
        grid->addWidget(direction, row, column);
        m_buttons.append({motion, direction});
        connect(direction, &QPushButton::pressed, this, [this, motion] { press(motion); });
        connect(direction, &QPushButton::released, this, [this, motion] {
            if (motion != Motion::Brake)
                release(motion);
        });
    };
    button(Motion::Forward, tr("前进 ↑"), 0, 1);
    button(Motion::Left, tr("左转 ←"), 1, 0);
    button(Motion::Brake, tr("刹车 空格"), 1, 1);
    button(Motion::Right, tr("右转 →"), 1, 2);
    button(Motion::Backward, tr("后退 ↓"), 2, 1);

    auto *form = new QFormLayout;
    const auto row = [&](const QString &label, QWidget *field, QWidget *beside = nullptr) {
        auto *fields = new QHBoxLayout;
        fields->addWidget(field, 1);
        if (beside)
            fields->addWidget(beside);
        auto *name = new QLabel(label, this);
        name->setBuddy(field);
        form->addRow(name, fields);
    };
    m_period->setRange(20, 2000);
    m_period->setSuffix(QStringLiteral(" ms"));
    m_period->setValue(remembered.periodMs);
    m_time->setRange(40, 10000);
    m_time->setSuffix(QStringLiteral(" ms"));
    m_time->setValue(remembered.timeMs);
    row(tr("每隔(&P)"), m_period);
    row(tr("每步时长(&M)"), m_time);
    for (QSlider *slider : {m_left, m_right}) {
        slider->setRange(0, 255);
        slider->setPageStep(16);
        connect(slider, &QSlider::valueChanged, this, [this, slider] { speedMoved(slider); });
        connect(slider, &QSlider::sliderReleased, this, &DrivePanel::speedsReleased);
    }
    m_left->setValue(remembered.leftSpeed);
    m_right->setValue(remembered.rightSpeed);
    m_leftValue->setMinimumWidth(m_leftValue->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    m_rightValue->setMinimumWidth(m_leftValue->minimumWidth());
    row(tr("左轮(&L)"), m_left, m_leftValue);
    row(tr("右轮(&R)"), m_right, m_rightValue);
    m_together->setChecked(remembered.together);
    form->addRow(m_together);
    connect(m_period, &QSpinBox::valueChanged, this, &DrivePanel::timingEdited);
    connect(m_time, &QSpinBox::valueChanged, this, &DrivePanel::timingEdited);
    connect(m_together, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            speedMoved(m_left);
        remember();
    });

    auto *car = new QGroupBox(tr("小车"), this);
    auto *carLayout = new QVBoxLayout(car);
    m_dashboard->setTextFormat(Qt::PlainText);
    m_dashboard->setAccessibleName(tr("小车的状态"));
    m_dashboard->setTextInteractionFlags(Qt::TextSelectableByMouse);
    carLayout->addWidget(m_dashboard);
    m_status->setWordWrap(true);
    m_status->setAccessibleName(tr("遥控的状态"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pad);
    layout->addLayout(form);
    layout->addWidget(car);
    layout->addWidget(m_status);

    // The drive keys belong to the panel, whichever of its parts has the focus.
    installEventFilter(this);
    for (QWidget *part : findChildren<QWidget *>())
        part->installEventFilter(this);

    m_moves.setSingleShot(true);
    m_moves.setTimerType(Qt::PreciseTimer);
    connect(&m_moves, &QTimer::timeout, this, &DrivePanel::tick);
    m_lettingGo.setSingleShot(true);
    m_lettingGo.setTimerType(Qt::PreciseTimer);
    m_lettingGo.setInterval(kRepeatGapMs);
    connect(&m_lettingGo, &QTimer::timeout, this, [this] {
        for (const Motion motion : std::exchange(m_letGo, {}))
            release(motion);
    });
    connect(m_gamepads, &Gamepads::pressed, this, &DrivePanel::press);
    connect(m_gamepads, &Gamepads::released, this, &DrivePanel::release);
    m_quiet.setSingleShot(true);
    m_quiet.setTimerType(Qt::PreciseTimer);
    connect(&m_quiet, &QTimer::timeout, this, &DrivePanel::flush);
    m_dashboardClock.setInterval(250);
    connect(&m_dashboardClock, &QTimer::timeout, this, &DrivePanel::showHealth);
    connect(&m_lines, &ReceivedLines::line, this, [this](const QByteArray &text, bool cut, qint64 arrived) {
        if (cut)
            return;
        if (const std::optional<CarStatus> status = carStatusOf(text))
            m_link.statusArrived(*status, arrived > 0 ? arrived : wallClock());
    });

    timingEdited();
    speedMoved(m_left);
    showDriving();
    showHealth();
    new WindowPlace(this, kWindowName);
}

DrivePanel::~DrivePanel() = default;

QString DrivePanel::windowName()
{
    return kWindowName;
}

QPushButton *DrivePanel::directionButton(Motion motion) const
{
    for (const auto &[shown, button] : m_buttons) {
        if (shown == motion)
            return button;
    }
    return nullptr;
}

void DrivePanel::write(const QByteArray &bytes, const QString &word)
{
    if (bytes.isEmpty())
        return;
    if (m_clock.elapsed() >= m_lineQuietAt && !m_waitingMove && m_waitingSpeeds.isEmpty() && m_line.unsent() == 0) {
        writeNow(bytes, word);
        return;
    }
    // A newer move or brake stands for the one that waits; so do speeds.
    // Into a stalled line nothing more goes: moves queued there would reach
    // the car run together as one command, the brake lost among them.
    if (word.isEmpty())
        m_waitingSpeeds = bytes;
    else
        m_waitingMove = std::pair{bytes, word};
    if (!m_quiet.isActive())
        flush();
}

void DrivePanel::flush()
{
    if (m_clock.elapsed() < m_lineQuietAt) {
        m_quiet.start(int(m_lineQuietAt - m_clock.elapsed()));
        return;
    }
    if (m_line.unsent() > 0) {
        m_quiet.start(kDrainPollMs);
        return;
    }
    if (m_waitingMove) {
        const auto [bytes, word] = *std::exchange(m_waitingMove, std::nullopt);
        writeNow(bytes, word);
    } else if (!m_waitingSpeeds.isEmpty()) {
        writeNow(std::exchange(m_waitingSpeeds, {}), {});
    }
    if (m_waitingMove || !m_waitingSpeeds.isEmpty())
        flush();
}

void DrivePanel::writeNow(const QByteArray &bytes, const QString &word)
{
    try {
        const qint64 at = wallClock();
        m_line.write(bytes);
        // Ten bits a byte on the wire, then the quiet that ends the command.
        const qint64 onTheWire = (bytes.size() * 10 * 1000 + m_line.baudRate() - 1) / std::max(m_line.baudRate(), 1);
        m_lineQuietAt = m_clock.elapsed() + onTheWire + kQuietMs;
        if (!word.isEmpty())
            m_link.moveWritten(word, m_control.timing().timeMs, at);
    } catch (const UserError &error) {
        // Said here, not in a box per move: the drive ends with the first.
        m_control.lineClosed();
        m_moves.stop();
        m_quiet.stop();
        m_waitingMove.reset();
        m_waitingSpeeds.clear();
        m_problem = error.message();
        showDriving();
    }
}

void DrivePanel::press(Motion motion)
{
    const QByteArray bytes = m_control.press(motion, m_clock.elapsed());
    m_problem.clear();
    write(bytes, motionWord(motion));
    schedule();
    showDriving();
}

void DrivePanel::release(Motion motion)
{
    const std::optional<Motion> was = m_control.driving();
    const QByteArray bytes = m_control.release(motion, m_clock.elapsed());
    const std::optional<Motion> now = m_control.driving();
    write(bytes, motionWord(now ? *now : Motion::Brake));
    if (was != now)
        schedule();
    showDriving();
}

void DrivePanel::stop()
{
    m_letGo.clear();
    m_lettingGo.stop();
    write(m_control.stop(), motionWord(Motion::Brake));
    schedule();
    showDriving();
}

void DrivePanel::lineClosed()
{
    m_letGo.clear();
    m_lettingGo.stop();
    m_control.lineClosed();
    m_quiet.stop();
    m_waitingMove.reset();
    m_waitingSpeeds.clear();
    m_link.forgetMoves();
    m_moves.stop();
    showDriving();
}

void DrivePanel::tick()
{
    const qint64 now = m_clock.elapsed();
    if (const std::optional<Motion> motion = m_control.driving())
        write(m_control.tick(now), motionWord(*motion));
    write(m_control.tickSpeeds(now));
    schedule();
}

void DrivePanel::schedule()
{
    qint64 next = m_control.nextMoveAt();
    if (const qint64 speeds = m_control.nextSpeedsAt(); speeds > 0 && (next == 0 || speeds < next))
        next = speeds;
    if (next == 0) {
        m_moves.stop();
        return;
    }
    m_moves.start(int(std::max<qint64>(0, next - m_clock.elapsed())));
}

void DrivePanel::timingEdited()
{
    // The time outlasts the period, or the car stops between moves.
    m_time->setMinimum(m_period->value() + DriveControl::kMinSlackMs);
    m_control.setTiming({m_period->value(), m_time->value()});
    remember();
}

void DrivePanel::speedMoved(QSlider *moved)
{
    if (m_settingSpeeds)
        return;
    if (m_together->isChecked()) {
        m_settingSpeeds = true;
        (moved == m_left ? m_right : m_left)->setValue(moved->value());
        m_settingSpeeds = false;
    }
    m_leftValue->setNum(m_left->value());
    m_rightValue->setNum(m_right->value());
    if (isVisible()) {
        write(m_control.setSpeeds(m_left->value(), m_right->value(), m_clock.elapsed()));
        schedule();
    }
    remember();
}

void DrivePanel::speedsReleased()
{
    // The last value goes at its turn, however the drag ended.
    schedule();
}

CarLink::Health DrivePanel::health()
{
    return m_link.health(wallClock());
}

void DrivePanel::showDriving()
{
    const std::optional<Motion> driving = m_control.driving();
    for (const auto &[motion, button] : m_buttons)
        button->setDown(driving == motion);
    m_status->setText(!m_problem.isEmpty() ? m_problem
                          : driving        ? tr("行驶中：%1").arg(shownMotion(motionWord(*driving)))
                                           : QString());
}

void DrivePanel::showHealth()
{
    const CarLink::Health now = health();
    QStringList lines;
    if (now.car) {
        lines << tr("动作：%1，还剩 %2 ms").arg(shownMotion(now.car->motion)).arg(now.car->timeLeftMs)
              << tr("左轮 %1，右轮 %2").arg(now.car->left).arg(now.car->right);
    } else {
        lines << tr("小车还没有报告状态");
    }
    lines << (now.roundTripMs ? tr("往返 %1 ms").arg(*now.roundTripMs) : tr("往返 —"));
    if (now.moves > 0)
        lines.last() += tr("，无应答 %1%（%2/%3）").arg(100 * now.lost / now.moves).arg(now.lost).arg(now.moves);
    if (now.quiet)
        lines << tr("链路无应答：小车没有回答最近的指令");
    m_dashboard->setText(lines.join(u'\n'));
}

void DrivePanel::remember() const
{
    console::remembered().setDrive(
        {m_period->value(), m_time->value(), m_left->value(), m_right->value(), m_together->isChecked()});
}

bool DrivePanel::driveKey(QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const std::optional<Motion> motion = motionOfKey(event->key());
    if (!motion)
        return false;
    // Moves come from the panel's clock, between the key's real press and
    // release; the keyboard's own repeat is no source of them.
    if (event->isAutoRepeat())
        return true;
    // A key already down when the panel became the active window (the D of
    // Ctrl+Shift+D that opened it) is not the driver's: its release may go
    // to another window and never be seen, and the car would drive on.
    if (event->type() == QEvent::KeyPress && !isActiveWindow())
        return true;
    if (event->type() == QEvent::KeyPress) {
        // Pressed again within the repeat gap: the repeat, split; it was
        // never let go, and the moves go on from the panel's clock.
        if (m_letGo.removeOne(*motion))
            return true;
        press(*motion);
    } else if (*motion != Motion::Brake && m_control.holds(*motion) && !m_letGo.contains(*motion)) {
        m_letGo.append(*motion);
        m_lettingGo.start();
    }
    return true;
}

namespace {

// A spin box with the focus steps on Up and Down and moves its caret on Left
// and Right, and a slider moves on all four: those keys are their own there.
// Letters and Space mean nothing to them, and drive as anywhere in the panel.
bool ownArrowKey(const QObject *watched, const QKeyEvent &key)
{
    const bool arrow =
        key.key() == Qt::Key_Up || key.key() == Qt::Key_Down || key.key() == Qt::Key_Left || key.key() == Qt::Key_Right;
    const auto takesArrows = [](const QObject *object) {
        return qobject_cast<const QAbstractSpinBox *>(object) || qobject_cast<const QAbstractSlider *>(object);
    };
    return arrow && (takesArrows(watched) || (watched->parent() && takesArrows(watched->parent())));
}

} // namespace

bool DrivePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress
        || event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (ownArrowKey(watched, *key)) {
            // A key held since before the focus moved here is still let go:
            // the drive sees its release, and so does the box.
            if (event->type() == QEvent::KeyRelease)
                driveKey(key);
            return QWidget::eventFilter(watched, event);
        }
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // A drive key is the panel's, not a shortcut's or a part's.
        if (motionOfKey(static_cast<QKeyEvent *>(event)->key())
            && !(static_cast<QKeyEvent *>(event)->modifiers()
                 & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (driveKey(static_cast<QKeyEvent *>(event)))
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void DrivePanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (!isActiveWindow())
            stop(); // a key let go elsewhere is never seen here
        m_gamepads->setActive(isActiveWindow());
    }
    QWidget::changeEvent(event);
}

void DrivePanel::showEvent(QShowEvent *event)
{
    m_pad->setFocus(Qt::OtherFocusReason);
    showHealth();
    m_dashboardClock.start();
    QWidget::showEvent(event);
}

void DrivePanel::hideEvent(QHideEvent *event)
{
    stop();
    m_dashboardClock.stop();
    QWidget::hideEvent(event);
}

} // namespace console
