/*
 * Builds the waveform view by hand (a control bar, per-module progress bars, a time plot, a
 * spectrum plot and a results table) and drives waveform requests to the modules behind the
 * channels it is given. The constructor only builds and restores the form; setChannels must follow
 * once: it creates the processor in a worker thread, one channel context per channel and one
 * device control, request pause and progress bar per module, and then starts the thread.
 * m_controls, m_pauses and m_progress are filled in the same order, so one index names one module
 * in all three. Frames come by hand, by automatic repetition after every module has finished, or
 * from streams. Results travel from the processor through the plot feed to showPlots, which places
 * frames of modules sharing a clock on one time axis (frameOffset) and fills the table.
 * stopShowing cuts that path before the widget goes; the destructor stops streams, the thread and
 * saves settings.
 */
#include "application/wfviewwidget.h"

#include "application/kadevicepolltask.h"
#include "application/kaviewlogging.h"
#include "application/qsimpleplot.h"
#include "application/wfviewadcdataprocessor.h"
#include "application/wfviewchannelctx.h"
#include "application/wfviewchannelinfo.h"
#include "application/wfviewcontrolbar.h"
#include "application/wfviewdevicectl.h"
#include "application/wfviewdeviceprogresswidget.h"
#include "application/wfviewparamscolumnfitter.h"
#include "application/wfviewparamsmodel.h"
#include "application/wfviewplotfeed.h"
#include "application/wfviewrequestpause.h"
#include "application/wfviewtimeref.h"
#include "controls/switchbutton.h"
#include "framework/config/hlconfigmathwindowtypes.h"
#include "framework/errors/hlerrorindication.h"
#include "framework/uistate/hluistate.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "framework/widgets/hlcombobox.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/core/units.h"
#include "measurement/module/kaerrors.h"
#include "tableview/tableparamsview.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

// The resources of a static library are registered by hand.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
    Q_INIT_RESOURCE(hlcommonicons);
}

