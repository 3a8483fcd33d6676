#include "tests/application/textfitcheck.h"
#include "tests/application/wfviewfixture.h"
#include "tests/controls/shownastext.h"

#include "application/kadevicepolltask.h"
#include "application/kadevicereqstate.h"
#include "application/qsimpleplot.h"
#include "application/wfviewadcchprocctx.h"
#include "application/wfviewchannelctx.h"
#include "application/wfviewchannelinfo.h"
#include "application/wfviewdevicectl.h"
#include "application/wfviewdeviceprogresswidget.h"
#include "application/wfviewparamscolumnfitter.h"
#include "application/wfviewparamsmodel.h"
#include "application/wfviewrequestpause.h"
#include "application/wfviewtimeref.h"
#include "application/wfviewwidget.h"
#include "controls/switchbutton.h"
#include "controls/translationswitch.h"
#include "framework/uistate/hluistatesettings.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/kamoduletypes.h"
#include "tableview/tableparamsview.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMessageBox>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QtTest>

#include <limits>
#include <memory>

using namespace TkMeas;
using WfViewFixture::clockTimeIn;
using Results = QList<QSharedPointer<WfViewAdcChProcResult>>;
Q_DECLARE_METATYPE(TkMeas::KaTimeStamp)

namespace {

KaTimeStamp stamp(qint64 seconds, quint32 ns, const QByteArray &clock = "clock-a")
{
    KaTimeStamp t;
    t.present = true;
    t.seconds = seconds;
    t.nanoseconds = ns;
    t.clockId = clock;
    return t;
}

// A block of n samples 0.1 ms apart whose stamp lies endMs before its end.
QSharedPointer<WfViewAdcChProcResult> block(const QSharedPointer<WfViewChannelInfo> &channel,
                                            const KaTimeStamp &t, int n = 1000, quint32 endMs = 50)
{
    auto r = QSharedPointer<WfViewAdcChProcResult>::create();
    r->channel = channel;
    r->info = QSharedPointer<KaWfInfo>::create();
    r->info->timeStamp = t;
    r->info->stampToEndMs = endMs;
    r->sampleRate = 10000;
    for (int i = 0; i < n; ++i) {
        r->time << i * 0.1;
        r->samples << 0.0;
    }
    return r;
}

// The program's catalogue in Russian, as the main window installs it, until
// the guard goes.
auto inRussian()
{
    TranslationSwitch *language = TranslationSwitch::instance();
    language->setTranslationsDir(QStringLiteral("translations"));
    language->addTranslation(QStringLiteral("kaview"));
    language->setLanguage(QStringLiteral("ru"));
    return qScopeGuard([language] {
        language->setLanguage(QStringLiteral("en"));
        QCoreApplication::processEvents();
    });
}

} // namespace

// The waveform widget on poll tasks that are never started: time alignment,
// request sizes, the stream's controls and its errors.
class tst_WfViewWidgetLocal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void frameSamples_data();
    void frameSamples();
    void alignment_data();
    void alignment();
    void farFrameBecomesTheReference();
    void tinyBlocks_data();
    void tinyBlocks();
    void refusedBlockLeavesTheClockReference_data();
    void refusedBlockLeavesTheClockReference();
    void streamingLocksTheRequestControls();
    void closingAsksForNoFrame_data();
    void closingAsksForNoFrame();
    void streamErrorsShareOneBox();
    void lostFrameIsShownAndRepetitionGoesOn();
    void busyModuleIsAskedAgainAfterAPause();
    void refusedRequestWaitsForAChange();
    void onlyConnectedModuleRefusing();
    void refusalKeepsTheUserSwitch();
    void unusableAdcFrequencyIsShown_data();
    void unusableAdcFrequencyIsShown();
    void marksFollowTheirSwitch();
    void unknownWindowCodeSelectsTheFirstType();
    void resultColumnsFitWhatTheyShow();
    void resultColumnsFitInRussian();
    void spectrumPlotSaysItsReference();
    void userColumnWidthsStay();
    void storedColumnWidthsComeBack();
    void switchesComeBackAsLeft_data();
    void switchesComeBackAsLeft();
    void showChoicesComeBackAsLeft_data();
    void showChoicesComeBackAsLeft();
    void startTimeOnlyForModulesSharingAClock_data();
    void startTimeOnlyForModulesSharingAClock();
    void roundWaitsForAModuleReadingAnEventFrame();

private:
    void show(const Results &results)
    {
        QVERIFY(QMetaObject::invokeMethod(
                m_widget.get(), "showResults", Qt::DirectConnection,
                Q_ARG(QList<QSharedPointer<WfViewAdcChProcResult>>, results)));
    }
    double firstKey(int channel) const
    {
        const QCPGraph *graph = m_widget->channelContexts().at(channel)->timeGraph();
        return graph->dataCount() ? graph->data()->begin()->key : qQNaN();
    }
    void setConnected()
    {
        for (auto &task : m_tasks)
            emit task->connectionStatusChanged(
                    KaDeviceConnectionStatus(KaDeviceConnectionStatus::Connected, TkError()));
    }

    TableParamsView *table() const
    {
        return m_widget->findChild<TableParamsView *>(QStringLiteral("paramsView"));
    }
    // A block with every figure of the table, each as wide as it gets.
    Results figures(double scale) const
    {
        Results results;
        for (const auto &channel : m_channels) {
            auto r = block(channel, stamp(3725, 500000000));
            r->sampleRate = 128000;
            r->dc = -0.012345 * scale;
            r->ac = 0.707107 * scale;
            r->fundamentalValid = r->phaseValid = r->harmonicsValid = true;
            r->fundamentalFrequency = 1000.000123;
            r->fundamentalAmplitude = 1.000001 * scale;
            r->phase = -179.99;
            r->harmonics.snr = 101.23;
            r->harmonics.thd = -98.76;
            r->harmonics.sinad = 97.65;
            r->harmonics.sfdr = 105.43;
            r->harmonics.enob = 15.93;
            results << r;
        }
        return results;
    }

    // Every module's requests, each with its reply object, in order.
    struct Asked
    {
        QList<QSharedPointer<KaWfReqData>> requests;
        QList<QSharedPointer<KaDeviceReqState>> replies;
    };
    void recordRequests(Asked (&asked)[2])
    {
        for (int i = 0; i < 2; ++i) {
            connect(m_widget->deviceControls().at(i), &WfViewDeviceCtl::wfManualRequested, this,
                    [&asked, i](QSharedPointer<KaWfReqData> req,
                                QSharedPointer<KaDeviceReqState> reply) {
                        asked[i].requests << req;
                        asked[i].replies << reply;
                    });
        }
    }
    // Module i's request is taken and its frame read.
    void frameOf(int i, quint16 id)
    {
        emit m_tasks.at(size_t(i))->wfManualRequested(id);
        emit m_tasks.at(size_t(i))->wfReadFinish(WfViewFixture::frame(id, 0x1));
    }
    WfViewDeviceProgressWidget *progress(int i) const
    {
        return m_widget->findChildren<WfViewDeviceProgressWidget *>().value(i);
    }

    std::vector<std::unique_ptr<KaDevicePollTask>> m_tasks;
    QList<QSharedPointer<WfViewChannelInfo>> m_channels;
    std::unique_ptr<WfViewWidget> m_widget;
};

