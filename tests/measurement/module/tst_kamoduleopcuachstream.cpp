// The per-channel sample ring: time stamps, loss marks and data errors, fed
// with the data values the OPC UA client hands to it.
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamoduleopcuachstream.h"
#include "opcua/datavalue.h"
#include "opcua/statuscode.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace TkMeas;

namespace {

// Four samples per block, 1 kHz: one sample is 1 ms.
KaModuleOpcUaChParams params()
{
    KaModuleOpcUaChParams p;
    p.channel = 2;
    p.freq = 1000;
    p.freqPrecise = 1000;
    p.samplesPerBlock = 4;
    p.blockDurMs = 4;
    return p;
}

constexpr qint64 epochTicks = 116444736000000000LL; // 1970 in OPC UA time

// Sample k taken at 2020-09-13T12:26:40Z + k ms, in 100 ns ticks since 1601.
constexpr qint64 baseUnixMs = 1600000000000LL;
qint64 sampleTicks(int k)
{
    return epochTicks + (baseUnixMs + k) * 10000;
}

// The stamp as ticks since 1601 (seconds and nanoseconds both checked).
qint64 stampTicks(const KaTimeStamp &ts)
{
    return ts.seconds * 10000000 + ts.nanoseconds / 100;
}

// A block of samples first..first+n-1 stamped at the time of its last sample.
OpcUa::DataValue block(int first, int n = 4, quint32 status = 0, bool stamped = true)
{
    QVector<qint32> words;
    for (int i = 0; i < n; ++i)
        words.append(first + i);
    OpcUa::DataValue v;
    v.hasValue = true;
    v.value = OpcUa::Variant::fromInt32Array(words);
    v.hasStatus = status != 0;
    v.status = OpcUa::StatusCode(status);
    v.hasSourceTimestamp = stamped;
    v.sourceTimestamp = sampleTicks(first + n - 1);
    return v;
}

KaModuleOpcUaChParams paramsWithBlock(int samplesPerBlock)
{
    KaModuleOpcUaChParams p = params();
    p.samplesPerBlock = samplesPerBlock;
    p.blockDurMs = samplesPerBlock;
    return p;
}

// Takes from a ring and checks each take against the sample counter the
// samples carry (from 0 on): a take without an error delivers the samples
// right after the previous one with the stamp of its last; one that reports
// a loss holds a gap in the counter and has the right stamp or none.
class TakeChecker
{
public:
    explicit TakeChecker(KaModuleOpcUaChStream &s)
        : m_s(s)
        , m_out(s.ringSize())
    { }

    // Empty when the take is as described, else what is wrong with it.
    QString take(int wanted, bool *lost)
    {
        TkError err;
        KaTimeStamp ts;
        const int got = m_s.take(m_out.data(), qMin(wanted, m_out.size()), &ts, err);
        *lost = false;
        if (got == 0)
            return err.isSuccess() ? QString() : QStringLiteral("error without samples");
        const qint64 first = m_out[0];
        const qint64 last = m_out[got - 1];
        QString wrong;
        for (int i = 1; i < got && wrong.isEmpty(); ++i) {
            if (m_out[i] <= m_out[i - 1])
                wrong = QStringLiteral("sample %1 after %2").arg(m_out[i]).arg(m_out[i - 1]);
        }
        const bool gap = (m_next >= 0 && first != m_next) || last - first + 1 != got;
        m_next = last + 1;
        if (!err.isSuccess()) {
            if (err != KaErrors::streamDataOverflow())
                return QStringLiteral("error %1").arg(err.text());
            *lost = true;
            if (!gap && wrong.isEmpty())
                wrong = QStringLiteral("samples %1..%2 reported lost where none were")
                                .arg(first)
                                .arg(last);
        } else if (gap) {
            wrong = QStringLiteral("samples %1..%2 (%3) hide a gap").arg(first).arg(last).arg(got);
        }
        if (!wrong.isEmpty())
            return wrong;
        if (ts.present && stampTicks(ts) != sampleTicks(int(last)))
            return QStringLiteral("run ending at sample %1 stamped %2 samples late%3")
                    .arg(last)
                    .arg((stampTicks(ts) - sampleTicks(int(last))) / 10000)
                    .arg(*lost ? QStringLiteral(" (loss reported)") : QString());
        if (!ts.present && !*lost)
            return QStringLiteral("run ending at sample %1 without a stamp").arg(last);
        return QString();
    }

private:
    KaModuleOpcUaChStream &m_s;
    QVector<qint32> m_out;
    qint64 m_next = 0;
};

} // namespace

