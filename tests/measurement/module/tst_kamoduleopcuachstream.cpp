// The per-channel sample ring: time stamps, loss marks and data errors, fed
// with the data values the OPC UA client hands to it.
#include "measurement/module/kamoduleopcuachstream.h"
#include "opcua/datavalue.h"
#include "opcua/statuscode.h"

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