void tst_WfViewWidgetLocal::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KaViewTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_wfviewwidgetlocal"));
    KaDeviceTaskMetaTypes::registerAll();
}

void tst_WfViewWidgetLocal::init()
{
    HLUiStateSettings::instance()->remove(QString());
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/WfAutoReqEn"), false);
    const KaModuleTypeInfo *type = Tessal_ACIN_TypeInfo::defaultType();
    for (const char *instance : {"pump", "fan"}) {
        const auto ref = KaColumnFixture::netSvcRef(type, QLatin1String(instance));
        m_tasks.push_back(std::make_unique<KaDevicePollTask>(ref));
        m_channels << QSharedPointer<WfViewChannelInfo>::create(ref, m_tasks.back().get(),
                                                                WfViewFixture::config(type), 0);
    }
    m_widget = std::make_unique<WfViewWidget>();
    m_widget->setChannels(m_channels);
    // The tasks answer nothing here; what the widget asks of them is seen
    // on its controls.
    for (WfViewDeviceCtl *control : m_widget->deviceControls())
        disconnect(control, nullptr, control->pollTask(), nullptr);
}

void tst_WfViewWidgetLocal::cleanup()
{
    m_widget.reset();
    m_channels.clear();
    m_tasks.clear();
}

void tst_WfViewWidgetLocal::frameSamples_data()
{
    QTest::addColumn<int>("timeMs");
    QTest::addColumn<double>("adcFreq");
    QTest::addColumn<quint32>("samples");
    QTest::newRow("3000 ms at 128 kHz") << 3000 << 128000.0 << quint32(384000);
    QTest::newRow("truncated") << 10 << 25650.5 << quint32(256);
    QTest::newRow("below one sample") << 10 << 50.0 << quint32(0);
    QTest::newRow("no frequency") << 3000 << 0.0 << quint32(0);
    QTest::newRow("negative frequency") << 3000 << -128000.0 << quint32(0);
    QTest::newRow("not a number") << 3000 << qQNaN() << quint32(0);
    QTest::newRow("infinite") << 3000 << qInf() << quint32(0);
    QTest::newRow("beyond 32 bits") << 5000 << 1e12 << quint32(0);
}

void tst_WfViewWidgetLocal::frameSamples()
{
    QFETCH(int, timeMs);
    QFETCH(double, adcFreq);
    QFETCH(quint32, samples);
    QCOMPARE(WfViewWidget::frameSamples(timeMs, adcFreq), samples);
}

void tst_WfViewWidgetLocal::alignment_data()
{
    QTest::addColumn<KaTimeStamp>("first");
    QTest::addColumn<KaTimeStamp>("second");
    QTest::addColumn<double>("offset");
    QTest::newRow("10 ms later") << stamp(100, 500000000) << stamp(100, 510000000) << 10.0;
    // Nanoseconds of the second stamp below those of the first.
    QTest::newRow("10 ms earlier") << stamp(100, 500000000) << stamp(100, 490000000) << -10.0;
    QTest::newRow("across a second") << stamp(100, 995000000) << stamp(101, 5000000) << 10.0;
    QTest::newRow("earlier across a second")
            << stamp(101, 5000000) << stamp(100, 995000000) << -10.0;
    QTest::newRow("same stamp") << stamp(7, 0) << stamp(7, 0) << 0.0;
}

void tst_WfViewWidgetLocal::alignment()
{
    QFETCH(KaTimeStamp, first);
    QFETCH(KaTimeStamp, second);
    QFETCH(double, offset);
    show({block(m_channels.at(0), first)});
    QCOMPARE(m_widget->timeRefs().size(), 1);
    QCOMPARE(firstKey(0), 0.0);
    // 1000 samples of 0.1 ms, the stamp 50 ms before the end.
    QCOMPARE(m_widget->timeRefs().first()->position, 50.0);
    show({block(m_channels.at(1), second)});
    QVERIFY2(qAbs(firstKey(1) - offset) < 1e-6, qPrintable(QString::number(firstKey(1))));
    // One reference per clock, still the first frame's.
    QCOMPARE(m_widget->timeRefs().size(), 1);
    QCOMPARE(m_widget->timeRefs().first()->owner, m_widget->channelContexts().at(0));
}

