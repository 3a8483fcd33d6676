/*
 * Turns a shared series of ascending keys and values into the few points QCustomPlot draws for the
 * current view. setSeries stores the series and key offset and bumps a counter. draw calls
 * updateShownPoints, which builds a View from that counter, the key range, the pixel columns and
 * the line style, and rebuilds the graph's data only when the View differs from the last one.
 * lowerIndex and upperIndex binary-search the unshifted keys, and point adds the offset back. The
 * range getters read the whole series, not the reduced data.
 */
#include "application/qsimpleplotgraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

} // namespace

QSimplePlotGraph::QSimplePlotGraph(QCPAxis *keyAxis, QCPAxis *valueAxis)
    : QCPGraph(keyAxis, valueAxis)
{ }

QSimplePlotGraph::~QSimplePlotGraph() = default;

void QSimplePlotGraph::setSeries(const QSimplePlotSeries &series, double keyOffset)
{
    m_series = series;
    m_offset = keyOffset;
    m_hasSeries = true;
    // The counter, not the series itself, goes into View, so a new series with the same range and
    // size still forces a rebuild.
    ++m_seriesCount;
}

void QSimplePlotGraph::setSeries(const QVector<double> &keys, const QVector<double> &values,
                                 double keyOffset)
{
    setSeries(QSimplePlotSeries(keys, values), keyOffset);
}

void QSimplePlotGraph::clearSeries()
{
    // m_hasSeries stays true, so the range getters report no range instead of falling back to
    // QCPGraph's own data.
    setSeries(QSimplePlotSeries());
}

int QSimplePlotGraph::lowerIndex(double key) const
{
    const QVector<double> &keys = m_series.keys();
    // Subtracting the offset maps a plot key back to series keys; lower_bound needs the keys
    // ascending.
    return int(std::lower_bound(keys.cbegin(), keys.cend(), key - m_offset) - keys.cbegin());
}

int QSimplePlotGraph::upperIndex(double key) const
{
    const QVector<double> &keys = m_series.keys();
    return int(std::upper_bound(keys.cbegin(), keys.cend(), key - m_offset) - keys.cbegin());
}

QCPGraphData QSimplePlotGraph::point(int i) const
{
    // Infinite values also become NaN, which QCPGraph draws as a gap.
    const double v = m_series.values().at(i);
    return QCPGraphData(m_series.keys().at(i) + m_offset,
                        std::isfinite(v) ? v : std::numeric_limits<double>::quiet_NaN());
}

QCPRange QSimplePlotGraph::getKeyRange(bool &foundRange, QCP::SignDomain inSignDomain) const
{
    if (!m_hasSeries)
        return QCPGraph::getKeyRange(foundRange, inSignDomain);
    const QVector<double> &keys = m_series.keys();
    int from = 0;
    int to = keys.size();
    // Key 0 itself belongs to neither sign domain; for keys {-1, 0, 2} and no offset, sdPositive
    // gives from = 2 and sdNegative gives to = 1.
    if (inSignDomain == QCP::sdPositive)
        from = upperIndex(0);
    else if (inSignDomain == QCP::sdNegative)
        to = lowerIndex(0);
    foundRange = from < to;
    if (!foundRange)
        return QCPRange();
    return QCPRange(keys.at(from) + m_offset, keys.at(to - 1) + m_offset);
}

QCPRange QSimplePlotGraph::getValueRange(bool &foundRange, QCP::SignDomain inSignDomain,
                                         const QCPRange &inKeyRange) const
{
    if (!m_hasSeries)
        return QCPGraph::getValueRange(foundRange, inSignDomain, inKeyRange);
    int from = 0;
    int to = m_series.size();
    if (inKeyRange != QCPRange()) {
        from = lowerIndex(inKeyRange.lower);
        // An empty QCPRange means no key limit; max keeps to at least from when the range's bounds
        // fall between the same two keys.
        to = std::max(from, upperIndex(inKeyRange.upper));
    }
    QSimplePlotSeries::Span span{inf, -inf};
    if (inSignDomain == QCP::sdBoth) {
        span = m_series.valueSpan(from, to);
    } else {
        // Logarithmic value axes only; no plot of the program has one.
        for (int i = from; i < to; ++i) {
            const double v = m_series.values().at(i);
            if (std::isfinite(v) && (inSignDomain == QCP::sdPositive ? v > 0 : v < 0)) {
                span.min = std::min(span.min, v);
                span.max = std::max(span.max, v);
            }
        }
    }
    foundRange = span.found();
    return foundRange ? QCPRange(span.min, span.max) : QCPRange();
}