namespace {

// One group for restoreSettings, restoreTableLayout and saveSettings, so all three read and write
// the same keys; built once on first use.
const QString &settingsGroup()
{
    static const QString group = QStringLiteral("WfViewWidget");
    return group;
}

// Used when nothing is stored; it lies inside the spin box's range of 10 to 5000 ms.
constexpr int defaultFrameTimeMs = 3000;
// Stored window code used when none is saved; restoreSettings selects index 0 if no listed type
// carries it.
constexpr int defaultWindowCode = 7;

// A path that loads no image gives an icon without sizes; the style's standard icon stands in for
// it then.
QIcon resourceIcon(const QString &path, const QStyle *style, QStyle::StandardPixmap fallback)
{
    const QIcon icon(path);
    return icon.availableSizes().isEmpty() ? style->standardIcon(fallback) : icon;
}

QLabel *newLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

// Order matters: the form exists before anything touches its widgets, settings are restored before
// most change signals are connected (setChannels connects them) so restoring runs no handlers, and
// the table layout needs the model set first.
WfViewWidget::WfViewWidget(QWidget *parent)
    : HLBaseWidget(parent)
    , m_thread(std::make_unique<QThread>())
    , m_model(new WfViewParamsModel(this))
{
    // Registered under the spelled-out type text so queued connections carrying result lists
    // between threads can find the type by their signature.
    qRegisterMetaType<WfViewAdcChProcResults>("QList<QSharedPointer<WfViewAdcChProcResult> >");
    initIconResources();
    buildForm();
    m_getAdcFrame->setDefaultAction(m_actionGetAdcFrame);
    m_streamRun->setDefaultAction(m_actionStreamRun);
    HLConfigMathWindowTypes::fillComboBox(m_windowType);
    // Both plots, for the loops that replot, rescale or cancel replots of each.
    m_plots = {m_timePlot, m_fftPlot};
    m_frameTime->setSuffix(QLatin1Char(' ') + TkMeas::Units::Time::ms().symbol());
    restoreSettings();
    m_paramsView->setParamsModel(m_model);
    m_paramsView->addCopyAction();
    restoreTableLayout();
    // Connected after restoreSettings, so restoring the checkbox's state does not run
    // setMarksVisible before any contexts exist.
    connect(m_marksVisible, &QCheckBox::stateChanged, this, &WfViewWidget::setMarksVisible);
    // Runs after restoreTableLayout, so the column fitter it refits already exists.
    retranslateUi();
}

// The splitter holds the main pane (control bar, progress group, both plots, a parameters panel)
// above the table pane; the splitter's sizes are restored later from settings or default to 800
// and 200.
void WfViewWidget::buildForm()
{
    setObjectName(QStringLiteral("WfViewWidget"));
    resize(869, 491);
    m_actionGetAdcFrame = new QAction(this);
    m_actionGetAdcFrame->setObjectName(QStringLiteral("actionGetAdcFrame"));
    m_actionGetAdcFrame->setIcon(resourceIcon(QStringLiteral(":/hlicons/refresh.png"), style(),
                                              QStyle::SP_BrowserReload));
    m_actionGetAdcFrame->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    // The window's children too, so the shortcut works wherever the focus is.
    m_actionGetAdcFrame->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Added to the widget so its shortcut is active under the shortcut context set above.
    addAction(m_actionGetAdcFrame);
    m_actionStreamRun = new QAction(this);
    m_actionStreamRun->setObjectName(QStringLiteral("actionStreamRun"));
    m_actionStreamRun->setCheckable(true);
    m_actionStreamRun->setIcon(
            resourceIcon(QStringLiteral(":/icons/acqstream.png"), style(), QStyle::SP_MediaPlay));
    // NoRole keeps Qt from giving the action a menu role of its own.
    m_actionStreamRun->setMenuRole(QAction::NoRole);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    layout->addWidget(m_splitter);

    auto *main = new QWidget(m_splitter);
    main->setObjectName(QStringLiteral("main"));
    auto *mainLayout = new QVBoxLayout(main);
    mainLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    mainLayout->setContentsMargins(0, 0, 0, 0);

    auto *ctlPanel = new WfViewControlBar(main);
    ctlPanel->setObjectName(QStringLiteral("ctlPanel"));
    // The two tool buttons get their actions in the constructor through setDefaultAction, which
    // shares text, icon, enabled state and checked state with the actions.
    m_streamRun = new QToolButton(ctlPanel);
    m_streamRun->setObjectName(QStringLiteral("streamRun"));
    m_streamRun->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_getAdcFrame = new QToolButton(ctlPanel);
    m_getAdcFrame->setObjectName(QStringLiteral("getAdcFrame"));
    m_getAdcFrame->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_autoGetSw = new SwitchButton(ctlPanel);
    m_autoGetSw->setObjectName(QStringLiteral("autoGetSw"));
    m_autoLabel = newLabel("label_3", ctlPanel);
    m_rdByEvt = new SwitchButton(ctlPanel);
    m_rdByEvt->setObjectName(QStringLiteral("rdByEvt"));
    m_rdByEvtLabel = newLabel("label_4", ctlPanel);
    m_marksVisible = new QCheckBox(ctlPanel);
    m_marksVisible->setObjectName(QStringLiteral("marksVisible"));
    m_marksVisible->setChecked(true);
    m_progressEn = new QCheckBox(ctlPanel);
    m_progressEn->setObjectName(QStringLiteral("progressEn"));
    m_winTypeLabel = newLabel("label_2", ctlPanel);
    m_windowType = new HLComboBox(ctlPanel);
    m_windowType->setObjectName(QStringLiteral("windowType"));
    m_windowType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A narrow window squeezes the spacers, never the window names.
    m_windowType->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_durationLabel = newLabel("label", ctlPanel);
    m_frameTime = new QSpinBox(ctlPanel);
    m_frameTime->setObjectName(QStringLiteral("frameTime"));
    // Frame duration in ms; keyboard tracking off means the value changes once editing ends, not
    // on every keystroke.
    m_frameTime->setRange(10, 5000);
    m_frameTime->setSingleStep(100);
    m_frameTime->setValue(defaultFrameTimeMs);
    m_frameTime->setKeyboardTracking(false);
    // Buddies let each label's mnemonic move the focus to its control.
    m_autoLabel->setBuddy(m_autoGetSw);
    m_rdByEvtLabel->setBuddy(m_rdByEvt);
    m_winTypeLabel->setBuddy(m_windowType);
    m_durationLabel->setBuddy(m_frameTime);
    // How frames are obtained on the left; how they are shown, and how
    // long they are, on the right (or below, where the width is short).
    QHBoxLayout *obtain = ctlPanel->leading();
    obtain->addWidget(m_streamRun);
    obtain->addWidget(m_getAdcFrame);
    obtain->addWidget(m_autoGetSw);
    obtain->addWidget(m_autoLabel);
    obtain->addWidget(m_rdByEvt);
    obtain->addWidget(m_rdByEvtLabel);
    obtain->addStretch();
    QHBoxLayout *show = ctlPanel->trailing();
    // Twice the style's horizontal spacing plus 8 px: a spacing of 6 px gives a gap of 20 px
    // between groups.
    const int groupGap = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) * 2 + 8;
    show->addStretch();
    show->addWidget(m_marksVisible);
    show->addWidget(m_progressEn);
    show->addSpacing(groupGap);
    show->addWidget(m_winTypeLabel);
    show->addWidget(m_windowType);
    show->addSpacing(groupGap);
    show->addWidget(m_durationLabel);
    show->addWidget(m_frameTime);
    mainLayout->addWidget(ctlPanel);

    // Holds one progress bar per module, added by setChannels; shown only while the progress
    // checkbox is checked.
    m_progrGroup = new QWidget(main);
    m_progrGroup->setObjectName(QStringLiteral("progrGroup"));
    auto *progr = new QVBoxLayout(m_progrGroup);
    progr->setObjectName(QStringLiteral("verticalLayout_3"));
    progr->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(m_progrGroup);

    // The plots take the spare height; the parameters panel below keeps a fixed one.
    const QSizePolicy plotPolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_timePlot = new QSimplePlot(main);
    m_timePlot->setObjectName(QStringLiteral("timePlot"));
    m_timePlot->setSizePolicy(plotPolicy);
    m_fftPlot = new QSimplePlot(main);
    m_fftPlot->setObjectName(QStringLiteral("fftPlot"));
    m_fftPlot->setSizePolicy(plotPolicy);
    mainLayout->addWidget(m_timePlot);
    mainLayout->addWidget(m_fftPlot);
    auto *paramsPanel = new QWidget(main);
    paramsPanel->setObjectName(QStringLiteral("paramsPanel"));
    paramsPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *paramsLayout = new QHBoxLayout(paramsPanel);
    paramsLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    paramsLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(paramsPanel);

    auto *tablePane = new QWidget(m_splitter);
    tablePane->setObjectName(QStringLiteral("widget"));
    auto *tableLayout = new QVBoxLayout(tablePane);
    tableLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    tableLayout->setContentsMargins(0, 0, 0, 0);
    m_paramsView = new TableParamsView(tablePane);
    m_paramsView->setObjectName(QStringLiteral("paramsView"));
    m_paramsView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The horizontal bar always takes its height, whether or not the columns overflow the view.
    m_paramsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_paramsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_paramsView->verticalHeader()->setVisible(false);
    tableLayout->addWidget(m_paramsView);
    m_splitter->addWidget(main);
    m_splitter->addWidget(tablePane);
}

