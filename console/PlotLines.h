// What a received line says in numbers, for the plot: found with no setup.
//   - a JSON object: each numeric member is a series named by its key, nested
//     keys (and array places) joined with a dot; a string member is a label
//     (the car's Motion), drawn as a band of stretches under the plot;
//   - label:value pairs (Arduino's form), apart by commas, spaces or tabs;
//   - bare numbers, apart the same way: series 1, 2, 3 ... by their place.
// Anything else says nothing: it is skipped, not an error. A value that is
// no finite number (NaN, an infinity, out of range) is left out.
#pragma once

#include "base/TextCodec.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace console {

struct PlotSample {
    QList<std::pair<QString, double>> values;
    QList<std::pair<QString, QString>> labels;
    bool isEmpty() const { return values.isEmpty() && labels.isEmpty(); }
};

// Names and labels are read in the device's encoding.
PlotSample plotSampleOf(QByteArrayView line, const base::TextCodec &codec);
// The same for a device that writes UTF-8.
PlotSample plotSampleOf(QByteArrayView line);

} // namespace console
