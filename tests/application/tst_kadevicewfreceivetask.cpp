/*
 * Runs the waveform read task on a background thread against a simulated module, reached over
 * Modbus TCP on loopback, and checks what the task reports to a WfRecorder. init records the
 * launcher's thread count, and cleanup waits until the count is back there before dropping the
 * config, the module and the simulator. Each test opens the module with openModule, reads waveform
 * information with wfInfo and starts a task through launch. It then asks for reads by emitting
 * startRead, which is connected to the task's startWfRead. Results are checked in the recorder's
 * started, progress, finished and errors lists, and in the simulator's journal.
 */
#include "tests/application/wfrecorder.h"
#include "tests/measurement/module/kasimfixture.h"

#include "application/kadevicetaskerrors.h"
#include "application/kadevicetaskhandle.h"
#include "application/kadevicewfreceivetask.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/core/stderrors.h"
#include "measurement/discovery/tessalnetautodiscoveryrecordinfo.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamodule.h"
#include "measurement/module/kawfinfo.h"
#include "measurement/module/kawfreqdata.h"

#include <QScopeGuard>
#include <QtTest>

#include <memory>

using namespace TkMeas;

// The waveform read task against the module simulator: real threads, the
// module opened over Modbus TCP on loopback.
class tst_KaDeviceWfReceiveTask : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void readsWholeWaveform();
    void maskWithoutConfiguredChannel();
    void readWithoutModuleFails();
    void failures_data();
    void failures();
    void largestAnnouncedFrame_data();
    void largestAnnouncedFrame();
    void stopDuringRead_data();
    void stopDuringRead();

private:
    // Starts a simulator with opts, opens a KaModule at its loopback port and reads its
    // configuration. A failed check ends only this helper, not the calling test.
    void openModule(const KaSimModuleOptions &opts);
    // Reads the information of waveform id from the module. On error it only warns and returns
    // whatever readWfInfo gave.
    QSharedPointer<KaWfInfo> wfInfo(quint16 id);
    // Launches a task for the module; its reads are asked through startRead.
    KaDeviceTaskHandle launch(WfRecorder &recorder);

    std::unique_ptr<KaSimFixture> m_sim;
    QSharedPointer<KaModule> m_module;
    QSharedPointer<KaModuleConfig> m_config;
    // The launcher's thread count before the test; cleanup waits until the count returns to it.
    int m_baseThreads = 0;

signals:
    // Connected in launch to the task's startWfRead, so each emit asks for one read. Emits made
    // while a read runs wait behind it, as stopDuringRead shows.
    void startRead(QSharedPointer<TkMeas::KaWfInfo> info);
};

void tst_KaDeviceWfReceiveTask::init()
{
    KaDeviceTaskMetaTypes::registerAll();
    m_baseThreads = HLBgTaskLauncher::instance()->threadCount();
}

void tst_KaDeviceWfReceiveTask::cleanup()
{
    // Every task of a test has ended and its thread is gone.
    QTRY_COMPARE(HLBgTaskLauncher::instance()->threadCount(), m_baseThreads);
    // These are released only once the task threads are gone, since each task was built with this
    // module and config.
    m_config.reset();
    m_module.reset();
    m_sim.reset();
}

