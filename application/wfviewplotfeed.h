#pragma once

#include "application/wfviewadcchprocresult.h"
#include "application/wfviewchannelctx.h"

#include <QObject>

// Beside the processor, in the processing thread: makes what the plots draw
// of every result (WfViewChannelPlot), so that the GUI thread, which shows
// them, passes over no block's samples itself.
class WfViewPlotFeed : public QObject
{
    Q_OBJECT

public:
    explicit WfViewPlotFeed(QObject *parent = nullptr);

public slots:
    void takeResults(QList<QSharedPointer<WfViewAdcChProcResult>> results);

signals:
    // The results as they came, with their plots in the same order.
    void resultsReady(QList<QSharedPointer<WfViewAdcChProcResult>> results,
                      WfViewChannelPlots plots);
};
