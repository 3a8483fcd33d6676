// What a graph of many points draws: for a line, in every pixel column of
// the view, the column's first, lowest, highest and last point of the
// input, so that every peak is reached and the line joins the columns as
// the input does; every point once few are in view; for unjoined marks, the
// first mark of every column that holds one. The truth is the generated
// input, put into columns as the axis maps keys to pixels.
#include "application/qsimpleplot.h"
#include "application/qsimpleplotgraph.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct Input
{
    QVector<double> keys;
    QVector<double> values;
};

// Noise from a fixed seed with spikes planted among it, every spikeEvery
// samples (none when 0), up and down in turn; step ms between keys.
Input noise(int n, int spikeEvery, double step = 0.039)
{
    Input in;
    in.keys.resize(n);
    in.values.resize(n);
    quint32 seed = 12345;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        in.keys[i] = i * step;
        in.values[i] = double(seed >> 8) / double(1 << 24) - 0.5;
        if (spikeEvery > 0 && i % spikeEvery == spikeEvery / 2)
            in.values[i] = (i / spikeEvery) % 2 ? -100.0 - i % 7 : 100.0 + i % 5;
    }
    return in;
}

QVector<QCPGraphData> shown(const QCPGraph *graph)
{
    QVector<QCPGraphData> points;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        points << *it;
    return points;
}

// The pixel column of a key, as the axis maps it; -1 left of the view and
// columns right of it.
int columnOf(const QCPAxis *axis, double key)
{
    const QCPRange r = axis->range();
    const int columns = axis->axisRect()->width();
    if (key < r.lower)
        return -1;
    if (key > r.upper)
        return columns;
    return qBound(0, int(std::floor((key - r.lower) / r.size() * columns)), columns - 1);
}

// Per column of the view, what the input holds there: its first and last
// finite point, its lowest and highest finite value, and whether it holds
// nothing but gaps.
struct Column
{
    int first = -1, last = -1;
    double min = inf, max = -inf;
    bool onlyGaps = true;
    bool any = false;
};

QVector<Column> columnsOf(const QCPAxis *axis, const Input &in, double offset = 0)
{
    QVector<Column> columns(axis->axisRect()->width());
    for (int i = 0; i < in.keys.size(); ++i) {
        const int c = columnOf(axis, in.keys[i] + offset);
        if (c < 0 || c >= columns.size())
            continue;
        Column &col = columns[c];
        col.any = true;
        const double v = in.values[i];
        if (!std::isfinite(v))
            continue;
        col.onlyGaps = false;
        if (col.first < 0)
            col.first = i;
        col.last = i;
        col.min = std::min(col.min, v);
        col.max = std::max(col.max, v);
    }
    return columns;
}

} // namespace

class tst_QSimplePlotGraph : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void drawsWhatEverySampleDraws_data();
    void drawsWhatEverySampleDraws();
    void lineReachesEveryPeak_data();
    void lineReachesEveryPeak();
    void zoomShowsEverySampleOnceFewAreInView();
    void widerPlotShowsMoreColumns();
    void marksAtMostOnePerColumn_data();
    void marksAtMostOnePerColumn();
    void rangesSpanEveryPoint();
    void pointsGivenAsDataStayAsGiven();

private:
    void draw()
    {
        m_plot->updateAxisAutoScale();
        m_plot->replot();
    }
    int columns() const { return m_plot->xAxis->axisRect()->width(); }
    // Every shown point of the input at index i, as it is.
    static bool same(const QCPGraphData &p, const Input &in, int i, double offset = 0)
    {
        return p.key == in.keys[i] + offset && p.value == in.values[i];
    }

    QSimplePlot *m_plot = nullptr;
    QSimplePlotGraph *m_graph = nullptr;
};

void tst_QSimplePlotGraph::init()
{
    m_plot = new QSimplePlot;
    m_plot->resize(820, 400);
    m_graph = m_plot->addGraph(QStringLiteral("signal"));
    // The value axis follows the data, as the plots' default x axis does.
    QSimplePlotAxisConfig x, y;
    x.autoScale = y.autoScale = true;
    const QSimplePlotAxisConfig axes[] = {x, y};
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KaViewTests"),
                       QStringLiteral("tst_qsimpleplotgraph"));
    settings.clear();
    m_plot->loadSettings(&settings, QStringLiteral("plot"), axes);
}

void tst_QSimplePlotGraph::cleanup()
{
    delete m_plot;
    m_plot = nullptr;
}

void tst_QSimplePlotGraph::drawsWhatEverySampleDraws_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("spikeEvery");
    QTest::addColumn<bool>("marks");

    QTest::newRow("a curve of 200,000 samples") << 200000 << 1999 << false;
    QTest::newRow("a curve of 2,000 samples") << 2000 << 97 << false;
    QTest::newRow("50,000 marks") << 50000 << 0 << true;
}

