#include "console/PlotWindow.h"

#include "console/FileChoice.h"
#include "console/PlotScale.h"
#include "console/Remembered.h"
#include "console/WholeFile.h"
#include "console/WindowPlace.h"

#include <QAction>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <climits>
#include <cmath>

namespace console {
namespace {

const QString kWindowName = QStringLiteral("plot");

qint64 wallClock()
{
    return QDateTime::currentMSecsSinceEpoch();
}

constexpr qint64 kRanges[] = {10000, 60000, 600000, 0};

// The range, with ticks on round numbers anchored at 0: a sliding time axis
// keeps its ticks on whole steps, and nothing is laid out again until the
// step changes. The interval goes first: ticks at the last range's interval
// across a range a thousand times wider would be a thousand times as many.
int setRangeWithNiceTicks(QValueAxis &axis, double least, double most)
{
    const TickStep step = niceTickStep(most - least);
    if (axis.tickInterval() != step.interval)
        axis.setTickInterval(step.interval);
    if (axis.tickType() != QValueAxis::TicksDynamic) {
        axis.setTickAnchor(0.0);
        axis.setTickType(QValueAxis::TicksDynamic);
    }
    if (axis.min() != least || axis.max() != most)
        axis.setRange(least, most);
    const QString format = QStringLiteral("%.%1f").arg(step.decimals);
    if (axis.labelFormat() != format)
        axis.setLabelFormat(format);
    return step.decimals;
}

} // namespace

// The curves, painted over the chart's plot area from the decimated points.
// Qt Charts' own line series lay out a stroked outline of every line for
// hit tests at each change, which at 25 frames a second of thousands of
// points cost a fifth of a core; the chart keeps the axes, the grid and
// the legend (its series stay empty), and this draws the lines.
class PlotCurves : public QGraphicsItem {
public:
    struct Curve {
        QList<QPointF> points; // x in the time axis' seconds, y the value
        QColor colour;
        bool shown = true;
        bool right = false; // on the right value axis
    };
    void show(QList<Curve> curves, QRectF area, QRectF values, QRectF rightValues)
    {
        prepareGeometryChange();
        m_curves = std::move(curves);
        m_area = area;
        m_values[0] = values;
        m_values[1] = rightValues;
        update();
    }
    // The chart laid out anew (an axis' labels grew, say): the curves follow at once.
    void setArea(QRectF area)
    {
        prepareGeometryChange();
        m_area = area;
        update();
    }
    const QList<Curve> &curves() const { return m_curves; }
    QRectF boundingRect() const override { return m_area; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->setClipRect(m_area);
        QList<QPointF> pixels;
        for (const Curve &curve : m_curves) {
            const QRectF &values = m_values[curve.right ? 1 : 0];
            if (!curve.shown || curve.points.isEmpty() || values.width() <= 0 || values.height() <= 0)
                continue;
            const double sx = m_area.width() / values.width();
            const double sy = m_area.height() / values.height();
            pixels.resize(curve.points.size());
            for (qsizetype i = 0; i < curve.points.size(); ++i)
                pixels[i] = QPointF(m_area.left() + (curve.points[i].x() - values.left()) * sx,
                                    m_area.bottom() - (curve.points[i].y() - values.top()) * sy);
            painter->setPen(QPen(curve.colour, 0));
            if (pixels.size() == 1)
                painter->drawEllipse(pixels.first(), 1.5, 1.5);
            else
                painter->drawPolyline(pixels.constData(), int(pixels.size()));
        }
    }

private:
    QList<Curve> m_curves;
    QRectF m_area;
    // Per value axis: left, the first second shown; top, the least value;
    // width and height their spans.
    QRectF m_values[2];
};

// The labels (the car's Motion) as stretches along the plot's time axis.
class PlotBand : public QWidget {
public:
    PlotBand(const PlotStore &store, QWidget *parent)
        : QWidget(parent)
        , m_store(store)
    {
        setMinimumHeight(fontMetrics().height() + 6);
    }
    void setArea(QRectF plotArea)
    {
        m_area = plotArea;
        update();
    }
    void show(qint64 from, qint64 to, QRectF plotArea)
    {
        m_from = from;
        m_to = to;
        m_area = plotArea;
        const int height = std::max(1, int(m_store.labelKeys().size())) * (fontMetrics().height() + 6);
        if (height != this->height())
            setFixedHeight(height);
        if (!m_store.labelKeys().isEmpty())
            update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QStringList keys = m_store.labelKeys();
        const int row = fontMetrics().height() + 6;
        const double span = double(std::max<qint64>(1, m_to - m_from));
        const auto xOf = [&](qint64 t) { return m_area.left() + double(t - m_from) / span * m_area.width(); };
        for (int k = 0; k < keys.size(); ++k) {
            const QRectF band(0, k * row, width(), row - 2);
            const QRectF key(2, band.top(), m_area.left() - 4, band.height());
            painter.drawText(key, Qt::AlignVCenter | Qt::AlignRight,
                             fontMetrics().elidedText(keys[k], Qt::ElideRight, int(key.width())));
            for (const PlotStore::Stretch &run : m_store.stretches(keys[k], m_from, m_to)) {
                const double left = std::max(m_area.left(), xOf(run.fromMs));
                const double right = std::min(m_area.right(), std::max(xOf(run.toMs), left + 2));
                const QRectF box(left, band.top() + 1, right - left, band.height() - 2);
                const QColor colour = QColor::fromHsv(int(qHash(run.text) % 360), 60, 235);
                painter.fillRect(box, colour);
                // Cut short with an ellipsis where it does not fit, never cut off mid-word.
                const QRectF inside = box.adjusted(2, 0, -1, 0);
                const QString shown = fontMetrics().elidedText(run.text, Qt::ElideRight, int(inside.width()));
                if (shown != QStringLiteral("…"))
                    painter.drawText(inside, Qt::AlignVCenter | Qt::AlignLeft, shown);
            }
        }
    }

private:
    const PlotStore &m_store;
    qint64 m_from = 0;
    qint64 m_to = 1;
    QRectF m_area;
};

PlotWindow::PlotWindow(ReceiveLog &log, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_received(log)
    , m_chart(new QChart)
    , m_view(new QChartView(m_chart, this))
    , m_time(new QValueAxis(this))
    , m_values(new QValueAxis(this))
    , m_rightValues(new QValueAxis(this))
    , m_rightSeries(remembered().plotRightAxis())
    , m_band(new PlotBand(m_store, this))
    , m_range(new QComboBox(this))
    , m_autoscale(new QCheckBox(tr("自动缩放(&A)"), this))
    , m_pause(new QPushButton(tr("暂停(&S)"), this))
    , m_readout(new QLabel(this))
    , m_status(new QLabel(this))
    , m_log(log)
{
    setWindowTitle(tr("波形图"));
    setObjectName(kWindowName);
    m_chart->addAxis(m_time, Qt::AlignBottom);
    m_chart->addAxis(m_values, Qt::AlignLeft);
    m_chart->addAxis(m_rightValues, Qt::AlignRight);
    m_rightValues->setVisible(false); // until a series is put on it
    m_time->setTitleText(tr("时间（秒）"));
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_chart->setDropShadowEnabled(false); // a blur of the whole chart at every frame
    m_view->setRenderHint(QPainter::Antialiasing, false); // thousands of segments a frame
    m_view->setAccessibleName(tr("波形图"));
    m_view->viewport()->installEventFilter(this);
    m_view->setMouseTracking(true);
    m_curves = new PlotCurves;
    m_chart->scene()->addItem(m_curves);
    m_curves->setZValue(50);
    m_cross = new QGraphicsLineItem;
    m_cross->setPen(QPen(Qt::gray, 0, Qt::DashLine));
    m_cross->setVisible(false);
    m_chart->scene()->addItem(m_cross);
    m_cross->setZValue(100);
    for (int i = 0; i < 2; ++i) {
        m_markerLines[i] = new QGraphicsLineItem;
        m_markerLines[i]->setPen(QPen(markerColour(i), 0));
        m_markerLabels[i] = new QGraphicsSimpleTextItem(i == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        m_markerLabels[i]->setBrush(markerColour(i));
        for (QGraphicsItem *item :
             {static_cast<QGraphicsItem *>(m_markerLines[i]), static_cast<QGraphicsItem *>(m_markerLabels[i])}) {
            item->setVisible(false);
            item->setZValue(90);
            m_chart->scene()->addItem(item);
        }
    }
    // Setting the axes' ranges lays the chart out later: the curves and the
    // band are drawn over the area as it is then, not as it was.
    connect(m_chart, &QChart::plotAreaChanged, this, [this](const QRectF &area) {
        m_curves->setArea(area);
        m_band->setArea(area);
        placeMarkers();
    });

    m_range->addItems({tr("最近 10 秒"), tr("最近 1 分钟"), tr("最近 10 分钟"), tr("全部")});
    m_range->setAccessibleName(tr("时间范围"));
    connect(m_range, &QComboBox::activated, this, [this](int index) { setRange(kRanges[index]); });
    m_autoscale->setChecked(true);
    connect(m_autoscale, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_manual.reset();
        m_changed = true;
    });
    m_pause->setCheckable(true);
    m_pause->setToolTip(tr("空格"));
    connect(m_pause, &QPushButton::toggled, this, &PlotWindow::setPaused);
    auto *csv = new QPushButton(tr("导出 CSV(&C)…"), this);
    connect(csv, &QPushButton::clicked, this, [this] {
        const QString path = chooseFileToSave(this, tr("导出 CSV"), tr("波形", "file name"), QStringLiteral("csv"),
                                              tr("CSV 文件 (*.csv)"));
        if (!path.isEmpty())
            exportCsv(path);
    });
    auto *png = new QPushButton(tr("导出图片(&P)…"), this);
    connect(png, &QPushButton::clicked, this, [this] {
        const QString path = chooseFileToSave(this, tr("导出图片"), tr("波形", "file name"), QStringLiteral("png"),
                                              tr("PNG 图片 (*.png)"));
        if (!path.isEmpty())
            exportPng(path);
    });
    auto *clearButton = new QPushButton(tr("清空(&L)"), this);
    connect(clearButton, &QPushButton::clicked, this, &PlotWindow::clear);

    auto *tools = new QHBoxLayout;
    tools->addWidget(m_range);
    tools->addWidget(m_autoscale);
    tools->addWidget(m_pause);
    tools->addStretch(1);
    tools->addWidget(csv);
    tools->addWidget(png);
    tools->addWidget(clearButton);
    m_readout->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_readout->setAccessibleName(tr("光标处的数值"));
    m_status->setAccessibleName(tr("波形图的状态"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_band);
    layout->addWidget(m_readout);
    layout->addWidget(m_status);
    showStatus();

    connect(&m_received, &ReceivedLines::line, this, &PlotWindow::took);
    m_frameClock.setInterval(40); // 25 frames a second, drawn only when something changed
    connect(&m_frameClock, &QTimer::timeout, this, [this] {
        ++m_ticks;
        if (m_changed && !m_paused)
            drawFrame();
    });
    resize(760, 480);
    new WindowPlace(this, kWindowName);
}

PlotWindow::~PlotWindow() = default;

QColor PlotWindow::markerColour(int which)
{
    return which == 0 ? QColor(0xc0, 0x20, 0x20) : QColor(0x20, 0x40, 0xd0);
}

QList<QList<QPointF>> PlotWindow::shownCurves() const
{
    QList<QList<QPointF>> shown;
    for (const PlotCurves::Curve &curve : m_curves->curves())
        shown.append(curve.points);
    return shown;
}

QString PlotWindow::windowName()
{
    return kWindowName;
}

void PlotWindow::took(const QByteArray &text, bool cut, qint64 arrived)
{
    if (cut || !m_collecting)
        return;
    const PlotSample sample = plotSampleOf(text, m_log.codec());
    if (sample.isEmpty())
        return;
    const qsizetype skippedBefore = m_store.valuesOutOfRange() + m_store.valuesPastSeriesCap();
    const bool wasEmpty = m_store.points() == 0;
    m_store.add(arrived > 0 ? arrived : wallClock(), sample);
    for (qsizetype i = m_lines.size(); i < m_store.series().size(); ++i)
        addSeries(m_store.series()[i]);
    if (wasEmpty || m_store.valuesOutOfRange() + m_store.valuesPastSeriesCap() != skippedBefore)
        showStatus();
    m_changed = true;
    // The first curve with no wait for the clock.
    if (m_frames == 0 && isVisible() && !m_paused)
        drawFrame();
}

void PlotWindow::addSeries(const QString &name)
{
    auto *line = new QLineSeries;
    line->setName(name);
    // Hues far apart, so that a dozen series stay told apart.
    line->setColor(QColor::fromHsv(int((m_lines.size() * 137 + 200) % 360), 220, 200));
    m_chart->addSeries(line);
    line->attachAxis(m_time);
    line->attachAxis(m_values);
    m_lines.append(line);
    showSeriesName(m_lines.size() - 1);
    // Its legend entry turns it on and off.
    for (QLegendMarker *marker : m_chart->legend()->markers(line)) {
        connect(marker, &QLegendMarker::clicked, this, [this, line, marker] {
            line->setVisible(!line->isVisible());
            marker->setVisible(true);
            QFont font = marker->font();
            font.setStrikeOut(!line->isVisible());
            marker->setFont(font);
            m_changed = true;
        });
    }
}

double PlotWindow::xOf(qint64 timeMs) const
{
    return double(timeMs - m_store.origin().value_or(timeMs)) / 1000.0;
}

qint64 PlotWindow::timeAtX(double x) const
{
    const QPointF value = m_chart->mapToValue(QPointF(x, m_chart->plotArea().center().y()));
    return m_store.origin().value_or(0) + qint64(std::llround(value.x() * 1000.0));
}

void PlotWindow::drawFrame()
{
    ++m_frames;
    m_changed = false;
    const std::optional<std::pair<qint64, qint64>> held = m_store.span();
    if (!held) {
        m_curves->show({}, {}, {}, {});
        return;
    }
    qint64 from = m_lastMs > 0 ? held->second - m_lastMs : held->first;
    qint64 to = held->second;
    // Until the chosen span has filled, the axis runs from the first sample
    // (0 s) to the newest: it never shows time before there was any.
    from = std::max(from, m_store.origin().value_or(held->first));
    if (m_manual)
        std::tie(from, to) = *m_manual;
    if (to <= from)
        to = from + 1;
    const int columns = std::max(1, int(m_chart->plotArea().width()));
    // Per value axis, left and right.
    double least[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double most[2] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    QList<QList<QPointF>> curves;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        QList<QPointF> points = m_store.decimated(i, from, to, columns);
        const int axis = onRightAxis(m_store.series()[i]) ? 1 : 0;
        for (QPointF &point : points) {
            point.setX(xOf(qint64(point.x())));
            if (m_lines[i]->isVisible()) {
                least[axis] = std::min(least[axis], point.y());
                most[axis] = std::max(most[axis], point.y());
            }
        }
        // The samples just outside, so that a curve runs to the plot's edges
        // (and is clipped there) rather than stopping a sample short of them.
        if (const std::optional<QPointF> before = m_store.valueAt(i, from - 1))
            points.prepend({xOf(qint64(before->x())), before->y()});
        if (const std::optional<QPointF> after = m_store.valueAfter(i, to))
            points.append({xOf(qint64(after->x())), after->y()});
        curves.append(std::move(points));
    }
    // The axes first: a series laid out again for each change would cost
    // the frame twice over.
    setRangeWithNiceTicks(*m_time, xOf(from), xOf(to));
    QValueAxis *const axes[] = {m_values, m_rightValues};
    for (int axis = 0; axis < 2; ++axis) {
        double low = axes[axis]->min();
        double high = axes[axis]->max();
        if (m_autoscale->isChecked() && least[axis] <= most[axis]) {
            const double margin = most[axis] > least[axis] ? (most[axis] - least[axis]) * 0.05
                                                           : std::max(1.0, std::abs(most[axis]) * 0.05);
            low = least[axis] - margin;
            high = most[axis] + margin;
        }
        m_valueDecimals[axis] = setRangeWithNiceTicks(*axes[axis], low, high);
    }
    QList<PlotCurves::Curve> shown;
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        shown.append(
            {std::move(curves[i]), m_lines[i]->color(), m_lines[i]->isVisible(), onRightAxis(m_store.series()[i])});
    const auto valuesOf = [this](const QValueAxis &axis) {
        return QRectF(m_time->min(), axis.min(), m_time->max() - m_time->min(), axis.max() - axis.min());
    };
    m_curves->show(std::move(shown), m_chart->plotArea(), valuesOf(*m_values), valuesOf(*m_rightValues));
    m_band->show(from, to, m_chart->plotArea());
    placeMarkers();
    if (m_pointer || m_markerA)
        showReadout();
}

// A line from the top of the plot to its bottom, at x in the time axis' seconds.
QLineF PlotWindow::acrossAt(double x) const
{
    return {m_chart->mapToPosition(QPointF(x, m_values->max())), m_chart->mapToPosition(QPointF(x, m_values->min()))};
}

// A and B as lines across the plot at their times, labelled at the top;
// hidden while their time is outside the axis.
void PlotWindow::placeMarkers()
{
    const std::optional<qint64> times[] = {m_markerA, m_markerB};
    for (int i = 0; i < 2; ++i) {
        const double x = times[i] ? xOf(*times[i]) : 0.0;
        const bool shown = times[i] && x >= m_time->min() && x <= m_time->max();
        m_markerLines[i]->setVisible(shown);
        m_markerLabels[i]->setVisible(shown);
        if (!shown)
            continue;
        const QLineF across = acrossAt(x);
        m_markerLines[i]->setLine(across);
        m_markerLabels[i]->setPos(across.p1() + QPointF(3, 0));
    }
}

void PlotWindow::setPaused(bool paused)
{
    m_paused = paused;
    if (m_pause->isChecked() != paused)
        m_pause->setChecked(paused);
    m_pause->setText(paused ? tr("继续(&S)") : tr("暂停(&S)"));
    if (!paused)
        drawFrame();
}

void PlotWindow::setRange(qint64 lastMs)
{
    m_lastMs = lastMs;
    m_manual.reset();
    const auto index = std::find(std::begin(kRanges), std::end(kRanges), lastMs) - std::begin(kRanges);
    if (index < m_range->count())
        m_range->setCurrentIndex(int(index));
    drawFrame();
}

void PlotWindow::clear()
{
    m_store.clear();
    m_told.clear();
    showStatus();
    m_markerA.reset();
    m_markerB.reset();
    m_manual.reset();
    drawFrame();
}

void PlotWindow::pointAt(qint64 timeMs)
{
    m_pointer = timeMs;
    m_cross->setLine(acrossAt(xOf(timeMs)));
    m_cross->setVisible(true);
    showReadout();
}

void PlotWindow::setMarker(qint64 timeMs)
{
    if (!m_markerA || m_markerB) {
        m_markerA = timeMs;
        m_markerB.reset();
    } else {
        m_markerB = timeMs;
    }
    placeMarkers();
    showReadout();
}

// Every value read out with one precision, two decimals finer than the
// value axis' ticks: numbers side by side line up and compare.
QString PlotWindow::valueText(qsizetype series, double value) const
{
    const int axis = onRightAxis(m_store.series()[series]) ? 1 : 0;
    return QString::number(value, 'f', std::min(m_valueDecimals[axis] + 2, 9));
}

void PlotWindow::setOnRightAxis(const QString &series, bool right)
{
    if (right == onRightAxis(series))
        return;
    if (right)
        m_rightSeries.append(series);
    else
        m_rightSeries.removeAll(series);
    remembered().setPlotRightAxis(m_rightSeries);
    const qsizetype index = m_store.series().indexOf(series);
    if (index >= 0)
        showSeriesName(index);
    m_changed = true;
    drawFrame();
}

// The legend says which series are on the right axis; the right axis shows
// only while one is.
void PlotWindow::showSeriesName(qsizetype series)
{
    const QString name = m_store.series()[series];
    m_lines[series]->setName(onRightAxis(name) ? tr("%1（右轴）").arg(name) : name);
    bool anyRight = false;
    for (const QString &each : m_store.series())
        anyRight = anyRight || onRightAxis(each);
    m_rightValues->setVisible(anyRight);
}

// Which value axis each series is drawn against, one item each.
void PlotWindow::openContextMenu(const QPoint &globalPos)
{
    QMenu menu(this);
    QMenu *right = menu.addMenu(tr("用右侧纵轴(&R)"));
    right->setEnabled(!m_store.series().isEmpty());
    for (const QString &series : m_store.series()) {
        QAction *item = right->addAction(series);
        item->setCheckable(true);
        item->setChecked(onRightAxis(series));
        connect(item, &QAction::toggled, this, [this, series](bool on) { setOnRightAxis(series, on); });
    }
    menu.exec(globalPos);
}

QString PlotWindow::readout() const
{
    return m_readout->text();
}

void PlotWindow::showReadout()
{
    const auto values = [this](qint64 at) {
        QStringList parts;
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (!m_lines[i]->isVisible())
                continue;
            if (const std::optional<QPointF> point = m_store.valueAt(i, at))
                parts << QStringLiteral("%1 = %2").arg(m_store.series()[i], valueText(i, point->y()));
        }
        return parts;
    };
    const QString comma = tr("，");
    QStringList lines;
    if (m_pointer)
        lines << tr("%1 s：%2").arg(QString::number(xOf(*m_pointer), 'f', 3), values(*m_pointer).join(comma));
    if (m_markerA && m_markerB) {
        QStringList deltas;
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const std::optional<QPointF> a = m_store.valueAt(i, *m_markerA);
            const std::optional<QPointF> b = m_store.valueAt(i, *m_markerB);
            if (a && b && m_lines[i]->isVisible())
                deltas << QStringLiteral("Δ%1 = %2").arg(m_store.series()[i], valueText(i, b->y() - a->y()));
        }
        lines << tr("A→B：Δt = %1 s，%2")
                     .arg(QString::number(double(*m_markerB - *m_markerA) / 1000.0, 'f', 3), deltas.join(comma));
    } else if (m_markerA) {
        lines << tr("A = %1 s（再点一下设 B）").arg(QString::number(xOf(*m_markerA), 'f', 3));
    }
    m_readout->setText(lines.join(u'\n'));
}

bool PlotWindow::exportCsv(const QString &path)
{
    return exportTo(path, [this](WholeFile &file) {
        return m_store.writeCsv([&file](QByteArrayView bytes) { return file.write(bytes); });
    });
}

QImage PlotWindow::picture()
{
    // The frame as it stands now, laid out: what a grab would otherwise show
    // is the curves of the last frame over the axes of this one.
    drawFrame();
    QCoreApplication::sendPostedEvents(m_chart, QEvent::LayoutRequest);
    const QPixmap chart = m_view->grab();
    const QPixmap band = m_store.labelKeys().isEmpty() ? QPixmap() : m_band->grab();
    QImage image(chart.width(), chart.height() + band.height(), QImage::Format_RGB32);
    image.setDevicePixelRatio(chart.devicePixelRatio());
    image.fill(palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.drawPixmap(0, 0, chart);
    if (!band.isNull())
        painter.drawPixmap(QPointF(0, chart.height() / chart.devicePixelRatio()), band);
    return image;
}

bool PlotWindow::exportPng(const QString &path)
{
    // A picture is a few megabytes at most: encoded whole, then written.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture().save(&buffer, "PNG")) {
        tell(tr("没有导出到“%1”：图片无法编码").arg(path));
        return false;
    }
    return exportTo(path, [&png](WholeFile &file) { return file.write(png); });
}

// Written whole or not at all: a full disk leaves no half a file behind, and
// says why.
bool PlotWindow::exportTo(const QString &path, const std::function<bool(WholeFile &)> &write)
{
    WholeFile file(path);
    if (!file.open() || !write(file) || !file.commit()) {
        tell(tr("没有导出到“%1”：%2").arg(path, file.errorString()));
        return false;
    }
    tell(tr("已导出到“%1”。").arg(path));
    return true;
}

QString PlotWindow::status() const
{
    return m_status->text();
}

void PlotWindow::tell(const QString &message)
{
    m_told = message;
    showStatus();
}

// What was last said, then what was not plotted; before the first point, what
// the window waits for.
void PlotWindow::showStatus()
{
    QStringList parts;
    if (!m_told.isEmpty())
        parts << m_told;
    else if (m_store.points() == 0)
        parts << tr("等待数据：JSON、label:value 或以逗号、空格分开的数字，一行一组");
    if (m_store.valuesOutOfRange() > 0)
        parts << tr("%n 个值超出单精度浮点数的范围，没有画出", nullptr,
                    int(std::min<qsizetype>(m_store.valuesOutOfRange(), INT_MAX)));
    if (m_store.valuesPastSeriesCap() > 0)
        parts << tr("只画前 %1 个序列：另有 %2 个名字的 %3 个值没有画出（如“%4”）")
                     .arg(PlotStore::kMostSeries)
                     .arg(m_store.seriesPastCap() >= PlotStore::kMostSeries ? tr("至少 %1").arg(m_store.seriesPastCap())
                                                                            : QString::number(m_store.seriesPastCap()))
                     .arg(m_store.valuesPastSeriesCap())
                     .arg(m_store.firstRefusedName());
    m_status->setText(parts.join(tr("；")));
}

bool PlotWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragFrom && (mouse->buttons() & Qt::LeftButton)) {
            // A drag pans the time shown.
            const QPoint moved = mouse->position().toPoint() - *m_dragFrom;
            if (!m_dragged && moved.manhattanLength() < 4)
                break;
            m_dragged = true;
            const qint64 shift = timeAtX(m_dragFrom->x()) - timeAtX(mouse->position().x());
            const auto [from, to] =
                m_manual.value_or(std::pair{timeAtX(m_chart->plotArea().left()), timeAtX(m_chart->plotArea().right())});
            m_manual = std::pair{from + shift, to + shift};
            m_dragFrom = mouse->position().toPoint();
            drawFrame();
        }
        if (m_chart->plotArea().contains(mouse->position()))
            pointAt(timeAtX(mouse->position().x()));
        break;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_dragFrom = static_cast<QMouseEvent *>(event)->position().toPoint();
            m_dragged = false;
        }
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && !m_dragged && m_chart->plotArea().contains(mouse->position()))
            setMarker(timeAtX(mouse->position().x()));
        m_dragFrom.reset();
        break;
    }
    case QEvent::Wheel: {
        // The wheel zooms the time about the pointer; autoscale keeps the values in sight.
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const qint64 at = timeAtX(wheel->position().x());
        const auto [from, to] =
            m_manual.value_or(std::pair{timeAtX(m_chart->plotArea().left()), timeAtX(m_chart->plotArea().right())});
        const double factor = wheel->angleDelta().y() > 0 ? 0.8 : 1.25;
        m_manual = std::pair{at - qint64(double(at - from) * factor), at + qint64(double(to - at) * factor)};
        drawFrame();
        return true;
    }
    case QEvent::ContextMenu:
        openContextMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    case QEvent::Leave:
        m_pointer.reset();
        m_cross->setVisible(false);
        showReadout();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void PlotWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        setPaused(!m_paused);
        return;
    }
    if (event->key() == Qt::Key_Escape && m_manual) {
        m_manual.reset(); // back to following the newest
        drawFrame();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PlotWindow::showEvent(QShowEvent *event)
{
    m_collecting = true;
    m_frameClock.start();
    m_changed = true;
    QWidget::showEvent(event);
}

void PlotWindow::closeEvent(QCloseEvent *event)
{
    // Closed, it costs the receive path nothing; what it holds stays for the next opening.
    m_collecting = false;
    QWidget::closeEvent(event);
}

void PlotWindow::hideEvent(QHideEvent *event)
{
    m_frameClock.stop();
    QWidget::hideEvent(event);
}

} // namespace console
