// The stream client against a real OPC UA server (node-opcua) that serves a
// module's channel parameter and sample nodes with a known signal.
#include "callduringwait.h"
#include "opcuatestproxy.h"
#include "opcuatestserver.h"

#include "measurement/core/tkerror.h"
#include "measurement/module/kamoduleopcuaconnection.h"
#include "measurement/module/katimestamp.h"
#include "opcua/serviceheaders.h"
#include "tests/peers/machinelateness.h"
#include "tests/peers/peerwait.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace TkMeas;

namespace {

// The server's signal: word = ((ch * 1000000 + n) << 4) | (n % sync == 0).
qint64 sampleIndex(int ch, qint32 word)
{
    return (word >> 4) - qint64(ch) * 1000000;
}

qint64 stampMs(const KaTimeStamp &ts)
{
    // Seconds since 1601, as the OPC UA time stamps carry them.
    return ts.seconds * 1000 + ts.nanoseconds / 1000000 - 11644473600000LL;
}

// The stamp in ns since 1970.
qint64 stampNs(const KaTimeStamp &ts)
{
    return (ts.seconds - 11644473600LL) * 1000000000LL + ts.nanoseconds;
}

// Receives from one stream as the stream task does and checks every run:
// where the sample counter jumps or goes back, and which receives reported
// an error.
struct StreamWatch
{
    struct Run
    {
        qint64 first = 0;
        int count = 0;
        bool jump = false; // the counter jumped before a sample of this run
        TkError err;
    };
    int ch = 0;
    qint64 next = -1;
    int repeats = 0;
    QVector<Run> runs;

