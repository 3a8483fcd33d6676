#pragma once

#include "application/wfviewadcchprocresult.h"

#include <QObject>
#include <QSharedPointer>

class QAction;
class QCPGraph;
class QSimplePlot;
class WfViewChannelInfo;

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
    QCPGraph *timeGraph() const { return m_timeGraph; }
    QCPGraph *marksGraph() const { return m_marksGraph; }
    QCPGraph *spectrumGraph() const { return m_spectrumGraph; }
    QAction *timeVisibleAction() const { return m_timeAction; }
    QAction *spectrumVisibleAction() const { return m_spectrumAction; }
    bool syncMarksVisible() const { return m_marksVisible; }

    bool isVisible() const;
    // The result's graphs, the time axes moved by offsetMs. No replot: the
    // caller redraws once for a whole list of results.
    void setPlotData(double offsetMs, const QSharedPointer<WfViewAdcChProcResult> &result);

public slots:
    void setVisible(bool vis);
    void setSyncMarksVisible(bool vis);
    void updatePlotVisability();

private:
    QSharedPointer<WfViewChannelInfo> m_channel;
    QCPGraph *m_timeGraph;
    QCPGraph *m_marksGraph;
    QCPGraph *m_spectrumGraph;
    QAction *m_timeAction;
    QAction *m_spectrumAction;
    bool m_marksVisible;
    bool m_settingVisible = false;
};