class tst_KaModuleOpcUaChStream : public QObject
{
    Q_OBJECT

private slots:
    void deliversInOrderAcrossTheWrap();
    void timeStampIsThatOfTheLastSample_data();
    void timeStampIsThatOfTheLastSample();
    void timeStampForAnyArraySize_data();
    void timeStampForAnyArraySize();
    void timeStampKinds();
    void stampOfABlockTheWriterReached_data();
    void stampOfABlockTheWriterReached();
    void stampsFollowTheSampleCounter_data();
    void stampsFollowTheSampleCounter();
    void lossOnlyOnTheTakeThatHoldsIt_data();
    void lossOnlyOnTheTakeThatHoldsIt();
    void lossIsReportedOnceWhereItHappened();
    void serverQueueOverflowMarksTheGapBeforeTheBlock();
    void lostNotificationMarksTheGap();
    void badStatusIsKept();
    void otherValuesAreIgnored();
};

void tst_KaModuleOpcUaChStream::deliversInOrderAcrossTheWrap()
{
    KaModuleOpcUaChStream s(params(), 3);
    QCOMPARE(s.ringSize(), 12);
    TkError err;
    qint32 out[12] = {};
    int next = 0;
    for (int lap = 0; lap < 5; ++lap) {
        s.onDataChange(block(lap * 8));
        s.onDataChange(block(lap * 8 + 4));
        QCOMPARE(s.available(), 8);
        // Odd sizes, so runs cross the ring's end.
        int got = s.take(out, 5, nullptr, err);
        got += s.take(out + got, 7, nullptr, err);
        QCOMPARE(got, 8);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(out[i], next++);
    }
    QVERIFY(err.isSuccess());
    QCOMPARE(s.take(out, 4, nullptr, err), 0);
    QCOMPARE(s.take(nullptr, 4, nullptr, err), 0);
}

void tst_KaModuleOpcUaChStream::timeStampIsThatOfTheLastSample_data()
{
    QTest::addColumn<int>("skip");
    QTest::addColumn<int>("wanted");
    QTest::newRow("one whole block") << 0 << 4;
    QTest::newRow("two whole blocks") << 0 << 8;
    QTest::newRow("ends inside the second block") << 0 << 6;
    QTest::newRow("ends on the first sample of a block") << 0 << 5;
    QTest::newRow("starts and ends inside one block") << 1 << 2;
    QTest::newRow("crosses the ring's end") << 10 << 4;
}

void tst_KaModuleOpcUaChStream::timeStampIsThatOfTheLastSample()
{
    QFETCH(int, skip);
    QFETCH(int, wanted);
    KaModuleOpcUaChStream s(params(), 3);
    TkError err;
    qint32 out[16];
    int fed = 0;
    // Fill, drain skip samples, refill what was drained.
    for (int b = 0; b < 3; ++b, fed += 4)
        s.onDataChange(block(fed));
    int taken = 0;
    while (taken < skip) {
        taken += s.take(out, qMin(4, skip - taken), nullptr, err);
        if (s.available() <= 8) {
            s.onDataChange(block(fed));
            fed += 4;
        }
    }
    KaTimeStamp ts;
    QCOMPARE(s.take(out, wanted, &ts, err), wanted);
    QVERIFY(err.isSuccess());
    const int last = out[wanted - 1];
    QCOMPARE(last, skip + wanted - 1);
    QVERIFY(ts.present);
    QCOMPARE(stampTicks(ts), sampleTicks(last));
    QCOMPARE(ts.nanoseconds % 100, 0u);
}

void tst_KaModuleOpcUaChStream::timeStampForAnyArraySize_data()
{
    QTest::addColumn<int>("arraySize");
    QTest::addColumn<int>("wanted");
    // Blocks of 4 in a ring of 3 blocks; arrays smaller, larger and not a
    // multiple of a block, over several laps of the ring.
    QTest::newRow("arrays of 2, runs of 4") << 2 << 4;
    QTest::newRow("arrays of 2, runs of 3") << 2 << 3;
    QTest::newRow("arrays of 3, runs of 5") << 3 << 5;
    QTest::newRow("arrays of 6, runs of 4") << 6 << 4;
    QTest::newRow("arrays of 8, runs of 4") << 8 << 4;
    QTest::newRow("arrays of 8, runs of 7") << 8 << 7;
}