    // One receive of at most `wanted` samples.
    Run receive(KaModuleOpcUaConnection &c, int i, int wanted, KaTimeStamp *stamp = nullptr,
                int timeoutMs = 5000)
    {
        QVector<qint32> buf(wanted);
        Run run;
        c.receive(i, buf.data(), wanted, timeoutMs, run.count, stamp, run.err);
        for (int k = 0; k < run.count; ++k) {
            const qint64 n = sampleIndex(ch, buf[k]);
            if (k == 0)
                run.first = n;
            if (next >= 0 && n > next)
                run.jump = true;
            else if (next >= 0 && n < next)
                ++repeats;
            next = n + 1;
        }
        runs.append(run);
        return run;
    }
    int count(bool Run::*flag) const
    {
        return int(
                std::count_if(runs.begin(), runs.end(), [flag](const Run &r) { return r.*flag; }));
    }
    // Runs whose error has the code.
    QVector<int> withError(int code) const
    {
        QVector<int> out;
        for (int k = 0; k < runs.size(); ++k) {
            if (runs[k].err.code() == code)
                out.append(k);
        }
        return out;
    }
    QVector<int> withJump() const
    {
        QVector<int> out;
        for (int k = 0; k < runs.size(); ++k) {
            if (runs[k].jump)
                out.append(k);
        }
        return out;
    }
    int errors() const
    {
        return int(std::count_if(runs.begin(), runs.end(),
                                 [](const Run &r) { return !r.err.isSuccess(); }));
    }
};

// The warnings logged while it lives, for a failure message; they still go
// to the test's log as well.
class WarningsHeard
{
public:
    WarningsHeard()
    {
        s_current = this;
        s_previous = qInstallMessageHandler(&WarningsHeard::handle);
    }
    ~WarningsHeard()
    {
        qInstallMessageHandler(s_previous);
        s_current = nullptr;
    }
    WarningsHeard(const WarningsHeard &) = delete;
    WarningsHeard &operator=(const WarningsHeard &) = delete;
    QString text() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines.isEmpty() ? QStringLiteral("nothing logged")
                                 : QStringLiteral("logged: ") + m_lines.join(QStringLiteral(" / "));
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &msg)
    {
        WarningsHeard *self = s_current;
        if (self && type != QtDebugMsg && type != QtInfoMsg) {
            QMutexLocker lock(&self->m_mutex);
            self->m_lines << msg;
        }
        if (s_previous)
            s_previous(type, context, msg);
    }
    static inline WarningsHeard *s_current = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

// Channel 0 of the shared server through a proxy: 25.6 kHz, 1280-sample blocks.
struct ProxiedStream
{
    explicit ProxiedStream(quint16 serverPort,
                           int serviceTimeoutMs = KaModuleOpcUaConnection::defaultServiceTimeoutMs)
        : proxy(serverPort)
        , c(serviceTimeoutMs)
    { }
    // Sets the stream up through the proxy: what failed, or an empty text.
    QString start(const OpcUaTestProxy::Rules &rules)
    {
        if (!proxy.listen())
            return QStringLiteral("the proxy found no loopback port to listen on");
        proxy.setRules(rules);
        TkError err;
        c.connect(QStringLiteral("127.0.0.1"), proxy.port(), err);
        if (!err.isSuccess())
            return QStringLiteral("connect through the proxy: ") + err.text();
        c.start(0b0001, 50, params, err);
        if (!err.isSuccess())
            return QStringLiteral("start through the proxy: ") + err.text();
        if (params.size() != 1)
            return QStringLiteral("start through the proxy gave %1 channels").arg(params.size());
        return QString();
    }
    // The stream through a proxy of its own. On a crowded machine the server
    // may answer a set-up call after a short service time-out; such a set-up
    // is made again with a new proxy and connection, so that the check runs
    // on a stream that came up. Null when none did, with what each attempt
    // met in why: then the test's fixture failed, not its check.
    static std::unique_ptr<ProxiedStream>
    started(quint16 serverPort, const OpcUaTestProxy::Rules &rules, QString *why,
            int serviceTimeoutMs = KaModuleOpcUaConnection::defaultServiceTimeoutMs, int spanMs = 0)
    {
        QStringList failures;
        const QDeadlineTimer until = PeerWait::deadline();
        for (int attempt = 1; attempt <= 8 && !until.hasExpired(); ++attempt) {
            auto s = std::make_unique<ProxiedStream>(serverPort, serviceTimeoutMs);
            if (spanMs > 0)
                s->c.setSpanMs(spanMs);
            const WarningsHeard heard;
            const QString failed = s->start(rules);
            if (failed.isEmpty())
                return s;
            failures << QStringLiteral("attempt %1: %2, %3").arg(attempt).arg(failed, heard.text());
        }
        *why = QStringLiteral("the test's stream through its proxy did not come up (%1)")
                       .arg(failures.join(QStringLiteral("; ")));
        return nullptr;
    }
    OpcUaTestProxy proxy;
    KaModuleOpcUaConnection c;
    QList<KaModuleOpcUaChParams> params;
    StreamWatch watch;
};

// Run indexes as a text for a failure message.
QString runList(const QVector<int> &runs)
{
    QStringList out;
    for (int k : runs)
        out << QString::number(k);
    return out.isEmpty() ? QStringLiteral("none") : out.join(QLatin1Char(' '));
}

struct Frame
{
    QVector<qint32> words;
    KaTimeStamp stamp;
};

// Cuts one frame of n samples of stream i the way the stream task does:
// receives of at most one block until the frame is full.
Frame receiveFrame(KaModuleOpcUaConnection &c, int i, int perBlock, int n, TkError &err)
{
    Frame f;
    f.words.resize(n);
    int pos = 0;
    while (pos < n && err.isSuccess()) {
        int got = 0;
        c.receive(i, f.words.data() + pos, qMin(perBlock, n - pos), 5000, got, &f.stamp, err);
        if (err.isSuccess() && got == 0)
            err = TkError(-18, QStringLiteral("Stream data receive timeout"), "ka_proto");
        pos += got;
    }
    return f;
}

// The connection's connect to the server; its error, if any.
TkError connectTo(KaModuleOpcUaConnection &c, const OpcUaTestServer &server)
{
    TkError err;
    c.connect(QStringLiteral("127.0.0.1"), server.port(), err);
    return err;
}

// What a block of the first stream brings within 5 s: the receive's error,
// and the samples had in got.
TkError receiveBlock(KaModuleOpcUaConnection &c, int samples, int *got)
{
    QVector<qint32> buf(samples);
    TkError err;
    c.receive(0, buf.data(), samples, 5000, *got, nullptr, err);
    return err;
}

} // namespace

class tst_KaModuleOpcUaConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void streamsTwoChannels();
    void badSampleRateRejectsTheChannel_data();
    void badSampleRateRejectsTheChannel();
    void preciseRateAgreesWithTheSampleRate_data();
    void preciseRateAgreesWithTheSampleRate();
    void refusedItemIsTheError();
    void badDataStatusIsReported();
    void checksStreamIndex();
    void refusedConnection();
    void serverShutdownIsConnectionLost();
    void timeStampsForAnyArraySize_data();
    void timeStampsForAnyArraySize();
    void lostAnswersLoseNoSample();
    void gapThatCannotBeHadIsReportedOnceInPlace();
    void stalledClientKeepsItsConnection();
    void silentServerIsLostWithinSixSeconds();
    void stopOfHungServerIsQuick();
    void cancelEndsTheReceiveAndTheStop_data();
    void cancelEndsTheReceiveAndTheStop();

