// "波形图": what the line says in numbers, drawn live with no setup (see
// PlotLines for what a line may say). Each series on or off from its legend
// entry; the last 10 s, 1 min, 10 min or everything held; autoscale, or the
// wheel to zoom and a drag to pan; Space pauses the drawing while points are
// still kept; a crosshair reads every series under the pointer; two clicks
// set markers A and B, for Δt and each series' Δ; what is held goes to CSV,
// the picture to PNG; 清空 empties it. Labels (the car's Motion) are drawn as
// a band of stretches under the plot. It collects from its showing to its
// closing.
#pragma once

#include "console/PlotStore.h"
#include "console/ReceiveLog.h"
#include "console/ReceivedLines.h"

#include <QColor>
#include <QLineF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGraphicsLineItem;
class QGraphicsSimpleTextItem;
class QLabel;
class QImage;
class QPushButton;

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

namespace console {

class PlotBand;
class WholeFile;
class PlotCurves;

class PlotWindow : public QWidget {
    Q_OBJECT
public:
    // A's and B's, as they are drawn.
    static QColor markerColour(int which);
    PlotWindow(ReceiveLog &log, QWidget *parent);
    ~PlotWindow() override;

    static QString windowName();

    const PlotStore &store() const { return m_store; }
    void clear();
    void setPaused(bool paused);
    bool paused() const { return m_paused; }
    // The span shown: the last so many ms, or everything (0).
    void setRange(qint64 lastMs);
    // A test's file in place of the file dialog; false, said in the window, when not written.
    bool exportCsv(const QString &path);
    bool exportPng(const QString &path);
    // What exportPng writes: the chart as it is drawn now, the band under it.
    QImage picture();
    QString status() const;
    // Draws the next frame now (what the frame clock does).
    void drawFrame();
    // The crosshair and the markers, at a time (ms since the epoch).
    void pointAt(qint64 timeMs);
    void setMarker(qint64 timeMs);
    QString readout() const;
    // How many frames were drawn, and the chart's series shown, for the tests.
    quint64 framesDrawn() const { return m_frames; }
    quint64 frameClockTicks() const { return m_ticks; }
    QList<QLineSeries *> chartSeries() const { return m_lines; }
    // The points each series is drawn with now (x the time axis' seconds).
    QList<QList<QPointF>> shownCurves() const;
    QChartView *chartView() const { return m_view; }
    // A series drawn against the right value axis (its scale of its own), or
    // the left; remembered by the series' name.
    void setOnRightAxis(const QString &series, bool right);
    bool onRightAxis(const QString &series) const { return m_rightSeries.contains(series); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void took(const QByteArray &text, bool cut, qint64 arrived);
    void addSeries(const QString &name);
    void showReadout();
    void placeMarkers();
    QLineF acrossAt(double x) const;
    QString valueText(qsizetype series, double value) const;
    void showSeriesName(qsizetype series);
    void openContextMenu(const QPoint &globalPos);
    qint64 timeAtX(double x) const; // a point of the view, to ms since the epoch
    double xOf(qint64 timeMs) const; // ms since the epoch, to the axis' seconds
    void tell(const QString &message);
    void showStatus();
    bool exportTo(const QString &path, const std::function<bool(WholeFile &)> &write);

    ReceivedLines m_received;
    PlotStore m_store;
    QChart *m_chart;
    QChartView *m_view;
    QValueAxis *m_time;
    QValueAxis *m_values;
    QValueAxis *m_rightValues;
    QStringList m_rightSeries;
    QList<QLineSeries *> m_lines;
    PlotBand *m_band;
    PlotCurves *m_curves;
    QComboBox *m_range;
    QCheckBox *m_autoscale;
    QPushButton *m_pause;
    QLabel *m_readout;
    QLabel *m_status;
    ReceiveLog &m_log;
    QString m_told; // the last thing said (an export), kept until the next
    QGraphicsLineItem *m_cross = nullptr;
    QGraphicsLineItem *m_markerLines[2] = {};
    QGraphicsSimpleTextItem *m_markerLabels[2] = {};
    int m_valueDecimals[2] = {}; // of the left and right value axis' labels
    QTimer m_frameClock;
    bool m_paused = false;
    bool m_collecting = false; // from its showing to its closing (not while minimised)
    bool m_changed = false;
    quint64 m_frames = 0;
    quint64 m_ticks = 0;
    qint64 m_lastMs = 10000; // of the range; 0: everything
    std::optional<std::pair<qint64, qint64>> m_manual; // a zoomed or panned span
    std::optional<qint64> m_pointer;
    std::optional<qint64> m_markerA;
    std::optional<qint64> m_markerB;
    std::optional<QPoint> m_dragFrom;
    bool m_dragged = false;
};

} // namespace console
