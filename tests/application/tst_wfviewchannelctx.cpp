#include "tests/application/replotcounter.h"

#include "application/qsimpleplot.h"
#include "application/wfviewchannelctx.h"

#include <QAction>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

QVector<double> keys(const QCPGraph *graph)
{
    QVector<double> k;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        k << it->key;
    return k;
}

QVector<double> values(const QCPGraph *graph)
{
    QVector<double> v;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        v << it->value;
    return v;
}

} // namespace

class tst_WfViewChannelCtx : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void graphs();
    void visibility_data();
    void visibility();
    void setVisible();
    void otherPlotRedrawn();
    void plotData_data();
    void plotData();

private:
    QSimplePlot *m_timePlot = nullptr;
    QSimplePlot *m_spectrumPlot = nullptr;
    WfViewChannelCtx *m_ctx = nullptr;
};

void tst_WfViewChannelCtx::init()
{
    m_timePlot = new QSimplePlot;
    m_spectrumPlot = new QSimplePlot;
    // A channel before this one, so palette slots are not all slot 0.
    m_timePlot->addGraph(QStringLiteral("other"));
    m_spectrumPlot->addGraph(QStringLiteral("other"));
    m_ctx = new WfViewChannelCtx({}, m_timePlot, m_spectrumPlot, QStringLiteral("ch 2"), true);
}

void tst_WfViewChannelCtx::cleanup()
{
    delete m_ctx;
    delete m_timePlot;
    delete m_spectrumPlot;
}

void tst_WfViewChannelCtx::graphs()
{
    QCOMPARE(m_timePlot->graphCount(), 3);
    QCOMPARE(m_spectrumPlot->graphCount(), 2);
    QCOMPARE(m_ctx->timeGraph()->name(), QStringLiteral("ch 2"));
    QCOMPARE(m_ctx->spectrumGraph()->name(), QStringLiteral("ch 2"));
    QCOMPARE(m_ctx->timeGraph()->pen().color(), QSimplePlot::graphColor(1));
    QCOMPARE(m_ctx->spectrumGraph()->pen().color(), QSimplePlot::graphColor(1));
    QCOMPARE(m_ctx->timeVisibleAction(), m_timePlot->graphVisibleAction(m_ctx->timeGraph()));
    QCOMPARE(m_ctx->spectrumVisibleAction(),
             m_spectrumPlot->graphVisibleAction(m_ctx->spectrumGraph()));

    // Marks: the time graph's pen, circles of size 4 without lines, no action.
    QCPGraph *marks = m_ctx->marksGraph();
    QCOMPARE(marks->parentPlot(), m_timePlot);
    QCOMPARE(marks->pen(), m_ctx->timeGraph()->pen());
    QCOMPARE(marks->lineStyle(), QCPGraph::lsNone);
    QCOMPARE(marks->scatterStyle().shape(), QCPScatterStyle::ssCircle);
    QCOMPARE(marks->scatterStyle().size(), 4.0);
    QVERIFY(!marks->adaptiveSampling());
    QVERIFY(!m_timePlot->graphVisibleAction(marks));
    QVERIFY(m_ctx->isVisible());
    QVERIFY(marks->visible());
}

void tst_WfViewChannelCtx::visibility_data()
{
    QTest::addColumn<bool>("timeOn");
    QTest::addColumn<bool>("spectrumOn");
    QTest::addColumn<bool>("marksOn");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("marksShown");

    QTest::newRow("all on") << true << true << true << true << true;
    QTest::newRow("marks off") << true << true << false << true << false;
    QTest::newRow("time unticked") << false << true << true << false << false;
    // The spectrum's tick hides the channel's time signal, and its marks.
    QTest::newRow("spectrum unticked") << true << false << true << false << false;
    QTest::newRow("both unticked") << false << false << true << false << false;
}

void tst_WfViewChannelCtx::visibility()
{
    QFETCH(bool, timeOn);
    QFETCH(bool, spectrumOn);
    QFETCH(bool, marksOn);
    QFETCH(bool, shown);
    QFETCH(bool, marksShown);

    m_ctx->setSyncMarksVisible(marksOn);
    m_ctx->timeVisibleAction()->setChecked(timeOn);
    m_ctx->spectrumVisibleAction()->setChecked(spectrumOn);
    QCOMPARE(m_ctx->isVisible(), shown);
    QCOMPARE(m_ctx->timeGraph()->visible(), shown);
    QCOMPARE(m_ctx->spectrumGraph()->visible(), shown);
    QCOMPARE(m_ctx->marksGraph()->visible(), marksShown);

    // Ticking again brings back what the marks setting allows.
    m_ctx->timeVisibleAction()->setChecked(true);
    m_ctx->spectrumVisibleAction()->setChecked(true);
    QVERIFY(m_ctx->timeGraph()->visible() && m_ctx->spectrumGraph()->visible());
    QCOMPARE(m_ctx->marksGraph()->visible(), marksOn);
}

void tst_WfViewChannelCtx::setVisible()
{
    // The results table ties its tick to setVisible and back to the actions:
    // the guard keeps that loop from running twice.
    int calls = 0;
    connect(m_ctx->timeVisibleAction(), &QAction::toggled, m_ctx, [this, &calls](bool on) {
        ++calls;
        m_ctx->setVisible(on);
    });
    m_ctx->setVisible(false);
    QCOMPARE(calls, 1);
    QVERIFY(!m_ctx->timeVisibleAction()->isChecked());
    QVERIFY(!m_ctx->spectrumVisibleAction()->isChecked());
    QVERIFY(!m_ctx->isVisible());
    QVERIFY(!m_ctx->marksGraph()->visible());
    m_ctx->setVisible(true);
    QVERIFY(m_ctx->isVisible() && m_ctx->marksGraph()->visible());

    // The hide-all of one plot hides the channel in both.
    m_spectrumPlot->hideAllGraphs();
    QVERIFY(!m_ctx->timeGraph()->visible());
    QVERIFY(m_ctx->timeVisibleAction()->isChecked());
}