void tst_WfViewWidgetLocal::farFrameBecomesTheReference()
{
    show({block(m_channels.at(0), stamp(100, 0))});
    // 80 ms away, more than half its span: plotted unshifted, and now the
    // clock's reference.
    show({block(m_channels.at(1), stamp(100, 80000000))});
    QCOMPARE(firstKey(1), 0.0);
    QCOMPARE(m_widget->timeRefs().size(), 1);
    QCOMPARE(m_widget->timeRefs().first()->owner, m_widget->channelContexts().at(1));
    // Another clock has a reference of its own.
    show({block(m_channels.at(0), stamp(5, 0, "clock-b"))});
    QCOMPARE(m_widget->timeRefs().size(), 2);
    // A frame without a stamp is plotted as it is.
    show({block(m_channels.at(0), KaTimeStamp())});
    QCOMPARE(firstKey(0), 0.0);
}

void tst_WfViewWidgetLocal::tinyBlocks_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("references");
    // Nothing on a time axis: nothing to place a clock by.
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("one sample") << 1 << 1;
    QTest::newRow("two samples") << 2 << 1;
}

void tst_WfViewWidgetLocal::tinyBlocks()
{
    QFETCH(int, samples);
    QFETCH(int, references);
    show({block(m_channels.at(0), stamp(100, 0), samples, 0)});
    show({block(m_channels.at(1), stamp(100, 0), samples, 0)});
    QCOMPARE(m_widget->channelContexts().at(1)->timeGraph()->dataCount(), samples);
    QCOMPARE(m_widget->timeRefs().size(), references);
}

void tst_WfViewWidgetLocal::refusedBlockLeavesTheClockReference_data()
{
    QTest::addColumn<double>("sampleRate");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("samples");
    QTest::newRow("no sample rate") << 0.0 << 1e-8 << 1000;
    QTest::newRow("no scale") << 10000.0 << 0.0 << 1000;
    QTest::newRow("one sample") << 10000.0 << 1e-8 << 1;
}

void tst_WfViewWidgetLocal::refusedBlockLeavesTheClockReference()
{
    QFETCH(double, sampleRate);
    QFETCH(double, scale);
    QFETCH(int, samples);
    // Two modules of one clock, the second 10 ms after the first.
    show({block(m_channels.at(0), stamp(100, 500000000))});
    show({block(m_channels.at(1), stamp(100, 510000000))});
    QCOMPARE(firstKey(1), 10.0);

    // The first module's next block, of the same clock, as the processor
    // gives back one it cannot analyse.
    auto info = QSharedPointer<KaWfInfo>::create();
    info->freq = info->freqPrecise = sampleRate;
    info->samplesPerCh = quint32(samples);
    info->timeStamp = stamp(100, 500000000);
    info->stampToEndMs = 50;
    auto chInfo = QSharedPointer<KaWfChInfo>::create();
    chInfo->scale1 = scale;
    auto data = QSharedPointer<KaDeviceWfChData>::create(info, chInfo);
    data->samples.fill(0.25, samples);
    WfViewAdcChProcCtx proc(m_channels.at(0), m_tasks.front().get());
    proc.setData(data);
    const QSharedPointer<WfViewAdcChProcResult> refused = proc.process();
    QVERIFY(!refused->error.isSuccess());
    QVERIFY(refused->time.isEmpty());
    show({refused});
    QCOMPARE(m_widget->channelContexts().at(0)->timeGraph()->dataCount(), 0);
    QCOMPARE(m_widget->timeRefs().size(), 1);
    QCOMPARE(m_widget->timeRefs().first()->owner, m_widget->channelContexts().at(0));
    QCOMPARE(m_widget->timeRefs().first()->position, 50.0);

    // The second module's next frame keeps its place on the clock.
    show({block(m_channels.at(1), stamp(100, 510000000))});
    QCOMPARE(firstKey(1), 10.0);
}

void tst_WfViewWidgetLocal::streamingLocksTheRequestControls()
{
    setConnected();
    QList<QSharedPointer<KaWfReqData>> requests;
    QList<uint> streamTimes;
    for (WfViewDeviceCtl *control : m_widget->deviceControls()) {
        connect(control, &WfViewDeviceCtl::wfManualRequested, this,
                [&requests](QSharedPointer<KaWfReqData> r, QSharedPointer<KaDeviceReqState>) {
                    requests << r;
                });
        connect(control, &WfViewDeviceCtl::streamStartRequested, this,
                [&streamTimes](uint, uint ms) { streamTimes << ms; });
    }
    auto *stream = m_widget->findChild<QAction *>(QStringLiteral("actionStreamRun"));
    stream->setChecked(true);
    QCOMPARE(streamTimes, (QList<uint>{3000, 3000}));
    for (const char *name : {"getAdcFrame", "autoGetSw", "rdByEvt", "frameTime"})
        QVERIFY2(!m_widget->findChild<QWidget *>(QLatin1String(name))->isEnabled(), name);
    QVERIFY(!m_widget->findChild<QAction *>(QStringLiteral("actionGetAdcFrame"))->isEnabled());

    // Automatic repetition waits while the streams deliver.
    m_widget->findChild<SwitchButton *>(QStringLiteral("autoGetSw"))->setChecked(true);
    emit m_tasks.front()->wfReadFinish(WfViewFixture::frame(0, 0x1));
    QVERIFY(requests.isEmpty());

    // Stopping the stream hands back to it, also with a frame cut short.
    emit m_tasks.back()->wfReadStarted(QSharedPointer<KaWfInfo>::create());
    stream->setChecked(false);
    QCOMPARE(requests.size(), 2);
    QVERIFY(m_widget->findChild<QWidget *>(QStringLiteral("frameTime"))->isEnabled());
}

// A stream stopped by the window's close hands back to no automatic
// request: the window is going.
void tst_WfViewWidgetLocal::closingAsksForNoFrame_data()
{
    QTest::addColumn<bool>("closing");
    QTest::addColumn<int>("requests");
    QTest::newRow("stream stopped, window open") << false << 2;
    QTest::newRow("stream stopped by the close") << true << 0;
}