// Streams stop first (unchecking the action stops every control's stream), then waveform reading
// is disabled and the worker thread is given processingStopMs to end before settings are saved.
WfViewWidget::~WfViewWidget()
{
    stopStreams();
    emit wfReadDisableRequest();
    stopProcessing(processingStopMs);
    saveSettings();
    // Contexts go before the controls that received their channels.
    qDeleteAll(m_contexts);
    m_contexts.clear();
    qDeleteAll(m_controls);
    m_controls.clear();
    // Gone with their controls.
    m_pauses.clear();
    // If stopProcessing gave up waiting, it has already taken the processor and left this pointer
    // null, so nothing is deleted here.
    delete m_processor;
    m_processor = nullptr;
}

// True when there is no thread or it ends within limitMs; a negative limit waits 0 ms. Otherwise
// this widget gives up both the thread and the processor and returns false.
bool WfViewWidget::stopProcessing(int limitMs)
{
    if (!m_thread)
        return true;
    m_thread->quit();
    if (m_thread->wait(ulong(std::max(0, limitMs))))
        return true;
    qCWarning(lcApp).nospace() << "Waveform processing still busy after " << limitMs
                               << " ms; leaving it to end on its own";
    // Whichever comes first, the thread's end or this look at it, deletes
    // the processor; the thread object goes in this thread after its end.
    QThread *thread = m_thread.release();
    WfViewAdcDataProcessor *processor = std::exchange(m_processor, nullptr);
    // Shared so the flag outlives this call and the connected lambda and the check below see the
    // same one: whichever claims it first deletes the processor, the other does nothing.
    const auto claimed = std::make_shared<std::atomic_bool>(false);
    const auto release = [processor, claimed] {
        if (!claimed->exchange(true))
            delete processor;
    };
    // A direct connection runs in the worker thread as it finishes, where the processor lives.
    connect(thread, &QThread::finished, thread, release, Qt::DirectConnection);
    // The thread object itself belongs to this thread, so its deletion is queued to this thread's
    // event loop.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Covers a thread that finished before the connections above were made, whose finished signal
    // they would have missed.
    if (thread->isFinished()) {
        release();
        thread->deleteLater();
    }
    return false;
}

// Samples for a frame: trunc(timeMs × adcFreq / 1000). 3000 ms at 128000 Hz gives 384000; 10 ms at
// 50 Hz gives 0.5, truncated to 0. Zero means no usable request.
quint32 WfViewWidget::frameSamples(int timeMs, double adcFreq)
{
    if (timeMs <= 0 || !std::isfinite(adcFreq) || adcFreq <= 0)
        return 0;
    const double samples = std::trunc(double(timeMs) * adcFreq / 1000.0);
    // Written as !(samples >= 1) so a NaN also yields 0; counts beyond quint32's range yield 0
    // instead of wrapping.
    if (!(samples >= 1) || samples > double(std::numeric_limits<quint32>::max()))
        return 0;
    return quint32(samples);
}

