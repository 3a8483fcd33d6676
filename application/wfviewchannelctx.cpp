#include "application/wfviewchannelctx.h"

#include "application/qsimpleplot.h"

#include <QAction>

WfViewChannelPlot WfViewChannelPlot::of(const QSharedPointer<WfViewAdcChProcResult> &result)
{
    WfViewChannelPlot plot;
    plot.result = result;
    if (!result)
        return plot;
    // A block that could not be analysed has no axes: its graphs go empty.
    // A line of amplitude 0 (-inf dB) is a gap, which keeps the axis scaling
    // to the others.
    plot.time = QSimplePlotSeries(result->time, result->samples);
    plot.marks = QSimplePlotSeries(result->marksTime, result->marksValue);
    plot.spectrum = QSimplePlotSeries(result->frequency, result->spectrum);
    return plot;
}

WfViewChannelCtx::WfViewChannelCtx(const QSharedPointer<WfViewChannelInfo> &channel,
                                   QSimplePlot *timePlot, QSimplePlot *spectrumPlot,
                                   const QString &name, bool marksVisible, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
    , m_timeGraph(timePlot->addGraph(name))
    , m_marksGraph(timePlot->addOverlayGraph())
    , m_spectrumGraph(spectrumPlot->addGraph(name))
    , m_timeAction(timePlot->graphVisibleAction(m_timeGraph))
    , m_spectrumAction(spectrumPlot->graphVisibleAction(m_spectrumGraph))
    , m_marksVisible(marksVisible)
{
    m_marksGraph->setPen(m_timeGraph->pen());
    m_marksGraph->setAdaptiveSampling(false);
    m_marksGraph->setLineStyle(QCPGraph::lsNone);
    m_marksGraph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 4));
    connect(m_timeAction, &QAction::toggled, this, &WfViewChannelCtx::updatePlotVisability);
    connect(m_spectrumAction, &QAction::toggled, this, &WfViewChannelCtx::updatePlotVisability);
    updatePlotVisability();
}

bool WfViewChannelCtx::isVisible() const
{
    return m_timeAction->isChecked() && m_spectrumAction->isChecked();
}

void WfViewChannelCtx::setPlotData(double offsetMs,
                                   const QSharedPointer<WfViewAdcChProcResult> &result)
{
    if (result)
        setPlotData(offsetMs, WfViewChannelPlot::of(result));
}

void WfViewChannelCtx::setPlotData(double offsetMs, const WfViewChannelPlot &plot)
{
    if (!plot.result)
        return;
    m_timeGraph->setSeries(plot.time, offsetMs);
    m_marksGraph->setSeries(plot.marks, offsetMs);
    m_spectrumGraph->setSeries(plot.spectrum);
}

void WfViewChannelCtx::setVisible(bool vis)
{
    if (m_settingVisible)
        return;
    m_settingVisible = true;
    m_timeAction->setChecked(vis);
    m_spectrumAction->setChecked(vis);
    updatePlotVisability();
    m_settingVisible = false;
}

void WfViewChannelCtx::setSyncMarksVisible(bool vis)
{
    if (vis == m_marksVisible)
        return;
    m_marksVisible = vis;
    updatePlotVisability();
}

void WfViewChannelCtx::updatePlotVisability()
{
    // The marks belong to the channel's time signal: they go whenever it
    // does, whichever plot's action hid it.
    const bool visible = isVisible();
    m_timeGraph->setVisible(visible);
    m_spectrumGraph->setVisible(visible);
    m_marksGraph->setVisible(visible && m_marksVisible);
    // An action toggled in one plot changes the other plot too; both
    // rescale and redraw.
    for (QCPGraph *graph : {m_timeGraph, m_spectrumGraph}) {
        if (auto *plot = qobject_cast<QSimplePlot *>(graph->parentPlot())) {
            plot->updateAxisAutoScale();
            plot->requestRelpot();
        }
    }
}