void QSimplePlotGraph::updateShownPoints()
{
    QCPAxis *key = keyAxis();
    if (!m_hasSeries || !key || !key->axisRect())
        return;
    const QCPRange range = key->range();
    const QRect rect = key->axisRect()->rect();
    View view;
    view.series = m_seriesCount;
    view.lower = range.lower;
    view.upper = range.upper;
    view.columns = std::max(1, key->orientation() == Qt::Horizontal ? rect.width() : rect.height());
    view.line = lineStyle() != lsNone;
    // Repeated draws of an unchanged view reuse the data already set.
    if (view == m_shown)
        return;
    m_shown = view;

    const int n = m_series.size();
    const int first = lowerIndex(range.lower);
    const int end = upperIndex(range.upper);
    const int columns = view.columns;
    QVector<QCPGraphData> points;
    // Example: 1000 points in view over 600 columns pass (1000 <= 1200), so each point is drawn.
    if (view.line && end - first <= 2 * columns) {
        // Every point in view, and one beyond each edge, so that the line
        // runs on to the frame.
        const int from = std::max(0, first - 1);
        const int to = std::min(n, end + 1);
        points.reserve(to - from);
        for (int i = from; i < to; ++i)
            points.append(point(i));
        data()->set(points, true);
        return;
    }
    // Pixel column of a key, as the axis maps it.
    const double size = range.size();
    const double lower = range.lower;
    // Example: lower 0, size 10, 100 columns, key 2.55 gives floor(25.5) = 25; keys outside the
    // view clamp to column 0 or columns - 1.
    const auto columnOf = [lower, size, columns](double k) {
        const double c = std::floor((k - lower) / size * columns);
        return int(std::max(0.0, std::min(double(columns - 1), c)));
    };
    const double *k = m_series.keys().constData();
    const double *v = m_series.values().constData();
    const double offset = m_offset;
    // Four points per column plus the two edge points.
    points.reserve(view.line ? pointsPerColumn * columns + 2 : columns);
    if (view.line && first > 0)
        points.append(point(first - 1));
    for (int i = first; i < end;) {
        // The column's points: [i, j).
        const int column = columnOf(k[i] + offset);
        // columnOf never falls as keys rise, so partition_point finds j, the first key in a later
        // column.
        const int j = int(
                std::partition_point(k + i, k + end,
                                     [&](double key) { return columnOf(key + offset) <= column; })
                - k);
        int f = i;
        while (f < j && !std::isfinite(v[f]))
            ++f;
        if (!view.line) {
            if (f < j)
                points.append(point(f));
            i = j;
            continue;
        }
        // A single NaN point keeps the line broken across the column.
        if (f == j) {
            // Nothing but gaps in the column.
            points.append(point(i));
            i = j;
            continue;
        }
        int l = j - 1;
        // Stops at f at the latest, since v[f] is finite.
        while (!std::isfinite(v[l]))
            --l;
        // At most four points from f to l; non-finite ones among them still show as gaps.
        if (l - f < pointsPerColumn) {
            // No more than the column's own points.
            for (int p = f; p <= l; ++p)
                points.append(point(p));
        } else {
            // Anywhere inside the column: it is one pixel wide.
            const QSimplePlotSeries::Span span = m_series.valueSpan(f, l + 1);
            // Example: keys 10 and 12 put the minimum and maximum at key 11.
            const double mid = (k[f] + k[l]) / 2 + offset;
            points.append(point(f));
            points.append(QCPGraphData(mid, span.min));
            points.append(QCPGraphData(mid, span.max));
            points.append(point(l));
        }
        i = j;
    }
    // The point just past the view lets the line run on to the right edge.
    if (view.line && end < n)
        points.append(point(end));
    data()->set(points, true);
}

void QSimplePlotGraph::draw(QCPPainter *painter)
{
    // Rebuilding here makes the data match the axis range being drawn.
    updateShownPoints();
    QCPGraph::draw(painter);
}