// The picture itself against that of a graph given every sample, lines
// and circles drawn without antialiasing so that a pixel is painted or not.
void tst_QSimplePlotGraph::drawsWhatEverySampleDraws()
{
    QFETCH(int, samples);
    QFETCH(int, spikeEvery);
    QFETCH(bool, marks);

    const Input in = noise(samples, spikeEvery);
    const auto picture = [&](bool everySample) {
        QSimplePlot plot;
        plot.setNotAntialiasedElements(QCP::aeAll);
        QCPGraph *graph = nullptr;
        if (everySample) {
            graph = plot.QCustomPlot::addGraph();
            graph->setData(in.keys, in.values, true);
        } else {
            QSimplePlotGraph *series = plot.addOverlayGraph();
            series->setSeries(in.keys, in.values);
            graph = series;
        }
        graph->setPen(QPen(Qt::black));
        if (marks) {
            graph->setLineStyle(QCPGraph::lsNone);
            graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 4));
        }
        plot.xAxis->setRange(in.keys.first(), in.keys.last());
        plot.yAxis->setRange(-120, 120);
        return plot.toPixmap(800, 400).toImage();
    };
    const QImage every = picture(true);
    const QImage reduced = picture(false);
    QCOMPARE(reduced.size(), every.size());
    // A curve paints the very pixels; marks, at most one a column, paint no
    // pixel that every mark leaves alone, and every pixel column that any
    // mark paints.
    int painted = 0;
    QStringList differ;
    for (int x = 0; x < every.width(); ++x) {
        bool columnByEvery = false, columnByReduced = false;
        for (int y = 0; y < every.height(); ++y) {
            const bool a = every.pixel(x, y) != every.pixel(0, 0);
            const bool b = reduced.pixel(x, y) != reduced.pixel(0, 0);
            painted += a;
            columnByEvery |= a;
            columnByReduced |= b;
            if (a != b && (b || !marks) && differ.size() < 10)
                differ << QStringLiteral("(%1, %2) %3").arg(x).arg(y).arg(a ? "lost" : "added");
        }
        if (columnByEvery != columnByReduced && differ.size() < 10)
            differ << QStringLiteral("column %1 %2").arg(x).arg(columnByEvery ? "lost" : "added");
    }
    QVERIFY(painted > 0);
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QStringLiteral(", "))));
}

void tst_QSimplePlotGraph::lineReachesEveryPeak_data()
{
    QTest::addColumn<int>("samplesPerColumn"); // 0: a million samples
    QTest::addColumn<int>("spikeEvery");
    QTest::addColumn<bool>("gaps");
    QTest::addColumn<double>("offset");

    QTest::newRow("two a column: every sample") << 2 << 0 << false << 0.0;
    QTest::newRow("a few more: by column") << 3 << 0 << false << 0.0;
    QTest::newRow("a million samples with peaks") << 0 << 997 << false << 0.0;
    QTest::newRow("a million samples, moved") << 0 << 4093 << false << 125.5;
    QTest::newRow("gaps among them") << 0 << 2003 << true << 0.0;
}

