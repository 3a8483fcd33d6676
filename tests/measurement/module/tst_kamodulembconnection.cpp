/*
 * Tests the connection class against a simulated module that KaSimFixture serves on a local TCP
 * port. Each test gets a fresh simulator and an unopened connection from init(), and cleanup()
 * destroys both. Faults are injected by sending text commands through the simulator's control
 * channel before the call under test. What the module actually received is then checked through
 * its request journal, its sequence counter and its stored state. Every call reports through a
 * TkError out-parameter: type "ka_proto" marks errors the connection raises itself and "ka_dev"
 * marks errors the module reported.
 */
#include "kasimfixture.h"

#include "measurement/config/kadoutchanneltype.h"
#include "measurement/module/kaacqchsetflagreqdata.h"
#include "measurement/module/kadoutmanualchangereqdata.h"
#include "measurement/module/kadoutresetreqdata.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamodulefaults.h"
#include "measurement/module/kamoduleifacesettings.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamodulembblocks.h"
#include "measurement/module/kamodulembconnection.h"
#include "measurement/module/kamodulembmailbox.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/kamoduletypeinfo.h"
#include "measurement/module/katimeclockid.h"
#include "measurement/module/kawfchdatablock.h"
#include "measurement/module/kawfinfo.h"
#include "measurement/module/kawfreqdata.h"
#include "tests/peers/peerwait.h"

#include <QTcpServer>
#include <QtTest>

#include <limits>
#include <memory>
#include <thread>

using namespace TkMeas;

namespace {

// Builds parameters for the loopback address. The 2000 ms default is the value openCloseReopen
// expects back from timeoutMs().
KaModuleMbConParams paramsFor(int port, int timeoutMs = 2000)
{
    KaModuleMbConParams p;
    p.host = QStringLiteral("127.0.0.1");
    p.port = port;
    p.timeoutMs = timeoutMs;
    return p;
}

// A port on which nothing listens.
int closedPort()
{
    // Port 0 lets the system pick a free port. The probe server is destroyed when the function
    // returns, so the port it reported is left with no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Compares code, type and the message list, so a refusal that names the wrong numbers fails even
// when its code is right.
bool sameError(const TkError &a, const TkError &b)
{
    return a.code() == b.code() && a.type() == b.type() && a.messages() == b.messages();
}

} // namespace

// Each `_data` slot supplies rows to the test slot of the same name, and QtTest runs that slot
// once per row.
class tst_KaModuleMbConnection : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void notOpened();
    void failedOpen();
    void openCloseReopen();
    void timeoutDefault();
    void blockReads();
    void channelStateBounds_data();
    void channelStateBounds();
    void clockId();
    void channelFlagCommand();
    void relayCommands();
    void waveforms();
    void samplesPerReadRefused();
    void refusalsAreOurOwn_data();
    void refusalsAreOurOwn();
    void fullPayloadIsSent();
    void sequenceNumbers();
    void configRead();
    void ifaceSettings();
    void responseFaults_data();
    void responseFaults();
    void configFaults_data();
    void configFaults();
    void exchangeRefusedWithDeviceError();
    void lostConnectionStaysLost();
    void replyTimeout();
    void lossSaysWhy_data();
    void lossSaysWhy();
    void abandonEndsTheExchangeInFlight_data();
    void abandonEndsTheExchangeInFlight();
    void countsClamped();
    void identity_data();
    void identity();
    void moduleStateAndWaveformInfo();

private:
    // A new instance is created for each test by init().
    std::unique_ptr<KaSimFixture> m_sim;
    // Starts unopened in every test; each test opens it itself, usually through openDefault().
    std::unique_ptr<KaModuleMbConnection> m_con;
    void openDefault();
};

// The simulator must be listening before the connection exists, so no test runs against a server
// that failed to start.
void tst_KaModuleMbConnection::init()
{
    m_sim.reset(new KaSimFixture);
    QVERIFY(m_sim->isListening());
    m_con.reset(new KaModuleMbConnection);
}

// The connection is released before the simulator, so the client socket goes away while its peer
// still exists.
void tst_KaModuleMbConnection::cleanup()
{
    m_con.reset();
    m_sim.reset();
}

