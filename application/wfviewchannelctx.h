#pragma once

#include "application/qsimpleplotseries.h"
#include "application/wfviewadcchprocresult.h"

#include <QObject>
#include <QSharedPointer>

class QAction;
class QSimplePlot;
class QSimplePlotGraph;
class WfViewChannelInfo;

// What a channel's graphs draw of one result: the time signal, its sync
// marks and the spectrum, each with what the plots need to show it at their
// resolution. Made in any thread; the processing thread makes it for long
// blocks so that the GUI thread only picks what its pixels show.
struct WfViewChannelPlot
{
    QSharedPointer<WfViewAdcChProcResult> result;
    QSimplePlotSeries time;
    QSimplePlotSeries marks;
    QSimplePlotSeries spectrum;

    static WfViewChannelPlot of(const QSharedPointer<WfViewAdcChProcResult> &result);
};

using WfViewChannelPlots = QList<WfViewChannelPlot>;

// One displayed channel bound to its graphs: the time signal and its sync
// marks in the time plot, the spectrum in the spectrum plot. The channel
// shows only while both its plot check actions are on.
class WfViewChannelCtx : public QObject
{
    Q_OBJECT

public:
    // Adds the channel's graphs under name: a palette graph in each plot, and
    // in the time plot a marks graph of unjoined circles in the time graph's
    // pen, which has no check action of its own.
    WfViewChannelCtx(const QSharedPointer<WfViewChannelInfo> &channel, QSimplePlot *timePlot,
                     QSimplePlot *spectrumPlot, const QString &name, bool marksVisible,
                     QObject *parent = nullptr);

    const QSharedPointer<WfViewChannelInfo> &channel() const { return m_channel; }
    QSimplePlotGraph *timeGraph() const { return m_timeGraph; }
    QSimplePlotGraph *marksGraph() const { return m_marksGraph; }
    QSimplePlotGraph *spectrumGraph() const { return m_spectrumGraph; }
    QAction *timeVisibleAction() const { return m_timeAction; }
    QAction *spectrumVisibleAction() const { return m_spectrumAction; }
    bool syncMarksVisible() const { return m_marksVisible; }

    bool isVisible() const;
    // The result's graphs, the time axes moved by offsetMs. The graphs share
    // the result's axes and values; they draw what the plots' pixels can
    // show of them. No replot: the caller redraws once for a whole list of
    // results.
    void setPlotData(double offsetMs, const QSharedPointer<WfViewAdcChProcResult> &result);
    void setPlotData(double offsetMs, const WfViewChannelPlot &plot);

public slots:
    void setVisible(bool vis);
    void setSyncMarksVisible(bool vis);
    void updatePlotVisability();

private:
    QSharedPointer<WfViewChannelInfo> m_channel;
    QSimplePlotGraph *m_timeGraph;
    QSimplePlotGraph *m_marksGraph;
    QSimplePlotGraph *m_spectrumGraph;
    QAction *m_timeAction;
    QAction *m_spectrumAction;
    bool m_marksVisible;
    bool m_settingVisible = false;
};

Q_DECLARE_METATYPE(WfViewChannelPlots)