void tst_KaDeviceWfReceiveTask::openModule(const KaSimModuleOptions &opts)
{
    m_sim.reset(new KaSimFixture(opts));
    QVERIFY(m_sim->isListening());
    TessalNetAutodiscoveryRecordInfo record;
    record.instanceName = QStringLiteral("wf-sim");
    record.hostAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    record.port = quint16(m_sim->port());
    // The module is addressed through an autodiscovery record filled with the loopback address and
    // the simulator's port.
    m_module.reset(new KaModule(record));
    TkError err;
    m_module->open(err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    // readConfig hands back ownership, which moves into the shared pointer.
    m_config.reset(m_module->readConfig(err).release());
    QVERIFY2(err.isSuccess() && m_config, qPrintable(err.text()));
}

QSharedPointer<KaWfInfo> tst_KaDeviceWfReceiveTask::wfInfo(quint16 id)
{
    TkError err;
    QSharedPointer<KaWfInfo> info(m_module->readWfInfo(id, err).release());
    if (!err.isSuccess())
        qWarning() << "waveform information:" << err.text();
    return info;
}

KaDeviceTaskHandle tst_KaDeviceWfReceiveTask::launch(WfRecorder &recorder)
{
    auto *task = new KaDeviceWfReceiveTask(m_module, m_config);
    // The handle is taken before launch, so the test can still stop the task once it runs on its
    // own thread.
    KaDeviceTaskHandle handle(task);
    recorder.attach(task);
    // Errors go into the recorder as (waveform id, error) pairs, the form the tests compare.
    connect(task, &KaDeviceWfReceiveTask::wfReadError, &recorder,
            [&recorder](ushort id, TkError err) {
                recorder.errors.append({id, err});
            });
    connect(this, &tst_KaDeviceWfReceiveTask::startRead, task, &KaDeviceWfReceiveTask::startWfRead);
    HLBgTaskLauncher::instance()->launch(task, true);
    return handle;
}

void tst_KaDeviceWfReceiveTask::readsWholeWaveform()
{
    KaSimModuleOptions opts;
    // 130 samples per channel on the four channels of mask 0xF makes 520 samples in all.
    opts.wfSamples = 130;
    opts.wfFreq = 5000;
    openModule(opts);
    const QSharedPointer<KaWfInfo> info = wfInfo(1);
    QVERIFY(info);
    QCOMPARE(info->samplesPerCh, 130u);
    QCOMPARE(info->chMask, 0xFu);

    WfRecorder recorder;
    KaDeviceTaskHandle task = launch(recorder);
    m_sim->module().setJournalEnabled(true);
    emit startRead(info);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.finished.size(), 1, 10000);
    QVERIFY(recorder.errors.isEmpty());
    QCOMPARE(recorder.started, QList<QSharedPointer<KaWfInfo>>{info});
    // Blocks of 62, 62 and 6 samples, counted on over the channels.
    QCOMPARE(recorder.progress,
             (QList<uint>{62, 124, 130, 192, 254, 260, 322, 384, 390, 452, 514, 520}));
    // Each step told of the waveform being read.
    QCOMPARE(recorder.progressInfo.size(), 12);
    QCOMPARE(recorder.progressInfo.count(info), 12);
    const QStringList journal = m_sim->module().takeJournal();
    // There is one f010 window per block, three blocks on each of four channels, and one f200
    // window per channel.
    QCOMPARE(journal.count(QStringLiteral("window f010")), 12);
    QCOMPARE(journal.count(QStringLiteral("window f200")), 4);

    const WfRecorder::Frame &frame = recorder.finished.first();
    QCOMPARE(frame.size(), 4);
    const double fs = m_sim->module().hardware().adcFreq;
    for (int ch = 0; ch < 4; ++ch) {
        const KaDeviceWfChData &data = *frame.at(ch);
        QCOMPARE(data.wfInfo, info);
        QCOMPARE(int(data.chInfo->channel), ch);
        QCOMPARE(data.chInfo->scale1, double(KaSimModule::sampleScale));
        // The simulator's own generator gives the words served for channel ch, samples 0 to 129.
        const QVector<qint32> served = KaSimModule::samples(opts, fs, ch, 0, 130, 1);
        QCOMPARE(data.samples.size(), served.size());
        // Sized once, exactly: a frame of 2^22 samples holds no room for
        // as many again.
        QCOMPARE(data.samples.capacity(), served.size());
        QList<int> marks;
        for (int i = 0; i < served.size(); ++i) {
            // The expected value is the word with its four flag bits cleared, times the sample
            // scale; bit 0 set marks the index.
            const double volts = double(served.at(i) & ~0xF) * double(KaSimModule::sampleScale);
            QCOMPARE(data.samples.at(i), volts);
            if (served.at(i) & 1)
                marks.append(i);
        }
        QCOMPARE(data.marks, marks);
        QVERIFY(!marks.isEmpty());
    }
    task.requestStop();
}

void tst_KaDeviceWfReceiveTask::maskWithoutConfiguredChannel()
{
    openModule(KaSimModuleOptions());
    // The information is copied so the mask change touches only this test. The new mask sets bits
    // 4 to 31 and none of bits 0 to 3.
    auto info = QSharedPointer<KaWfInfo>::create(*wfInfo(1));
    // Channel 31 and up are no channel of the module's configuration.
    info->chMask = 0xFFFFFFF0u;
    WfRecorder recorder;
    KaDeviceTaskHandle task = launch(recorder);
    emit startRead(info);
    QTRY_COMPARE(recorder.finished.size(), 1);
    // Such a read still finishes, with an empty frame, no progress and no error.
    QVERIFY(recorder.finished.first().isEmpty());
    QVERIFY(recorder.progress.isEmpty());
    QVERIFY(recorder.errors.isEmpty());
    task.requestStop();
}

