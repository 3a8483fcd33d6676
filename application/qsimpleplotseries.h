#pragma once

#include <QVector>

// The points of a graph as shared keys and values, with the smallest and
// largest finite value of each block of values: what a plot needs to show
// any number of points at its own resolution without a pass over all of
// them. Made in any thread and only read afterwards, so that a long series
// can be prepared away from the GUI thread.
class QSimplePlotSeries
{
public:
    // The finite values of a range of points; none when min > max.
    struct Span
    {
        double min, max;
        bool found() const { return min <= max; }
    };

    QSimplePlotSeries() = default;
    // keys ascending, one per value; keys and values of different lengths
    // give an empty series. The vectors are shared, not copied.
    QSimplePlotSeries(const QVector<double> &keys, const QVector<double> &values);

    int size() const { return m_keys.size(); }
    const QVector<double> &keys() const { return m_keys; }
    const QVector<double> &values() const { return m_values; }
    // The finite values of the points [from, to).
    Span valueSpan(int from, int to) const;

private:
    QVector<double> m_keys;
    QVector<double> m_values;
    QVector<double> m_blockMin;
    QVector<double> m_blockMax;
};
