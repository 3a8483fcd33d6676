/*
 * Qt Test suite that runs KaModule against a module simulator served by KaSimFixture on loopback,
 * checking opens, reads, commands, configuration reads and use from several threads. Each test
 * gets a fresh simulator from init, which also installs a message handler that counts Qt warnings
 * mentioning "different thread"; cleanup destroys the simulator and restores the earlier handler.
 * Tests steer the simulator through control strings such as "drop-next" or "config-id 7", then
 * check the module's results against the simulator's own state, options and request journal. The
 * helpers treeFault and sizeFault return an empty string for a sound configuration tree, or a
 * message naming the first problem found.
 */
#include "tests/measurement/module/kasimfixture.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kadinconfig.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/config/kadoutconfig.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/discovery/nolanetautodiscoveryrecordinfo.h"
#include "measurement/module/kaacqchannelstate.h"
#include "measurement/module/kaacqchsetflagreqdata.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kadoutmanualchangereqdata.h"
#include "measurement/module/kadoutresetreqdata.h"
#include "measurement/module/kadouttypestate.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamodule.h"
#include "measurement/module/kamodulediagnostic.h"
#include "measurement/module/kamoduleifacesettings.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/kamoduletypeinfo.h"
#include "measurement/module/katimeclockid.h"
#include "measurement/module/kawfchdatablock.h"
#include "measurement/module/kawfchinfo.h"
#include "measurement/module/kawfinfo.h"

#include <QAtomicInt>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace TkMeas;

namespace {

// Counts Qt's warnings about a parent in another thread, from any thread.
QAtomicInt crossThreadWarnings;
// Holds the handler returned by qInstallMessageHandler in init. countingHandler forwards every
// message to it, and cleanup puts it back.
QtMessageHandler previousHandler = nullptr;

// Matches the substring anywhere in the text and counts with an atomic increment, because warnings
// can come from worker threads while the test thread reads the counter.
void countingHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (msg.contains(QLatin1String("different thread")))
        crossThreadWarnings.ref();
    // Forwarding keeps each message reaching the handler that was active before, so the counted
    // warnings are still printed.
    previousHandler(type, context, msg);
}

// The first flaw of a configuration tree, or an empty text: an object that
// lives in a thread other than expected, or an item that has no parent in the
// tree (nothing would delete it).
QString treeFault(const KaModuleConfig &config, const QThread *expected)
{
    // The configuration object and its root are checked separately, because findChildren below
    // covers only the root's descendants.
    const KaConfig *root = config.rootConfig();
    if (config.thread() != expected || root->thread() != expected)
        return QStringLiteral("the tree's root lives in another thread");
    // findChildren searches recursively, so every QObject under the root is checked, not just
    // direct children.
    for (const QObject *object : root->findChildren<QObject *>()) {
        if (object->thread() != expected)
            return QStringLiteral("a %1 lives in another thread")
                    .arg(QString::fromLatin1(object->metaObject()->className()));
    }
    // Depth-first walk over subItems, using the list as a stack. It reports the first item found
    // wrong.
    QList<const DeviceConfigItem *> pending{root};
    while (!pending.isEmpty()) {
        const DeviceConfigItem *item = pending.takeLast();
        for (const DeviceConfigItem *sub : item->subItems()) {
            const QObject *ancestor = sub->parent();
            // Climbs the QObject parent chain until it reaches the root or runs out. A chain that
            // ends at null means the item would not be deleted along with the tree.
            while (ancestor && ancestor != root)
                ancestor = ancestor->parent();
            if (!ancestor)
                return QStringLiteral("a %1 has no parent in the tree")
                        .arg(QString::fromLatin1(sub->metaObject()->className()));
            if (sub->thread() != expected)
                return QStringLiteral("a %1 lives in another thread")
                        .arg(QString::fromLatin1(sub->metaObject()->className()));
            // Pushes the sub-item so that its own sub-items are checked on a later pass.
            pending.append(sub);
        }
    }
    // An empty string means no problem was found, so tests compare the result with QString().
    return QString();
}