private:
    // Node takes seconds to come up: the one to kill is launched once the
    // first node is ready (alone it is quickest) and comes up while it is
    // used; the second server shares the first one's node.
    OpcUaTestServer m_server;
    OpcUaTestServer m_arrays; // channels with arrays of other sizes than a block
    OpcUaTestServer m_rates; // precise rates that agree with the sample rate or not
    OpcUaTestServer m_noSamples; // channel 1 without its samples node
    OpcUaTestServer m_shutdown; // killed by its test
};

void tst_KaModuleOpcUaConnection::initTestCase()
{
    QVERIFY2(m_server.launch(R"([
        {"enabled":true,"rate":25600,"scale1":0.0625,"offset1":0.5,"scale2":2,"offset2":-1,
         "syncPeriod":1000},
        {"enabled":true,"rate":"NaN"},
        {"enabled":true,"rate":42666.66796875,"precise":42666.666666666664,"syncPeriod":640},
        {"enabled":true,"rate":1000,"badStatusAtBlock":3}])"),
             qPrintable(m_server.error()));
    QVERIFY2(m_arrays.launchBeside(m_server, R"([{"enabled":true,"rate":25600,"arraySamples":512},
                                 {"enabled":true,"rate":25600,"arraySamples":1280},
                                 {"enabled":true,"rate":25600,"arraySamples":2048},
                                 {"enabled":true,"rate":25600,"arraySamples":2560}])"),
             qPrintable(m_arrays.error()));
    // A module keeps its sample rate as a 32-bit float, the precise rate
    // rounded: 128000/3 Hz and its float; a tie at half a float step; a
    // thousandth of a hertz beyond it; a precise rate of no use at all.
    QVERIFY2(m_rates.launchBeside(m_server, R"([
        {"enabled":true,"rate":42666.66796875,"precise":42666.666666666664},
        {"enabled":true,"rate":25600,"precise":25600.0009765625},
        {"enabled":true,"rate":25600,"precise":25600.001},
        {"enabled":true,"rate":25600,"precise":1e-300}])"),
             qPrintable(m_rates.error()));
    QVERIFY2(m_noSamples.launchBeside(m_server, R"([{"enabled":true,"rate":25600},
                                    {"enabled":true,"rate":25600,"samplesNode":false}])"),
             qPrintable(m_noSamples.error()));
    QVERIFY2(m_server.waitReady(), qPrintable(m_server.error()));
    const QString first = m_server.firstExchange();
    QVERIFY2(first.isEmpty(), qPrintable(first));
    QVERIFY2(m_shutdown.launch(R"([{"enabled":true,"rate":25600},{"enabled":false},
                                   {"enabled":true,"rate":0},{"enabled":true,"rate":1e9}])"),
             qPrintable(m_shutdown.error()));
}