// A task whose module is gone answers a read with the error, not with an
// empty frame that would pass for a read one.
void tst_KaDeviceWfReceiveTask::readWithoutModuleFails()
{
    openModule(KaSimModuleOptions());
    const QSharedPointer<KaWfInfo> info = wfInfo(1);
    QVERIFY(info);
    // The module is dropped before launch, so the task is built with a null module.
    m_module.reset();
    WfRecorder recorder;
    KaDeviceTaskHandle task = launch(recorder);
    // Stopped however the test ends: the next test counts the threads.
    const auto stop = qScopeGuard([&task] { task.requestStop(); });
    emit startRead(info);
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.errors.isEmpty() || !recorder.finished.isEmpty(), 10000);
    QVERIFY2(recorder.finished.isEmpty(), "an empty frame instead of the error");
    QCOMPARE(recorder.errors.size(), 1);
    // The error carries the id of the waveform that was asked for.
    QCOMPARE(recorder.errors.first().first, info->id);
    const TkError err = recorder.errors.first().second;
    QCOMPARE(err.code(), StdErrors::noValidDeviceConnection().code());
    QCOMPARE(err.type(), StdErrors::noValidDeviceConnection().type());
    QVERIFY(recorder.progress.isEmpty());
}

void tst_KaDeviceWfReceiveTask::failures_data()
{
    // fault is a simulator control command sent before the read (empty means none).
    // partialWaveform first asks for a manual two-channel waveform. samplesOverride replaces the
    // announced count when it is non-zero. code and type are the expected error.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("partialWaveform");
    QTest::addColumn<quint32>("samplesOverride");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("type");

    // A waveform of channels 0 and 1 read as if it had all four: the header
    // of channel 2 is refused after two channels were read.
    QTest::newRow("header of a later channel refused")
            << QString() << true << 0u << 11 << KaErrors::typeDev();
    // drop-next has the simulator drop the connection, which the task reports as a lost connection
    // of the protocol type.
    QTest::newRow("connection dropped")
            << QStringLiteral("drop-next") << false << 0u << KaErrors::connectionLost().code()
            << KaErrors::typeProto();
    // Refused before anything is sized for it.
    QTest::newRow("absurd sample count")
            << QString() << false << 0xFFFFFFFFu
            << KaDeviceTaskErrors::wfSamplesCountInvalid(1, 0).code() << KaErrors::typeProto();
}

void tst_KaDeviceWfReceiveTask::failures()
{
    QFETCH(QString, fault);
    QFETCH(bool, partialWaveform);
    QFETCH(quint32, samplesOverride);
    QFETCH(int, code);
    QFETCH(QString, type);

    openModule(KaSimModuleOptions());
    quint16 id = 1;
    // A manual request for channels 0 and 1 with 200 samples. id is what wfManualRequest leaves in
    // it, and it is used both for the information read and for the expected error.
    if (partialWaveform) {
        KaWfReqData req;
        req.chMask = 0x3;
        req.samples = 200;
        TkError err;
        m_module->wfManualRequest(req, id, err);
        QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    }
    auto info = QSharedPointer<KaWfInfo>::create(*wfInfo(id));
    // Forced to all four channels, whatever the waveform really has.
    info->chMask = 0xF;
    if (samplesOverride)
        info->samplesPerCh = samplesOverride;
    if (!fault.isEmpty())
        QVERIFY(m_sim->control(fault));

    WfRecorder recorder;
    KaDeviceTaskHandle task = launch(recorder);
    emit startRead(info);
    // Each case ends in exactly one error, after one started read and without a frame.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.errors.size(), 1, 10000);
    QCOMPARE(recorder.errors.first().first, id);
    const TkError err = recorder.errors.first().second;
    QCOMPARE(err.code(), code);
    QCOMPARE(err.type(), type);
    QVERIFY(recorder.finished.isEmpty());
    QCOMPARE(recorder.started.size(), 1);
    task.requestStop();
}

void tst_KaDeviceWfReceiveTask::largestAnnouncedFrame_data()
{
    QTest::addColumn<quint32>("announced");
    QTest::addColumn<bool>("accepted");
    // 4194304 samples, the largest count taken.
    QTest::newRow("2^22 samples: read") << (1u << 22) << true;
    // 4194305, one above that.
    QTest::newRow("2^22 + 1 samples: refused") << (1u << 22) + 1 << false;
}