// A failing QVERIFY2 here only returns from this helper: the failure is recorded, but the calling
// test keeps running.
void tst_KaModuleMbConnection::openDefault()
{
    TkError err;
    m_con->open(paramsFor(m_sim->port()), err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
}

void tst_KaModuleMbConnection::notOpened()
{
    // Each of the five calls below must report this code when the connection was never opened.
    const int notOpened = KaErrors::connectionNotOpened().code();
    TkError err;
    quint16 regs[4];
    m_con->readInputRegs(1, 4, regs, err);
    QCOMPARE(err.code(), notOpened);

    err = TkError();
    QByteArray resp;
    m_con->execCmd(0x1000, QByteArray(), resp, err);
    QCOMPARE(err.code(), notOpened);

    err = TkError();
    QByteArray cfg;
    m_con->readConfigData(cfg, err);
    QCOMPARE(err.code(), notOpened);

    err = TkError();
    QVERIFY(!m_con->readAcqChState(0, err));
    QCOMPARE(err.code(), notOpened);
    // The type "ka_proto" shows the connection refused the call itself; nothing came from the
    // module.
    QCOMPARE(err.type(), QStringLiteral("ka_proto"));

    err = TkError();
    KaModuleIfaceSettings s;
    m_con->writeIfaceSettings(s, err);
    QCOMPARE(err.code(), notOpened);
    QVERIFY(!m_con->isConnected());
    // close() on a connection that was never opened must not crash or change its state.
    m_con->close(); // closing a closed connection is harmless
}

void tst_KaModuleMbConnection::failedOpen()
{
    TkError err;
    m_con->open(paramsFor(closedPort()), err);
    // Nothing listens on closedPort(), so setup fails with cannotSetupConnection rather than an
    // exchange error.
    QCOMPARE(err.code(), KaErrors::cannotSetupConnection().code());
    QVERIFY(!m_con->isConnected());
    // A failed open leaves no context behind.
    err = TkError();
    QVERIFY(!m_con->readDiagnostic(err));
    QCOMPARE(err.code(), KaErrors::connectionNotOpened().code());

    // Succeeds afterwards on the same object.
    err = TkError();
    m_con->open(paramsFor(m_sim->port()), err);
    QVERIFY(err.isSuccess());
}

void tst_KaModuleMbConnection::openCloseReopen()
{
    // The accessors then echo the parameters given to open().
    openDefault();
    QVERIFY(m_con->isConnected());
    QCOMPARE(m_con->host(), QStringLiteral("127.0.0.1"));
    QCOMPARE(m_con->port(), m_sim->port());
    QCOMPARE(m_con->timeoutMs(), 2000);
    // Open on an open connection closes it first.
    openDefault();
    TkError err;
    std::unique_ptr<KaModuleDiagnostic> d(m_con->readDiagnostic(err));
    QVERIFY(d);
    m_con->close();
    QVERIFY(!m_con->isConnected());
    // d is assigned from the call, which shows readDiagnostic hands back a std::unique_ptr. err
    // still holds success from the read above, and the not-opened code replaces it.
    d = m_con->readDiagnostic(err);
    QCOMPARE(err.code(), KaErrors::connectionNotOpened().code());
    err = TkError();
    openDefault();
    d = m_con->readDiagnostic(err);
    QVERIFY(d);
}

void tst_KaModuleMbConnection::timeoutDefault()
{
    // Both zero and a negative value fall back to defaultTimeoutMs. The second open runs on a
    // connection that is still open.
    for (int stored : {0, -5}) {
        TkError err;
        m_con->open(paramsFor(m_sim->port(), stored), err);
        QVERIFY(err.isSuccess());
        QCOMPARE(m_con->timeoutMs(), KaModuleMbConParams::defaultTimeoutMs);
    }
}

void tst_KaModuleMbConnection::blockReads()
{
    // The fault is set before opening, so the very first diagnostic read must already list fault
    // code 12.
    QVERIFY(m_sim->control(QStringLiteral("diag 12")));
    openDefault();
    TkError err;
    std::unique_ptr<KaModuleDiagnostic> d(m_con->readDiagnostic(err));
    QVERIFY(err.isSuccess());
    QVERIFY(d->faults.contains(KaModuleFaults::byCode(12)));
    std::unique_ptr<KaAcqChannelState> ch(m_con->readAcqChState(1, err));
    QVERIFY(err.isSuccess());
    QCOMPARE(ch->channel, 1);
    QVERIFY(ch->status->isValid());
    QVERIFY(!ch->measurements.isEmpty());
    // A channel whose block would lie past the register space is refused.
    QVERIFY(!m_con->readAcqChState(KaModuleMbBlocks::maxAcqChannel + 1, err));
    QCOMPARE(err.type(), QStringLiteral("ka_proto"));
    QVERIFY(!m_con->isFailed());
}

void tst_KaModuleMbConnection::channelStateBounds_data()
{
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("reg"); // the block's first register, or 0: refused unsent
    QTest::addColumn<bool>("simulated"); // a channel the simulator has
    // Channel n starts at register 4096 + 1024 * n, so channel 0 gives 4096 and channel 3 gives
    // 4096 + 3072 = 7168.
    QTest::newRow("first channel") << 0 << 4096 << true;
    QTest::newRow("last channel of the module") << 3 << 7168 << true;
    // 4096 + 1024 * 59 = 64512: its 120 registers end at 64631.
    QTest::newRow("last channel the register space holds") << 59 << 64512 << false;
    // 4096 + 1024 * 60 = 65536: past the last register.
    QTest::newRow("one past it") << 60 << 0 << false;
    // A negative channel is refused without being sent, like channel 60.
    QTest::newRow("negative") << -1 << 0 << false;
}

// What the module is asked is read from the simulator's journal.
void tst_KaModuleMbConnection::channelStateBounds()
{
    QFETCH(int, ch);
    QFETCH(int, reg);
    QFETCH(bool, simulated);
    openDefault();
    // The journal is enabled only after open(), so it records nothing but the read under test.
    m_sim->module().setJournalEnabled(true);
    TkError err;
    std::unique_ptr<KaAcqChannelState> state(m_con->readAcqChState(ch, err));
    const QStringList journal = m_sim->module().takeJournal();
    if (reg == 0) {
        QVERIFY(!state);
        // The refusal names both the requested channel and 59, the highest channel accepted.
        QCOMPARE(err, KaErrors::reqChannelInvalid(ch, 59));
        // An empty journal proves that no register read reached the module.
        QCOMPARE(journal, QStringList());
        QVERIFY(!m_con->isFailed());
        return;
    }
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    // Exactly one block read, starting at the row's register.
    QCOMPARE(journal, QStringList{QStringLiteral("read %1").arg(reg)});
    QVERIFY(state);
    QCOMPARE(state->channel, ch);
    // The simulator answers a channel it does not have with zeros.
    QCOMPARE(!state->measurements.isEmpty(), simulated);
}

void tst_KaModuleMbConnection::clockId()
{
    openDefault();
    TkError err;
    std::unique_ptr<KaTimeClockId> id(m_con->readTimeClockId(err));
    QVERIFY(err.isSuccess());
    // The id must match the simulator's configured clockId, and its text form must match the fixed
    // string below.
    QCOMPARE(id->id(), m_sim->module().options().clockId);
    QCOMPARE(id->text(), QStringLiteral("0011223344556677"));
}

void tst_KaModuleMbConnection::channelFlagCommand()
{
    openDefault();
    // Each flag is set and then cleared on channel 2, and the simulator's stored flag is checked
    // after each command, so both states reach the module.
    for (quint32 flag : {1u, 2u, 3u}) {
        KaAcqChSetFlagReqData req;
        req.channel = 2;
        req.flagId = flag;
        req.state = true;
        TkError err;
        m_con->setAcqChFlagState(req, err);
        QVERIFY2(err.isSuccess(), qPrintable(err.text()));
        QVERIFY(m_sim->module().channelFlag(2, int(flag)));
        req.state = false;
        m_con->setAcqChFlagState(req, err);
        QVERIFY(err.isSuccess());
        QVERIFY(!m_sim->module().channelFlag(2, int(flag)));
    }
    // The module's own refusal comes back as its device error.
    KaAcqChSetFlagReqData bad;
    bad.channel = 1;
    // Flag 9 lies outside the 1 to 3 used above; the module refuses it and the connection passes
    // the refusal on.
    bad.flagId = 9;
    TkError err;
    m_con->setAcqChFlagState(bad, err);
    QCOMPARE(err.type(), QStringLiteral("ka_dev"));
    // Device errors carry this prefix in their text, which distinguishes them from the
    // connection's own refusals.
    QVERIFY(err.text().startsWith(QStringLiteral("Device error: ")));
}

void tst_KaModuleMbConnection::relayCommands()
{
    openDefault();
    KaDoutManualChangeReqData change;
    // Both halves use mask 0x2. The checks below show that only relay 1 switches and relay 0 stays
    // at 0.
    change.setFirst(KaDoutChannelTypes::relayLP(), 0x2, 0);
    change.setSecond(KaDoutChannelTypes::relayLP(), 0x2, 0);
    TkError err;
    m_con->doutManualChange(change, err);
    QVERIFY(err.isSuccess());
    QCOMPARE(m_sim->module().relayState(false, 1).logical, 1);
    QCOMPARE(m_sim->module().relayState(false, 0).logical, 0);

    KaDoutResetReqData reset;
    // Resetting the same mask returns relay 1 to logical 0.
    reset.set(KaDoutChannelTypes::relayLP(), 0x2, 0);
    m_con->doutReset(reset, err);
    QVERIFY(err.isSuccess());
    QCOMPARE(m_sim->module().relayState(false, 1).logical, 0);
}

void tst_KaModuleMbConnection::waveforms()
{
    openDefault();
    KaWfReqData req;
    // Mask 0x3 covers channels 0 and 1, with 100 samples each.
    req.chMask = 0x3;
    req.samples = 100;
    quint16 wfId = 0;
    TkError err;
    m_con->wfManualRequest(req, wfId, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    // Zero is the variable's initial value, so a nonzero id shows the request returned one.
    QVERIFY(wfId != 0);

    std::unique_ptr<KaWfChInfo> header(m_con->readWfChInfo(wfId, 1, err));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(header->wfId, wfId);
    QCOMPARE(header->channel, 1);
    QVERIFY(header->chState);
    QCOMPARE(header->chState->channel, 1);

    // Reads 62 samples from offset 10. 62 is the largest count per read, as samplesPerReadRefused
    // shows.
    std::unique_ptr<KaWfChDataBlock> block(m_con->readWfChData(wfId, 1, 10, 62, err));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(block->wfId, wfId);
    QCOMPARE(block->channel, 1);
    QCOMPARE(block->offset, 10u);
    // The expected values come from the simulator's own generator, using the same hardware ADC
    // rate, channel, offset, count and waveform id.
    const QVector<qint32> expected = KaSimModule::samples(
            m_sim->module().options(), m_sim->module().hardware().adcFreq, 1, 10, 62, wfId);
    QCOMPARE(block->samples.size(), 62);
    QCOMPARE(QVector<qint32>(block->samples.begin(), block->samples.end()), expected);
}

void tst_KaModuleMbConnection::samplesPerReadRefused()
{
    openDefault();
    TkError err;
    // 63 is one above the limit of 62. The refusal names both numbers and does not mark the
    // connection failed.
    QVERIFY(!m_con->readWfChData(1, 0, 0, 63, err));
    QVERIFY(sameError(err, KaErrors::reqSampleCountInvalid(63, 62)));
    QVERIFY(!m_con->isFailed());
    err = TkError();
    QVERIFY(!m_con->readWfChData(1, 0, 0, 0, err));
    QCOMPARE(err.code(), KaErrors::reqSampleCountInvalid(0, 62).code());
    // Counts far out of range are refused before anything is sized for them.
    for (int samples : {-1, 1 << 29, std::numeric_limits<int>::max()}) {
        err = TkError();
        QVERIFY(!m_con->readWfChData(1, 0, 0, samples, err));
        QVERIFY(sameError(err, KaErrors::reqSampleCountInvalid(samples, 62)));
    }
    // The connection is still good.
    err = TkError();
    // A successful read afterwards proves that none of the refusals broke the connection.
    std::unique_ptr<KaModuleDiagnostic> d(m_con->readDiagnostic(err));
    QVERIFY(err.isSuccess());
}

// What the connection refuses itself is our own protocol error, never one the
// user would take for the module's answer, and nothing reaches the module.
void tst_KaModuleMbConnection::refusalsAreOurOwn_data()
{
    // code is the expected TkError code: -20 for command data, -21 for the channel, -22 for the
    // sample count.
    QTest::addColumn<int>("kind"); // 0 command data, 1 channel, 2 samples
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("code");
    // 225 bytes is one past the 224-byte room that fullPayloadIsSent fills exactly.
    QTest::newRow("225 data bytes") << 0 << 225 << -20;
    QTest::newRow("64 KiB of data") << 0 << 65536 << -20;
    QTest::newRow("channel -1") << 1 << -1 << -21;
    QTest::newRow("channel 60") << 1 << 60 << -21;
    // INT_MAX must be refused without any register arithmetic on it going wrong.
    QTest::newRow("channel INT_MAX") << 1 << std::numeric_limits<int>::max() << -21;
    QTest::newRow("0 samples") << 2 << 0 << -22;
    QTest::newRow("63 samples") << 2 << 63 << -22;
    QTest::newRow("-5 samples") << 2 << -5 << -22;
}

void tst_KaModuleMbConnection::refusalsAreOurOwn()
{
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(int, code);
    openDefault();
    m_sim->module().setJournalEnabled(true);
    TkError err;
    if (kind == 0) {
        // The response buffer is preset, so the check below proves that a refused command leaves
        // the caller's buffer untouched.
        QByteArray response("kept");
        // The payload is value zero bytes: 225, or 65536.
        m_con->execCmd(0x0100, QByteArray(value, '\0'), response, err);
        QCOMPARE(response, QByteArray("kept"));
    } else if (kind == 1) {
        QVERIFY(!m_con->readAcqChState(value, err));
    } else {
        QVERIFY(!m_con->readWfChData(1, 0, 0, value, err));
    }
    QCOMPARE(err.code(), code);
    QCOMPARE(err.type(), QStringLiteral("ka_proto"));
    QVERIFY2(err.text().contains(QStringLiteral("the request was not sent")),
             qPrintable(err.text()));
    // The error text must name the refused value and say that the request was not sent.
    QVERIFY2(err.text().contains(QString::number(value)), qPrintable(err.text()));
    QCOMPARE(m_sim->module().takeJournal(), QStringList());
    QVERIFY(!m_con->isFailed());
    // The first error holds: a refusal after it changes nothing.
    TkError first = KaErrors::connectionLost();
    m_con->readAcqChState(60, first);
    QVERIFY(sameError(first, KaErrors::connectionLost()));
}

// The other side of the refusal of 225 bytes: a command whose data fill the
// request's room, 224 bytes, goes out whole and is carried out.
void tst_KaModuleMbConnection::fullPayloadIsSent()
{
    openDefault();
    m_sim->module().setJournalEnabled(true);
    KaAcqChSetFlagReqData req;
    req.channel = 3;
    req.flagId = 2;
    req.state = true;
    // The real set-flag payload is padded with 0x5a bytes up to maxPayloadSize, so the flag
    // command itself is still valid.
    QByteArray payload = KaModuleMbMailbox::setAcqChFlagPayload(req);
    payload.append(QByteArray(KaModuleMbMailbox::maxPayloadSize - payload.size(), '\x5a'));
    QCOMPARE(payload.size(), 224);
    TkError err;
    // "stale" must be cleared: a successful command with no reply data leaves the response empty.
    QByteArray response("stale");
    m_con->execCmd(KaModuleMbMailbox::cmdSetAcqChFlag, payload, response, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    // One journal entry shows the full 224 bytes went out in a single command.
    QCOMPARE(m_sim->module().takeJournal(), QStringList{QStringLiteral("cmd 100")});
    QVERIFY(m_sim->module().channelFlag(3, 2));
    QVERIFY(response.isEmpty());
    QVERIFY(m_con->isConnected() && !m_con->isFailed());
}

void tst_KaModuleMbConnection::sequenceNumbers()
{
    openDefault();
    KaAcqChSetFlagReqData req;
    req.channel = 0;
    req.flagId = 1;
    TkError err;
    m_con->setAcqChFlagState(req, err);
    QVERIFY(err.isSuccess());
    // The first command after open carries sequence number 1.
    QCOMPARE(m_sim->module().lastMailboxSeq(), quint16(1));
    // A command that is not sent still takes its number.
    QByteArray response;
    // 300 bytes is over the 224-byte limit, so the command is refused. It still uses up number 2,
    // so the next command sent gets 3.
    m_con->execCmd(0x0100, QByteArray(300, '\0'), response, err);
    QVERIFY(!err.isSuccess());
    err = TkError();
    m_con->setAcqChFlagState(req, err);
    QCOMPARE(m_sim->module().lastMailboxSeq(), quint16(3));
    // Up to 65535, then the counter wraps to 0.
    for (int n = 4; n <= 65535 && err.isSuccess(); ++n)
        m_con->setAcqChFlagState(req, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(m_sim->module().lastMailboxSeq(), quint16(65535));
    // After 65535 the 16-bit counter wraps to 0, and the next command gets 1.
    m_con->setAcqChFlagState(req, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(m_sim->module().lastMailboxSeq(), quint16(0));
    m_con->setAcqChFlagState(req, err);
    QCOMPARE(m_sim->module().lastMailboxSeq(), quint16(1));
}

void tst_KaModuleMbConnection::configRead()
{
    openDefault();
    TkError err;
    QByteArray data;
    m_con->readConfigData(data, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(data, m_sim->module().configData());
    // Over 220 bytes, so the read needs more than one response. A response data length of 221 is
    // rejected in responseFaults.
    QVERIFY(data.size() > 220); // read in more than one chunk
}

void tst_KaModuleMbConnection::ifaceSettings()
{
    openDefault();
    KaModuleIfaceSettings s;
    TkError err;
    m_con->readIfaceSettings(s, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    // These are the simulator's default interface settings.
    QCOMPARE(s.instanceName, QStringLiteral("kamodule-sim"));
    QCOMPARE(s.mbPort, 502);

    s.instanceName = QStringLiteral("pump-7");
    s.ipAddr = QHostAddress(QStringLiteral("198.18.0.9"));
    s.autoIpEn = true;
    s.mbPort = 1502;
    m_con->writeIfaceSettings(s, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    const KaSimIfaceSettings stored = m_sim->module().ifaceSettings();
    QCOMPARE(stored.instanceName, QStringLiteral("pump-7"));
    // The simulator stores the address as a 32-bit IPv4 number.
    QCOMPARE(stored.ipAddr, QHostAddress(QStringLiteral("198.18.0.9")).toIPv4Address());
    QVERIFY(stored.autoIp);
    QCOMPARE(stored.mbPort, 1502);

    // A response too short for the block is an error, not a silent success.
    QVERIFY(m_sim->control(QStringLiteral("iface-len 80")));
    KaModuleIfaceSettings again;
    m_con->readIfaceSettings(again, err);
    QCOMPARE(err.code(), KaErrors::insufficientRespDataSize().code());
    // On the error the caller's settings object stays as it was.
    QVERIFY(again.instanceName.isEmpty());
}

void tst_KaModuleMbConnection::responseFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("type");
    // -7 marks a malformed or mismatched response, -8 an invalid status, and a device status
    // passes the module's own code (here 54) through as "ka_dev".
    QTest::newRow("wrong sequence echo") << "wrong-seq on" << -7 << "ka_proto";
    QTest::newRow("device error 54") << "status-error 54" << 54 << "ka_dev";
    QTest::newRow("status 5") << "status-invalid 5" << -8 << "ka_proto";
    QTest::newRow("data length 221") << "data-len 221" << -7 << "ka_proto";
    // 65535 is the largest length a 16-bit field can claim.
    QTest::newRow("data length 65535") << "data-len 65535" << -7 << "ka_proto";
}

void tst_KaModuleMbConnection::responseFaults()
{
    QFETCH(QString, fault);
    QFETCH(int, code);
    QFETCH(QString, type);
    openDefault();
    QVERIFY(m_sim->control(fault));
    TkError err;
    KaAcqChSetFlagReqData req;
    req.flagId = 1;
    m_con->setAcqChFlagState(req, err);
    QCOMPARE(err.code(), code);
    QCOMPARE(err.type(), type);
    // The exchange itself went through: the connection stays usable.
    QVERIFY(!m_con->isFailed());
    // "clear" removes the injected fault, so the same request now succeeds.
    QVERIFY(m_sim->control(QStringLiteral("clear")));
    err = TkError();
    m_con->setAcqChFlagState(req, err);
    QVERIFY(err.isSuccess());
}

void tst_KaModuleMbConnection::configFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("code");
    QTest::newRow("no configuration") << "no-config on" << -11;
    QTest::newRow("size response of 13 bytes") << "size-len 13" << -9;
    QTest::newRow("chunks one byte short") << "chunk-short on" << -12;
    // 0x100001 is one byte over 1 MiB (0x100000 = 1048576).
    QTest::newRow("size above 1 MiB") << "config-size 0x100001" << -12;
    QTest::newRow("size near 4 GiB") << "config-size 0xFFFFFFFF" << -12;
    // 100000 is more than the simulator's configuration data holds.
    QTest::newRow("size beyond the data") << "config-size 100000" << 33;
}

void tst_KaModuleMbConnection::configFaults()
{
    QFETCH(QString, fault);
    QFETCH(int, code);
    openDefault();
    QVERIFY(m_sim->control(fault));
    TkError err;
    QByteArray data;
    QElapsedTimer t;
    t.start();
    m_con->readConfigData(data, err);
    QCOMPARE(err.code(), code);
    // Every fault must end the read within a scaled 10 s, so a bogus size or short chunks cannot
    // keep it reading for long.
    QVERIFY2(t.elapsed() < PeerWait::scaledMs(10000), qPrintable(QString::number(t.elapsed())));
}

void tst_KaModuleMbConnection::exchangeRefusedWithDeviceError()
{
    openDefault();
    // Unlike the status faults in responseFaults, the module refuses the exchange itself, and the
    // connection is marked failed.
    QVERIFY(m_sim->control(QStringLiteral("mb-exception 21")));
    TkError err;
    QByteArray resp;
    m_con->execCmd(0x1000, QByteArray(), resp, err);
    QVERIFY(sameError(err, KaErrors::deviceError(21)));
    QVERIFY(m_con->isFailed());
    // Failed now: later accesses report the lost connection.
    err = TkError();
    std::unique_ptr<KaModuleDiagnostic> d(m_con->readDiagnostic(err));
    QCOMPARE(err.code(), KaErrors::connectionLost().code());
}

void tst_KaModuleMbConnection::lostConnectionStaysLost()
{
    openDefault();
    // The simulator closes the connection when the next request arrives.
    QVERIFY(m_sim->control(QStringLiteral("drop-next")));
    TkError err;
    std::unique_ptr<KaModuleDiagnostic> d(m_con->readDiagnostic(err));
    QVERIFY(!d);
    QCOMPARE(err.code(), KaErrors::connectionLost().code());
    // Without traffic: every access fails until the connection is reopened.
    for (int i = 0; i < 3; ++i) {
        err = TkError();
        std::unique_ptr<KaAcqChannelState> ch(m_con->readAcqChState(0, err));
        QVERIFY(!ch);
        QCOMPARE(err.code(), KaErrors::connectionLost().code());
    }
    // Reopening is the only way back; afterwards a read succeeds again.
    openDefault();
    err = TkError();
    d = m_con->readDiagnostic(err);
    QVERIFY(d);
}

void tst_KaModuleMbConnection::replyTimeout()
{
    TkError err;
    // A 200 ms time-out against a 600 ms reply delay makes the read time out.
    m_con->open(paramsFor(m_sim->port(), 200), err);
    QVERIFY(err.isSuccess());
    QVERIFY(m_sim->control(QStringLiteral("delay 600")));
    QElapsedTimer t;
    t.start();
    std::unique_ptr<KaModuleDiagnostic> d(m_con->readDiagnostic(err));
    QCOMPARE(err.code(), KaErrors::connectionLost().code());
    // The call must end with connectionLost within a scaled 2 s instead of blocking.
    QVERIFY2(t.elapsed() < PeerWait::scaledMs(2000), qPrintable(QString::number(t.elapsed())));
}

void tst_KaModuleMbConnection::lossSaysWhy_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<bool>("command");
    QTest::addColumn<int>("cause");

    const int noReply = int(KaErrors::LostCause::NoReply);
    const int closed = int(KaErrors::LostCause::ClosedByModule);
    // Delay rows pair a 200 ms time-out with a 600 ms reply delay, producing NoReply. Drop rows
    // keep 2000 ms, producing ClosedByModule.
    QTest::newRow("no reply to a read") << "delay 600" << 200 << false << noReply;
    QTest::newRow("no reply to a command") << "delay 600" << 200 << true << noReply;
    QTest::newRow("closed during a read") << "drop-next" << 2000 << false << closed;
    QTest::newRow("closed during a command") << "drop-next" << 2000 << true << closed;
}

void tst_KaModuleMbConnection::lossSaysWhy()
{
    QFETCH(QString, fault);
    QFETCH(int, timeoutMs);
    QFETCH(bool, command);
    QFETCH(int, cause);

    TkError err;
    m_con->open(paramsFor(m_sim->port(), timeoutMs), err);
    QVERIFY(err.isSuccess());
    QVERIFY(m_sim->control(fault));
    QElapsedTimer clock;
    clock.start();
    QString request;
    if (command) {
        QByteArray resp;
        // A command goes through the request and response registers, so the expected text names
        // both ranges. The read path names only the diagnostic block.
        m_con->execCmd(KaModuleMbMailbox::cmdConfigSize, QByteArray(), resp, err);
        request = KaErrors::exchangeRequest(
                KaModuleMbMailbox::requestReg, KaModuleMbMailbox::requestRegs(0),
                KaModuleMbMailbox::responseReg, KaModuleMbMailbox::responseRegs);
    } else {
        std::unique_ptr<KaModuleDiagnostic> d(m_con->readDiagnostic(err));
        request = KaErrors::inputReadRequest(KaModuleMbBlocks::diagReg, KaModuleMbBlocks::diagRegs);
    }
    const qint64 wallMs = clock.elapsed();

    // The time it names is the exchange's own: never before the time-out
    // where none came, never after the call returned.
    const QRegularExpression after(QStringLiteral("(\\d+) ms(\\)| after it was sent)"));
    const QRegularExpressionMatch m = after.match(err.text());
    QVERIFY2(m.hasMatch(), qPrintable(err.text()));
    const qint64 namedMs = m.captured(1).toLongLong();
    // The named time cannot exceed the time the call took. For NoReply it cannot be below the
    // time-out either.
    QVERIFY2(namedMs <= wallMs, qPrintable(err.text()));
    if (cause == int(KaErrors::LostCause::NoReply))
        QVERIFY2(namedMs >= timeoutMs, qPrintable(err.text()));
    // The whole error, text included, must equal one rebuilt from the request, cause, time-out and
    // named time.
    QCOMPARE(err,
             KaErrors::connectionLost(request, KaErrors::LostCause(cause), timeoutMs, namedMs));
    QVERIFY(m_con->isFailed());
    // A later request on the failed connection, of another task maybe,
    // tells the same reason.
    TkError later;
    // A later read on the failed connection must report exactly the same error, not a new one.
    const std::unique_ptr<KaModuleDiagnostic> d(m_con->readDiagnostic(later));
    QCOMPARE(later, err);
}

void tst_KaModuleMbConnection::abandonEndsTheExchangeInFlight_data()
{
    QTest::addColumn<bool>("byClose");
    QTest::newRow("abandoned") << false;
    QTest::newRow("closed") << true;
}

void tst_KaModuleMbConnection::abandonEndsTheExchangeInFlight()
{
    QFETCH(bool, byClose);
    // A 5000 ms time-out, far above the bound checked below, so an end caused by abandon() cannot
    // be mistaken for a time-out.
    const int timeoutMs = 5000;
    TkError err;
    m_con->open(paramsFor(m_sim->port(), timeoutMs), err);
    QVERIFY(err.isSuccess());
    // "hold on" makes the simulator keep the next request unanswered.
    QVERIFY(m_sim->control(QStringLiteral("hold on")));
    TkError readErr;
    // The reader thread blocks in readDiagnostic until the request is answered or the exchange
    // ends.
    std::thread reader([this, &readErr] {
        const std::unique_ptr<KaModuleDiagnostic> d(m_con->readDiagnostic(readErr));
    });
    // If a check fails and returns early, the guard releases the hold and joins the thread.
    // Destroying a joinable std::thread would call std::terminate.
    auto joinReader = qScopeGuard([&reader, this] {
        m_sim->control(QStringLiteral("hold off"));
        reader.join();
    });
    // Until the module holds the request: the exchange is in flight.
    QTRY_COMPARE_WITH_TIMEOUT(m_sim->answer(QStringLiteral("held")), QStringLiteral("ok 1"),
                              PeerWait::tryMs());
    QElapsedTimer clock;
    clock.start();
    if (byClose)
        m_con->close();
    else
        m_con->abandon();
    // The guard is dismissed so that "hold off" is not sent here. The thread must end because of
    // close() or abandon() alone.
    joinReader.dismiss();
    reader.join();
    const qint64 endedMs = clock.elapsed();

    // Ended at once, not with the time-out, and it says so.
    QVERIFY2(endedMs < PeerWait::scaledMs(500, timeoutMs), qPrintable(QString::number(endedMs)));
    QCOMPARE(readErr.code(), KaErrors::connectionLost().code());
    QVERIFY2(readErr.text().contains(QLatin1String("abandoned"))
                     && readErr.text().contains(KaErrors::inputReadRequest(
                             KaModuleMbBlocks::diagReg, KaModuleMbBlocks::diagRegs)),
             qPrintable(readErr.text()));
    // abandon() keeps isConnected() true, while close() makes it false.
    QCOMPARE(m_con->isConnected(), !byClose);
    // The module let the connection go with the request it held.
    QTRY_COMPARE_WITH_TIMEOUT(m_sim->answer(QStringLiteral("held")), QStringLiteral("ok 0"),
                              PeerWait::tryMs());
    // The count must not change: a read after abandon() or close() reaches no module. It reports
    // lost after abandoning and not-opened after closing.
    const int received = m_sim->module().requestsReceived();
    err = TkError();
    std::unique_ptr<KaModuleDiagnostic> d(m_con->readDiagnostic(err));
    QVERIFY(!d);
    QCOMPARE(err.code(),
             byClose ? KaErrors::connectionNotOpened().code() : KaErrors::connectionLost().code());
    QCOMPARE(m_sim->module().requestsReceived(), received);

    // An open after it starts afresh.
    QVERIFY(m_sim->control(QStringLiteral("hold off")));
    openDefault();
    err = TkError();
    d = m_con->readDiagnostic(err);
    QVERIFY2(d && err.isSuccess(), qPrintable(err.text()));
}

void tst_KaModuleMbConnection::countsClamped()
{
    // The simulator claims 500 entries, and the result is clamped to maxAcqChEntries.
    QVERIFY(m_sim->control(QStringLiteral("meas-count 500")));
    openDefault();
    TkError err;
    std::unique_ptr<KaAcqChannelState> ch(m_con->readAcqChState(0, err));
    QVERIFY(err.isSuccess());
    QCOMPARE(ch->measurements.size(), KaModuleMbBlocks::maxAcqChEntries);
}

void tst_KaModuleMbConnection::identity_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fw");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("clock");
    QTest::newRow("Tessal ACIN 0.0.13") << "tessal"
                                        << "ACIN"
                                        << "0.0.13"
                                        << "Tessal-ACIN"
                                        << "0011223344556677";
    QTest::newRow("NOLA OUTK 0.0.10") << "nola"
                                      << "OUTK"
                                      << "0.0.10"
                                      << "NOLA OUTK"
                                      << "0011223344556677";
    // Firmware 0.0.9, per the row name, gets no clock read, so clkId() stays empty.
    QTest::newRow("NOLA PXIN 0.0.9: no clock read") << "nola"
                                                    << "PXIN"
                                                    << "0.0.9"
                                                    << "NOLA PXIN"
                                                    << "";
}

void tst_KaModuleMbConnection::identity()
{
    QFETCH(QString, family);
    QFETCH(QString, kind);
    QFETCH(QString, fw);
    QFETCH(QString, typeName);
    QFETCH(QString, clock);
    KaSimModuleOptions opts;
    opts.family = family;
    opts.kind = kind;
    opts.fwVer = fw;
    opts.serial = QStringLiteral("SIM-42");
    // The default simulator is replaced by one with this row's family, kind, firmware and serial
    // before opening.
    m_sim.reset(new KaSimFixture(opts));
    QVERIFY(m_sim->isListening());
    openDefault();
    TkError err;
    std::unique_ptr<KaModuleInfo> info(m_con->readModuleInfo(err));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(info->moduleType()->deviceTypeName(), typeName);
    QVERIFY(!info->moduleType()->isUnknown());
    QCOMPARE(info->serial(), QStringLiteral("SIM-42"));
    QCOMPARE(info->mcuVer().text(), fw);
    QCOMPARE(info->clkId(), clock);
}

void tst_KaModuleMbConnection::moduleStateAndWaveformInfo()
{
    openDefault();
    TkError err;
    std::unique_ptr<KaModuleInfo> info(m_con->readModuleInfo(err));
    QVERIFY(err.isSuccess());
    // readModuleState and readWfInfo both take this info object, so the module info must be read
    // first.
    QVERIFY(info->isMcuVerAtLeast13());
    std::unique_ptr<KaModuleState> first(m_con->readModuleState(*info, err));
    QVERIFY(err.isSuccess());
    QVERIFY(first->extValid);
    QVERIFY(first->moduleTime.present);
    QCOMPARE(first->configId, m_sim->module().configId());
    // The livebit toggles while the module runs (within the test's time).
    bool toggled = false;
    const QDeadlineTimer until = PeerWait::deadline();
    while (!toggled && !until.hasExpired()) {
        // qWait keeps the event loop running for 50 ms between reads, until the livebit changes or
        // the deadline passes.
        QTest::qWait(50);
        std::unique_ptr<KaModuleState> next(m_con->readModuleState(*info, err));
        QVERIFY(err.isSuccess());
        toggled = next->livebit != first->livebit;
    }
    QVERIFY(toggled);

    KaWfReqData req;
    req.chMask = 0x1;
    req.samples = 256;
    quint16 wfId = 0;
    m_con->wfManualRequest(req, wfId, err);
    QVERIFY(err.isSuccess());
    // The waveform info must reflect the manual request: its id, mask 1, 256 samples per channel
    // and the simulator's ADC rate.
    std::unique_ptr<KaWfInfo> wf(m_con->readWfInfo(*info, wfId, err));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(wf->id, wfId);
    QVERIFY(wf->manualRequest);
    QCOMPARE(wf->chMask, 1u);
    QCOMPARE(wf->samplesPerCh, 256u);
    QCOMPARE(wf->freqPrecise, m_sim->module().hardware().adcFreq);
    QVERIFY(wf->timeStamp.present);
}

// Runs the tests without a GUI. The .moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(tst_KaModuleMbConnection)
#include "tst_kamodulembconnection.moc"