void tst_WfViewWidgetLocal::closingAsksForNoFrame()
{
    QFETCH(bool, closing);
    QFETCH(int, requests);

    setConnected();
    Asked asked[2];
    recordRequests(asked);
    m_widget->findChild<QAction *>(QStringLiteral("actionStreamRun"))->setChecked(true);
    m_widget->findChild<SwitchButton *>(QStringLiteral("autoGetSw"))->setChecked(true);
    QVERIFY(m_widget->isStreaming() && m_widget->isAutoRequest());
    if (closing)
        m_widget->stopShowing();
    m_widget->stopStreams();
    QVERIFY(!m_widget->isStreaming());
    QCOMPARE(asked[0].requests.size() + asked[1].requests.size(), requests);
}

void tst_WfViewWidgetLocal::streamErrorsShareOneBox()
{
    setConnected();
    m_widget->show();
    auto *stream = m_widget->findChild<QAction *>(QStringLiteral("actionStreamRun"));
    stream->setChecked(true);
    // The first names its module with a tag, as a name from the network may.
    const QString first = QStringLiteral("first failed at <b>P-101</b>");
    emit m_tasks.at(0)->streamReadError(TkError(1, first, "T"));
    emit m_tasks.at(1)->streamReadError(TkError(2, QStringLiteral("second failed"), "T"));
    QVERIFY(!stream->isChecked());
    QVERIFY(!m_widget->isStreaming());
    const QList<QMessageBox *> boxes = m_widget->findChildren<QMessageBox *>();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first()->windowTitle(), QStringLiteral("Data stream receive error"));
    // Each on a line of its own, as it stands.
    QCOMPARE(shownAsText(boxes.first()->text(), boxes.first()->textFormat()),
             first + QStringLiteral("\nsecond failed"));
    boxes.first()->accept();
    QTRY_VERIFY(m_widget->findChildren<QMessageBox *>().isEmpty());
}

void tst_WfViewWidgetLocal::lostFrameIsShownAndRepetitionGoesOn()
{
    setConnected();
    int requests = 0;
    for (WfViewDeviceCtl *control : m_widget->deviceControls()) {
        connect(control, &WfViewDeviceCtl::wfManualRequested, this,
                [&requests](QSharedPointer<KaWfReqData>, QSharedPointer<KaDeviceReqState>) {
                    ++requests;
                });
    }
    const WfViewFixture::ShownErrors errors;
    const QStringList &shown = errors.texts();
    auto *autoSw = m_widget->findChild<SwitchButton *>(QStringLiteral("autoGetSw"));
    autoSw->setChecked(true);
    QCOMPARE(requests, 2);
    emit m_tasks.at(0)->wfManualRequested(5);
    emit m_tasks.at(1)->wfManualRequested(9);
    emit m_tasks.at(0)->wfReadError(5, TkError(-33, QStringLiteral("not announced"), "T"));
    emit m_tasks.at(1)->wfReadFinish(WfViewFixture::frame(9, 0x1));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(m_widget->deviceControls().at(0)->moduleName())
                     && shown.first().contains(QStringLiteral("not announced")),
             qPrintable(shown.first()));
    QVERIFY(autoSw->isChecked());
    QCOMPARE(requests, 4);
}

void tst_WfViewWidgetLocal::busyModuleIsAskedAgainAfterAPause()
{
    setConnected();
    Asked asked[2];
    recordRequests(asked);
    const WfViewFixture::ShownErrors errors;
    const QStringList &shown = errors.texts();
    // Short frames: the shortest pause, a second.
    m_widget->findChild<QSpinBox *>(QStringLiteral("frameTime"))->setValue(10);
    auto *autoSw = m_widget->findChild<SwitchButton *>(QStringLiteral("autoGetSw"));
    autoSw->setChecked(true);
    QCOMPARE(asked[0].requests.size(), 1);
    QCOMPARE(asked[1].requests.size(), 1);
    WfViewDeviceCtl *fan = m_widget->deviceControls().at(1);
    auto *pause = fan->findChild<WfViewRequestPause *>();
    QVERIFY(pause);
    QSignalSpy pauseOver(pause, &WfViewRequestPause::elapsed);

    // The fan's module is busy.
    const TkError busy = KaErrors::deviceError(KaErrors::DevNotReady);
    QElapsedTimer sinceRefusal;
    sinceRefusal.start();
    asked[1].replies.last()->finish(busy);
    // The user's switch stays; the box names the module, its reason and
    // when it is asked again.
    QVERIFY(autoSw->isChecked());
    QVERIFY(m_widget->isAutoRequest());
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(fan->moduleName()) && shown.first().contains(busy.text()),
             qPrintable(shown.first()));
    const QDateTime told = clockTimeIn(shown.first());
    QVERIFY2(told.isValid(), qPrintable(shown.first()));
    // Its bar says the request got nothing, and the same time.
    QProgressBar *bar = progress(1)->progressBar();
    QVERIFY(progress(1)->isRefused());
    QCOMPARE(bar->value(), bar->minimum());
    QCOMPARE(clockTimeIn(bar->text()), told);
    QVERIFY2(bar->toolTip().contains(busy.text()), qPrintable(bar->toolTip()));

    // The other module goes on alone meanwhile, as often as it delivers.
    for (quint16 id = 1; id <= 3; ++id) {
        frameOf(0, id);
        QCOMPARE(asked[0].requests.size(), 1 + id);
    }
    QCOMPARE(asked[1].requests.size(), 1);

    // The pause ends while the pump's frame is under way: the fan joins
    // the pump's next round, not before it was told.
    QVERIFY2(pauseOver.wait(10000), "the pause never ended");
    QVERIFY2(sinceRefusal.elapsed() >= WfViewRequestPause::minPauseMs,
             qPrintable(QString::number(sinceRefusal.elapsed())));
    QCOMPARE(asked[1].requests.size(), 1);
    frameOf(0, 4);
    QCOMPARE(asked[0].requests.size(), 5);
    QCOMPARE(asked[1].requests.size(), 2);
    QVERIFY(QDateTime::currentDateTime() >= told);

    // Still busy: no second box for the same reason, a longer pause on the
    // bar.
    asked[1].replies.last()->finish(busy);
    QCOMPARE(shown.size(), 1);
    QVERIFY(clockTimeIn(bar->text()) > told);
    QVERIFY(autoSw->isChecked());

    // Taken at last: the bar waits for the frame as usual.
    QVERIFY2(pauseOver.wait(15000), "the second pause never ended");
    frameOf(0, 5);
    QCOMPARE(asked[1].requests.size(), 3);
    emit m_tasks.at(1)->wfManualRequested(40);
    QVERIFY(!progress(1)->isRefused());
    QCOMPARE(bar->text(), QStringLiteral("0%"));
    emit m_tasks.at(1)->wfReadFinish(WfViewFixture::frame(40, 0x1));
    frameOf(0, 6);
    QCOMPARE(asked[1].requests.size(), 4);
    // Busy once more: the user knows that reason already, and the run of
    // refusals starts again from the shortest pause.
    asked[1].replies.last()->finish(busy);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(clockTimeIn(bar->text()) <= QDateTime::currentDateTime().addSecs(1),
             qPrintable(bar->text()));
    // Asked by hand, the module says so again.
    m_widget->findChild<QAction *>(QStringLiteral("actionGetAdcFrame"))->trigger();
    QCOMPARE(asked[1].requests.size(), 5);
    asked[1].replies.last()->finish(busy);
    QCOMPARE(shown.size(), 2);
    QVERIFY(autoSw->isChecked());
}