// Lists sized as the module type says.
QString sizeFault(const KaModuleConfig &config, const KaModuleTypeInfo &type)
{
    // Compares four list sizes with the module type: acquisition channels, discrete inputs, and
    // high-power and low-power relay channels. Any mismatch gives the same single message, without
    // saying which list is wrong.
    const KaConfig *root = config.rootConfig();
    const KaDoutConfig *dout = root->doutConfig();
    if (root->acqConfig()->channels().size() != type.acqChannelsCount()
        || root->dinConfig()->channels().size() != type.dinCount()
        || dout->channels(&KaDoutChannelTypes::relayHP()).size() != type.doutHpCount()
        || dout->channels(&KaDoutChannelTypes::relayLP()).size() != type.doutLpCount())
        return QStringLiteral("lists not sized by the module type");
    return QString();
}

} // namespace

// The module object against the module simulator on loopback.
class tst_KaModule : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openByRecord();
    void operationsBeforeOpen();
    void addressAroundAFailedOpen_data();
    void addressAroundAFailedOpen();
    void readsAndCommands();
    void relayStatesAndCommands();
    void configurationFollowsConfigId();
    void configurationErrors_data();
    void configurationErrors();
    void twoThreadsOnOneModule();
    void configurationReadIsNotInterleaved();
    void destroyingClosesTheConnection();
    void recordRefreshWhileReading();
    void moduleIdentityOutranksTheAnnouncement_data();
    void moduleIdentityOutranksTheAnnouncement();
    void addressWhileAnExchangeHangs();
    // Opened in a worker thread, as the device monitor opens modules in its
    // pool: the configuration trees stay whole and in one thread.
    void openInWorkerGrowsTreeInModuleThread_data();
    void openInWorkerGrowsTreeInModuleThread();
    void readConfigInWorkerGivesWholeTree();

private:
    // Builds a discovery record that points at the current simulator. Call it only after m_sim has
    // been created.
    NolaNetAutodiscoveryRecordInfo simRecord() const;

    // Created in init and destroyed in cleanup. Some tests replace it with a simulator built from
    // other options, or reset it to leave nothing listening.
    std::unique_ptr<KaSimFixture> m_sim;
};

void tst_KaModule::init()
{
    // Reset before each test, so that a check at the end of a test sees only warnings raised
    // during that test.
    crossThreadWarnings.storeRelaxed(0);
    previousHandler = qInstallMessageHandler(countingHandler);
    m_sim.reset(new KaSimFixture);
    // If the simulator cannot listen, every test would fail on connection. A failed QVERIFY in
    // init skips the test function instead.
    QVERIFY(m_sim->isListening());
}

void tst_KaModule::cleanup()
{
    // The simulator is destroyed before the handler is restored, so warnings raised during its
    // teardown are still counted and forwarded.
    m_sim.reset();
    qInstallMessageHandler(previousHandler);
}

NolaNetAutodiscoveryRecordInfo tst_KaModule::simRecord() const
{
    // Fixed instance name and serial, the loopback host, and the fixture's port. Tests compare
    // names and addresses against these values.
    NolaNetAutodiscoveryRecordInfo record;
    record.instanceName = QStringLiteral("vm-nola-1");
    record.serial = QStringLiteral("1001");
    record.hostAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    record.port = quint16(m_sim->port());
    return record;
}