// Called once after construction; every device control, pause and progress bar is made here, and
// the worker thread starts only once all connections are in place.
void WfViewWidget::setChannels(QList<QSharedPointer<WfViewChannelInfo>> channels)
{
    // No parent, as moveToThread refuses objects that have one.
    m_processor = new WfViewAdcDataProcessor;
    // A child: it moves with the processor and goes with it.
    m_plotFeed = new WfViewPlotFeed(m_processor);
    // Moved before the thread starts; signals from this thread to it are then delivered queued, in
    // the worker thread.
    m_processor->moveToThread(m_thread.get());
    m_processor->setChannels(channels);
    connect(this, &WfViewWidget::procWinTypeChanged, m_processor,
            &WfViewAdcDataProcessor::setWindowType);
    connect(m_processor, &WfViewAdcDataProcessor::newResults, m_plotFeed,
            &WfViewPlotFeed::takeResults);
    connect(m_plotFeed, &WfViewPlotFeed::resultsReady, this, &WfViewWidget::showPlots);

    for (const QSharedPointer<WfViewChannelInfo> &channel : channels) {
        // Null entries get no context, no control and no table row.
        if (!channel)
            continue;
        auto *ctx = new WfViewChannelCtx(channel, m_timePlot, m_fftPlot, channel->channelName(),
                                         m_marksVisible->isChecked());
        connect(ctx->timeVisibleAction(), &QAction::toggled, ctx,
                &WfViewChannelCtx::updatePlotVisability);
        connect(ctx->spectrumVisibleAction(), &QAction::toggled, ctx,
                &WfViewChannelCtx::updatePlotVisability);
        ctx->updatePlotVisability();
        m_contexts.append(ctx);

        KaDevicePollTask *task = channel->pollTask();
        WfViewDeviceCtl *control = nullptr;
        // Channels of one module share a control: same poll task and the same module configuration
        // pointer.
        for (WfViewDeviceCtl *c : qAsConst(m_controls)) {
            if (c->pollTask() == task && c->moduleConfig() == channel->moduleConfig()) {
                control = c;
                break;
            }
        }
        if (!control) {
            control = new WfViewDeviceCtl(task, channel->moduleConfig(), channel->moduleName());
            // A control without a poll task is still made, but no read enable or disable requests
            // reach it.
            if (task) {
                connect(this, &WfViewWidget::wfReadEnableRequest, task,
                        &KaDevicePollTask::wfReceiveEnable);
                connect(this, &WfViewWidget::wfReadDisableRequest, task,
                        &KaDevicePollTask::wfReceiveDisable);
                connect(this, &WfViewWidget::wfReadByEventSetEnabled, task,
                        &KaDevicePollTask::wfByEventReceiveEnable);
            }
            // A module's pause ends when it takes a request, and when it comes
            // back: before the round that its return starts.
            auto *pause = new WfViewRequestPause(control);
            // Connected before the restart below: the slots of one signal run in the order they
            // were connected.
            connect(control, &WfViewDeviceCtl::connectionDone, pause, &WfViewRequestPause::reset);
            connect(control, &WfViewDeviceCtl::wfRequestAccepted, pause,
                    &WfViewRequestPause::accept);
            // The pause's timer ends it, and its timeout starts the round the module may join.
            connect(pause, &WfViewRequestPause::elapsed, this, &WfViewWidget::wfTryAutoRestart);
            connect(control, &WfViewDeviceCtl::connectionDone, this,
                    &WfViewWidget::wfTryAutoRestart);
            connect(control, &WfViewDeviceCtl::wfRequestFailed, this,
                    &WfViewWidget::onWfRequestFailed);
            connect(control, &WfViewDeviceCtl::wfReadFailed, this, &WfViewWidget::onWfReadFailed);
            m_controls.append(control);
            // Appended together with the control, so m_pauses.at(i) is the pause of
            // m_controls.at(i); requestFrames and onWfRequestFailed rely on this.
            m_pauses.append(pause);
        }
        control->addChannel(channel);
    }

    // One bar per control in m_controls order, so m_progress.value(i) belongs to m_controls.at(i).
    for (WfViewDeviceCtl *control : qAsConst(m_controls)) {
        auto *progress = new WfViewDeviceProgressWidget(m_progrGroup);
        progress->setDevice(control->pollTask(), control->moduleName());
        m_progrGroup->layout()->addWidget(progress);
        m_progress.append(progress);
        // Every finished frame tries the next round; wfTryAutoRestart waits until no connected
        // module is busy.
        connect(control, &WfViewDeviceCtl::wfFinish, this, &WfViewWidget::wfTryAutoRestart);
        if (KaDevicePollTask *task = control->pollTask())
            connect(task, &KaDevicePollTask::streamReadError, this, &WfViewWidget::onStreamError);
    }
    // The bars line up under each other, each name whole.
    int nameWidth = 0;
    for (const WfViewDeviceProgressWidget *progress : qAsConst(m_progress))
        nameWidth = qMax(nameWidth, progress->nameLabel()->sizeHint().width());
    for (WfViewDeviceProgressWidget *progress : qAsConst(m_progress)) {
        QLabel *name = progress->nameLabel();
        name->setMinimumWidth(qMax(name->minimumWidth(), nameWidth));
    }
    // The table gets one row per context, all of them built by now.
    m_model->setChannels(m_contexts);
    m_columnFitter->fit();

    // Queued to the processor; it is delivered once the thread's event loop runs.
    emit procWinTypeChanged(selectedWindowCode());
    m_progrGroup->setVisible(m_progressEn->isChecked());

    // The form's controls are connected only now, so their handlers find the controls and pauses
    // built above.
    connect(m_windowType, &HLComboBox::currentItemChanged, this, &WfViewWidget::setWintype);
    connect(m_progressEn, &QCheckBox::stateChanged, this, &WfViewWidget::setProgrVisible);
    connect(m_autoGetSw, &SwitchButton::valueChanged, this, &WfViewWidget::setAutoRun);
    connect(m_rdByEvt, &SwitchButton::valueChanged, this, &WfViewWidget::setRdByEvt);
    connect(m_actionGetAdcFrame, &QAction::triggered, this, [this] {
        // Asked by hand: every module that cannot be asked says so again.
        m_unrequestableShown.clear();
        manualWfRequest();
    });
    connect(m_actionStreamRun, &QAction::toggled, this, &WfViewWidget::streamRecvChange);

    // Started only after every connection to the processor is made.
    m_thread->start(QThread::InheritPriority);
    emit wfReadEnableRequest();
    emit wfReadByEventSetEnabled(m_readByEvents);
    retranslateUi();
    // A first round if automatic requests are on and no stream runs.
    wfTryAutoRestart();
}

void WfViewWidget::stopStreams()
{
    // Unchecking runs streamRecvChange through the action's toggled signal.
    if (m_streaming)
        m_actionStreamRun->setChecked(false);
}

// Falls back to the rectangle window when the current index has no type, as for an empty box or
// index -1.
int WfViewWidget::selectedWindowCode() const
{
    const HLConfigMathWindowType *type
            = HLConfigMathWindowTypes::typeAt(m_windowType, m_windowType->currentIndex());
    return type ? type->windowCode() : HLConfigMathWindowTypes::rectangle().windowCode();
}

void WfViewWidget::manualWfRequest()
{
    // Asked by hand, or repetition turned on: every module is asked, and
    // what it refuses is news again.
    for (WfViewRequestPause *pause : qAsConst(m_pauses))
        pause->reset();
    // Not repeating: pauses are not consulted in this round.
    requestFrames(false);
}

