#include "application/wfviewchannelctx.h"

#include "application/qsimpleplot.h"

#include <QAction>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QVector<double> shifted(const QVector<double> &values, double offset)
{
    if (offset == 0)
        return values;
    QVector<double> moved(values.size());
    for (int i = 0; i < values.size(); ++i)
        moved[i] = values[i] + offset;
    return moved;
}

// A line of amplitude 0 is -inf dB; as a point it would keep the axis from
// scaling to the others, as a gap it does not.
QVector<double> plottable(const QVector<double> &db)
{
    const auto finite = [](double v) {
        return std::isfinite(v);
    };
    if (std::all_of(db.constBegin(), db.constEnd(), finite))
        return db;
    QVector<double> gaps(db.size());
    for (int i = 0; i < db.size(); ++i)
        gaps[i] = finite(db.at(i)) ? db.at(i) : std::numeric_limits<double>::quiet_NaN();
    return gaps;
}

} // namespace

WfViewChannelCtx::WfViewChannelCtx(const QSharedPointer<WfViewChannelInfo> &channel,
                                   QSimplePlot *timePlot, QSimplePlot *spectrumPlot,
                                   const QString &name, bool marksVisible, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
    , m_timeGraph(timePlot->addGraph(name))
    , m_marksGraph(timePlot->QCustomPlot::addGraph())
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
    if (!result)
        return;
    // A block that could not be analysed has no axes: its graphs go empty.
    const auto set
            = [](QCPGraph *graph, const QVector<double> &keys, const QVector<double> &values) {
                  if (keys.size() == values.size())
                      graph->setData(keys, values, true);
                  else
                      graph->data()->clear();
              };
    set(m_timeGraph, shifted(result->time, offsetMs), result->samples);
    set(m_marksGraph, shifted(result->marksTime, offsetMs), result->marksValue);
    set(m_spectrumGraph, result->frequency, plottable(result->spectrum));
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