void tst_KaModuleOpcUaChStream::timeStampForAnyArraySize()
{
    QFETCH(int, arraySize);
    QFETCH(int, wanted);
    KaModuleOpcUaChStream s(params(), 3);
    TkError err;
    qint32 out[12];
    int fed = 0;
    int expectedNext = 0;
    while (expectedNext < 60) {
        while (s.available() + arraySize <= s.ringSize()) {
            s.onDataChange(block(fed, arraySize));
            fed += arraySize;
        }
        KaTimeStamp ts;
        const int got = s.take(out, qMin(wanted, s.available()), &ts, err);
        QVERIFY(got > 0);
        QCOMPARE(out[0], expectedNext);
        expectedNext += got;
        const int last = out[got - 1];
        QVERIFY(ts.present);
        QCOMPARE(stampTicks(ts), sampleTicks(last));
    }
    QVERIFY(err.isSuccess());
}

void tst_KaModuleOpcUaChStream::timeStampKinds()
{
    KaModuleOpcUaChStream s(params(), 3);
    TkError err;
    qint32 out[4];
    KaTimeStamp ts;
    s.onDataChange(block(0));
    s.take(out, 4, &ts, err);
    QVERIFY(ts.present);
    QVERIFY(ts.absolute);
    QCOMPARE(ts.utcOffset, quint16(37));
    QCOMPARE(ts.seconds, sampleTicks(3) / 10000000);
    QCOMPARE(ts.nanoseconds, 3000000u);
    QCOMPARE(ts.dateTime.toMSecsSinceEpoch(), baseUnixMs + 3);

    // Before 126,144,000,000,000,001 ticks: present, not absolute, no date-time.
    OpcUa::DataValue relative = block(4);
    relative.sourceTimestamp = 126144000000000000LL;
    KaModuleOpcUaChStream r(params(), 3);
    r.onDataChange(relative);
    KaTimeStamp rts;
    r.take(out, 4, &rts, err);
    QVERIFY(rts.present);
    QVERIFY(!rts.absolute);
    QVERIFY(!rts.dateTime.isValid());
    QCOMPARE(rts.seconds, 12614400000LL);

    s.onDataChange(block(4, 4, 0, false));
    s.take(out, 4, &ts, err);
    QVERIFY(!ts.present);
    QVERIFY(err.isSuccess());
}

void tst_KaModuleOpcUaChStream::stampOfABlockTheWriterReached_data()
{
    // Blocks of 1280 samples (50 ms at 25.6 kHz, here 1 ms a sample), a ring
    // of 15. The script: "w<n>" a data change of n samples, "t<n>" a take of
    // n, "t*" a take of all, "<k>*" k times. One outcome per take: "ok" (the
    // stamp of its last sample, no error) or "lost" (a loss reported, by the
    // take that holds the first sample after it).
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("outcomes");
    // The writer stores the first samples of block 15 where block 0 has
    // samples left: block 0's stamp must stay its own.
    QTest::newRow("one block short of full, the next two blocks, the second cut short")
            << "14*w1280 t1000 w1280 w1280 t280 t* w1280 t*"
            << "ok ok ok lost";
    QTest::newRow("full, one block cut short, a whole block taken")
            << "15*w1280 t1000 w1280 t1280 t* w1280 t*"
            << "ok ok ok lost";
    QTest::newRow("full, one block cut short, the rest of the block taken")
            << "15*w1280 t1000 w1280 t280 t* w1280 t*"
            << "ok ok ok lost";
    // Arrays that straddle blocks: the same without any loss.
    QTest::newRow("arrays off the blocks, nothing lost")
            << "w640 14*w1280 t1000 w1280 t280 t1280 t*"
            << "ok ok ok ok";
    // The first part of block 15 came before a loss, the rest after it: the
    // block's stamp is that of the later samples, and the first part, taken
    // alone, keeps its own.
    QTest::newRow("a loss inside a block, its first part taken alone")
            << "15*w1280 t500 w1280 t1000 w1280 t18200 t*"
            << "ok ok ok lost";
}