void tst_WfViewWidgetLocal::onlyConnectedModuleRefusing()
{
    setConnected();
    emit m_tasks.at(0)->connectionStatusChanged(KaDeviceConnectionStatus());
    Asked asked[2];
    recordRequests(asked);
    m_widget->findChild<QSpinBox *>(QStringLiteral("frameTime"))->setValue(10);
    m_widget->findChild<SwitchButton *>(QStringLiteral("autoGetSw"))->setChecked(true);
    QCOMPARE(asked[1].requests.size(), 1);
    // No other module's frame comes to start the next round: the pause does.
    QElapsedTimer sinceRefusal;
    sinceRefusal.start();
    asked[1].replies.last()->finish(KaErrors::deviceError(KaErrors::DevNotReady));
    QCOMPARE(asked[1].requests.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(asked[1].requests.size(), 2, 10000);
    QVERIFY2(sinceRefusal.elapsed() >= WfViewRequestPause::minPauseMs,
             qPrintable(QString::number(sinceRefusal.elapsed())));
    // A module that comes back is asked at once, pause or not.
    asked[1].replies.last()->finish(KaErrors::deviceError(KaErrors::DevNotReady));
    emit m_tasks.at(1)->connectionStatusChanged(KaDeviceConnectionStatus());
    QCOMPARE(asked[1].requests.size(), 2);
    emit m_tasks.at(1)->connectionStatusChanged(
            KaDeviceConnectionStatus(KaDeviceConnectionStatus::Connected, TkError()));
    QCOMPARE(asked[1].requests.size(), 3);
    QCOMPARE(asked[0].requests.size(), 0);
}

void tst_WfViewWidgetLocal::refusedRequestWaitsForAChange()
{
    setConnected();
    Asked asked[2];
    recordRequests(asked);
    const WfViewFixture::ShownErrors errors;
    const QStringList &shown = errors.texts();
    m_widget->findChild<SwitchButton *>(QStringLiteral("autoGetSw"))->setChecked(true);
    // The module cannot give a frame of this size, however often asked.
    const TkError size = KaErrors::deviceError(KaErrors::DevInvalidWaveformSize);
    asked[1].replies.last()->finish(size);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(m_widget->deviceControls().at(1)->moduleName())
                     && shown.first().contains(size.text()),
             qPrintable(shown.first()));
    // No time to wait for: it waits for the request to change.
    QVERIFY2(!clockTimeIn(shown.first()).isValid(), qPrintable(shown.first()));
    QVERIFY(progress(1)->isRefused());
    QVERIFY2(!clockTimeIn(progress(1)->progressBar()->text()).isValid(),
             qPrintable(progress(1)->progressBar()->text()));
    for (quint16 id = 1; id <= 3; ++id)
        frameOf(0, id);
    QCOMPARE(asked[0].requests.size(), 4);
    QCOMPARE(asked[1].requests.size(), 1);

    // Another duration is another request: asked with the next round.
    auto *frameTime = m_widget->findChild<QSpinBox *>(QStringLiteral("frameTime"));
    frameTime->setValue(1500);
    frameOf(0, 4);
    QCOMPARE(asked[1].requests.size(), 2);
    const double adcFreq = m_channels.at(1)->moduleConfig()->rootConfig()->acqConfig()->adcFreq();
    QCOMPARE(asked[1].requests.first()->samples, quint32(3 * adcFreq));
    QCOMPARE(asked[1].requests.last()->samples, quint32(1.5 * adcFreq));
}

void tst_WfViewWidgetLocal::refusalKeepsTheUserSwitch()
{
    setConnected();
    Asked asked[2];
    recordRequests(asked);
    m_widget->findChild<SwitchButton *>(QStringLiteral("autoGetSw"))->setChecked(true);
    asked[0].replies.last()->finish(KaErrors::deviceError(KaErrors::DevNotReady));
    asked[1].replies.last()->finish(KaErrors::deviceError(KaErrors::DevWaveformsNotSupported));
    QVERIFY(m_widget->isAutoRequest());
    // What is stored is the user's choice, and it comes back.
    m_widget.reset();
    QVERIFY(HLUiStateSettings::instance()
                    ->value(QStringLiteral("WfViewWidget/WfAutoReqEn"))
                    .toBool());
    m_widget = std::make_unique<WfViewWidget>();
    QVERIFY(m_widget->isAutoRequest());
    QVERIFY(m_widget->findChild<SwitchButton *>(QStringLiteral("autoGetSw"))->isChecked());
}

