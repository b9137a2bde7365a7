// The plot's points, held compactly and within a bound: per series a time
// (ms from the store's first point, 32 bits) and a value (a float), 8 bytes
// a point, in blocks of kBlockPoints with the least and greatest of every
// kChunkPoints beside them. Past mostPoints in all, the oldest block of the
// series that holds the most goes. What the chart is given is decimated: per
// pixel column the least and the greatest point, in time order, so that no
// spike is lost however many points a column covers. A value beyond a
// float's range, and the values of any series past the first kMostSeries,
// are not held: they are counted, so that the window can say so.
#pragma once

#include "console/PlotLines.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace console {

class PlotStore {
public:
    static constexpr qsizetype kBlockPoints = 4096;
    static constexpr qsizetype kChunkPoints = 64;
    static constexpr qsizetype kDefaultMostPoints = 8 * 1024 * 1024; // 64 MiB of points
    static constexpr qsizetype kMostStretches = 100000; // of each label
    // A legend and a colour each: past this, names are no longer series but
    // noise (a counter in the label), and every series costs each frame.
    static constexpr qsizetype kMostSeries = 128;

    explicit PlotStore(qsizetype mostPoints = kDefaultMostPoints);
    ~PlotStore();

    // A line's sample, at timeMs (since the epoch).
    void add(qint64 timeMs, const PlotSample &sample);
    void clear();

    // The series in the order they first came; and the labels' keys.
    const QStringList &series() const { return m_names; }
    QStringList labelKeys() const;
    qsizetype points() const { return m_points; }
    // Values not held since the last clear: past a float's range, or of a
    // series past kMostSeries (and how many such series there were).
    qsizetype valuesOutOfRange() const { return m_outOfRange; }
    qsizetype valuesPastSeriesCap() const { return m_pastSeriesCap; }
    qsizetype seriesPastCap() const { return m_refusedNames.size(); }
    QString firstRefusedName() const { return m_refusedNames.value(0); }
    // Time 0 of the store, in ms since the epoch: its first point's.
    std::optional<qint64> origin() const { return m_origin; }
    qsizetype pointsOf(qsizetype series) const;
    // The span held, in ms since the epoch; nothing while empty.
    std::optional<std::pair<qint64, qint64>> span() const;

    // Of a series within [fromMs, toMs] (since the epoch): each of columns
    // columns' least and greatest point, in time order; x in ms since the
    // epoch, y the value.
    QList<QPointF> decimated(qsizetype series, qint64 fromMs, qint64 toMs, int columns) const;
    // The last point at or before timeMs.
    std::optional<QPointF> valueAt(qsizetype series, qint64 timeMs) const;
    // The first sample after that time; nothing when none came after it.
    std::optional<QPointF> valueAfter(qsizetype index, qint64 timeMs) const;

    struct Stretch {
        qint64 fromMs;
        qint64 toMs; // when the next stretch began, or the last sample that said it
        QString text;
    };
    QList<Stretch> stretches(const QString &key, qint64 fromMs, qint64 toMs) const;

    // Everything held as CSV: "time" (s since the first point, to the ms),
    // then one column per series; a row per time any series has a point at.
    // Each value with as many digits as its float needs to be read back the
    // same, in pieces to write; false as soon as write refuses one.
    bool writeCsv(const std::function<bool(QByteArrayView)> &write) const;

private:
    struct Series;
    void dropOldest();

    qsizetype m_mostPoints;
    qsizetype m_points = 0;
    std::optional<qint64> m_origin; // ms since the epoch of time 0
    QStringList m_names;
    QStringList m_refusedNames; // past kMostSeries, at most as many again
    qsizetype m_outOfRange = 0;
    qsizetype m_pastSeriesCap = 0;
    std::vector<std::unique_ptr<Series>> m_series;
    QList<std::pair<QString, std::deque<Stretch>>> m_labels;
};

} // namespace console