void tst_KaModuleOpcUaChStream::stampOfABlockTheWriterReached()
{
    QFETCH(QString, script);
    QFETCH(QString, outcomes);
    KaModuleOpcUaChStream s(paramsWithBlock(1280), 15);
    QCOMPARE(s.ringSize(), 19200);
    TakeChecker checker(s);
    int fed = 0;
    QStringList got;
    for (QString step : script.split(QLatin1Char(' '))) {
        int times = 1;
        const int star = step.indexOf(QLatin1Char('*'));
        bool counted = false;
        const int count = star > 0 ? step.left(star).toInt(&counted) : 0;
        if (counted) {
            times = count;
            step = step.mid(star + 1);
        }
        for (int i = 0; i < times; ++i) {
            if (step.startsWith(QLatin1Char('w'))) {
                const int n = step.mid(1).toInt();
                s.onDataChange(block(fed, n));
                fed += n;
                continue;
            }
            const int wanted = step == QLatin1String("t*") ? s.ringSize() : step.mid(1).toInt();
            bool lost = false;
            const QString wrong = checker.take(wanted, &lost);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(step, wrong)));
            got << (lost ? QStringLiteral("lost") : QStringLiteral("ok"));
        }
    }
    QCOMPARE(got.join(QLatin1Char(' ')), outcomes);
}

void tst_KaModuleOpcUaChStream::stampsFollowTheSampleCounter_data()
{
    QTest::addColumn<int>("samplesPerBlock");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("maxArray");
    QTest::addColumn<bool>("losses");
    QTest::addColumn<quint32>("seed");
    // Without losses the writer never stores more than fits and the server
    // drops nothing: no take may report a loss.
    QTest::newRow("2 blocks of 4, arrays up to 6") << 4 << 2 << 6 << false << 1u;
    QTest::newRow("3 blocks of 4, arrays up to 9") << 4 << 3 << 9 << false << 2u;
    QTest::newRow("5 blocks of 3, arrays up to 4") << 3 << 5 << 4 << false << 3u;
    QTest::newRow("15 blocks of 1280, arrays up to 2560") << 1280 << 15 << 2560 << false << 4u;
    QTest::newRow("2 blocks of 4, with losses") << 4 << 2 << 6 << true << 5u;
    QTest::newRow("3 blocks of 4, with losses") << 4 << 3 << 9 << true << 6u;
    QTest::newRow("5 blocks of 3, with losses") << 3 << 5 << 4 << true << 7u;
    QTest::newRow("1 block of 1, with losses") << 1 << 1 << 3 << true << 8u;
    QTest::newRow("15 blocks of 1280, with losses") << 1280 << 15 << 2560 << true << 9u;
}

// Random data changes and takes; every take is checked against the counter.
void tst_KaModuleOpcUaChStream::stampsFollowTheSampleCounter()
{
    QFETCH(int, samplesPerBlock);
    QFETCH(int, blocks);
    QFETCH(int, maxArray);
    QFETCH(bool, losses);
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    KaModuleOpcUaChStream s(paramsWithBlock(samplesPerBlock), blocks);
    TakeChecker checker(s);
    int fed = 0;
    int takes = 0;
    int lostTakes = 0;
    for (int step = 0; step < 4000; ++step) {
        const int what = int(rng.bounded(8));
        if (what < 4) {
            int n = 1 + int(rng.bounded(maxArray));
            if (!losses)
                n = qMin(n, s.ringSize() - s.available());
            if (n == 0)
                continue;
            quint32 status = 0;
            if (losses && rng.bounded(16) == 0) {
                // The server's queue dropped values before this one.
                fed += 1 + int(rng.bounded(maxArray));
                status = 0x00000480u;
            }
            s.onDataChange(block(fed, n, status));
            fed += n;
        } else if (what == 4 && losses && rng.bounded(4) == 0) {
            // A notification message that could not be had again.
            fed += 1 + int(rng.bounded(maxArray));
            s.onNotificationLoss();
        } else {
            bool lost = false;
            const QString wrong
                    = checker.take(1 + int(rng.bounded(3 * samplesPerBlock + 2)), &lost);
            QVERIFY2(wrong.isEmpty(),
                     qPrintable(QStringLiteral("step %1: %2").arg(step).arg(wrong)));
            ++takes;
            lostTakes += lost ? 1 : 0;
        }
    }
    QVERIFY(takes > 1000);
    if (!losses)
        QCOMPARE(lostTakes, 0);
    else
        QVERIFY(lostTakes > 0);
}

