#include "tests/application/wfviewfixture.h"
#include "tests/measurement/module/kasimfixture.h"

#include "application/kadevicepolltask.h"
#include "application/kadevicereqstate.h"
#include "application/kamoduleplugin.h"
#include "application/qsimpleplot.h"
#include "application/wfviewadcdataprocessor.h"
#include "application/wfviewchannelctx.h"
#include "application/wfviewchannelinfo.h"
#include "application/wfviewdevicectl.h"
#include "application/wfviewdeviceprogresswidget.h"
#include "application/wfviewparamsmodel.h"
#include "application/wfviewrequestpause.h"
#include "application/wfviewwidget.h"
#include "application/wfviewwindow.h"
#include "controls/switchbutton.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "framework/uistate/hluistatesettings.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/kamoduletypes.h"
#include "opcuatestserver.h"
#include "tests/peers/peerwait.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

using namespace TkMeas;
using WfViewFixture::clockTimeIn;

namespace {

// One simulated module and the poll task that watches it.
struct Module
{
    std::unique_ptr<KaSimFixture> sim;
    QSharedPointer<DeviceRef> ref;
    QPointer<KaDevicePollTask> task;
    QSharedPointer<KaModuleConfig> config;
};

int resultCount(const WfViewParamsModel *model)
{
    int n = 0;
    for (const WfViewParamsModelItem *item : model->items())
        n += item->result ? 1 : 0;
    return n;
}

// What one module of the window was asked and answered, and when.
struct ModuleLog
{
    QList<qint64> askedMs;
    QList<QDateTime> askedAt;
    QList<qint64> refusedMs;
    QList<TkError> refusals;
    // The module's bar right after each refusal.
    QStringList barAtRefusal;
    int results = 0;
    // Results since the other module's first refusal.
    int resultsSinceRefusal = 0;
    // Results since this module's refusals: [k] after k of them. A window
    // before may have left a frame under way.
    QList<int> resultsAfter;
    int resultsAfterRefusals(int k) const { return resultsAfter.value(k); }
};

// What the window showed and what its two modules were asked and answered,
// from the moment a test began to log it.
struct WindowLog
{
    ModuleLog modules[2];
    QElapsedTimer clock;
    const WfViewFixture::ShownErrors errors;
    // Holds the connections that fill the log: gone before the log is.
    QObject scope;

    ModuleLog &operator[](int i) { return modules[i]; }
    const ModuleLog &operator[](int i) const { return modules[i]; }
};

} // namespace

// The waveform window against two simulated modules through real poll
// tasks and the device monitor, and against the node-opcua stream.
class tst_WfViewWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void singleRequestFillsBothModules();
    void automaticRepetition();
    void busyModuleIsAskedAgainAfterAPause();
    void requestTheModuleCannotServeWaitsForAChange();
    void frameRecordedOnAnEvent();
    void readByEventsSwitchedWhileOpen();
    void streamFramesOfTheChosenDuration();
    void settingsAreKept();
    void closingTheConnectionLeavesNothingDangling();

private:
    void openWindow();
    QList<QSharedPointer<WfViewChannelInfo>> channels() const;
    WfViewWidget *widget() const { return m_window->widget(); }
    template<typename T>
    T *child(const char *name) const
    {
        return widget()->findChild<T *>(QLatin1String(name));
    }
    // Once the window is gone: waits until the poll tasks have passed over
    // the frames it asked for, so that none reaches the next test's window
    // (whose frames the tests count).
    void passOverFramesUnderWay();
    // Logs every module's requests, refusals and results from now on, while
    // the log lives: a result queued before the window closed must not reach
    // a test that has ended.
    void logModules(WindowLog &log);
    QString logState(const WindowLog &log) const;
    // Waits until done, or until Autorequest is off, after which nothing
    // more is asked; at most boundMs. A QTRY that fails goes on for twice
    // its time-out: two failing waits of a minute would outlast the test's
    // limit instead of saying what was missing.
    bool waitWhileRepeating(const std::function<bool()> &done, int boundMs = 60000);

    QList<QSharedPointer<KaWfReqData>> m_requests;
    int m_resultLists = 0;

    Module m_modules[2];
    std::unique_ptr<OpcUaTestServer> m_opcua;
    std::unique_ptr<WfViewWindow> m_window;
};