// Connected modules with a clock stamp are grouped by clock id. A group of two or more asks every
// member for a frame starting at the first member's stamp; a group of one, and modules without a
// stamp, get none. Groups are asked before singles. With A and B on clock x, C on clock y and D
// without a stamp, A and B get A's stamp, C and D none.
void WfViewWidget::requestFrames(bool repeating)
{
    const int timeMs = m_frameTime->value();
    struct Group
    {
        TkMeas::KaTimeStamp stamp;
        QList<WfViewDeviceCtl *> controls;
    };
    QList<Group> groups;
    QList<WfViewDeviceCtl *> singles;
    for (int i = 0; i < m_controls.size(); ++i) {
        WfViewDeviceCtl *control = m_controls.at(i);
        if (!control->isConnected())
            continue;
        // A module that refused waits out its pause; the others go on.
        if (repeating && m_pauses.at(i)->holds(timeMs))
            continue;
        const TkMeas::KaTimeStamp time = control->moduleTime();
        if (!time.present || time.clockId.isEmpty()) {
            singles.append(control);
            continue;
        }
        // The group keeps the stamp of the first module found for that clock.
        auto group = std::find_if(groups.begin(), groups.end(), [&time](const Group &g) {
            return g.stamp.clockId == time.clockId;
        });
        if (group == groups.end())
            groups.append(Group{time, {control}});
        else
            group->controls.append(control);
    }
    for (const Group &group : qAsConst(groups)) {
        // Modules of one clock record the same interval.
        const TkMeas::KaTimeStamp start
                = group.controls.size() > 1 ? group.stamp : TkMeas::KaTimeStamp();
        for (WfViewDeviceCtl *control : group.controls)
            devWfRequest(control, timeMs, start);
    }
    for (WfViewDeviceCtl *control : qAsConst(singles))
        devWfRequest(control, timeMs, TkMeas::KaTimeStamp());
}

// Skips a module without a usable channel mask or sample count; otherwise sends one request with
// the mask, the sample count and, if present, the common start time.
void WfViewWidget::devWfRequest(WfViewDeviceCtl *dev, int timeMs, TkMeas::KaTimeStamp tstmp)
{
    const TkMeas::KaModuleConfig *cfg = dev->moduleConfig().data();
    const TkMeas::KaAcqConfig *acq
            = cfg && cfg->rootConfig() ? cfg->rootConfig()->acqConfig() : nullptr;
    // Logged only: no message box is shown for this case.
    if (dev->channelMask() == 0) {
        // Only channels no request mask can name.
        qCWarning(lcApp) << "no waveform request to" << dev->moduleName() << ": no channel";
        return;
    }
    // No acquisition config gives 0 samples as well, and so the missing-frequency error.
    const quint32 samples = acq ? frameSamples(timeMs, acq->adcFreq()) : 0;
    if (samples == 0) {
        showUnrequestable(dev, unusableAdcFrequency(acq, timeMs));
        return;
    }
    // A module that can be asked again is forgotten here, so a later failure of it shows again.
    m_unrequestableShown.remove(dev);
    auto req = QSharedPointer<TkMeas::KaWfReqData>::create();
    req->chMask = dev->channelMask();
    req->samples = samples;
    if (tstmp.present)
        req->startTime = tstmp;
    dev->manualWfRequest(req);
}

// Two distinct codes: one for a module without an acquisition config, one for a frequency that
// gives no sample count for the duration, e.g. 50 Hz for 10 ms.
TkError WfViewWidget::unusableAdcFrequency(const TkMeas::KaAcqConfig *acq, int timeMs)
{
    if (!acq) {
        return TkMeas::KaErrors::error(
                -60, tr("The module's configuration holds no ADC sample frequency"));
    }
    return TkMeas::KaErrors::error(-61,
                                   tr("The module's ADC sample frequency (%1 Hz) gives no usable "
                                      "number of samples for a waveform of %2 ms")
                                           .arg(acq->adcFreq())
                                           .arg(timeMs));
}

// Keyed by control: the set is emptied by a request by hand or by turning automatic requests on,
// and an entry is dropped when its module can be asked again.
void WfViewWidget::showUnrequestable(WfViewDeviceCtl *dev, const TkError &err)
{
    // Said once while requests repeat: every round of the other modules
    // would bring the same message back.
    if (m_unrequestableShown.contains(dev))
        return;
    m_unrequestableShown.insert(dev);
    qCWarning(lcApp).noquote() << "no waveform request to" << dev->moduleName() << ":"
                               << err.text();
    HLErrorIndication::instance()->showErrorMsg(
            tr("No waveform can be requested from the module %1").arg(dev->moduleName()), err);
}

void WfViewWidget::setAutoRun(bool en)
{
    // Repeated values do nothing, so a redundant valueChanged does not start an extra round.
    if (en == m_autoRequest)
        return;
    m_autoRequest = en;
    // Turning it on while no stream runs asks every module at once, pauses cleared.
    if (en && !m_streaming) {
        m_unrequestableShown.clear();
        manualWfRequest();
    }
}

// The new state is passed to every module's poll task through the signal.
void WfViewWidget::setRdByEvt(bool en)
{
    if (en == m_readByEvents)
        return;
    m_readByEvents = en;
    emit wfReadByEventSetEnabled(en);
}

// Starts the next automatic round once no connected module is busy; disconnected modules are
// skipped, and with none connected nothing is requested.
void WfViewWidget::wfTryAutoRestart()
{
    // While streaming the frames come from the streams; a closing window
    // asks for none (its stream's stop brings it here).
    if (!m_autoRequest || m_streaming || m_stoppedShowing)
        return;
    bool anyConnected = false;
    for (const WfViewDeviceCtl *control : qAsConst(m_controls)) {
        if (!control->isConnected())
            continue;
        // Each module's wfFinish calls here; only the last one to finish lets the round start.
        if (control->isBusy())
            return;
        anyConnected = true;
    }
    if (anyConnected)
        requestFrames(true);
}