void tst_WfViewChannelCtx::otherPlotRedrawn()
{
    m_ctx->timeGraph()->setData(QVector<double>{0, 1, 2}, QVector<double>{5, 6, 7});
    m_timePlot->graph(0)->setData(QVector<double>{0, 1, 2}, QVector<double>{0, 1, 2});
    m_timePlot->applyAxisConfig();
    // 0 .. 7 and the auto-scale margin of 5 % of the span.
    QCOMPARE(m_timePlot->yAxis->range().upper, 7.35);
    const int &timeReplots = countReplots(m_timePlot);
    const int &spectrumReplots = countReplots(m_spectrumPlot);

    // Unticked in the spectrum plot: the time plot drops the channel's curve
    // from its auto-scaled range and redraws too.
    m_ctx->spectrumVisibleAction()->setChecked(false);
    QTRY_COMPARE(timeReplots, 1);
    QTRY_COMPARE(spectrumReplots, 1);
    QCOMPARE(m_timePlot->yAxis->range().upper, 2.1);
}

void tst_WfViewChannelCtx::plotData_data()
{
    QTest::addColumn<double>("offset");
    QTest::newRow("no offset") << 0.0;
    QTest::newRow("12.5 ms") << 12.5;
    QTest::newRow("-100 ms") << -100.0;
}

void tst_WfViewChannelCtx::plotData()
{
    QFETCH(double, offset);

    auto result = QSharedPointer<WfViewAdcChProcResult>::create();
    result->time = {0.0, 0.5, 1.0, 1.5};
    result->samples = {1.0, -1.0, 2.0, -2.0};
    result->marksTime = {0.5, 1.5};
    result->marksValue = {-1.0, -2.0};
    result->frequency = {0.0, 500.0, 1000.0};
    result->spectrum = {-20.0, -3.0, -90.0};
    m_ctx->setPlotData(offset, result);
    const auto drawn = [this] {
        for (QSimplePlot *plot : {m_timePlot, m_spectrumPlot}) {
            plot->updateAxisAutoScale();
            plot->replot();
        }
    };
    drawn();

    // The graphs hold the result's axes and values themselves: the time axis
    // is moved as it is drawn, not copied per graph.
    QCOMPARE(m_ctx->timeGraph()->series().keys().constData(), result->time.constData());
    QCOMPARE(m_ctx->timeGraph()->series().values().constData(), result->samples.constData());
    QCOMPARE(m_ctx->marksGraph()->series().keys().constData(), result->marksTime.constData());
    QCOMPARE(m_ctx->spectrumGraph()->series().values().constData(), result->spectrum.constData());
    QCOMPARE(m_ctx->timeGraph()->keyOffset(), offset);
    QCOMPARE(m_ctx->marksGraph()->keyOffset(), offset);
    QCOMPARE(m_ctx->spectrumGraph()->keyOffset(), 0.0);

    QVector<double> time = result->time;
    for (double &t : time)
        t += offset;
    QCOMPARE(keys(m_ctx->timeGraph()), time);
    QCOMPARE(values(m_ctx->timeGraph()), result->samples);
    QCOMPARE(keys(m_ctx->marksGraph()), (QVector<double>{0.5 + offset, 1.5 + offset}));
    QCOMPARE(values(m_ctx->marksGraph()), result->marksValue);
    // The spectrum never moves, and the result itself is left as it was.
    QCOMPARE(keys(m_ctx->spectrumGraph()), result->frequency);
    QCOMPARE(values(m_ctx->spectrumGraph()), result->spectrum);
    QCOMPARE(result->time, (QVector<double>{0.0, 0.5, 1.0, 1.5}));

    m_ctx->setPlotData(0, QSharedPointer<WfViewAdcChProcResult>());
    drawn();
    QCOMPARE(m_ctx->timeGraph()->dataCount(), 4);

    // Lines of amplitude 0 (-inf dB) are gaps: the axis still scales to the
    // others.
    auto silent = QSharedPointer<WfViewAdcChProcResult>::create(*result);
    silent->spectrum = {-std::numeric_limits<double>::infinity(), -3.0, -90.0};
    m_ctx->setPlotData(offset, silent);
    drawn();
    m_spectrumPlot->yAxis->rescale(true);
    QCOMPARE(m_spectrumPlot->yAxis->range().lower, -90.0);
    QCOMPARE(m_spectrumPlot->yAxis->range().upper, -3.0);
    QVERIFY(std::isnan(values(m_ctx->spectrumGraph()).first()));
    QVERIFY(std::isinf(silent->spectrum.first()));

    // A block that could not be analysed has samples but no axes: its
    // graphs go empty rather than keep the last block's curve.
    auto unanalysed = QSharedPointer<WfViewAdcChProcResult>::create();
    unanalysed->samples = {1.0, 2.0, 3.0};
    m_ctx->setPlotData(offset, unanalysed);
    drawn();
    QCOMPARE(m_ctx->timeGraph()->dataCount(), 0);
    QCOMPARE(m_ctx->marksGraph()->dataCount(), 0);
    QCOMPARE(m_ctx->spectrumGraph()->dataCount(), 0);
}

QTEST_MAIN(tst_WfViewChannelCtx)
#include "tst_wfviewchannelctx.moc"