void tst_KaModuleOpcUaChStream::lossOnlyOnTheTakeThatHoldsIt_data()
{
    // Server arrays of 1000 samples into blocks of 1280 (50 ms at 25.6 kHz,
    // here 1 ms a sample) in a ring of 100 blocks, as a span of 5 s gives.
    // After each array the reader takes runs of takeSize (the first of
    // firstTake) while more than lag arrays wait; at the end it takes all.
    // Gaps: "ring@a" the reader takes nothing from array a on until the ring
    // has dropped three arrays; "queue@a" the server's queue dropped two
    // arrays before array a; "message@a" a notification message of two
    // arrays before array a was lost.
    QTest::addColumn<int>("takeSize");
    QTest::addColumn<int>("firstTake");
    QTest::addColumn<int>("lag");
    QTest::addColumn<QString>("gaps");
    QTest::newRow("takes of 1000, one array behind, a stall that fills the ring")
            << 1000 << 1000 << 1 << "ring@150";
    QTest::newRow("takes of 1000 in step with the arrays, a stall")
            << 1000 << 1000 << 0 << "ring@150";
    QTest::newRow("takes of a block, one array behind, a stall") << 1280 << 1280 << 1 << "ring@150";
    QTest::newRow("a short take, then takes of a block, two arrays behind, a stall")
            << 1280 << 1000 << 2 << "ring@150";
    QTest::newRow("takes of 700, three arrays behind, a stall") << 700 << 700 << 3 << "ring@150";
    QTest::newRow("takes of two blocks, the server's queue dropped arrays")
            << 2560 << 2560 << 3 << "queue@200";
    QTest::newRow("takes of 1000, a notification message lost")
            << 1000 << 1000 << 1 << "message@200";
    QTest::newRow("a stall, a dropped queue and a lost message")
            << 1000 << 1000 << 1 << "ring@150 queue@400 message@520";
    QTest::newRow("gaps before two arrays in a row") << 1000 << 1000 << 2 << "queue@200 queue@201";
    QTest::newRow("a gap inside the first block") << 1000 << 1000 << 2 << "queue@1";
    QTest::newRow("a gap before the first array") << 1000 << 1000 << 1 << "message@0";
}

// Every take asks for its stamp, as the frame's last one does: each gap is
// reported once, by the take that holds it, and every other take is stamped.
void tst_KaModuleOpcUaChStream::lossOnlyOnTheTakeThatHoldsIt()
{
    QFETCH(int, takeSize);
    QFETCH(int, firstTake);
    QFETCH(int, lag);
    QFETCH(QString, gaps);
    constexpr int arraySize = 1000;
    constexpr int arrays = 600;
    KaModuleOpcUaChStream s(paramsWithBlock(1280), 100);
    QCOMPARE(s.ringSize(), 128000);
    QHash<int, QString> gapAt;
    for (const QString &gap : gaps.split(QLatin1Char(' '))) {
        const QStringList kindAndArray = gap.split(QLatin1Char('@'));
        gapAt.insert(kindAndArray.at(1).toInt(), kindAndArray.at(0));
    }
    TakeChecker checker(s);
    int fed = 0;
    int stallUntil = -1;
    int takes = 0;
    int lostTakes = 0;
    const auto takeOne = [&](int wanted) {
        bool lost = false;
        const QString wrong = checker.take(wanted, &lost);
        ++takes;
        lostTakes += lost ? 1 : 0;
        return wrong;
    };
    for (int a = 0; a < arrays; ++a) {
        const QString kind = gapAt.value(a);
        quint32 status = 0;
        if (kind == QLatin1String("ring")) {
            stallUntil = a + s.ringSize() / arraySize + 3;
        } else if (kind == QLatin1String("queue")) {
            fed += 2 * arraySize;
            status = 0x00000480u;
        } else if (kind == QLatin1String("message")) {
            fed += 2 * arraySize;
            s.onNotificationLoss();
        }
        s.onDataChange(block(fed, arraySize, status));
        fed += arraySize;
        if (a < stallUntil)
            continue;
        for (;;) {
            const int wanted = takes == 0 ? firstTake : takeSize;
            if (s.available() - wanted < lag * arraySize)
                break;
            const QString wrong = takeOne(wanted);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("array %1: %2").arg(a).arg(wrong)));
        }
    }
    while (s.available() > 0) {
        const QString wrong = takeOne(takeSize);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("at the end: %1").arg(wrong)));
    }
    QCOMPARE(lostTakes, gapAt.size());
}