// Each control gets the frame duration as the stream's length when streams start.
void WfViewWidget::streamRecvChange(bool en)
{
    if (en == m_streaming)
        return;
    m_streaming = en;
    for (WfViewDeviceCtl *control : qAsConst(m_controls)) {
        if (en)
            control->streamStart(uint(m_frameTime->value()));
        else
            control->streamStop();
    }
    uiUpdate();
    // With streams stopped, automatic requests resume if they are on.
    if (!en)
        wfTryAutoRestart();
}

// While streaming, nothing that requests frames or changes their duration can be used.
void WfViewWidget::uiUpdate()
{
    m_getAdcFrame->setEnabled(!m_streaming);
    m_actionGetAdcFrame->setEnabled(!m_streaming);
    m_autoGetSw->setEnabled(!m_streaming);
    m_rdByEvt->setEnabled(!m_streaming);
    m_frameTime->setEnabled(!m_streaming);
}

void WfViewWidget::onStreamError(TkError err)
{
    // Unchecking stops every control's stream through streamRecvChange.
    m_actionStreamRun->setChecked(false);
    // Several modules failing at once share one box.
    if (m_streamErrorBox) {
        m_streamErrorBox->setText(m_streamErrorBox->text() + QLatin1Char('\n') + err.text());
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Critical, tr("Data stream receive error"), err.text(),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("streamErrorBox"));
    // Error texts may quote module names: shown as they stand, one a line.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_streamErrorBox = box;
    // open() shows the box without blocking, so errors arriving meanwhile reach the branch above.
    box->open();
}

// Only a signal from one of this widget's controls counts; its index finds its pause and progress
// bar.
void WfViewWidget::onWfRequestFailed(TkError err)
{
    auto *control = qobject_cast<WfViewDeviceCtl *>(sender());
    const int index = m_controls.indexOf(control);
    if (index < 0)
        return;
    // The user's switch stays as it is: a busy module is asked again after
    // a pause, and the other modules' requests go on meanwhile.
    WfViewRequestPause *pause = m_pauses.at(index);
    // Starts the pause: with a 3000 ms frame the first refusal waits 3000 ms, the second 6000 ms;
    // a 500 ms frame waits at least 1000 ms.
    const bool news = pause->refuse(err, m_frameTime->value());
    const bool repeating = m_autoRequest && !m_streaming;
    // Without repetition no resume time is shown or logged, since no round will follow.
    const QDateTime next = repeating ? pause->resumesAt() : QDateTime();
    // value() gives null when there is no bar at that index.
    if (WfViewDeviceProgressWidget *bar = m_progress.value(index))
        bar->showRefusal(err, next);
    qCWarning(lcApp).noquote() << "waveform request refused by" << control->moduleName() << ":"
                               << err.text() << "refusals in a row" << pause->refusals() << "next"
                               << (next.isValid() ? next.toString(Qt::ISODate)
                                                  : QStringLiteral("-"));
    // Once per reason: a module refusing at every pause would bury the user
    // in boxes; its bar says how it stands.
    if (!news)
        return;
    QString message;
    // Three messages: one when requests do not repeat, one when the refusal recurs until the
    // duration changes or the module is asked again, one with the clock time of the next attempt.
    if (!repeating) {
        message = tr("The module %1 refused the waveform request").arg(control->moduleName());
    } else if (pause->isLasting()) {
        message = tr("The module %1 refused the waveform request as it stands; automatic requests "
                     "go on without it until the duration is changed, the module connects again "
                     "or a waveform is requested by hand")
                          .arg(control->moduleName());
    } else {
        message = tr("The module %1 refused the waveform request; automatic requests go on, and "
                     "it is asked again with the first round after %2")
                          .arg(control->moduleName(), next.toString(QStringLiteral("HH:mm:ss")));
    }
    HLErrorIndication::instance()->showErrorMsg(message, err);
}

void WfViewWidget::onWfReadFailed(TkError err)
{
    // Null when the sender is no control; the message then names no module.
    auto *control = qobject_cast<WfViewDeviceCtl *>(sender());
    // Automatic repetition goes on: the next frame may well arrive, and the
    // same failure again is shown once while its message is open.
    HLErrorIndication::instance()->showErrorMsg(
            tr("The waveform requested from the module %1 was not received")
                    .arg(control ? control->moduleName() : QString()),
            err);
}

void WfViewWidget::setWintype()
{
    // Queued to the processor in its thread.
    emit procWinTypeChanged(selectedWindowCode());
}

void WfViewWidget::setMarksVisible()
{
    for (WfViewChannelCtx *ctx : qAsConst(m_contexts))
        ctx->setSyncMarksVisible(m_marksVisible->isChecked());
    // One redraw for all channels' marks.
    m_timePlot->requestRelpot();
}

void WfViewWidget::setProgrVisible()
{
    m_progrGroup->setVisible(m_progressEn->isChecked());
}