void tst_WfViewWidget::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KaViewTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_wfviewwidget"));
    KaDeviceTaskMetaTypes::registerAll();
    QVERIFY(KaModulePlugin::registerAll());
    HLDevicesMonitor::instance()->start();

    m_opcua = std::make_unique<OpcUaTestServer>();
    QVERIFY2(m_opcua->start(R"([{"enabled":true,"rate":25600,"scale1":0.0625}])"),
             qPrintable(m_opcua->error()));

    for (int i = 0; i < 2; ++i) {
        Module &m = m_modules[i];
        KaSimModuleOptions opts;
        opts.serial = QStringLiteral("SIM00000%1").arg(i + 1);
        opts.instanceName = QStringLiteral("sim-%1").arg(i + 1);
        opts.wfSamples = 256;
        const QString host = KaSimFixture::loopbackHost(i + 1);
        m.sim = std::make_unique<KaSimFixture>(opts, host, 502);
        QVERIFY2(m.sim->isListening(), "cannot serve on port 502 (needs root)");
        const DeviceInfo info(Tessal_ACIN_TypeInfo::defaultType(), QString());
        m.ref = QSharedPointer<DeviceRef>(new KaDeviceRefIpAddr(info, QHostAddress(host), 1000));
        auto *task = new KaDevicePollTask(m.ref);
        task->setStreamPort(m_opcua->port());
        m.task = task;
        connect(task, &KaDevicePollTask::configUpdated, this,
                [&m](QSharedPointer<KaModuleConfig> cfg) { m.config = cfg; });
        HLBgTaskLauncher::instance()->launch(task, true);
    }
    for (Module &m : m_modules) {
        QTRY_VERIFY_WITH_TIMEOUT(m.config && m.task->lastModuleState()
                                         && m.task->connectionStatus().status
                                                 == KaDeviceConnectionStatus::Connected,
                                 15000);
    }
}

void tst_WfViewWidget::cleanupTestCase()
{
    m_window.reset();
    HLBgTaskLauncher::instance()->stopAll();
    HLBgTaskLauncher::instance()->waitAllStopped();
    // The monitor keeps the modules of its last pass until exit, where they
    // would outlive their module types: one more pass with nothing tracked.
    HLDevicesMonitor *monitor = HLDevicesMonitor::instance();
    bool empty = false;
    connect(monitor, &HLDevicesMonitor::devStateListUpdate, this,
            [&empty](QList<QSharedPointer<HLDeviceState>> states) { empty = states.isEmpty(); });
    emit monitor->devStateListRequested(HLDevicesMonitor::NoOpen, {});
    QTRY_VERIFY_WITH_TIMEOUT(empty, 10000);
    monitor->stop();
    for (Module &m : m_modules)
        m.sim.reset();
    m_opcua.reset();
}

void tst_WfViewWidget::init()
{
    HLUiStateSettings *settings = HLUiStateSettings::instance();
    settings->remove(QString());
    // Each test starts the requests it needs; short frames keep reads quick.
    settings->setValue(QStringLiteral("WfViewWidget/WfAutoReqEn"), false);
    settings->setValue(QStringLiteral("WfViewWidget/FrameTime"), 10);
    m_requests.clear();
    m_resultLists = 0;
}

void tst_WfViewWidget::cleanup()
{
    if (m_window)
        m_window->close();
    m_window.reset();
    // Also after a test that failed half way.
    passOverFramesUnderWay();
}

QList<QSharedPointer<WfViewChannelInfo>> tst_WfViewWidget::channels() const
{
    QList<QSharedPointer<WfViewChannelInfo>> list;
    for (const Module &m : m_modules)
        list << QSharedPointer<WfViewChannelInfo>::create(m.ref, m.task.data(), m.config, 0);
    return list;
}