void tst_WfViewWidgetLocal::unusableAdcFrequencyIsShown_data()
{
    QTest::addColumn<bool>("withConfig");
    QTest::addColumn<QString>("reason");
    // A module type without acquisition hardware has no ADC frequency.
    QTest::newRow("frequency 0 Hz") << true << "(0 Hz)";
    QTest::newRow("no configuration") << false << "no ADC sample frequency";
}

void tst_WfViewWidgetLocal::unusableAdcFrequencyIsShown()
{
    QFETCH(bool, withConfig);
    QFETCH(QString, reason);
    // The second module's channel with a configuration whose frequency no
    // request can be sized by.
    m_widget.reset();
    const KaModuleTypeInfo *type = Tessal_OUTK_TypeInfo::defaultType();
    m_channels[1] = QSharedPointer<WfViewChannelInfo>::create(
            KaColumnFixture::netSvcRef(type, QStringLiteral("relays")), m_tasks.back().get(),
            withConfig ? WfViewFixture::config(type, 1) : QSharedPointer<KaModuleConfig>(), 0);
    m_widget = std::make_unique<WfViewWidget>();
    m_widget->setChannels(m_channels);
    for (WfViewDeviceCtl *control : m_widget->deviceControls())
        disconnect(control, nullptr, control->pollTask(), nullptr);
    setConnected();
    QList<WfViewDeviceCtl *> requested;
    for (WfViewDeviceCtl *control : m_widget->deviceControls()) {
        connect(control, &WfViewDeviceCtl::wfManualRequested, this,
                [&requested, control](QSharedPointer<KaWfReqData>,
                                      QSharedPointer<KaDeviceReqState>) { requested << control; });
    }
    const WfViewFixture::ShownErrors errors;
    const QStringList &shown = errors.texts();
    WfViewDeviceCtl *good = m_widget->deviceControls().at(0);
    WfViewDeviceCtl *bad = m_widget->deviceControls().at(1);

    auto *request = m_widget->findChild<QAction *>(QStringLiteral("actionGetAdcFrame"));
    request->trigger();
    QCOMPARE(requested, QList<WfViewDeviceCtl *>{good});
    // The request the module never got says why, naming the module.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(bad->moduleName()) && shown.first().contains(reason)
                     && !shown.first().contains(good->moduleName()),
             qPrintable(shown.first()));
    QVERIFY(!bad->isBusy());

    // Repetition goes on for the module that answers, without saying the
    // same again at every round.
    auto *autoSw = m_widget->findChild<SwitchButton *>(QStringLiteral("autoGetSw"));
    autoSw->setChecked(true);
    QCOMPARE(shown.size(), 2);
    emit m_tasks.front()->wfManualRequested(3);
    emit m_tasks.front()->wfReadFinish(WfViewFixture::frame(3, 0x1));
    QVERIFY(autoSw->isChecked());
    QCOMPARE(requested.size(), 3);
    QCOMPARE(requested.count(bad), 0);
    QCOMPARE(shown.size(), 2);
    // Asked by hand, it says so again.
    emit m_tasks.front()->wfManualRequested(4);
    emit m_tasks.front()->wfReadFinish(WfViewFixture::frame(4, 0x1));
    request->trigger();
    QCOMPARE(shown.size(), 3);
}

void tst_WfViewWidgetLocal::marksFollowTheirSwitch()
{
    m_widget->show();
    auto *marks = m_widget->findChild<QCheckBox *>(QStringLiteral("marksVisible"));
    QVERIFY(marks->isChecked());
    marks->setChecked(false);
    for (const WfViewChannelCtx *ctx : m_widget->channelContexts())
        QVERIFY(!ctx->marksGraph()->visible());
    marks->setChecked(true);
    const WfViewChannelCtx *ctx = m_widget->channelContexts().first();
    QVERIFY(ctx->marksGraph()->visible());
    // Hiding a channel's time graph hides its marks too.
    ctx->timeVisibleAction()->setChecked(false);
    QVERIFY(!ctx->marksGraph()->visible());
}

void tst_WfViewWidgetLocal::unknownWindowCodeSelectsTheFirstType()
{
    m_widget.reset();
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/WinType"), 3);
    m_widget = std::make_unique<WfViewWidget>();
    QCOMPARE(m_widget->findChild<QComboBox *>(QStringLiteral("windowType"))->currentIndex(), 0);
}

void tst_WfViewWidgetLocal::resultColumnsFitWhatTheyShow()
{
    QHeaderView *header = table()->horizontalHeader();
    const WfViewParamsColumnFitter *fitter = m_widget->columnFitter();
    // Each column at its preset width, or as wide as its header and its
    // widest cell where those need more: no text cut.
    const auto everyColumnFits = [header, fitter] {
        for (int column = 0; column < header->count(); ++column) {
            const int need = std::max(fitter->baseWidth(column), fitter->contentWidth(column));
            if (header->sectionSize(column) != need) {
                qWarning("column %d: %d px for %d", column, header->sectionSize(column), need);
                return false;
            }
        }
        return true;
    };
    // The presets of the model are the base widths.
    QCOMPARE(fitter->baseWidth(WfViewParamsModel::ConStatus), 50);
    QCOMPARE(fitter->baseWidth(WfViewParamsModel::Module), 250);
    QCOMPARE(fitter->baseWidth(WfViewParamsModel::ENOB), 100);
    // The channels alone: module and channel names whole.
    QVERIFY(everyColumnFits());
    // "Peak Amp, V" on two lines is narrower than on one.
    QVERIFY(fitter->headerWidth(11) < header->sectionSizeHint(11));
    QCOMPARE(fitter->headerWidth(2), header->sectionSizeHint(2));

    show(figures(1));
    QVERIFY(everyColumnFits());

    // Narrower figures keep the widths: no jitter from frame to frame.
    QVector<int> widths;
    for (int column = 0; column < header->count(); ++column)
        widths << header->sectionSize(column);
    show(figures(0));
    for (int column = 0; column < header->count(); ++column)
        QCOMPARE(header->sectionSize(column), widths.at(column));
    // Wider ones widen their column past its preset.
    show(figures(1e9));
    QVERIFY(header->sectionSize(WfViewParamsModel::DC) > 100);
    QCOMPARE(header->sectionSize(WfViewParamsModel::DC),
             fitter->contentWidth(WfViewParamsModel::DC));
}