void tst_KaModule::openByRecord()
{
    // Name and address come from the record before any open, and the checks below show they are
    // unchanged by open and close.
    KaModule module(simRecord());
    QCOMPARE(module.instanceName(), QStringLiteral("vm-nola-1"));
    QCOMPARE(module.ipAddrString(), QStringLiteral("127.0.0.1"));
    QVERIFY(!module.isOpened());
    TkError err;
    // open reports its outcome only through err, so err is checked after every call.
    module.open(err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QVERIFY(module.isOpened());
    QCOMPARE(module.ipAddrString(), QStringLiteral("127.0.0.1"));
    module.close(err);
    QVERIFY(err.isSuccess());
    QVERIFY(!module.isOpened());
    // Open again reuses the connection object.
    module.open(err);
    QVERIFY(err.isSuccess());
    QVERIFY(module.isOpened());
}

void tst_KaModule::operationsBeforeOpen()
{
    KaModule module(simRecord());
    TkError err;
    // Before open, a read returns null and sets connectionNotOpened with the protocol error type.
    QVERIFY(!module.readTimeClockId(err));
    QCOMPARE(err.code(), KaErrors::connectionNotOpened().code());
    QCOMPARE(err.type(), KaErrors::typeProto());
    // err is cleared, because the held-error rule checked below means a call keeps an error it
    // already has and would not report its own.
    err = TkError();
    QVERIFY(!module.readConfig(err));
    QCOMPARE(err.code(), KaErrors::connectionNotOpened().code());
    // An error already held stays and nothing is tried.
    TkError held(-1, QStringLiteral("held"), QStringLiteral("test"));
    // The call is handed an error that is already set. It returns null, and code -1 survives,
    // showing the call neither ran nor overwrote the error.
    QVERIFY(!module.readDiagnostic(held));
    QCOMPARE(held.code(), -1);
}

void tst_KaModule::addressAroundAFailedOpen_data()
{
    // Two ways of building the module times three open outcomes gives six rows, named for example
    // "record, dropped".
    QTest::addColumn<bool>("byIpRef");
    QTest::addColumn<QString>("open");
    // "refused": nothing listens; "dropped": the module drops the
    // connection at the identity read; "opened": the open succeeds.
    for (const bool byIpRef : {false, true}) {
        const char *made = byIpRef ? "IP reference" : "record";
        for (const char *open : {"refused", "dropped", "opened"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(made, open)))
                    << byIpRef << QString::fromLatin1(open);
    }
}

// The address a module is reached at is known before the first open and
// stays known whatever the open gave, and after the close.
void tst_KaModule::addressAroundAFailedOpen()
{
    QFETCH(bool, byIpRef);
    QFETCH(QString, open);
    std::unique_ptr<KaModule> module;
    QString address;
    if (byIpRef) {
        // The module port 502 on a loopback address of this process's own.
        address = KaSimFixture::loopbackHost(3);
        // The default simulator is dropped first. For "refused" nothing is started, so nothing
        // listens at that address. For the other outcomes a simulator is started on that address
        // and port.
        m_sim.reset();
        if (open != QLatin1String("refused")) {
            m_sim.reset(new KaSimFixture(KaSimModuleOptions(), address, 502));
            QVERIFY2(m_sim->isListening(), "cannot serve on port 502 (needs root)");
        }
        // A module built from an IP reference carries its own module info (type from hardware ids,
        // serial "1001", firmware "0.0.13") instead of a discovery record.
        const KaModuleInfo info(KaModuleTypeInfo::fromHwIds(2, 1, 1, 1, 0), QStringLiteral("1001"),
                                QStringLiteral("0.0.13"), QString());
        module = std::make_unique<KaModule>(KaDeviceRefIpAddr(info, QHostAddress(address), 2000));
    } else {
        const NolaNetAutodiscoveryRecordInfo record = simRecord();
        address = record.hostAddress.toString();
        // The record already took the simulator's port, so destroying the simulator leaves a known
        // port with nothing listening.
        if (open == QLatin1String("refused"))
            m_sim.reset();
        module = std::make_unique<KaModule>(record);
    }
    // Set before the first open. It is set again after each close, so that both attempts meet a
    // dropped connection.
    if (open == QLatin1String("dropped"))
        QVERIFY(m_sim->control(QStringLiteral("drop-next")));
    QCOMPARE(module->ipAddrString(), address);
    // Two attempts show the address survives a repeated failed open, not only the first one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        TkError err;
        module->open(err);
        const bool opened = open == QLatin1String("opened");
        // Success must match the expected outcome exactly. The error text is printed on a
        // mismatch.
        QVERIFY2(err.isSuccess() == opened, qPrintable(err.text()));
        QCOMPARE(module->isOpened(), opened);
        QCOMPARE(module->ipAddrString(), address);
        // close is called even after a failed open. Its error is not checked here; only the state
        // and the address are.
        module->close(err);
        QVERIFY(!module->isOpened());
        QCOMPARE(module->ipAddrString(), address);
        if (open == QLatin1String("dropped"))
            QVERIFY(m_sim->control(QStringLiteral("drop-next")));
    }
}