void tst_QSimplePlotGraph::lineReachesEveryPeak()
{
    QFETCH(int, samplesPerColumn);
    QFETCH(int, spikeEvery);
    QFETCH(bool, gaps);
    QFETCH(double, offset);

    // The axis rect's width comes from the layout, which the labels of the
    // data's range change: as many samples as the columns of that layout.
    Input in;
    int n = 1000000;
    for (int round = 0; round < 5; ++round) {
        in = noise(n, spikeEvery);
        m_graph->setSeries(in.keys, in.values, offset);
        draw();
        if (!samplesPerColumn || n == samplesPerColumn * columns())
            break;
        n = samplesPerColumn * columns();
    }
    QCOMPARE(n, samplesPerColumn ? samplesPerColumn * columns() : 1000000);
    if (gaps) {
        // Lines of amplitude 0 (-inf dB), a run of them, and NaN.
        for (int i = 1000; i < 400000; i += 15013)
            in.values[i] = -inf;
        for (int i = 500000; i < 505000; ++i)
            in.values[i] = -inf;
        in.values[700001] = notANumber;
    }
    m_graph->setSeries(in.keys, in.values, offset);
    draw();
    QCOMPARE(m_plot->xAxis->range().lower, in.keys.first() + offset);
    QCOMPARE(m_plot->xAxis->range().upper, in.keys.last() + offset);
    const QVector<QCPGraphData> points = shown(m_graph);

    // Two a column are drawn as they are; more are reduced, never beyond
    // what the input holds.
    QVERIFY(points.size() <= n);
    if (samplesPerColumn == 2) {
        QCOMPARE(points.size(), n);
        for (int i = 0; i < n; ++i)
            QVERIFY2(same(points[i], in, i, offset), qPrintable(QString::number(i)));
        return;
    }
    QVERIFY2(points.size() <= QSimplePlotGraph::pointsPerColumn * columns(),
             qPrintable(QString::number(points.size())));
    const QVector<Column> want = columnsOf(m_plot->xAxis, in, offset);
    QVector<QVector<QCPGraphData>> got(want.size());
    double lastKey = -inf;
    for (const QCPGraphData &p : points) {
        // Drawn in order of their keys.
        QVERIFY(p.key >= lastKey);
        lastKey = p.key;
        const int c = columnOf(m_plot->xAxis, p.key);
        QVERIFY2(c >= 0 && c < want.size(), qPrintable(QString::number(p.key)));
        got[c] << p;
    }
    int peaks = 0;
    for (int c = 0; c < want.size(); ++c) {
        const Column &w = want[c];
        const QVector<QCPGraphData> &g = got[c];
        const QString where = QStringLiteral("column %1").arg(c);
        if (!w.any) {
            QVERIFY2(g.isEmpty(), qPrintable(where));
            continue;
        }
        QVERIFY2(!g.isEmpty() && g.size() <= QSimplePlotGraph::pointsPerColumn, qPrintable(where));
        if (w.onlyGaps) {
            QVERIFY2(g.size() == 1 && std::isnan(g[0].value), qPrintable(where));
            continue;
        }
        // The line comes into the column and leaves it where the input does,
        // and reaches the column's lowest and highest value.
        QVERIFY2(same(g.first(), in, w.first, offset), qPrintable(where));
        QVERIFY2(same(g.last(), in, w.last, offset), qPrintable(where));
        double lo = inf, hi = -inf;
        for (const QCPGraphData &p : g) {
            lo = std::min(lo, p.value);
            hi = std::max(hi, p.value);
        }
        QVERIFY2(lo == w.min && hi == w.max,
                 qPrintable(QStringLiteral("%1: %2 .. %3, the input %4 .. %5")
                                    .arg(where)
                                    .arg(lo)
                                    .arg(hi)
                                    .arg(w.min)
                                    .arg(w.max)));
        peaks += std::fabs(w.max) >= 100 || std::fabs(w.min) >= 100;
    }
    if (spikeEvery)
        QVERIFY2(peaks >= 0.9 * std::min(columns(), n / spikeEvery),
                 qPrintable(QString::number(peaks)));
}

void tst_QSimplePlotGraph::zoomShowsEverySampleOnceFewAreInView()
{
    const Input in = noise(1000000, 0);
    m_graph->setSeries(in.keys, in.values);
    draw();
    const int wholeView = shown(m_graph).size();
    QVERIFY(wholeView <= QSimplePlotGraph::pointsPerColumn * columns());

    // A view of as many samples as two a column: every one of them, and one
    // beyond each edge so that the line runs on to the frame.
    const int from = 300000;
    for (const bool few : {true, false}) {
        const int samples = few ? 2 * columns() - 50 : 10 * columns();
        m_plot->xAxis->setRange(in.keys[from] - 0.01, in.keys[from + samples - 1] + 0.01);
        m_plot->replot();
        const QVector<QCPGraphData> points = shown(m_graph);
        const QString what = QStringLiteral("%1 samples in view").arg(samples);
        QVERIFY2((2 * columns() >= samples) == few, qPrintable(what));
        if (few) {
            QVERIFY2(points.size() == samples + 2, qPrintable(what));
            for (int i = 0; i < points.size(); ++i)
                QVERIFY2(same(points[i], in, from - 1 + i), qPrintable(what));
            continue;
        }
        QVERIFY2(points.size() < samples, qPrintable(what));
        // Still the samples just beyond the view, and the view's own.
        QVERIFY2(same(points.first(), in, from - 1), qPrintable(what));
        QVERIFY2(same(points.last(), in, from + samples), qPrintable(what));
    }
    // Back to the whole frame: by columns again.
    m_plot->xAxis->setRange(in.keys.first(), in.keys.last());
    m_plot->replot();
    QCOMPARE(shown(m_graph).size(), wholeView);
}

void tst_QSimplePlotGraph::widerPlotShowsMoreColumns()
{
    const Input in = noise(1000000, 0);
    m_graph->setSeries(in.keys, in.values);
    draw();
    const int narrow = columns();
    const int points = shown(m_graph).size();
    m_plot->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_plot));
    m_plot->resize(1640, 400);
    draw();
    QVERIFY(columns() > narrow);
    QVERIFY2(shown(m_graph).size() > points, qPrintable(QString::number(shown(m_graph).size())));
    QVERIFY(shown(m_graph).size() <= QSimplePlotGraph::pointsPerColumn * columns());
}

