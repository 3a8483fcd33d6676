/*
 * Turns each batch of processed channel results into the data the plots draw, in the same order,
 * and passes results and plots on together so they stay paired by index.
 */
#include "application/wfviewplotfeed.h"

WfViewPlotFeed::WfViewPlotFeed(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<WfViewChannelPlots>("WfViewChannelPlots");
}

void WfViewPlotFeed::takeResults(QList<QSharedPointer<WfViewAdcChProcResult>> results)
{
    // Reserved to the batch size, since each result yields exactly one plot entry, null results
    // included.
    WfViewChannelPlots plots;
    plots.reserve(results.size());
    for (const QSharedPointer<WfViewAdcChProcResult> &result : qAsConst(results))
        plots.append(WfViewChannelPlot::of(result));
    emit resultsReady(results, plots);
}
