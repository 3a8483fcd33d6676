#include "application/kadevicesamplebuffers.h"

#include <QtTest>

// The sample buffers of stream frames: one comes back to be filled again
// only once no frame holds it any more.
class tst_KaDeviceSampleBuffers : public QObject
{
    Q_OBJECT
private slots:
    void onlyABufferNoFrameHoldsComesBack();
    void keepsAtMostItsCount_data();
    void keepsAtMostItsCount();
    void aBufferOfAnotherSizeStaysKept();
};

void tst_KaDeviceSampleBuffers::onlyABufferNoFrameHoldsComesBack()
{
    KaDeviceSampleBuffers buffers(3);
    QVector<double> first = buffers.take(8);
    QCOMPARE(first.size(), 8);
    // Exactly the frame, no slack.
    QCOMPARE(first.capacity(), 8);
    first.fill(1.0);
    const double *firstData = first.constData();
    buffers.keep(first);
    // A receiver holds the frame: the next buffer is another one, and
    // filling it leaves the frame's samples alone.
    QVector<double> frame = std::move(first);
    QVector<double> second = buffers.take(8);
    QVERIFY(second.constData() != firstData);
    second.fill(2.0);
    QCOMPARE(frame, QVector<double>(8, 1.0));
    QCOMPARE(frame.constData(), firstData);
    buffers.keep(second);

    // Let go, it comes back with what it held, and is no longer kept.
    frame = QVector<double>();
    QCOMPARE(buffers.keptCount(), 2);
    QVector<double> again = buffers.take(8);
    QCOMPARE(again.constData(), firstData);
    QCOMPARE(again, QVector<double>(8, 1.0));
    QCOMPARE(buffers.keptCount(), 1);
    // Writing to it copies nothing: it is its own.
    again[0] = 3.0;
    QCOMPARE(again.constData(), firstData);
}

void tst_KaDeviceSampleBuffers::keepsAtMostItsCount_data()
{
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("comeBack");
    QTest::newRow("as many as it keeps") << 3 << 3;
    QTest::newRow("one more: the oldest forgotten") << 4 << 3;
}

void tst_KaDeviceSampleBuffers::keepsAtMostItsCount()
{
    QFETCH(int, kept);
    QFETCH(int, comeBack);
    KaDeviceSampleBuffers buffers(3);
    QList<const double *> out;
    {
        QList<QVector<double>> frames;
        for (int i = 0; i < kept; ++i) {
            frames.append(buffers.take(4));
            out.append(frames.last().constData());
            buffers.keep(frames.last());
        }
        QCOMPARE(buffers.keptCount(), comeBack);
    }
    // Every frame let go: those kept come back, newest last.
    QList<const double *> back;
    for (int i = 0; i < comeBack; ++i)
        back.append(buffers.take(4).constData());
    QCOMPARE(back, out.mid(kept - comeBack));
    QCOMPARE(buffers.keptCount(), 0);
}

void tst_KaDeviceSampleBuffers::aBufferOfAnotherSizeStaysKept()
{
    KaDeviceSampleBuffers buffers(2);
    const double *smallData = nullptr;
    {
        const QVector<double> small = buffers.take(4);
        smallData = small.constData();
        buffers.keep(small);
    }
    const QVector<double> large = buffers.take(6);
    QCOMPARE(large.size(), 6);
    QCOMPARE(buffers.keptCount(), 1);
    QCOMPARE(buffers.take(4).constData(), smallData);
}

QTEST_APPLESS_MAIN(tst_KaDeviceSampleBuffers)
#include "tst_kadevicesamplebuffers.moc"