// Returns the shift, in ms, that puts a frame on the time axis of the other frames of its module
// clock. The stamp lies stampToEndMs before the frame's end, at length − end on its own axis.
double WfViewWidget::frameOffset(WfViewChannelCtx *ctx, const WfViewAdcChProcResult &result)
{
    // A block that could not be analysed has no time axis: nothing of it is
    // drawn, so it neither places nor replaces its clock's reference.
    if (!result.info || !result.info->timeStamp.present || result.time.isEmpty())
        return 0;
    const TkMeas::KaTimeStamp &stamp = result.info->timeStamp;
    // Each context owns at most one reference; its own earlier frame is never the reference for
    // its new one.
    m_timeRefs.erase(std::remove_if(m_timeRefs.begin(), m_timeRefs.end(),
                                    [ctx](const QSharedPointer<WfViewTimeRef> &ref) {
                                        return ref->owner == ctx;
                                    }),
                     m_timeRefs.end());

    // The frame's span: blocks of fewer than two samples take their step
    // from the sample rate, or have none.
    const int n = result.samples.size();
    double step = 0;
    if (result.time.size() > 1)
        step = result.time.at(1) - result.time.at(0);
    else if (result.sampleRate > 0 && std::isfinite(result.sampleRate))
        step = 1000.0 / result.sampleRate;
    const double length = n * step;
    const double end = double(result.info->stampToEndMs);
    // The frame's last time value; the accepted offset is at most half of it.
    const double span = result.time.isEmpty() ? 0 : result.time.last();

    auto ref = std::find_if(m_timeRefs.begin(), m_timeRefs.end(),
                            [&stamp](const QSharedPointer<WfViewTimeRef> &r) {
                                return r->timeStamp.clockId == stamp.clockId;
                            });
    if (ref != m_timeRefs.end()) {
        const WfViewTimeRef &r = **ref;
        // Signed: a frame may start before the reference.
        const double deltaMs = double(stamp.seconds - r.timeStamp.seconds) * 1000.0
                + double(qint64(stamp.nanoseconds) - qint64(r.timeStamp.nanoseconds)) / 1e6;
        // Reference at 2000 ms, this stamp 5 ms later, this frame's stamp at 3000 − 1000 = 2000
        // ms: offset 2000 + 5 − 2000 = 5 ms.
        const double offset = r.position + deltaMs - (length - end);
        if (std::isfinite(offset) && std::abs(offset) <= 0.5 * span)
            return offset;
        // A frame too far from the reference, or with a non-finite offset, drops it and becomes
        // the clock's new reference, drawn unshifted.
        m_timeRefs.erase(ref);
    }
    auto created = QSharedPointer<WfViewTimeRef>::create();
    created->owner = ctx;
    created->timeStamp = stamp;
    created->position = length - end;
    m_timeRefs.append(created);
    return 0;
}

// Runs once; it also stops wfTryAutoRestart from starting rounds.
void WfViewWidget::stopShowing()
{
    if (m_stoppedShowing)
        return;
    m_stoppedShowing = true;
    // The close waits for the module threads while delivering this thread's
    // events; what the processor still sends would be drawn for nobody.
    // Results queued already are dropped as they come (showPlots).
    if (m_processor) {
        disconnect(m_plotFeed, &WfViewPlotFeed::resultsReady, this, &WfViewWidget::showPlots);
        // Frames still being read no longer reach the processor.
        for (const WfViewDeviceCtl *control : qAsConst(m_controls))
            disconnect(control->pollTask(), &KaDevicePollTask::wfReadFinish, m_processor, nullptr);
    }
    for (QSimplePlot *plot : qAsConst(m_plots))
        plot->cancelRequestedReplot();
}

// Does the feed's work in this thread, then draws through the same path.
void WfViewWidget::showResults(QList<QSharedPointer<WfViewAdcChProcResult>> results)
{
    WfViewChannelPlots plots;
    for (const QSharedPointer<WfViewAdcChProcResult> &result : qAsConst(results))
        plots.append(WfViewChannelPlot::of(result));
    showPlots(results, plots);
}

// Drops batches queued before stopShowing cut the connection.
void WfViewWidget::showPlots(QList<QSharedPointer<WfViewAdcChProcResult>> results,
                             WfViewChannelPlots plots)
{
    if (m_stoppedShowing)
        return;
    // In batch order: an earlier frame of a clock becomes the reference for later frames of that
    // clock.
    for (const WfViewChannelPlot &plot : qAsConst(plots)) {
        const QSharedPointer<WfViewAdcChProcResult> &result = plot.result;
        if (!result)
            continue;
        auto ctx = std::find_if(
                m_contexts.begin(), m_contexts.end(),
                [&result](const WfViewChannelCtx *c) { return c->channel() == result->channel; });
        // Results for channels without a context are skipped for the plots; the table still
        // receives the whole batch.
        if (ctx == m_contexts.end())
            continue;
        (*ctx)->setPlotData(frameOffset(*ctx, *result), plot);
    }
    // Each plot rescales and redraws once per batch, not per channel.
    for (QSimplePlot *plot : qAsConst(m_plots)) {
        plot->updateAxisAutoScale();
        plot->replot();
    }
    m_model->setResults(results);
    m_columnFitter->fit();
}