void tst_WfViewWidgetLocal::resultColumnsFitInRussian()
{
    // A frame that the user asked for gives the longest source text.
    Results results = figures(1);
    for (const auto &r : results)
        r->info->manualRequest = true;
    // The layout of a window closed in English...
    show(results);
    m_widget.reset();
    // ... comes back in a window opened in Russian.
    const auto backToEnglish = inRussian();
    m_widget = std::make_unique<WfViewWidget>();
    m_widget->setChannels(m_channels);
    m_widget->resize(1600, 600);
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    show(results);
    QAbstractItemModel *model = table()->model();
    QCOMPARE(model->headerData(WfViewParamsModel::ConStatus, Qt::Horizontal).toString(),
             QStringLiteral("Связь"));
    QCOMPARE(model->index(0, WfViewParamsModel::Source).data().toString(),
             QStringLiteral("Запрос пользователя"));

    QHeaderView *header = table()->horizontalHeader();
    const WfViewParamsColumnFitter *fitter = m_widget->columnFitter();
    for (int column = 0; column < header->count(); ++column) {
        QVERIFY2(header->sectionSize(column) >= fitter->baseWidth(column),
                 qPrintable(QString::number(column)));
        QVERIFY2(header->sectionSize(column) >= fitter->contentWidth(column),
                 qPrintable(QString::number(column)));
    }
    // Headers such as "Частота дискр." take two lines, and the header is as
    // high as two lines with the padding of one.
    const QFontMetrics metrics = header->fontMetrics();
    QVERIFY2(header->height() >= metrics.height() + metrics.lineSpacing(),
             qPrintable(QString::number(header->height())));
    // Nothing in the window is drawn cut short.
    const QStringList cut = TextFit::clippedTexts(m_widget.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));

    // Back in English the columns are measured again from their base widths.
    TranslationSwitch::instance()->setLanguage(QStringLiteral("en"));
    QCoreApplication::processEvents();
    QCOMPARE(model->headerData(WfViewParamsModel::ConStatus, Qt::Horizontal).toString(),
             QStringLiteral("Con"));
    for (int column = 0; column < header->count(); ++column)
        QCOMPARE(header->sectionSize(column),
                 std::max(fitter->baseWidth(column), fitter->contentWidth(column)));
    // The layouts around the table follow through their event queues.
    QTRY_VERIFY2(TextFit::clippedTexts(m_widget.get()).isEmpty(),
                 qPrintable(TextFit::clippedTexts(m_widget.get()).join(QLatin1Char('\n'))));
}

// What 0 dB of the spectrum is, in the language at hand.
void tst_WfViewWidgetLocal::spectrumPlotSaysItsReference()
{
    QCOMPARE(m_widget->fftPlot()->toolTip(),
             QStringLiteral("0 dB is half of the channel's full scale: "
                            "a full-scale sine shows at +6 dB"));
    const auto backToEnglish = inRussian();
    QCoreApplication::processEvents();
    QCOMPARE(m_widget->fftPlot()->toolTip(),
             QStringLiteral(
                     "0 дБ — половина полной шкалы канала: синус на всю шкалу виден на +6 дБ"));
}

void tst_WfViewWidgetLocal::userColumnWidthsStay()
{
    QHeaderView *header = table()->horizontalHeader();
    // The user drags a column edge: press, resize, release on the header.
    QWidget *headerViewport = header->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(headerViewport, &press);
    header->resizeSection(2, 60);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(headerViewport, &release);
    const WfViewParamsColumnFitter *fitter = m_widget->columnFitter();
    QVERIFY(fitter->isUserSized(2));
    QCOMPARE(fitter->baseWidth(2), 60);
    QVERIFY(!fitter->isUserSized(3));
    // Frames leave it as the user made it; the others still fit theirs.
    show(figures(1e9));
    QCOMPARE(header->sectionSize(2), 60);
    QVERIFY(header->sectionSize(WfViewParamsModel::DC) > 100);
}

void tst_WfViewWidgetLocal::storedColumnWidthsComeBack()
{
    QHeaderView *header = table()->horizontalHeader();
    // A width the user gave, and one the figures of the moment needed.
    QWidget *headerViewport = header->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(headerViewport, &press);
    header->resizeSection(3, 321);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(headerViewport, &release);
    show(figures(1e9));
    QVERIFY(header->sectionSize(WfViewParamsModel::DC) > 100);
    m_widget.reset();

    m_widget = std::make_unique<WfViewWidget>();
    header = table()->horizontalHeader();
    QCOMPARE(header->sectionSize(3), 321);
    QCOMPARE(m_widget->columnFitter()->baseWidth(3), 321);
    // The wide figures are not stored: their column has its preset again.
    QCOMPARE(header->sectionSize(WfViewParamsModel::DC), 100);
    m_widget->setChannels(m_channels);
    show(figures(1));
    QCOMPARE(header->sectionSize(3), 321);
    QCOMPARE(header->sectionSize(WfViewParamsModel::DC), 100);
}

void tst_WfViewWidgetLocal::switchesComeBackAsLeft_data()
{
    QTest::addColumn<bool>("autoRequest");
    QTest::addColumn<bool>("byEvents");
    // The two switches set apart, each way round.
    QTest::newRow("repetition off, events on") << false << true;
    QTest::newRow("repetition on, events off") << true << false;
}