// The sample count as the module announces it: the largest frame the task
// takes is read until the module runs out of the 4096 samples it holds;
// one sample more is refused before anything is read or sized for it.
void tst_KaDeviceWfReceiveTask::largestAnnouncedFrame()
{
    QFETCH(quint32, announced);
    QFETCH(bool, accepted);

    openModule(KaSimModuleOptions());
    // The simulator's wf-samples control makes the module announce this count; wfInfo checks it
    // right after.
    QVERIFY(m_sim->control(QStringLiteral("wf-samples %1").arg(announced)));
    auto info = wfInfo(1);
    QVERIFY(info);
    QCOMPARE(info->samplesPerCh, announced);
    // Copied so the mask change below touches only this test's information.
    info = QSharedPointer<KaWfInfo>::create(*info);
    info->chMask = 0x1;

    WfRecorder recorder;
    KaDeviceTaskHandle task = launch(recorder);
    const auto stop = qScopeGuard([&task] { task.requestStop(); });
    m_sim->module().setJournalEnabled(true);
    emit startRead(info);
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.errors.isEmpty() || !recorder.finished.isEmpty(), 20000);
    QCOMPARE(recorder.errors.size(), 1);
    QCOMPARE(recorder.errors.first().first, quint16(1));
    const TkError err = recorder.errors.first().second;
    // The refusal the task gives for this waveform and count, compared against the error received.
    const TkError refusal = KaDeviceTaskErrors::wfSamplesCountInvalid(1, announced);
    const QStringList journal = m_sim->module().takeJournal();
    if (accepted) {
        // An accepted count still ends in an error, but not in this refusal.
        QVERIFY2(err.code() != refusal.code() || err.type() != refusal.type(),
                 qPrintable(err.text()));
        QCOMPARE(journal.count(QStringLiteral("window f200")), 1);
        // 66 blocks of 62 samples, then the module has no more.
        QVERIFY(!recorder.progress.isEmpty());
        // 4092 is 66 × 62, and one more block would pass the 4096 samples the module holds.
        QCOMPARE(recorder.progress.last(), 4092u);
    } else {
        QCOMPARE(err.code(), refusal.code());
        QCOMPARE(err.type(), refusal.type());
        QCOMPARE(err.text(),
                 QStringLiteral(
                         "Waveform 1 announces an invalid number of samples per channel: 4194305"));
        // Refused before anything is read: the journal has no f200 or f010 window, and there is no
        // progress.
        QCOMPARE(journal.count(QStringLiteral("window f200")), 0);
        QCOMPARE(journal.count(QStringLiteral("window f010")), 0);
        QVERIFY(recorder.progress.isEmpty());
    }
    QVERIFY(recorder.finished.isEmpty());
    QCOMPARE(recorder.started.size(), 1);
}

void tst_KaDeviceWfReceiveTask::stopDuringRead_data()
{
    QTest::addColumn<int>("queued");
    QTest::newRow("one read") << 1;
    // Reads waiting behind the stopped one never start.
    QTest::newRow("reads queued behind it") << 3;
}

void tst_KaDeviceWfReceiveTask::stopDuringRead()
{
    QFETCH(int, queued);

    openModule(KaSimModuleOptions());
    const QSharedPointer<KaWfInfo> info = wfInfo(1);
    // The simulator's delay is set before launch, so that progress can be seen and the stop can
    // still land before the read ends.
    QVERIFY(m_sim->control(QStringLiteral("delay 20")));
    WfRecorder recorder;
    KaDeviceTaskHandle task = launch(recorder);
    // The reads are emitted back to back, and only the first may start.
    for (int i = 0; i < queued; ++i)
        emit startRead(info);
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.progress.isEmpty(), 10000);
    // As the poll task does: straight from another thread.
    task.requestStop();
    // The task must end within 5 s of the stop, and then its thread must be gone.
    QTRY_VERIFY_WITH_TIMEOUT(!task.isRunning(), 5000);
    QTRY_COMPARE(HLBgTaskLauncher::instance()->threadCount(), m_baseThreads);
    // Delivers any signals the task queued before it ended, so the counts below see them all.
    QCoreApplication::processEvents();
    // There is one started read even with three queued, and neither a frame nor an error for the
    // stopped one.
    QCOMPARE(recorder.started.size(), 1);
    QVERIFY(recorder.finished.isEmpty());
    QVERIFY(recorder.errors.isEmpty());
    // Far from the whole waveform of four channels.
    QVERIFY(recorder.progress.last() < 4 * info->samplesPerCh);
    // Asking a stopped task again is harmless.
    task.requestStop();
}

QTEST_GUILESS_MAIN(tst_KaDeviceWfReceiveTask)
#include "tst_kadevicewfreceivetask.moc"