void tst_KaModule::readsAndCommands()
{
    KaModule module(simRecord());
    TkError err;
    module.open(err);
    QVERIFY(err.isSuccess());
    // Each read returns a newly made object, held in a unique_ptr here. Values are compared with
    // the simulator's options.
    std::unique_ptr<KaTimeClockId> clock(module.readTimeClockId(err));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(clock->id(), m_sim->module().options().clockId);
    std::unique_ptr<KaAcqChannelState> ch(module.readAcqChState(0, err));
    QVERIFY(err.isSuccess());
    QCOMPARE(ch->channel, 0);
    std::unique_ptr<KaModuleDiagnostic> diag(module.readDiagnostic(err));
    QVERIFY(err.isSuccess());
    KaModuleIfaceSettings settings;
    // Unlike the other reads, this one fills an out-parameter instead of returning an object.
    module.readIfaceSettings(settings, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));

    // The livebit flips between two state reads.
    std::unique_ptr<KaModuleState> first(module.readState(err));
    std::unique_ptr<KaModuleState> second(module.readState(err));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    // The simulator starts at configuration id 1, which matches the "#1" in
    // configurationFollowsConfigId.
    QCOMPARE(first->configId, quint16(1));
    QVERIFY(first->livebit != second->livebit);
    // Waveform id 1. Its sample count per channel must equal the simulator's wfSamples option.
    std::unique_ptr<KaWfInfo> wf(module.readWfInfo(1, err));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(wf->id, quint16(1));
    QCOMPARE(wf->samplesPerCh, m_sim->module().options().wfSamples);

    KaAcqChSetFlagReqData flag;
    flag.channel = 1;
    flag.flagId = KaAcqChSetFlagReqData::Bypass;
    flag.state = true;
    module.setAcqChFlagState(flag, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    // The flag is checked in the simulator's own state, not read back through the module.
    QVERIFY(m_sim->module().channelFlag(1, KaAcqChSetFlagReqData::Bypass));
}