void tst_WfViewWidget::openWindow()
{
    m_window = std::make_unique<WfViewWindow>(nullptr, channels());
    for (WfViewDeviceCtl *control : widget()->deviceControls()) {
        connect(control, &WfViewDeviceCtl::wfManualRequested, this,
                [this](QSharedPointer<KaWfReqData> req, QSharedPointer<KaDeviceReqState>) {
                    m_requests << req;
                });
    }
    connect(widget()->processor(), &WfViewAdcDataProcessor::newResults, this,
            [this](WfViewAdcChProcResults results) { m_resultLists += results.isEmpty() ? 0 : 1; });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_WfViewWidget::singleRequestFillsBothModules()
{
    openWindow();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Waveforms View"));
    QCOMPARE(widget()->deviceControls().size(), 2);
    QCOMPARE(widget()->channelContexts().size(), 2);
    QVERIFY(m_requests.isEmpty());

    QTest::keyClick(m_window.get(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(m_requests.size(), 2);
    // 10 ms at the module's ADC frequency, one channel each; both modules
    // run on one clock, so both record the same interval.
    const double adcFreq = m_modules[0].config->rootConfig()->acqConfig()->adcFreq();
    for (const QSharedPointer<KaWfReqData> &req : qAsConst(m_requests)) {
        QCOMPARE(req->chMask, 0x1u);
        QCOMPARE(req->samples, quint32(10 * adcFreq / 1000));
        QVERIFY(req->startTime.present);
    }
    QCOMPARE(m_requests.at(0)->startTime.seconds, m_requests.at(1)->startTime.seconds);
    QCOMPARE(m_requests.at(0)->startTime.nanoseconds, m_requests.at(1)->startTime.nanoseconds);

    WfViewParamsModel *model = widget()->resultsModel();
    QTRY_COMPARE_WITH_TIMEOUT(resultCount(model), 2, 15000);
    for (const WfViewChannelCtx *ctx : widget()->channelContexts()) {
        QVERIFY(ctx->timeGraph()->dataCount() > 1);
        QVERIFY(ctx->spectrumGraph()->dataCount() > 1);
    }
    for (int row = 0; row < 2; ++row) {
        QVERIFY(!KaColumnFixture::text(model, row, WfViewParamsModel::DC).isEmpty());
        QVERIFY(!KaColumnFixture::text(model, row, WfViewParamsModel::PeakFreq).isEmpty());
    }
    // Both requests are over: nothing counts as busy.
    QTRY_VERIFY_WITH_TIMEOUT(!widget()->deviceControls().at(0)->isBusy()
                                     && !widget()->deviceControls().at(1)->isBusy(),
                             5000);
}

void tst_WfViewWidget::automaticRepetition()
{
    openWindow();
    auto *autoSw = child<SwitchButton>("autoGetSw");
    QVERIFY(autoSw && !autoSw->isChecked());
    autoSw->setChecked(true);
    QVERIFY(widget()->isAutoRequest());
    QCOMPARE(m_requests.size(), 2);
    // Each new pair follows as soon as both modules are idle; on a loaded
    // two-core machine a pair of frames can take several seconds.
    // What the loop stood at, should it stall rather than slow down.
    const auto state = [&] {
        return QStringLiteral("requests %1, result lists %2, auto %3, busy %4/%5, connected %6/%7")
                .arg(m_requests.size())
                .arg(m_resultLists)
                .arg(autoSw->isChecked())
                .arg(widget()->deviceControls().at(0)->isBusy())
                .arg(widget()->deviceControls().at(1)->isBusy())
                .arg(widget()->deviceControls().at(0)->isConnected())
                .arg(widget()->deviceControls().at(1)->isConnected());
    };
    QTRY_VERIFY2_WITH_TIMEOUT(m_requests.size() >= 8, qPrintable(state()), 60000);
    QVERIFY(m_resultLists >= 4);

    autoSw->setChecked(false);
    QTRY_VERIFY_WITH_TIMEOUT(!widget()->deviceControls().at(0)->isBusy()
                                     && !widget()->deviceControls().at(1)->isBusy(),
                             5000);
    const int requests = m_requests.size();
    // Three polls of each module reach the window meanwhile: none asks for
    // another pair.
    QObject listening;
    int polls[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        connect(m_modules[i].task, &KaDevicePollTask::moduleStateUpdated, &listening,
                [&polls, i] { ++polls[i]; });
    }
    QTRY_VERIFY_WITH_TIMEOUT(polls[0] >= 3 && polls[1] >= 3, PeerWait::tryMs());
    QCOMPARE(m_requests.size(), requests);
}

void tst_WfViewWidget::passOverFramesUnderWay()
{
    // Without a window reading is off: the second cycle from now began
    // after the last request, and marks its frame as seen.
    const auto cycles = std::make_shared<std::array<int, 2>>();
    QObject counter;
    for (int i = 0; i < 2; ++i) {
        // A task closed with its module has nothing under way.
        if (!m_modules[i].task)
            (*cycles)[size_t(i)] = 2;
        else
            connect(m_modules[i].task.data(), &KaDevicePollTask::moduleStateUpdated, &counter,
                    [cycles, i] { ++(*cycles)[size_t(i)]; });
    }
    QTRY_VERIFY_WITH_TIMEOUT((*cycles)[0] >= 2 && (*cycles)[1] >= 2, 10000);
}

void tst_WfViewWidget::logModules(WindowLog &log)
{
    log.clock.start();
    const QElapsedTimer &clock = log.clock;
    QObject *scope = &log.scope;
    const QList<WfViewDeviceCtl *> controls = widget()->deviceControls();
    const QList<WfViewDeviceProgressWidget *> bars
            = widget()->findChildren<WfViewDeviceProgressWidget *>();
    for (int i = 0; i < 2; ++i) {
        ModuleLog &l = log[i];
        connect(controls.at(i), &WfViewDeviceCtl::wfManualRequested, scope,
                [&l, &clock](QSharedPointer<KaWfReqData>, QSharedPointer<KaDeviceReqState>) {
                    l.askedMs << clock.elapsed();
                    l.askedAt << QDateTime::currentDateTime();
                });
        // After the widget's own slot: the bar shows the refusal by then.
        connect(controls.at(i), &WfViewDeviceCtl::wfRequestFailed, scope,
                [&l, &clock, bar = bars.value(i)](TkError err) {
                    l.refusedMs << clock.elapsed();
                    l.refusals << err;
                    l.barAtRefusal << (bar ? bar->progressBar()->text() : QString());
                });
    }
    connect(widget()->processor(), &WfViewAdcDataProcessor::newResults, scope,
            [this, &log](WfViewAdcChProcResults results) {
                for (const auto &r : results) {
                    for (int i = 0; i < 2; ++i) {
                        if (r->channel != widget()->channelContexts().at(i)->channel())
                            continue;
                        ModuleLog &l = log[i];
                        ++l.results;
                        if (!log[1 - i].refusals.isEmpty())
                            ++l.resultsSinceRefusal;
                        while (l.resultsAfter.size() <= l.refusals.size())
                            l.resultsAfter << 0;
                        for (int k = 0; k <= l.refusals.size(); ++k)
                            ++l.resultsAfter[k];
                    }
                }
            });
}

bool tst_WfViewWidget::waitWhileRepeating(const std::function<bool()> &done, int boundMs)
{
    // Ended by either: which one is what done() says now.
    const bool ended = QTest::qWaitFor([&] { return done() || !widget()->isAutoRequest(); },
                                       qMin(boundMs, PeerWait::remainingMs()));
    return ended && done();
}

QString tst_WfViewWidget::logState(const WindowLog &log) const
{
    QStringList parts;
    for (int i = 0; i < 2; ++i) {
        QStringList refused;
        for (const TkError &e : log[i].refusals)
            refused << e.text();
        parts << QStringLiteral("module %1: asked %2, refused %3 (%4), results %5 (%6 since the "
                                "other's refusal), busy %7")
                         .arg(i)
                         .arg(log[i].askedMs.size())
                         .arg(log[i].refusals.size())
                         .arg(refused.join(QStringLiteral("; ")))
                         .arg(log[i].results)
                         .arg(log[i].resultsSinceRefusal)
                         .arg(widget()->deviceControls().at(i)->isBusy());
    }
    parts << QStringLiteral("auto %1").arg(widget()->isAutoRequest());
    return parts.join(QStringLiteral(" | "));
}

void tst_WfViewWidget::busyModuleIsAskedAgainAfterAPause()
{
    openWindow();
    WindowLog log;
    logModules(log);
    const QStringList &shown = log.errors.texts();
    // The second module is busy for its next two requests.
    QVERIFY(m_modules[1].sim->control(QStringLiteral("wf-refuse 2 21")));
    auto *autoSw = child<SwitchButton>("autoGetSw");
    autoSw->setChecked(true);

    // Both refusals, the frame after them, and the first module going on
    // with frames of its own meanwhile.
    QVERIFY2(waitWhileRepeating([&log] {
                 return log[1].refusals.size() == 2 && log[1].resultsAfterRefusals(2) >= 1
                         && log[0].resultsSinceRefusal >= 3;
             }),
             qPrintable(logState(log)));
    QVERIFY(log[0].refusals.isEmpty());
    const TkError busy = KaErrors::deviceError(KaErrors::DevNotReady);
    for (const TkError &e : qAsConst(log[1].refusals))
        QCOMPARE(e, busy);
    QVERIFY(autoSw->isChecked());
    QVERIFY(widget()->isAutoRequest());

    // One box for both refusals: the module, why, and when it is asked again.
    QCOMPARE(shown.size(), 1);
    const QString moduleName = widget()->deviceControls().at(1)->moduleName();
    QVERIFY2(shown.first().contains(moduleName) && shown.first().contains(busy.text()),
             qPrintable(shown.first()));
    const QDateTime told = clockTimeIn(shown.first());
    QVERIFY2(told.isValid(), qPrintable(shown.first()));
    // The bar says the same at once, and the later time after the second.
    QCOMPARE(clockTimeIn(log[1].barAtRefusal.at(0)), told);
    QVERIFY2(clockTimeIn(log[1].barAtRefusal.at(1)) > told,
             qPrintable(log[1].barAtRefusal.join(QStringLiteral(", "))));

    // Asked again only after each pause, not as fast as the module answers:
    // a second, then two.
    QVERIFY2(log[1].askedMs.size() >= 3, qPrintable(logState(log)));
    for (int k = 0; k < 2; ++k) {
        const qint64 gap = log[1].askedMs.at(k + 1) - log[1].refusedMs.at(k);
        QVERIFY2(gap >= (WfViewRequestPause::minPauseMs << k),
                 qPrintable(QStringLiteral("pause %1: %2 ms").arg(k + 1).arg(gap)));
    }
    QVERIFY2(log[1].askedAt.at(1) >= told,
             qPrintable(log[1].askedAt.at(1).toString(Qt::ISODateWithMs)));
    // Meanwhile the first module was asked again: not only with the round
    // that ended the pause, logged within milliseconds of the second
    // module's request.
    const qint64 pauseFrom = log[1].refusedMs.at(0);
    const qint64 pauseTo = log[1].askedMs.at(1) - 100;
    const auto askedInPause = std::count_if(
            log[0].askedMs.cbegin(), log[0].askedMs.cend(),
            [pauseFrom, pauseTo](qint64 ms) { return ms > pauseFrom && ms < pauseTo; });
    QVERIFY2(askedInPause >= 1,
             qPrintable(QStringLiteral("the first module not asked in the %1 ms of the second's "
                                       "pause before its request")
                                .arg(pauseTo - pauseFrom)));
    // Its frame came: the bar shows the read again.
    QTRY_VERIFY_WITH_TIMEOUT(
            !widget()->findChildren<WfViewDeviceProgressWidget *>().at(1)->isRefused(), 5000);

    // The user's choice is what is stored, and what comes back.
    m_window->close();
    m_window.reset();
    QVERIFY(HLUiStateSettings::instance()
                    ->value(QStringLiteral("WfViewWidget/WfAutoReqEn"))
                    .toBool());
    const WfViewWidget restored;
    QVERIFY(restored.isAutoRequest());
    QVERIFY(restored.findChild<SwitchButton *>(QStringLiteral("autoGetSw"))->isChecked());
}

void tst_WfViewWidget::requestTheModuleCannotServeWaitsForAChange()
{
    openWindow();
    WindowLog log;
    logModules(log);
    const QStringList &shown = log.errors.texts();
    // The second module refuses a frame of this size.
    QVERIFY(m_modules[1].sim->control(QStringLiteral("wf-refuse 1 10")));
    child<SwitchButton>("autoGetSw")->setChecked(true);

    // The first module goes on; the second is not asked again for the same.
    QVERIFY2(waitWhileRepeating([&log] {
                 return log[1].refusals.size() == 1 && log[0].resultsSinceRefusal >= 4;
             }),
             qPrintable(logState(log)));
    QCOMPARE(log[1].refusals.first(), KaErrors::deviceError(KaErrors::DevInvalidWaveformSize));
    QCOMPARE(log[1].askedMs.size(), 1);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(widget()->deviceControls().at(1)->moduleName())
                     && !clockTimeIn(shown.first()).isValid(),
             qPrintable(shown.first()));

    // Another duration is another request: asked, taken and read.
    child<QSpinBox>("frameTime")->setValue(20);
    QVERIFY2(waitWhileRepeating([&log] { return log[1].resultsAfterRefusals(1) >= 1; }, 30000),
             qPrintable(logState(log)));
    QVERIFY(log[1].askedMs.size() >= 2);
    QCOMPARE(log[1].refusals.size(), 1);
    QCOMPARE(shown.size(), 1);
    QVERIFY(widget()->isAutoRequest());
}

void tst_WfViewWidget::frameRecordedOnAnEvent()
{
    openWindow();
    QVERIFY(widget()->isReadByEvents());
    QSharedPointer<WfViewAdcChProcResult> eventResult;
    connect(widget()->processor(), &WfViewAdcDataProcessor::newResults, this,
            [&eventResult](WfViewAdcChProcResults results) {
                for (const auto &r : results) {
                    if (r->info && !r->info->manualRequest)
                        eventResult = r;
                }
            });
    // The window switches reading on through the poll task's queue, but the
    // event is recorded on the module directly: a cycle that began before
    // the switch would pass it over as unwanted. The second cycle from now
    // began after it.
    // Shared: a count already queued may still arrive after the disconnect.
    const auto cycles = std::make_shared<int>(0);
    const QMetaObject::Connection counter
            = connect(m_modules[1].task.data(), &KaDevicePollTask::moduleStateUpdated, this,
                      [cycles] { ++*cycles; });
    QTRY_VERIFY_WITH_TIMEOUT(*cycles >= 2, 10000);
    disconnect(counter);
    const quint16 id = m_modules[1].sim->module().recordEventWaveform();
    QTRY_VERIFY_WITH_TIMEOUT(eventResult, 15000);
    QCOMPARE(eventResult->info->id, id);
    QCOMPARE(eventResult->channel, widget()->channelContexts().at(1)->channel());
    QCOMPARE(eventResult->samples.size(), 256);
    QVERIFY(m_requests.isEmpty());
}

// The switch reaches the poll tasks while the window is open: off, a frame
// recorded on an event is passed over however long the module lists it;
// on again, the next one is read.
void tst_WfViewWidget::readByEventsSwitchedWhileOpen()
{
    openWindow();
    QVERIFY(widget()->isReadByEvents());
    QList<quint16> eventIds;
    const QObject scope;
    connect(widget()->processor(), &WfViewAdcDataProcessor::newResults, &scope,
            [&eventIds](WfViewAdcChProcResults results) {
                for (const auto &r : results) {
                    if (r->info && !r->info->manualRequest)
                        eventIds << r->info->id;
                }
            });
    // Cycles of the second module, and the frames each listed; shared, as
    // a count already queued may still arrive after the disconnect.
    const auto listed = std::make_shared<QList<QList<quint16>>>();
    const QMetaObject::Connection counter = connect(
            m_modules[1].task.data(), &KaDevicePollTask::moduleStateUpdated, this,
            [listed](QSharedPointer<KaModuleState> state) { listed->append(state->wfIds); });
    const auto cyclesFromNow = [listed](int n) {
        const int from = listed->size();
        return QTest::qWaitFor([listed, from, n] { return listed->size() >= from + n; }, 10000);
    };
    QSignalSpy sent(widget(), &WfViewWidget::wfReadByEventSetEnabled);
    auto *sw = child<SwitchButton>("rdByEvt");
    QTest::mouseClick(sw, Qt::LeftButton);
    QVERIFY(!widget()->isReadByEvents());
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.first().at(0).toBool(), false);
    // The second cycle from now began after the switch reached the task.
    QVERIFY(cyclesFromNow(2));
    const quint16 skipped = m_modules[1].sim->module().recordEventWaveform();
    const int listedFrom = listed->size();
    QVERIFY(cyclesFromNow(4));
    int cyclesListing = 0;
    for (int i = listedFrom; i < listed->size(); ++i)
        cyclesListing += listed->at(i).contains(skipped) ? 1 : 0;
    QVERIFY2(cyclesListing >= 1, qPrintable(QStringLiteral("frame %1 never listed").arg(skipped)));
    QCoreApplication::processEvents();
    QVERIFY2(eventIds.isEmpty(), qPrintable(QString::number(eventIds.value(0))));

    QTest::mouseClick(sw, Qt::LeftButton);
    QVERIFY(widget()->isReadByEvents());
    QCOMPARE(sent.count(), 2);
    QCOMPARE(sent.last().at(0).toBool(), true);
    QVERIFY(cyclesFromNow(2));
    disconnect(counter);
    const quint16 read = m_modules[1].sim->module().recordEventWaveform();
    QTRY_VERIFY_WITH_TIMEOUT(!eventIds.isEmpty(), 15000);
    QCOMPARE(eventIds, QList<quint16>{read});
    QVERIFY(m_requests.isEmpty());
}

void tst_WfViewWidget::streamFramesOfTheChosenDuration()
{
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/FrameTime"), 100);
    openWindow();
    int stopped = 0;
    for (const Module &m : m_modules)
        connect(m.task.data(), &KaDevicePollTask::streamRecvStopped, this,
                [&stopped] { ++stopped; });
    QList<QSharedPointer<WfViewAdcChProcResult>> streamed;
    connect(widget()->processor(), &WfViewAdcDataProcessor::newResults, this,
            [&streamed](WfViewAdcChProcResults results) { streamed << results; });

    auto *streamRun = child<QToolButton>("streamRun");
    streamRun->click();
    QVERIFY(widget()->isStreaming());
    for (const char *name : {"getAdcFrame", "autoGetSw", "rdByEvt", "frameTime"})
        QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
    QTRY_VERIFY_WITH_TIMEOUT(streamed.size() >= 4, 20000);
    // 100 ms at the stream's 25600 Hz.
    for (const QSharedPointer<WfViewAdcChProcResult> &r : qAsConst(streamed)) {
        QCOMPARE(r->samples.size(), 2560);
        QVERIFY(qAbs(r->time.last() - 100.0) < 0.1);
    }
    QVERIFY(m_requests.isEmpty());
    QVERIFY(!widget()->findChild<QMessageBox *>());

    // Closing the window stops the streams it started.
    m_window->close();
    QTRY_COMPARE_WITH_TIMEOUT(stopped, 2, 10000);
}

void tst_WfViewWidget::settingsAreKept()
{
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/WinType"), 3);
    openWindow();
    auto *combo = child<QComboBox>("windowType");
    // No window type has code 3: the first of the list is selected.
    QCOMPARE(combo->currentIndex(), 0);
    combo->setCurrentIndex(2);
    child<QSpinBox>("frameTime")->setValue(250);
    child<QCheckBox>("progressEn")->setChecked(true);
    QVERIFY(child<QWidget>("progrGroup")->isVisible());
    const QString chosen = combo->currentText();
    m_window->close();
    m_window.reset();

    openWindow();
    QCOMPARE(child<QComboBox>("windowType")->currentText(), chosen);
    QCOMPARE(child<QSpinBox>("frameTime")->value(), 250);
    QVERIFY(child<QCheckBox>("progressEn")->isChecked());
    QVERIFY(!widget()->isAutoRequest());
}

void tst_WfViewWidget::closingTheConnectionLeavesNothingDangling()
{
    openWindow();
    // The module's column is closed: the launcher deletes its stopped task.
    Module &m = m_modules[1];
    QPointer<KaDevicePollTask> task = m.task;
    task->stopRequest();
    QTRY_VERIFY_WITH_TIMEOUT(task.isNull(), 10000);
    QVERIFY(!widget()->deviceControls().at(1)->pollTask());

    // The window goes on with the other module and ends cleanly.
    QTest::keyClick(m_window.get(), Qt::Key_R, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(resultCount(widget()->resultsModel()) >= 1, 15000);
    widget()->resultsModel()->updateData();
    m_window->close();
    m_window.reset();
}

QTEST_MAIN(tst_WfViewWidget)
#include "tst_wfviewwidget.moc"
