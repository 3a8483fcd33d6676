#pragma once

#include "application/qcustomplotinclude.h"
#include "application/qsimpleplotseries.h"

#include <QVector>

// A graph of any number of points that hands QCustomPlot no more of them
// than its axis rect can show. It keeps the series it is given (shared
// vectors, not copies), the keys moved by an offset, and before each
// draw puts into the graph's data what the pixel columns of the visible key
// range (on a linear key axis) show of them: for a line the first, the
// lowest, the highest and the last point of each column, and every point
// where the view holds no more than two a column; for points without a line
// the first point of each column. Zooming in therefore shows every point
// once few enough are in view. Points whose value is not finite are gaps.
// The ranges an axis rescales to are those of all the points.
//
// Given its points through QCPGraph::setData instead, it is a plain QCPGraph.
class QSimplePlotGraph : public QCPGraph
{
    Q_OBJECT

public:
    QSimplePlotGraph(QCPAxis *keyAxis, QCPAxis *valueAxis);
    ~QSimplePlotGraph() override;

    // keyOffset is added to every key.
    void setSeries(const QSimplePlotSeries &series, double keyOffset = 0);
    // The same for a series made here of keys and values (see
    // QSimplePlotSeries).
    void setSeries(const QVector<double> &keys, const QVector<double> &values,
                   double keyOffset = 0);
    void clearSeries();
    const QSimplePlotSeries &series() const { return m_series; }
    double keyOffset() const { return m_offset; }
    // The points of each column a line shows at most.
    static constexpr int pointsPerColumn = 4;

    // What the graph draws for the axes as they stand; a draw brings it in
    // line by itself.
    void updateShownPoints();

    QCPRange getKeyRange(bool &foundRange,
                         QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange &inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter *painter) override;

private:
    struct View
    {
        quint64 series = 0;
        double lower = 0, upper = 0;
        int columns = 0;
        bool line = false;
        bool operator==(const View &o) const
        {
            return series == o.series && lower == o.lower && upper == o.upper
                    && columns == o.columns && line == o.line;
        }
    };
    // Index of the first key not below key (in series keys, offset taken out).
    int lowerIndex(double key) const;
    int upperIndex(double key) const;
    QCPGraphData point(int i) const;

    QSimplePlotSeries m_series;
    double m_offset = 0;
    bool m_hasSeries = false;
    quint64 m_seriesCount = 0;
    View m_shown;
};