void tst_KaModuleOpcUaConnection::streamsTwoChannels()
{
    KaModuleOpcUaConnection c;
    TkError err = connectTo(c, m_server);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QList<KaModuleOpcUaChParams> params;
    c.start(0b0101, 50, params, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(params.size(), 2);
    QCOMPARE(c.streamCount(), 2);
    QCOMPARE(params[0].channel, quint16(0));
    QCOMPARE(params[0].freq, 25600.0);
    QCOMPARE(params[0].samplesPerBlock, 1280);
    QCOMPARE(params[0].blockDurMs, 50);
    QCOMPARE(params[0].scale1, 0.0625);
    QCOMPARE(params[0].offset1, 0.5);
    QCOMPARE(params[0].scale2, 2.0);
    QCOMPARE(params[0].offset2, -1.0);
    QCOMPARE(params[1].channel, quint16(2));
    QCOMPARE(params[1].freqPrecise, 128000.0 / 3);
    QCOMPARE(params[1].samplesPerBlock, 2133);

    // 200 ms frames: four blocks each, time stamp of the frame's last sample.
    const int channels[] = {0, 2};
    const int syncs[] = {1000, 640};
    qint64 next[] = {-1, -1};
    for (int frame = 0; frame < 5; ++frame) {
        for (int i = 0; i < 2; ++i) {
            const KaModuleOpcUaChParams &p = params[i];
            const int n = int(200 * p.freq / 1000 + 0.5);
            Frame f = receiveFrame(c, i, p.samplesPerBlock, n, err);
            QVERIFY2(err.isSuccess(), qPrintable(err.text()));
            for (int k = 0; k < n; ++k) {
                const qint64 idx = sampleIndex(channels[i], f.words[k]);
                if (next[i] >= 0)
                    QCOMPARE(idx, next[i]);
                next[i] = idx + 1;
                QCOMPARE(bool(f.words[k] & 1), idx % syncs[i] == 0);
            }
            const qint64 last = next[i] - 1;
            QVERIFY(f.stamp.present);
            QVERIFY(f.stamp.absolute);
            // The server stamps by the nominal rate; the precise rate sets the offsets.
            const qint64 blockLast = (last / p.samplesPerBlock + 1) * p.samplesPerBlock - 1;
            const double expectedMs = m_server.t0Ms() + blockLast * 1000.0 / p.freq
                    - (blockLast - last) * 1000.0 / p.freqPrecise;
            QVERIFY2(qAbs(stampMs(f.stamp) - expectedMs) <= 1.0,
                     qPrintable(QStringLiteral("frame %1 ch %2: %3 vs %4")
                                        .arg(frame)
                                        .arg(channels[i])
                                        .arg(stampMs(f.stamp))
                                        .arg(expectedMs, 0, 'f', 3)));
        }
    }
    c.stop();
    QCOMPARE(c.streamCount(), 0);
    c.disconnect();
    QVERIFY(!c.isConnected());
}

void tst_KaModuleOpcUaConnection::badSampleRateRejectsTheChannel_data()
{
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<int>("streams");
    QTest::newRow("bad channel alone") << 0b0010u << 0;
    QTest::newRow("good channel first") << 0b0011u << 1;
    QTest::newRow("bad channel first, kept as the error") << 0b0110u << 1;
}

void tst_KaModuleOpcUaConnection::badSampleRateRejectsTheChannel()
{
    QFETCH(quint32, mask);
    QFETCH(int, streams);
    KaModuleOpcUaConnection c;
    TkError err = connectTo(c, m_server);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QList<KaModuleOpcUaChParams> params;
    c.start(mask, 50, params, err);
    QCOMPARE(err.code(), -5);
    QCOMPARE(err.type(), QStringLiteral("ka_con_opcua"));
    QVERIFY2(err.text().contains(QStringLiteral("channel 1")), qPrintable(err.text()));
    QCOMPARE(params.size(), streams);
    QCOMPARE(c.streamCount(), streams);
    // The good channel streams all the same.
    if (streams) {
        int got = 0;
        const TkError recvErr = receiveBlock(c, params[0].samplesPerBlock, &got);
        QVERIFY2(recvErr.isSuccess(), qPrintable(recvErr.text()));
        QCOMPARE(got, params[0].samplesPerBlock);
    }
}

void tst_KaModuleOpcUaConnection::preciseRateAgreesWithTheSampleRate_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("rates");
    QTest::newRow("the sample rate is the precise one as a float") << 0 << true << QString();
    QTest::newRow("half a float step apart") << 1 << true << QString();
    QTest::newRow("beyond half a float step")
            << 2 << false << QString("25600.001 Hz disagrees with its sample rate 25600 Hz");
    QTest::newRow("a precise rate of 1e-300 Hz")
            << 3 << false << QString("1e-300 Hz disagrees with its sample rate 25600 Hz");
}

