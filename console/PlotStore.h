// The plot's points, held compactly and within a bound: per series a time
// (ms from the store's first point, 32 bits) and a value (a float), 8 bytes
// a point, in blocks of kBlockPoints with the least and greatest of every
// kChunkPoints beside them. Past mostPoints in all, the oldest block of the
// series that holds the most goes. What the chart is given is decimated: per
// pixel column the least and the greatest point, in time order, so that no
// spike is lost however many points a column covers.
#pragma once

#include "console/PlotLines.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace console {

class PlotStore {
public:
    static constexpr qsizetype kBlockPoints = 4096;
    static constexpr qsizetype kChunkPoints = 64;
    static constexpr qsizetype kDefaultMostPoints = 8 * 1024 * 1024; // 64 MiB of points
    static constexpr qsizetype kMostStretches = 100000; // of each label

    explicit PlotStore(qsizetype mostPoints = kDefaultMostPoints);
    ~PlotStore();

    // A line's sample, at timeMs (since the epoch).
    void add(qint64 timeMs, const PlotSample &sample);
    void clear();

    // The series in the order they first came; and the labels' keys.
    const QStringList &series() const { return m_names; }
    QStringList labelKeys() const;
    qsizetype points() const { return m_points; }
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

    struct Stretch {
        qint64 fromMs;
        qint64 toMs; // when the next stretch began, or the last sample that said it
        QString text;
    };
    QList<Stretch> stretches(const QString &key, qint64 fromMs, qint64 toMs) const;

    // Everything held as CSV: "time" (s since the first point), then one
    // column per series; a row per time any series has a point at.
    void writeCsv(QIODevice &to) const;

private:
    struct Series;
    void dropOldest();

    qsizetype m_mostPoints;
    qsizetype m_points = 0;
    std::optional<qint64> m_origin; // ms since the epoch of time 0
    QStringList m_names;
    std::vector<std::unique_ptr<Series>> m_series;
    QList<std::pair<QString, std::deque<Stretch>>> m_labels;
};

} // namespace console