void tst_KaModule::relayStatesAndCommands()
{
    KaModule module(simRecord());
    TkError err;
    module.open(err);
    QVERIFY(err.isSuccess());
    // Every relay type reports 64 outputs, indexed in order, so output 5 carries index 5.
    for (const KaDoutChannelType *type : KaDoutChannelTypes::all()) {
        std::unique_ptr<KaDoutTypeState> relays(module.readDoutTypeState(*type, err));
        QVERIFY2(err.isSuccess(), qPrintable(err.text()));
        QCOMPARE(relays->relayType, type);
        QCOMPARE(relays->outputs.size(), 64);
        QCOMPARE(relays->outputs.at(5).index, 5);
    }

    // Output 2 of the low-power relays (the module has two) switched by
    // hand, then reset; output 1 keeps its state.
    const KaDoutChannelType &lp = KaDoutChannelTypes::relayLP();
    KaDoutManualChangeReqData change;
    // The mask 1u << 1 is binary 10 and selects output index 1, the second output, leaving index 0
    // alone.
    change.setFirst(lp, 1u << 1, 0);
    change.setSecond(lp, 1u << 1, 0);
    module.doutManualChange(change, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    // In the simulator, output index 1 is now logically on and index 0 is unchanged.
    QCOMPARE(m_sim->module().relayState(false, 1).logical, 1);
    QCOMPARE(m_sim->module().relayState(false, 0).logical, 0);
    std::unique_ptr<KaDoutTypeState> relays(module.readDoutTypeState(lp, err));
    QVERIFY(err.isSuccess());
    // Read back through the module, output 1 shows both the logical and the electrical state as 1.
    QCOMPARE(relays->outputs.at(1).logicalState, 1);
    QCOMPARE(relays->outputs.at(1).electricalState, 1);
    QCOMPARE(relays->outputs.at(0).logicalState, 0);

    KaDoutResetReqData reset;
    // The same mask resets only output index 1, which goes back to logical 0.
    reset.set(lp, 1u << 1, 0);
    module.doutReset(reset, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    relays = module.readDoutTypeState(lp, err);
    QVERIFY(err.isSuccess());
    QCOMPARE(relays->outputs.at(1).logicalState, 0);
}

void tst_KaModule::configurationFollowsConfigId()
{
    KaModule module(simRecord());
    TkError err;
    module.open(err);
    QVERIFY(err.isSuccess());
    std::unique_ptr<KaModuleConfig> config(module.readConfig(err));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QVERIFY(config);
    const QString kind = m_sim->module().options().kind;
    // The simulator names its configuration from its kind and configuration id. For example, kind
    // "ACIN" with id 1 gives "Simulated ACIN #1".
    QCOMPARE(config->rootConfig()->customName(), QStringLiteral("Simulated %1 #1").arg(kind));
    // Sized from the module's own type, which the open read.
    const QList<KaAcqChannelConfig *> &channels = config->rootConfig()->acqConfig()->channels();
    // The channel count comes from the module type that the open read, through moduleInfo.
    QCOMPARE(channels.size(), module.moduleInfo()->moduleType()->acqChannelsCount());
    QVERIFY(!channels.isEmpty());
    QCOMPARE(channels.first()->customName(), QStringLiteral("Bearing 1"));

    // A poll that sees another configuration id reads the configuration again.
    QVERIFY(m_sim->control(QStringLiteral("config-id 7")));
    std::unique_ptr<KaModuleState> state(module.readState(err));
    QVERIFY(err.isSuccess());
    QCOMPARE(state->configId, quint16(7));
    config = module.readConfig(err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(config->rootConfig()->customName(), QStringLiteral("Simulated %1 #7").arg(kind));
}

void tst_KaModule::configurationErrors_data()
{
    // A code of 0 means success and a non-null configuration; any other code means null.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("code");
    // A module without a valid configuration yields the empty one, no error.
    QTest::newRow("no configuration") << QStringLiteral("no-config on") << 0;
    QTest::newRow("short chunk") << QStringLiteral("chunk-short on")
                                 << KaErrors::invalidCfgBlockDataSize().code();
    // The device's status value 57 comes back as the error code itself.
    QTest::newRow("device error") << QStringLiteral("status-error 57") << 57;
}

void tst_KaModule::configurationErrors()
{
    QFETCH(QString, fault);
    QFETCH(int, code);
    KaModule module(simRecord());
    TkError err;
    module.open(err);
    QVERIFY(err.isSuccess());
    // The fault is injected after the open, so only the configuration read meets it.
    QVERIFY(m_sim->control(fault));
    std::unique_ptr<KaModuleConfig> config(module.readConfig(err));
    QCOMPARE(err.code(), code);
    // A configuration is returned exactly when there is no error. The empty one has no custom
    // name.
    QCOMPARE(config != nullptr, code == 0);
    if (config)
        QVERIFY(config->rootConfig()->customName().isEmpty());
}

void tst_KaModule::twoThreadsOnOneModule()
{
    // A poll-like loop (state, waveform information, a mailbox command) and a
    // waveform-like loop (channel header, then sample blocks) on one module.
    // Both move the waveform selection, so a select-and-read split by the
    // other thread returns another channel's header or other samples.
    KaModule module(simRecord());
    TkError err;
    module.open(err);
    QVERIFY(err.isSuccess());
    // Eight blocks of 62 samples; block k starts at sample 62k, so block 3 starts at 186.
    constexpr int blocks = 8;
    constexpr int samples = 62;
    // The reference samples are read single-threaded, before any other thread touches the waveform
    // selection.
    QVector<QVector<int>> expected;
    for (int k = 0; k < blocks; ++k) {
        std::unique_ptr<KaWfChDataBlock> data(module.readWfChData(1, 1, k * samples, samples, err));
        QVERIFY2(err.isSuccess(), qPrintable(err.text()));
        expected << data->samples;
    }
    // Blocks 1 and 2 must differ; otherwise samples swapped between blocks could not be detected.
    QVERIFY(expected.at(1) != expected.at(2));

    // Atomic, because both threads increment it.
    std::atomic<int> failures{0};
    std::unique_ptr<QThread> poll(QThread::create([&] {
        for (int i = 0; i < 100; ++i) {
            TkError e;
            std::unique_ptr<KaModuleState> state(module.readState(e));
            std::unique_ptr<KaWfInfo> info(module.readWfInfo(1, e));
            KaAcqChSetFlagReqData flag;
            // Alternates between channels 0 and 1, and sets the flag on every third iteration (i =
            // 0, 3, 6 and so on).
            flag.channel = i % 2;
            flag.flagId = KaAcqChSetFlagReqData::Bypass;
            flag.state = i % 3 == 0;
            module.setAcqChFlagState(flag, e);
            // An iteration counts as failed if any call failed or the waveform info is not for id
            // 1.
            if (!e.isSuccess() || !state || !info || info->id != 1)
                ++failures;
        }
    }));
    std::unique_ptr<QThread> wave(QThread::create([&] {
        for (int i = 0; i < 100; ++i) {
            TkError e;
            std::unique_ptr<KaWfChInfo> header(module.readWfChInfo(1, 1, e));
            // Cycles through the blocks. For example, i = 13 reads block 5 at offset 310.
            const int k = i % blocks;
            std::unique_ptr<KaWfChDataBlock> data(
                    module.readWfChData(1, 1, k * samples, samples, e));
            // The header must be for channel 1 of waveform 1, and the samples must equal the
            // single-threaded ones. Any mix-up between threads shows here.
            if (!e.isSuccess() || !header || header->channel != 1 || header->wfId != 1 || !data
                || data->samples != expected.at(k))
                ++failures;
        }
    }));
    poll->start();
    wave->start();
    // A 60-second bound turns a hung thread into a test failure instead of a blocked run.
    QVERIFY(poll->wait(60000));
    QVERIFY(wave->wait(60000));
    QCOMPARE(failures.load(), 0);
    QVERIFY(module.isOpened());
}

void tst_KaModule::configurationReadIsNotInterleaved()
{
    // The configuration read is many exchanges; a waveform loop in another
    // thread must wait for all of them, as the module sees it.
    KaModule module(simRecord());
    TkError err;
    module.open(err);
    QVERIFY(err.isSuccess());
    // Rounds the configuration size up over 220. For example, 500 gives (500 + 219) / 220 = 3.
    const int chunks = (m_sim->module().configData().size() + 219) / 220;
    // With only one chunk, interleaving could not be observed.
    QVERIFY(chunks > 1);
    // The journal records requests in the order the simulator receives them.
    m_sim->module().setJournalEnabled(true);
    std::atomic<int> failures{0};
    std::unique_ptr<QThread> poll(QThread::create([&] {
        for (int i = 0; i < 10; ++i) {
            TkError e;
            std::unique_ptr<KaModuleConfig> config(module.readConfig(e));
            if (!e.isSuccess() || !config)
                ++failures;
        }
    }));
    std::unique_ptr<QThread> wave(QThread::create([&] {
        for (int i = 0; i < 200; ++i) {
            TkError e;
            std::unique_ptr<KaWfChDataBlock> data(
                    module.readWfChData(1, i % 2, 62 * (i % 60), 62, e));
            if (!e.isSuccess())
                ++failures;
        }
    }));
    poll->start();
    wave->start();
    QVERIFY(poll->wait(60000));
    QVERIFY(wave->wait(60000));
    QCOMPARE(failures.load(), 0);

    const QStringList journal = m_sim->module().takeJournal();
    // Ten configuration reads give ten "cmd 1000" entries.
    QCOMPARE(journal.count(QStringLiteral("cmd 1000")), 10);
    // Each "cmd 1000" must be followed directly by exactly `chunks` "cmd 1001" entries. For
    // example, with chunks = 3 and "cmd 1000" at index 4, entries 5 to 7 must all be "cmd 1001"; a
    // waveform request among them fails the test.
    for (int i = journal.indexOf(QStringLiteral("cmd 1000")); i >= 0;
         i = journal.indexOf(QStringLiteral("cmd 1000"), i + 1)) {
        // Bounds check so that at() below stays inside the journal.
        QVERIFY(i + chunks < journal.size());
        for (int k = 1; k <= chunks; ++k)
            QCOMPARE(journal.at(i + k), QStringLiteral("cmd 1001"));
    }
}

void tst_KaModule::destroyingClosesTheConnection()
{
    {
        // Leaving the inner scope destroys the module while it is still open, without a close
        // call.
        KaModule module(simRecord());
        TkError err;
        module.open(err);
        QVERIFY(err.isSuccess());
    }
    // The simulator serves one client at a time; a fresh module gets in.
    KaModule next(simRecord());
    TkError err;
    next.open(err);
    QVERIFY(err.isSuccess());
    std::unique_ptr<KaTimeClockId> id(next.readTimeClockId(err));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
}

void tst_KaModule::recordRefreshWhileReading()
{
    KaModule module(simRecord());
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    // The reader thread takes the name and a new reference while the main thread swaps records.
    // Each name read must be one of the two whole values, and createRef must never return null.
    std::unique_ptr<QThread> reader(QThread::create([&] {
        while (!stop) {
            const QString name = module.instanceName();
            if (name != QLatin1String("vm-nola-1") && name != QLatin1String("vm-nola-2"))
                ++bad;
            const std::unique_ptr<DeviceRef> ref(module.createRef());
            if (!ref)
                ++bad;
        }
    }));
    reader->start();
    NolaNetAutodiscoveryRecordInfo record = simRecord();
    for (int i = 0; i < 2000; ++i) {
        // Odd i gives "vm-nola-1" and even i gives "vm-nola-2". The last pass, i = 1999, leaves
        // "vm-nola-1".
        record.instanceName = i % 2 ? QStringLiteral("vm-nola-1") : QStringLiteral("vm-nola-2");
        module.updateNetRecord(record);
    }
    stop = true;
    QVERIFY(reader->wait(10000));
    QCOMPARE(bad.load(), 0);
}

void tst_KaModule::moduleIdentityOutranksTheAnnouncement_data()
{
    QTest::addColumn<QString>("served");
    QTest::addColumn<QString>("announced");

    // The served firmware version is set in the simulator; the announced one goes into the
    // discovery record. The last row announces no firmware at all.
    QTest::newRow("restarted with newer firmware") << "0.0.13"
                                                   << "0.0.10";
    QTest::newRow("restarted with older firmware") << "0.0.10"
                                                   << "0.0.13";
    QTest::newRow("announcement without firmware") << "0.0.13"
                                                   << "";
}

void tst_KaModule::moduleIdentityOutranksTheAnnouncement()
{
    QFETCH(QString, served);
    QFETCH(QString, announced);

    KaSimModuleOptions opts;
    opts.fwVer = served;
    m_sim.reset(new KaSimFixture(opts));
    QVERIFY(m_sim->isListening());
    NolaNetAutodiscoveryRecordInfo record = simRecord();
    record.fwVer = announced;
    KaModule module(record);
    // Before the open, the firmware version can only come from the record.
    QCOMPARE(module.moduleInfo()->mcuVer().text(), announced);

    TkError err;
    module.open(err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    // After the open, the version read from the module replaces the announced one.
    QCOMPARE(module.moduleInfo()->mcuVer().text(), served);
    // The resolver refreshes the record on every pass, the module still
    // announcing what it ran before.
    module.updateNetRecord(record);
    QCOMPARE(module.moduleInfo()->mcuVer().text(), served);
    const bool fw13 = served == QLatin1String("0.0.13");
    QCOMPARE(module.moduleInfo()->isMcuVerAtLeast13(), fw13);
    // The gates follow it: from 0.0.13 the state lists every announced id.
    const quint16 first = m_sim->module().recordEventWaveform();
    const quint16 second = m_sim->module().recordEventWaveform();
    const std::unique_ptr<KaModuleState> state(module.readState(err));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(state->wfIds, fw13 ? (QList<quint16>{second, first}) : QList<quint16>{second});

    // Closed, the announcement is all there is, until the next open.
    module.close(err);
    // Once closed, a record update sets the announced version again, and the next open restores
    // the served one.
    module.updateNetRecord(record);
    QCOMPARE(module.moduleInfo()->mcuVer().text(), announced);
    module.open(err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(module.moduleInfo()->mcuVer().text(), served);
}

void tst_KaModule::addressWhileAnExchangeHangs()
{
    KaModule module(simRecord());
    TkError err;
    module.open(err);
    QVERIFY(err.isSuccess());
    // The simulator holds back each answer for the given delay.
    QVERIFY(m_sim->control(QStringLiteral("delay 2000")));
    // Counter before the read, so the wait below can detect the reader thread's request reaching
    // the simulator.
    const int before = m_sim->module().requestsReceived();
    std::atomic<bool> answered{false};
    std::unique_ptr<QThread> reader(QThread::create([&] {
        TkError e;
        const std::unique_ptr<KaModuleState> state(module.readState(e));
        answered = true;
    }));
    reader->start();
    // The request has reached the module, which holds its answer back.
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->module().requestsReceived() > before, 10000);
    // The address is answered while another thread waits inside an exchange. `answered` still
    // being false shows that the exchange was in fact pending.
    QCOMPARE(module.ipAddrString(), QStringLiteral("127.0.0.1"));
    QVERIFY(!answered);
    // 30 seconds allows for the held-back answer.
    QVERIFY(reader->wait(30000));
    QVERIFY(answered);
}

void tst_KaModule::openInWorkerGrowsTreeInModuleThread_data()
{
    QTest::addColumn<QString>("kind");
    // Kinds with acquisition channels, relays and discrete inputs.
    for (const char *kind : {"ACIN", "PXIN", "OUTK", "HUBX"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void tst_KaModule::openInWorkerGrowsTreeInModuleThread()
{
    QFETCH(QString, kind);
    KaSimModuleOptions opts;
    opts.kind = kind;
    m_sim.reset(new KaSimFixture(opts));
    QVERIFY(m_sim->isListening());

    // The module and its configuration live in this thread; the open that
    // teaches the tree the module's type runs in another.
    KaModule module(simRecord());
    TkError err;
    // err is captured by reference and read only after wait, once the worker has finished writing
    // it.
    std::unique_ptr<QThread> worker(QThread::create([&] { module.open(err); }));
    worker->start();
    QVERIFY(worker->wait(30000));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QVERIFY(module.isOpened());

    // qobject_cast confirms that the configuration is a KaModuleConfig, and gives null otherwise.
    const auto *config = qobject_cast<const KaModuleConfig *>(module.config().data());
    QVERIFY(config);
    const KaModuleTypeInfo *type = module.moduleInfo()->moduleType();
    QVERIFY(type);
    QCOMPARE(sizeFault(*config, *type), QString());
    // The expected thread is the module's own (this test thread), not the worker that ran the
    // open.
    QCOMPARE(treeFault(*config, module.thread()), QString());
    // Any Qt warning about a parent in a different thread during the open fails the test.
    QCOMPARE(crossThreadWarnings.loadRelaxed(), 0);
}

void tst_KaModule::readConfigInWorkerGivesWholeTree()
{
    KaModule module(simRecord());
    TkError err;
    module.open(err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));

    // Read, checked and dropped in the reading thread, which owns the tree.
    QString fault = QStringLiteral("not read");
    std::unique_ptr<QThread> worker(QThread::create([&] {
        std::unique_ptr<KaModuleConfig> config(module.readConfig(err));
        if (!config)
            return;
        // Sizes are checked first; the tree is checked only if they pass, so one message comes
        // out.
        fault = sizeFault(*config, *module.moduleInfo()->moduleType());
        if (fault.isEmpty())
            fault = treeFault(*config, QThread::currentThread());
    }));
    worker->start();
    QVERIFY(worker->wait(30000));
    // err and fault are written in the worker and read only after wait returns.
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(fault, QString());
    QCOMPARE(crossThreadWarnings.loadRelaxed(), 0);
}

// Runs the suite with a QCoreApplication. The moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_KaModule)
#include "tst_kamodule.moc"
