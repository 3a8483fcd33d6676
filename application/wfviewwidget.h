#pragma once

#include "application/wfviewadcchprocresult.h"
#include "application/wfviewchannelctx.h"
#include "framework/widgets/hlbasewidget.h"
#include "measurement/core/tkerror.h"
#include "measurement/module/katimestamp.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QThread>

#include <memory>

class HLComboBox;
class QAction;
class QCheckBox;
class QLabel;
class QMessageBox;
class QSimplePlot;
class QSpinBox;
class QSplitter;
class QToolButton;
class QWidget;
class SwitchButton;
class TableParamsView;
class WfViewAdcDataProcessor;
class WfViewChannelCtx;
class WfViewChannelInfo;
class WfViewDeviceCtl;
class WfViewDeviceProgressWidget;
class WfViewParamsColumnFitter;
class WfViewParamsModel;
class WfViewPlotFeed;
class WfViewRequestPause;
struct WfViewTimeRef;

namespace TkMeas {
class KaAcqConfig;
}

// The waveform view: frames of the chosen channels of any number of modules,
// requested once, repeated, recorded by the modules on their events or cut
// from their data streams; the time signals with their sync marks, the
// spectra and the results table. Frames of modules that share a clock are
// aligned on one time axis. Processing runs in a thread of the widget's own.
class WfViewWidget : public HLBaseWidget
{
    Q_OBJECT

public:
    explicit WfViewWidget(QWidget *parent = nullptr);
    ~WfViewWidget() override;

    // Once, by the window.
    void setChannels(QList<QSharedPointer<WfViewChannelInfo>> channels);

    // Stops the streams this widget started.
    void stopStreams();
    // For a window that is closing: no frame is processed or shown from
    // now on, and no replot asked for is done.
    void stopShowing();

    // How long the widget, as it goes, waits for the frame its processing
    // thread has in hand.
    static constexpr int processingStopMs = 500;
    // Ends the processing thread, waiting at most limitMs for the frame in
    // hand. False when it was still busy: it is left to end on its own and
    // takes the processor with it when it does.
    bool stopProcessing(int limitMs);

    bool isStreaming() const { return m_streaming; }
    bool isAutoRequest() const { return m_autoRequest; }
    bool isReadByEvents() const { return m_readByEvents; }
    const QList<WfViewChannelCtx *> &channelContexts() const { return m_contexts; }
    const QList<WfViewDeviceCtl *> &deviceControls() const { return m_controls; }
    const QList<QSharedPointer<WfViewTimeRef>> &timeRefs() const { return m_timeRefs; }
    WfViewParamsModel *resultsModel() const { return m_model; }
    WfViewParamsColumnFitter *columnFitter() const { return m_columnFitter; }
    WfViewAdcDataProcessor *processor() const { return m_processor; }
    QSimplePlot *timePlot() const { return m_timePlot; }
    QSimplePlot *fftPlot() const { return m_fftPlot; }

    // Samples per channel for a frame of timeMs at the ADC frequency adcFreq
    // (Hz); 0 when the frequency or the count is none a request can carry.
    static quint32 frameSamples(int timeMs, double adcFreq);
    // Why no frame of timeMs can be requested at the ADC frequency of acq
    // (null: a configuration without one).
    static TkError unusableAdcFrequency(const TkMeas::KaAcqConfig *acq, int timeMs);

signals:
    void wfReadEnableRequest();
    void wfReadDisableRequest();
    void wfReadByEventSetEnabled(bool en);
    void procWinTypeChanged(int wintype);

private slots:
    void showResults(QList<QSharedPointer<WfViewAdcChProcResult>> results);
    // The results with what their graphs draw, made in the processing thread.
    void showPlots(QList<QSharedPointer<WfViewAdcChProcResult>> results, WfViewChannelPlots plots);
    void manualWfRequest();
    void devWfRequest(WfViewDeviceCtl *dev, int timeMs, TkMeas::KaTimeStamp tstmp);
    void setMarksVisible();
    void setWintype();
    void setProgrVisible();
    void setAutoRun(bool en);
    void setRdByEvt(bool en);
    void wfTryAutoRestart();
    void streamRecvChange(bool en);
    void uiUpdate();
    void onStreamError(TkError err);
    void onWfRequestFailed(TkError err);
    void onWfReadFailed(TkError err);

protected:
    void retranslateUi() override;

private:
    void buildForm();
    // One request to every connected module; while repeating, not to those
    // whose refusal pause holds.
    void requestFrames(bool repeating);
    void restoreSettings();
    void restoreTableLayout();
    void saveSettings();
    int selectedWindowCode() const;
    double frameOffset(WfViewChannelCtx *ctx, const WfViewAdcChProcResult &result);
    void showUnrequestable(WfViewDeviceCtl *dev, const TkError &err);

    QSplitter *m_splitter = nullptr;
    QWidget *m_progrGroup = nullptr;
    QSimplePlot *m_timePlot = nullptr;
    QSimplePlot *m_fftPlot = nullptr;
    TableParamsView *m_paramsView = nullptr;
    QAction *m_actionGetAdcFrame = nullptr;
    QAction *m_actionStreamRun = nullptr;
    QToolButton *m_streamRun = nullptr;
    QToolButton *m_getAdcFrame = nullptr;
    SwitchButton *m_autoGetSw = nullptr;
    SwitchButton *m_rdByEvt = nullptr;
    QLabel *m_autoLabel = nullptr;
    QLabel *m_rdByEvtLabel = nullptr;
    QCheckBox *m_marksVisible = nullptr;
    QCheckBox *m_progressEn = nullptr;
    QLabel *m_winTypeLabel = nullptr;
    HLComboBox *m_windowType = nullptr;
    QLabel *m_durationLabel = nullptr;
    QSpinBox *m_frameTime = nullptr;
    QPointer<QMessageBox> m_streamErrorBox;

    // Not a plain member: a thread still busy when the widget goes is left
    // running, and destroying a running QThread aborts the program.
    std::unique_ptr<QThread> m_thread;
    WfViewAdcDataProcessor *m_processor = nullptr;
    WfViewPlotFeed *m_plotFeed = nullptr; // the processor's child
    QList<QSimplePlot *> m_plots;
    bool m_streaming = false;
    bool m_autoRequest = true;
    bool m_readByEvents = true;
    bool m_stoppedShowing = false;
    QList<QSharedPointer<WfViewTimeRef>> m_timeRefs;
    QList<WfViewChannelCtx *> m_contexts;
    QList<WfViewDeviceCtl *> m_controls;
    QList<WfViewDeviceProgressWidget *> m_progress;
    // When each module is asked again after a refusal (children of the
    // controls, in their order).
    QList<WfViewRequestPause *> m_pauses;
    // Modules that could not be asked for a frame and have said so since
    // the user last asked.
    QSet<const WfViewDeviceCtl *> m_unrequestableShown;
    WfViewParamsModel *m_model = nullptr;
    WfViewParamsColumnFitter *m_columnFitter = nullptr;
};