void tst_QSimplePlotGraph::marksAtMostOnePerColumn_data()
{
    QTest::addColumn<int>("marks");
    QTest::addColumn<int>("every"); // samples between marks

    QTest::newRow("200,000 marks, every other sample") << 200000 << 2;
    QTest::newRow("a toothed wheel") << 20000 << 20;
    QTest::newRow("fewer than the columns") << 300 << 1301;
}

void tst_QSimplePlotGraph::marksAtMostOnePerColumn()
{
    QFETCH(int, marks);
    QFETCH(int, every);

    // A curve to scale the view to, and the marks on it as circles.
    const Input curve = noise(marks * every, 0);
    m_graph->setSeries(curve.keys, curve.values);
    QSimplePlotGraph *markGraph = m_plot->addOverlayGraph();
    markGraph->setLineStyle(QCPGraph::lsNone);
    markGraph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 4));
    Input in;
    for (int i = every / 2; i < curve.keys.size(); i += every) {
        in.keys << curve.keys[i];
        in.values << curve.values[i];
    }
    markGraph->setSeries(in.keys, in.values);
    draw();
    const QVector<Column> want = columnsOf(m_plot->xAxis, in);
    const QVector<QCPGraphData> points = shown(markGraph);
    QVector<int> perColumn(want.size(), 0);
    for (const QCPGraphData &p : points) {
        const int c = columnOf(m_plot->xAxis, p.key);
        QVERIFY(c >= 0 && c < want.size());
        QVERIFY2(++perColumn[c] == 1, qPrintable(QStringLiteral("column %1").arg(c)));
        QVERIFY2(same(p, in, want[c].first), qPrintable(QStringLiteral("column %1").arg(c)));
    }
    int columnsWithMarks = 0;
    for (int c = 0; c < want.size(); ++c) {
        QCOMPARE(perColumn[c], want[c].any ? 1 : 0);
        columnsWithMarks += want[c].any;
    }
    QCOMPARE(points.size(), columnsWithMarks);
    if (in.keys.size() < columns())
        QCOMPARE(points.size(), in.keys.size());
}

void tst_QSimplePlotGraph::rangesSpanEveryPoint()
{
    // Keys of a step that the offset moves exactly.
    Input in = noise(1000000, 0, 0.25);
    in.values[17] = 55.0; // in no view below
    in.values[999990] = -66.0;
    in.values[500000] = -inf;
    in.values[500001] = notANumber;
    m_graph->setSeries(in.keys, in.values, 10.0);
    m_plot->xAxis->setRange(in.keys[400000], in.keys[600000]);
    m_plot->replot();
    bool found = false;
    QCPRange keys = m_graph->getKeyRange(found);
    QVERIFY(found);
    QCOMPARE(keys.lower, 10.0);
    QCOMPARE(keys.upper, in.keys.last() + 10.0);
    QCPRange values = m_graph->getValueRange(found);
    QVERIFY(found);
    QCOMPARE(values.lower, -66.0);
    QCOMPARE(values.upper, 55.0);
    // Within keys: the points at both ends of the range count, the next
    // ones out do not.
    values = m_graph->getValueRange(found, QCP::sdBoth,
                                    QCPRange(in.keys[17] + 10.0, in.keys[999990] + 10.0));
    QCOMPARE(values.lower, -66.0);
    QCOMPARE(values.upper, 55.0);
    values = m_graph->getValueRange(found, QCP::sdBoth,
                                    QCPRange(in.keys[18] + 10.0, in.keys[999989] + 10.0));
    QVERIFY(found);
    QVERIFY(values.lower > -1 && values.upper < 1);
    m_graph->clearSeries();
    m_graph->getValueRange(found);
    QVERIFY(!found);
    m_graph->getKeyRange(found);
    QVERIFY(!found);
}

void tst_QSimplePlotGraph::pointsGivenAsDataStayAsGiven()
{
    // No series: a plain graph of the points given.
    m_graph->setData(QVector<double>{0, 1, 2, 3}, QVector<double>{4, -5, 6, -7}, true);
    draw();
    QCOMPARE(shown(m_graph).size(), 4);
    bool found = false;
    const QCPRange values = m_graph->getValueRange(found);
    QVERIFY(found);
    QCOMPARE(values.lower, -7.0);
    QCOMPARE(values.upper, 6.0);
}

QTEST_MAIN(tst_QSimplePlotGraph)
#include "tst_qsimpleplotgraph.moc"