void WfViewWidget::retranslateUi()
{
    m_actionGetAdcFrame->setText(tr("Request waveform"));
    // The tip carries the shortcut in the platform's notation, e.g. "Request waveform (Ctrl+R)".
    m_actionGetAdcFrame->setToolTip(
            tr("Request waveform") + QStringLiteral(" (")
            + m_actionGetAdcFrame->shortcut().toString(QKeySequence::NativeText)
            + QLatin1Char(')'));
    m_actionStreamRun->setText(tr("Receive data stream"));
    m_autoLabel->setText(tr("Autorequest"));
    m_rdByEvtLabel->setText(tr("Read by events"));
    m_marksVisible->setText(tr("Marks"));
    m_progressEn->setText(tr("View Progress"));
    m_winTypeLabel->setText(tr("Window Type"));
    m_durationLabel->setText(tr("Duration"));
    m_autoGetSw->setAccessibleName(tr("Autorequest"));
    m_rdByEvt->setAccessibleName(tr("Read by events"));
    // Item texts come from the window types, so they follow the language.
    for (int i = 0; i < m_windowType->count(); ++i) {
        if (const HLConfigMathWindowType *type = HLConfigMathWindowTypes::typeAt(m_windowType, i))
            m_windowType->setItemText(i, type->displayName());
    }
    // Switch texts change width; updateLayout resizes each switch to them.
    for (SwitchButton *sw : {m_autoGetSw, m_rdByEvt}) {
        sw->setOnText(tr("On"));
        sw->setOffText(tr("Off"));
        sw->updateLayout();
    }
    m_model->retranslate();
    // The table's texts are others now: their columns are measured again.
    if (m_columnFitter)
        m_columnFitter->refit();
    m_timePlot->xAxis->setLabel(tr("Time, ms"));
    m_timePlot->yAxis->setLabel(tr("Amplitude, V"));
    m_fftPlot->xAxis->setLabel(tr("Frequency, Hz"));
    m_fftPlot->yAxis->setLabel(tr("Spectrum, dB"));
    m_fftPlot->setToolTip(tr("0 dB is half of the channel's full scale: "
                             "a full-scale sine shows at +6 dB"));
    for (QSimplePlot *plot : qAsConst(m_plots))
        plot->replot();
}

// Controls whose change signals are connected only in setChannels can be set here without running
// any handler.
void WfViewWidget::restoreSettings()
{
    HLUiStateWidgetSettings store(settingsGroup());
    // The spin box keeps the stored value within 10 to 5000 ms.
    m_frameTime->setValue(store.value(QStringLiteral("FrameTime"), defaultFrameTimeMs).toInt());
    m_autoRequest = store.value(QStringLiteral("WfAutoReqEn"), true).toBool();
    m_autoGetSw->setChecked(m_autoRequest);
    m_readByEvents = store.value(QStringLiteral("WfReadByEvtEn"), true).toBool();
    m_rdByEvt->setChecked(m_readByEvents);
    const int code = store.value(QStringLiteral("WinType"), defaultWindowCode).toInt();
    // The first entry whose code matches is selected; an unknown code selects index 0.
    int index = 0;
    for (int i = 0; i < m_windowType->count(); ++i) {
        const HLConfigMathWindowType *type = HLConfigMathWindowTypes::typeAt(m_windowType, i);
        if (type && type->windowCode() == code) {
            index = i;
            break;
        }
    }
    m_windowType->setCurrentIndex(index);
    m_marksVisible->setChecked(store.value(QStringLiteral("MarksVis"), true).toBool());
    m_progressEn->setChecked(store.value(QStringLiteral("ProgrEn"), false).toBool());

    // Axis configurations handed to each plot's loadSettings: time x autoscaled over 0 to the
    // frame duration, y fixed at ±33 V; spectrum x 0 to 64000 Hz, y −150 to 0 dB.
    QSimplePlotAxisConfig timeAxes[2];
    timeAxes[0].autoScale = true;
    timeAxes[0].min = 0;
    timeAxes[0].max = m_frameTime->value();
    timeAxes[1].autoScale = false;
    timeAxes[1].min = -33;
    timeAxes[1].max = 33;
    QSimplePlotAxisConfig fftAxes[2];
    fftAxes[0].autoScale = false;
    fftAxes[0].min = 0;
    fftAxes[0].max = 64000;
    fftAxes[1].autoScale = false;
    fftAxes[1].min = -150;
    fftAxes[1].max = 0;
    m_timePlot->loadSettings(store.settings(), QStringLiteral("TimePlot"), timeAxes);
    m_fftPlot->loadSettings(store.settings(), QStringLiteral("FftPlot"), fftAxes);
    // The plots take 800 and the table 200 when nothing is stored.
    HLUiState::restoreSplitter(m_splitter, store, HLUiState::keySplitterState(), {800, 200});
    for (QSimplePlot *plot : qAsConst(m_plots))
        plot->replot();
}

void WfViewWidget::restoreTableLayout()
{
    // The header has its columns only once the view has the model; the
    // preset widths are the base ones until a stored layout replaces them.
    m_columnFitter = new WfViewParamsColumnFitter(m_paramsView);
    HLUiStateWidgetSettings store(settingsGroup());
    HLUiState::restoreTableView(m_paramsView, store, HLUiState::keyTableView());
    // Whatever widths the stored layout set become the widths the fitter starts from.
    m_columnFitter->takeWidthsAsBase();
}

void WfViewWidget::saveSettings()
{
    HLUiStateWidgetSettings store(settingsGroup());
    store.setValue(QStringLiteral("FrameTime"), m_frameTime->value());
    // Stored as the window's code, not its index, so a changed list order keeps the choice.
    store.setValue(QStringLiteral("WinType"), selectedWindowCode());
    store.setValue(QStringLiteral("MarksVis"), m_marksVisible->isChecked());
    store.setValue(QStringLiteral("ProgrEn"), m_progressEn->isChecked());
    store.setValue(QStringLiteral("WfAutoReqEn"), m_autoRequest);
    store.setValue(QStringLiteral("WfReadByEvtEn"), m_readByEvents);
    m_timePlot->saveSettings(store.settings());
    m_fftPlot->saveSettings(store.settings());
    HLUiState::saveSplitter(m_splitter, store, HLUiState::keySplitterState());
    // What is stored is the user's layout: widths the figures of the moment
    // needed are found again from them.
    m_columnFitter->showBaseWidths();
    HLUiState::saveTableView(m_paramsView, store, HLUiState::keyTableView());
}