void tst_KaModuleOpcUaChStream::lossIsReportedOnceWhereItHappened()
{
    KaModuleOpcUaChStream s(params(), 3);
    TkError err;
    qint32 out[12];
    for (int b = 0; b < 3; ++b)
        s.onDataChange(block(4 * b));
    // Ring full: samples 12..15 are dropped, the gap lies after sample 11.
    s.onDataChange(block(12));
    s.onDataChange(block(16)); // dropped too, the same gap
    QCOMPARE(s.available(), 12);
    QCOMPARE(s.take(out, 8, nullptr, err), 8);
    QVERIFY(err.isSuccess());
    QCOMPARE(s.take(out, 4, nullptr, err), 4);
    QVERIFY(err.isSuccess());
    QCOMPARE(out[3], 11);
    // The run holding the first sample after the gap reports it...
    s.onDataChange(block(20));
    QCOMPARE(s.take(out, 4, nullptr, err), 4);
    QCOMPARE(err.code(), -17);
    QCOMPARE(err.type(), QStringLiteral("ka_proto"));
    // ...once: later laps over the same ring positions are clean.
    for (int lap = 0; lap < 4; ++lap) {
        TkError again;
        for (int b = 0; b < 3; ++b)
            s.onDataChange(block(24 + 12 * lap + 4 * b));
        QCOMPARE(s.take(out, 12, nullptr, again), 12);
        QVERIFY2(again.isSuccess(), qPrintable(again.text()));
    }
    // A later loss is not missed.
    for (int b = 0; b < 4; ++b)
        s.onDataChange(block(100 + 4 * b));
    TkError later;
    s.take(out, 12, nullptr, later);
    QVERIFY(later.isSuccess());
    s.onDataChange(block(120));
    s.take(out, 4, nullptr, later);
    QCOMPARE(later.code(), -17);
}

void tst_KaModuleOpcUaChStream::serverQueueOverflowMarksTheGapBeforeTheBlock()
{
    KaModuleOpcUaChStream s(params(), 3);
    qint32 out[12];
    s.onDataChange(block(0));
    // Good status with the overflow info bits: values before this one were dropped.
    s.onDataChange(block(8, 4, 0x00000480u));
    TkError err;
    QCOMPARE(s.take(out, 4, nullptr, err), 4);
    QVERIFY(err.isSuccess());
    QCOMPARE(s.take(out, 4, nullptr, err), 4);
    QCOMPARE(err.code(), -17);
    TkError next;
    s.onDataChange(block(12));
    s.take(out, 4, nullptr, next);
    QVERIFY(next.isSuccess());
}

void tst_KaModuleOpcUaChStream::lostNotificationMarksTheGap()
{
    KaModuleOpcUaChStream s(params(), 3);
    qint32 out[12];
    s.onDataChange(block(0));
    // A notification message that could not be had again lay here.
    s.onNotificationLoss();
    s.onNotificationLoss(); // the next one too: still one gap
    s.onDataChange(block(12));
    TkError err;
    QCOMPARE(s.take(out, 3, nullptr, err), 3);
    QVERIFY(err.isSuccess());
    QCOMPARE(s.take(out, 2, nullptr, err), 2);
    QCOMPARE(out[1], 12);
    QCOMPARE(err.code(), -17);
    TkError next;
    QCOMPARE(s.take(out, 3, nullptr, next), 3);
    QVERIFY(next.isSuccess());
}

void tst_KaModuleOpcUaChStream::badStatusIsKept()
{
    KaModuleOpcUaChStream s(params(), 3);
    s.onDataChange(block(0));
    s.onDataChange(block(4, 4, OpcUa::StatusCode::Bad | 0x008B0000u));
    s.onDataChange(block(8, 4, OpcUa::StatusCode::BadTimeout));
    const TkError e = s.error();
    QCOMPARE(e.code(), -4);
    QCOMPARE(e.type(), QStringLiteral("ka_con_opcua"));
    QCOMPARE(e.text(),
             QStringLiteral("Acquisition channels data receive error. "
                            "Status 0x808b0000: BadDeviceFailure"));
    // The bad value's samples never reach the ring.
    QCOMPARE(s.available(), 4);
}

void tst_KaModuleOpcUaChStream::otherValuesAreIgnored()
{
    KaModuleOpcUaChStream s(params(), 3);
    OpcUa::DataValue scalar;
    scalar.hasValue = true;
    scalar.value = OpcUa::Variant::fromInt32(5);
    s.onDataChange(scalar);
    OpcUa::DataValue doubles;
    doubles.hasValue = true;
    doubles.value = OpcUa::Variant::fromDoubleArray({1, 2, 3, 4});
    s.onDataChange(doubles);
    s.onDataChange(OpcUa::DataValue());
    QCOMPARE(s.available(), 0);
    QVERIFY(s.error().isSuccess());
}

QTEST_APPLESS_MAIN(tst_KaModuleOpcUaChStream)
#include "tst_kamoduleopcuachstream.moc"