// What the two switches were left at comes back with the next window, and
// the poll tasks are told the events' switch as it came back.
void tst_WfViewWidgetLocal::switchesComeBackAsLeft()
{
    QFETCH(bool, autoRequest);
    QFETCH(bool, byEvents);
    m_widget->findChild<SwitchButton *>(QStringLiteral("autoGetSw"))->setChecked(autoRequest);
    m_widget->findChild<SwitchButton *>(QStringLiteral("rdByEvt"))->setChecked(byEvents);
    QCOMPARE(m_widget->isAutoRequest(), autoRequest);
    QCOMPARE(m_widget->isReadByEvents(), byEvents);
    m_widget.reset();

    m_widget = std::make_unique<WfViewWidget>();
    QCOMPARE(m_widget->isAutoRequest(), autoRequest);
    QCOMPARE(m_widget->isReadByEvents(), byEvents);
    QCOMPARE(m_widget->findChild<SwitchButton *>(QStringLiteral("autoGetSw"))->isChecked(),
             autoRequest);
    QCOMPARE(m_widget->findChild<SwitchButton *>(QStringLiteral("rdByEvt"))->isChecked(), byEvents);
    QSignalSpy told(m_widget.get(), &WfViewWidget::wfReadByEventSetEnabled);
    m_widget->setChannels(m_channels);
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.first().at(0).toBool(), byEvents);
}

void tst_WfViewWidgetLocal::showChoicesComeBackAsLeft_data()
{
    QTest::addColumn<bool>("marks");
    QTest::addColumn<bool>("progress");
    // Each against its default, and the two set apart each way round.
    QTest::newRow("marks off, progress on") << false << true;
    QTest::newRow("marks on, progress off") << true << false;
}

// What the two check boxes of the display were left at is stored, and the
// next window shows its frames so: the marks of every channel too.
void tst_WfViewWidgetLocal::showChoicesComeBackAsLeft()
{
    QFETCH(bool, marks);
    QFETCH(bool, progress);
    m_widget->findChild<QCheckBox *>(QStringLiteral("marksVisible"))->setChecked(marks);
    m_widget->findChild<QCheckBox *>(QStringLiteral("progressEn"))->setChecked(progress);
    m_widget.reset();
    HLUiStateSettings *store = HLUiStateSettings::instance();
    QCOMPARE(store->value(QStringLiteral("WfViewWidget/MarksVis")).toBool(), marks);
    QCOMPARE(store->value(QStringLiteral("WfViewWidget/ProgrEn")).toBool(), progress);

    m_widget = std::make_unique<WfViewWidget>();
    m_widget->setChannels(m_channels);
    QCOMPARE(m_widget->findChild<QCheckBox *>(QStringLiteral("marksVisible"))->isChecked(), marks);
    QCOMPARE(m_widget->findChild<QCheckBox *>(QStringLiteral("progressEn"))->isChecked(), progress);
    for (const WfViewChannelCtx *ctx : m_widget->channelContexts())
        QCOMPARE(ctx->marksGraph()->visible(), marks);
}

void tst_WfViewWidgetLocal::startTimeOnlyForModulesSharingAClock_data()
{
    QTest::addColumn<QByteArray>("clock0");
    QTest::addColumn<QByteArray>("clock1");
    QTest::addColumn<bool>("started");
    QTest::newRow("one clock: the same interval")
            << QByteArray("clock-a") << QByteArray("clock-a") << true;
    QTest::newRow("two clocks: each alone")
            << QByteArray("clock-a") << QByteArray("clock-b") << false;
    // A module without a time has no clock to share.
    QTest::newRow("the other without a time") << QByteArray("clock-a") << QByteArray() << false;
}

// Modules on one clock are asked for the same interval; a module alone on
// its clock records from when it is asked, as one without a time does.
void tst_WfViewWidgetLocal::startTimeOnlyForModulesSharingAClock()
{
    QFETCH(QByteArray, clock0);
    QFETCH(QByteArray, clock1);
    QFETCH(bool, started);
    setConnected();
    const QByteArray clocks[] = {clock0, clock1};
    for (int i = 0; i < 2; ++i) {
        auto state = QSharedPointer<KaModuleState>::create();
        if (!clocks[i].isEmpty())
            state->moduleTime = stamp(1000 + 7 * i, 250000000, clocks[i]);
        emit m_tasks.at(size_t(i))->moduleStateUpdated(state);
    }
    Asked asked[2];
    recordRequests(asked);
    m_widget->findChild<QAction *>(QStringLiteral("actionGetAdcFrame"))->trigger();
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(asked[i].requests.size(), 1);
        QCOMPARE(asked[i].requests.first()->startTime.present, started);
    }
    if (started) {
        const KaTimeStamp &a = asked[0].requests.first()->startTime;
        const KaTimeStamp &b = asked[1].requests.first()->startTime;
        QCOMPARE(a.seconds, b.seconds);
        QCOMPARE(a.nanoseconds, b.nanoseconds);
    }
}

// A module reading a frame recorded on an event is busy: the next round of
// repeated requests waits until that read is over, as for its own frame.
void tst_WfViewWidgetLocal::roundWaitsForAModuleReadingAnEventFrame()
{
    setConnected();
    Asked asked[2];
    recordRequests(asked);
    m_widget->findChild<SwitchButton *>(QStringLiteral("autoGetSw"))->setChecked(true);
    QCOMPARE(asked[0].requests.size(), 1);
    QCOMPARE(asked[1].requests.size(), 1);
    frameOf(1, 7);
    auto event = QSharedPointer<KaWfInfo>::create();
    event->id = 8;
    event->chMask = 0x1;
    event->manualRequest = false;
    emit m_tasks.at(1)->wfReadStarted(event);
    QVERIFY(m_widget->deviceControls().at(1)->isBusy());
    frameOf(0, 5);
    QCOMPARE(asked[0].requests.size(), 1);
    QCOMPARE(asked[1].requests.size(), 1);
    emit m_tasks.at(1)->wfReadFinish(WfViewFixture::frame(8, 0x1));
    QCOMPARE(asked[0].requests.size(), 2);
    QCOMPARE(asked[1].requests.size(), 2);
}

QTEST_MAIN(tst_WfViewWidgetLocal)
#include "tst_wfviewwidgetlocal.moc"