void tst_KaModuleOpcUaConnection::preciseRateAgreesWithTheSampleRate()
{
    QFETCH(int, channel);
    QFETCH(bool, accepted);
    QFETCH(QString, rates);
    QVERIFY2(m_rates.waitReady(), qPrintable(m_rates.error()));
    KaModuleOpcUaConnection c;
    TkError err = connectTo(c, m_rates);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QList<KaModuleOpcUaChParams> params;
    c.start(1u << channel, 50, params, err);
    if (!accepted) {
        QCOMPARE(err.code(), -7);
        QCOMPARE(err.type(), QStringLiteral("ka_con_opcua"));
        QCOMPARE(err.text(),
                 QStringLiteral("Acquisition channel %1 precise sample rate %2")
                         .arg(channel)
                         .arg(rates));
        QCOMPARE(c.streamCount(), 0);
        QVERIFY(params.isEmpty());
        return;
    }
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(params.size(), 1);
    QVector<qint32> buf(params[0].samplesPerBlock);
    int got = 0;
    KaTimeStamp stamp;
    c.receive(0, buf.data(), buf.size(), 5000, got, &stamp, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(got, buf.size());
    QVERIFY(stamp.present);
}

// A channel whose samples the server will not monitor is the start's error,
// with the server's status; the other channel streams all the same.
void tst_KaModuleOpcUaConnection::refusedItemIsTheError()
{
    QVERIFY2(m_noSamples.waitReady(), qPrintable(m_noSamples.error()));
    KaModuleOpcUaConnection c;
    TkError err = connectTo(c, m_noSamples);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QList<KaModuleOpcUaChParams> params;
    c.start(0b0011, 50, params, err);
    QCOMPARE(err.code(), -3);
    QCOMPARE(err.type(), QStringLiteral("ka_con_opcua"));
    QVERIFY2(err.text().endsWith(QStringLiteral(": BadNodeIdUnknown")), qPrintable(err.text()));
    QCOMPARE(params.size(), 2);
    int got = 0;
    const TkError recvErr = receiveBlock(c, params[0].samplesPerBlock, &got);
    QVERIFY2(recvErr.isSuccess(), qPrintable(recvErr.text()));
    QCOMPARE(got, params[0].samplesPerBlock);
}

void tst_KaModuleOpcUaConnection::badDataStatusIsReported()
{
    KaModuleOpcUaConnection c;
    TkError err = connectTo(c, m_server);
    QList<KaModuleOpcUaChParams> params;
    c.start(0b1000, 50, params, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QVector<qint32> buf(50);
    const QDeadlineTimer until = PeerWait::deadline();
    while (err.isSuccess() && !until.hasExpired()) {
        int got = 0;
        c.receive(0, buf.data(), buf.size(), 5000, got, nullptr, err);
    }
    QCOMPARE(err.code(), -4);
    QCOMPARE(err.text(),
             QStringLiteral("Acquisition channels data receive error. "
                            "Status 0x808b0000: BadDeviceFailure"));
    // Every later receive of the channel reports it again.
    TkError again;
    int got = 0;
    c.receive(0, buf.data(), buf.size(), 100, got, nullptr, again);
    QCOMPARE(again.code(), -4);
}

void tst_KaModuleOpcUaConnection::checksStreamIndex()
{
    KaModuleOpcUaConnection c;
    TkError err;
    qint32 buf[4];
    int got = 7;
    c.receive(0, buf, 4, 10, got, nullptr, err);
    QCOMPARE(err.code(), -6);
    QCOMPARE(got, 0);
    TkError neg;
    c.receive(-1, buf, 4, 10, got, nullptr, neg);
    QCOMPARE(neg.code(), -6);
}

void tst_KaModuleOpcUaConnection::refusedConnection()
{
    KaModuleOpcUaConnection c;
    TkError err;
    c.connect(QStringLiteral("127.0.0.1"), 1, err);
    QCOMPARE(err.code(), -3);
    QCOMPARE(err.type(), QStringLiteral("ka_proto"));
    QVERIFY(!c.isConnected());
    QList<KaModuleOpcUaChParams> params;
    TkError startErr;
    c.start(1, 50, params, startErr);
    QCOMPARE(startErr.code(), -4);
}

void tst_KaModuleOpcUaConnection::serverShutdownIsConnectionLost()
{
    OpcUaTestServer &server = m_shutdown;
    QVERIFY2(server.waitReady(), qPrintable(server.error()));
    // Rates of 0 and 1 GHz are refused like NaN, before any ring is sized.
    for (quint32 mask : {0b0100u, 0b1000u}) {
        KaModuleOpcUaConnection bad;
        TkError badErr;
        bad.connect(QStringLiteral("127.0.0.1"), server.port(), badErr);
        QList<KaModuleOpcUaChParams> none;
        bad.start(mask, 50, none, badErr);
        QCOMPARE(badErr.code(), -5);
        QCOMPARE(bad.streamCount(), 0);
    }
    KaModuleOpcUaConnection c;
    TkError err;
    c.connect(QStringLiteral("127.0.0.1"), server.port(), err);
    QList<KaModuleOpcUaChParams> params;
    c.start(0b0011, 50, params, err);
    // A disabled channel is refused, the other one streams.
    QCOMPARE(err.code(), -19);
    QCOMPARE(params.size(), 1);
    QVector<qint32> buf(1280);
    int got = 0;
    TkError recvErr;
    c.receive(0, buf.data(), buf.size(), 5000, got, nullptr, recvErr);
    QVERIFY2(recvErr.isSuccess(), qPrintable(recvErr.text()));
    QCOMPARE(got, 1280);

    server.kill();
    QElapsedTimer t;
    t.start();
    const QDeadlineTimer until = PeerWait::deadline();
    // What came before the end is delivered; the end is told, never waited
    // out: no receive comes back short without an error.
    int cameShort = 0;
    while (recvErr.isSuccess() && !until.hasExpired()) {
        c.receive(0, buf.data(), buf.size(), 5000, got, nullptr, recvErr);
        if (recvErr.isSuccess() && got < buf.size())
            ++cameShort;
    }
    QCOMPARE(cameShort, 0);
    QCOMPARE(recvErr.code(), -5);
    QCOMPARE(recvErr.type(), QStringLiteral("ka_proto"));
    // At once, not after a receive's 5 s or the silence limit.
    QVERIFY2(t.elapsed() < PeerWait::scaledMs(2000, 5000),
             qPrintable(QString::number(t.elapsed())));
    QVERIFY(!c.isConnected());
    c.stop();
    c.disconnect();
}

void tst_KaModuleOpcUaConnection::timeStampsForAnyArraySize_data()
{
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("arraySamples");
    // Blocks of 1280 samples (50 ms at 25.6 kHz) from arrays of other sizes.
    QTest::newRow("512") << 0 << 512;
    QTest::newRow("1280") << 1 << 1280;
    QTest::newRow("2048") << 2 << 2048;
    QTest::newRow("2560") << 3 << 2560;
}

void tst_KaModuleOpcUaConnection::timeStampsForAnyArraySize()
{
    QFETCH(int, ch);
    QFETCH(int, arraySamples);
    QVERIFY2(m_arrays.waitReady(), qPrintable(m_arrays.error()));
    KaModuleOpcUaConnection c;
    TkError err = connectTo(c, m_arrays);
    QList<KaModuleOpcUaChParams> params;
    c.start(1u << ch, 50, params, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(params[0].samplesPerBlock, 1280);
    StreamWatch watch;
    watch.ch = ch;
    const double rate = params[0].freqPrecise;
    const qint64 sampleNs = qint64(1e9 / rate);
    // Runs that end anywhere in a block, and across arrays and blocks.
    const int sizes[] = {1280, 700, 1860, 333, 1280, 1, 2560};
    int runs = 0;
    for (int round = 0; round < 3; ++round) {
        for (int wanted : sizes) {
            KaTimeStamp stamp;
            const StreamWatch::Run run = watch.receive(c, 0, wanted, &stamp);
            QVERIFY2(run.err.isSuccess(), qPrintable(run.err.text()));
            QCOMPARE(run.count, wanted);
            QVERIFY(stamp.present);
            QVERIFY(stamp.absolute);
            const qint64 last = watch.next - 1;
            const qint64 expected = m_arrays.t0Ms() * 1000000 + std::llround(last * 1e9 / rate);
            QVERIFY2(qAbs(stampNs(stamp) - expected) <= sampleNs,
                     qPrintable(QStringLiteral("array %1, run %2 ending at sample %3: %4 ns off")
                                        .arg(arraySamples)
                                        .arg(runs)
                                        .arg(last)
                                        .arg(stampNs(stamp) - expected)));
            ++runs;
        }
    }
    QCOMPARE(watch.count(&StreamWatch::Run::jump), 0);
    QCOMPARE(watch.repeats, 0);
}

void tst_KaModuleOpcUaConnection::lostAnswersLoseNoSample()
{
    // Aborted answers come again through Republish, misdirected ones are
    // taken by their request handle: the stream goes on without a gap.
    OpcUaTestProxy::Rules rules;
    rules.abortPublish = {4, 10};
    rules.misdirectPublish = {6, 7, 13};
    QString why;
    const auto s = ProxiedStream::started(m_server.port(), rules, &why);
    QVERIFY2(s, qPrintable(why));
    const QDeadlineTimer until = PeerWait::deadline();
    while (s->proxy.dataPublishAnswers() < 18 && !until.hasExpired())
        s->watch.receive(s->c, 0, 1280);
    QCOMPARE(s->proxy.abortedAnswers(), 2);
    QCOMPARE(s->proxy.misdirectedAnswers(), 3);
    for (int k = 0; k < 4; ++k)
        s->watch.receive(s->c, 0, 1280);
    QCOMPARE(s->watch.errors(), 0);
    QCOMPARE(s->watch.count(&StreamWatch::Run::jump), 0);
    QCOMPARE(s->watch.repeats, 0);
}

void tst_KaModuleOpcUaConnection::gapThatCannotBeHadIsReportedOnceInPlace()
{
    OpcUaTestProxy::Rules rules;
    rules.abortPublish = {5};
    rules.abortRepublish = true;
    QString why;
    const auto s = ProxiedStream::started(m_server.port(), rules, &why);
    QVERIFY2(s, qPrintable(why));
    const QDeadlineTimer until = PeerWait::deadline();
    // Odd run sizes, so the gap falls inside a run.
    while (s->proxy.dataPublishAnswers() < 12 && !until.hasExpired())
        s->watch.receive(s->c, 0, 900);
    for (int k = 0; k < 4; ++k)
        s->watch.receive(s->c, 0, 900);
    QVERIFY(s->proxy.republishAnswers() >= 1);
    // One gap, reported once, by the run that holds the first sample after it.
    const QVector<int> jumps = s->watch.withJump();
    QCOMPARE(jumps.size(), 1);
    QCOMPARE(s->watch.withError(-17), jumps);
    QCOMPARE(s->watch.errors(), 1);
    QCOMPARE(s->watch.repeats, 0);
}

void tst_KaModuleOpcUaConnection::stalledClientKeepsItsConnection()
{
    // A silence limit of 1.5 s (the keep-alive time and the service
    // time-out) and a span, the server's queue, of 1 s: the stall need not
    // outlast the program's 5.5 s, which the silent server test checks.
    // After the stall a crowded machine may hold this process, or the
    // server, for as long as the server's queue again and cut a second gap
    // that is not the program's: such a round is run again, and the first
    // round in which the machine held this process less than half the queue
    // at a stretch decides.
    constexpr int queueMs = 1000;
    for (int round = 1;; ++round) {
        QString why;
        const auto s = ProxiedStream::started(m_server.port(), OpcUaTestProxy::Rules(), &why, 1000,
                                              queueMs);
        QVERIFY2(s, qPrintable(why));
        for (int k = 0; k < 5; ++k)
            QVERIFY(s->watch.receive(s->c, 0, 1280).err.isSuccess());
        // The stall itself: the client is not run for longer than the
        // server's queue and the silence limit.
        QThread::msleep(2500);
        // Through the backlog to the gap and 2 s of the stream beyond it, to
        // see the gap told once, however slowly a loaded machine gets there.
        MachineLateness lateness;
        const qint64 from = MachineLateness::nowMs();
        const QDeadlineTimer until = PeerWait::deadline();
        int beyond = 0;
        while (beyond < 40 && s->watch.runs.size() < 200 && !until.hasExpired()) {
            const StreamWatch::Run run = s->watch.receive(s->c, 0, 1280);
            QVERIFY2(run.err.code() != -5, qPrintable(run.err.text()));
            QCOMPARE(run.count, 1280);
            if (!s->watch.withJump().isEmpty())
                ++beyond;
        }
        const qint64 to = MachineLateness::nowMs();
        QVERIFY(s->c.isConnected());
        // What could not be kept meanwhile is one gap, reported there, once.
        const QVector<int> jumps = s->watch.withJump();
        const bool once = jumps.size() == 1 && s->watch.withError(-17) == jumps
                && s->watch.errors() == 1 && s->watch.repeats == 0;
        const QString seen = QStringLiteral("round %1: gaps before runs %2, overflows reported "
                                            "by runs %3, %4 errors, %5 repeats; %6")
                                     .arg(round)
                                     .arg(runList(jumps), runList(s->watch.withError(-17)))
                                     .arg(s->watch.errors())
                                     .arg(s->watch.repeats)
                                     .arg(lateness.describe(from, to));
        if (once)
            break;
        QVERIFY2(lateness.worstMs(from, to) >= queueMs / 2 && round < 3, qPrintable(seen));
        qWarning("%s: the machine's doing, run again", qPrintable(seen));
    }
}

void tst_KaModuleOpcUaConnection::silentServerIsLostWithinSixSeconds()
{
    QString why;
    const auto s = ProxiedStream::started(m_server.port(), OpcUaTestProxy::Rules(), &why);
    QVERIFY2(s, qPrintable(why));
    for (int k = 0; k < 3; ++k)
        QVERIFY(s->watch.receive(s->c, 0, 1280).err.isSuccess());
    s->proxy.hang();
    QElapsedTimer t;
    t.start();
    TkError err;
    const QDeadlineTimer until = PeerWait::deadline();
    while (err.isSuccess() && !until.hasExpired())
        err = s->watch.receive(s->c, 0, 1280).err;
    QCOMPARE(err.code(), -5);
    QCOMPARE(err.type(), QStringLiteral("ka_proto"));
    QVERIFY(!s->c.isConnected());
    // Not before the silence limit (keep-alive time and 5 s), not long after.
    QVERIFY2(t.elapsed() > 5000 && t.elapsed() < 5000 + PeerWait::scaledMs(1000),
             qPrintable(QString::number(t.elapsed())));
}

void tst_KaModuleOpcUaConnection::stopOfHungServerIsQuick()
{
    QString why;
    const auto s = ProxiedStream::started(m_server.port(), OpcUaTestProxy::Rules(), &why);
    QVERIFY2(s, qPrintable(why));
    QVERIFY(s->watch.receive(s->c, 0, 1280).err.isSuccess());
    s->proxy.hang();
    QElapsedTimer t;
    t.start();
    s->c.stop();
    s->c.disconnect();
    // Not held by the service time-out of the calls that go unanswered.
    QVERIFY2(t.elapsed()
                     < PeerWait::scaledMs(2000, KaModuleOpcUaConnection::defaultServiceTimeoutMs),
             qPrintable(QString::number(t.elapsed())));
    QCOMPARE(s->c.streamCount(), 0);
    QVERIFY(!s->c.isConnected());
}

void tst_KaModuleOpcUaConnection::cancelEndsTheReceiveAndTheStop_data()
{
    QTest::addColumn<bool>("answers"); // the server, from the cancel on
    QTest::newRow("a server that answers") << true;
    QTest::newRow("a server that hangs") << false;
}

// A cancel from another thread ends the receive under way at once; the
// stop and disconnect after it close the subscription and the session
// where the server answers, and give a hung server up within the grace.
void tst_KaModuleOpcUaConnection::cancelEndsTheReceiveAndTheStop()
{
    QFETCH(bool, answers);
    QString why;
    const auto s = ProxiedStream::started(m_server.port(), OpcUaTestProxy::Rules(), &why);
    QVERIFY2(s, qPrintable(why));
    QVERIFY(s->watch.receive(s->c, 0, 1280).err.isSuccess());
    if (!answers)
        s->proxy.hang();
    const int graceMs = KaModuleOpcUaConnection::cancelGraceMs;
    const MachineLateness lateness;
    qint64 cancelledAt = -1;
    TkError err;
    {
        const CallDuringWait cancel([&s] { s->c.cancel(); });
        // More than a minute of samples: only the cancel ends it in time.
        QVector<qint32> buf(25600 * 70);
        int got = 0;
        s->c.receive(0, buf.data(), buf.size(), 70000, got, nullptr, err);
        cancelledAt = cancel.calledAtMs();
    }
    const qint64 returnedAt = MachineLateness::nowMs();
    QVERIFY(cancelledAt >= 0);
    const qint64 atOnceMs = PeerWait::scaledMs(200, graceMs);
    QVERIFY2(returnedAt - cancelledAt <= lateness.allowedMs(atOnceMs, cancelledAt, returnedAt),
             qPrintable(QStringLiteral("the receive ended %1 ms after the cancel; %2")
                                .arg(returnedAt - cancelledAt)
                                .arg(lateness.describe(cancelledAt, returnedAt))));
    QVERIFY(!err.isSuccess());

    s->c.stop();
    s->c.disconnect();
    const qint64 closedAt = MachineLateness::nowMs();
    QVERIFY2(closedAt - cancelledAt
                     <= lateness.allowedMs(graceMs + atOnceMs, cancelledAt, closedAt),
             qPrintable(QStringLiteral("stopped %1 ms after the cancel; %2")
                                .arg(closedAt - cancelledAt)
                                .arg(lateness.describe(cancelledAt, closedAt))));
    QCOMPARE(s->c.streamCount(), 0);
    QVERIFY(!s->c.isConnected());
    QTRY_COMPARE_WITH_TIMEOUT(s->proxy.openConnections(), 0, PeerWait::tryMs());
    QCOMPARE(s->proxy.connectionsClosedByClient(), 1);
    const int closes = answers ? 1 : 0;
    QCOMPARE(s->proxy.requestsOfType(OpcUa::TypeId::DeleteMonitoredItemsRequest), closes);
    QCOMPARE(s->proxy.requestsOfType(OpcUa::TypeId::DeleteSubscriptionsRequest), closes);
    QCOMPARE(s->proxy.requestsOfType(OpcUa::TypeId::CloseSessionRequest), closes);
}

QTEST_GUILESS_MAIN(tst_KaModuleOpcUaConnection)
#include "tst_kamoduleopcuaconnection.moc"
