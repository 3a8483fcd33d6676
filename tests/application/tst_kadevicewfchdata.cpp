/*
 * Checks how one sample word becomes a value and a sync mark, first through the static helpers and
 * then through a channel's data, whose samples the tests size before writing words into them.
 * wordValue runs each table row three ways: the static conversion, one setSampleWord, and a
 * three-word run between known neighbours. marksFollowTheWords checks that marks collect across
 * calls in index order, whether the words come one at a time or in runs.
 */
#include "application/kadevicewfchdata.h"

#include <QtTest>

#include <limits>

using namespace TkMeas;

// The sample word of waveform reads and stream frames: low four bits are
// flags (bit 0 the sync mark), the rest a signed value in the channel's
// first linear conversion.
class tst_KaDeviceWfChData : public QObject
{
    Q_OBJECT
private slots:
    void wordValue_data();
    void wordValue();
    void marksFollowTheWords();
};

void tst_KaDeviceWfChData::wordValue_data()
{
    QTest::addColumn<quint32>("word");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("mark");

    // Each row gives the word, the scale and offset of the first conversion, the expected value
    // and whether bit 0 marks the word.
    QTest::newRow("plain") << 0x00000010u << 1.0 << 0.0 << 16.0 << false;
    // 0x1F keeps 0x10 = 16 once the four flag bits are cleared; bit 0 is set, so it is marked.
    QTest::newRow("all flags, marked") << 0x0000001Fu << 1.0 << 0.0 << 16.0 << true;
    QTest::newRow("flags without the mark") << 0x0000001Eu << 1.0 << 0.0 << 16.0 << false;
    QTest::newRow("flags only") << 0x0000000Fu << 1.0 << 0.0 << 0.0 << true;
    // 0xFFFFFFF0 read as a signed word is -16.
    QTest::newRow("negative") << 0xFFFFFFF0u << 1.0 << 0.0 << -16.0 << false;
    QTest::newRow("negative, marked") << 0xFFFFFFF9u << 1.0 << 0.0 << -16.0 << true;
    QTest::newRow("most negative") << 0x80000000u << 1.0 << 0.0 << -2147483648.0 << false;
    // 0x7FFFFFFF loses its low four bits and becomes 0x7FFFFFF0 = 2147483632.
    QTest::newRow("most positive") << 0x7FFFFFFFu << 1.0 << 0.0 << 2147483632.0 << true;
    // 16000000 × 1e-6 + 0.5 = 16.5.
    QTest::newRow("scale and offset") << (1000000u << 4) << 1e-6 << 0.5 << 16.5 << false;
    // The shifted value 32001968 × 1/16 gives back 2000123, and the or-ed 1 sets the mark.
    QTest::newRow("stream scale") << ((2000123u << 4) | 1u) << 1.0 / 16 << 0.0 << 2000123.0 << true;
}

void tst_KaDeviceWfChData::wordValue()
{
    QFETCH(quint32, word);
    QFETCH(double, scale);
    QFETCH(double, offset);
    QFETCH(double, value);
    QFETCH(bool, mark);

    auto chInfo = QSharedPointer<KaWfChInfo>::create();
    chInfo->scale1 = scale;
    chInfo->offset1 = offset;
    // The second conversion is not the one of the samples.
    chInfo->scale2 = 7;
    chInfo->offset2 = 3;
    QCOMPARE(KaDeviceWfChData::wordValue(qint32(word), *chInfo), value);
    QCOMPARE(KaDeviceWfChData::isSyncMark(qint32(word)), mark);

    // The samples start empty, so they are sized before index 2 is written.
    KaDeviceWfChData data(QSharedPointer<KaWfInfo>::create(), chInfo);
    data.samples.resize(3);
    data.setSampleWord(2, qint32(word));
    QCOMPARE(data.samples.at(2), value);
    QCOMPARE(data.marks, mark ? QList<int>{2} : QList<int>{});

    // The same in a run, between neighbours, with samples on both sides
    // left as they were.
    KaDeviceWfChData run(QSharedPointer<KaWfInfo>::create(), chInfo);
    run.samples.fill(-1.0, 5);
    // 0x20 gives 32 and is unmarked; 0x31 gives 48 with bit 0 set. So index 3 is always marked,
    // and index 2 only when the row's word is.
    const qint32 words[] = {0x20, qint32(word), 0x31};
    run.setSampleWords(1, words, 3);
    QCOMPARE(run.samples,
             (QVector<double>{-1.0, 32 * scale + offset, value, 48 * scale + offset, -1.0}));
    QCOMPARE(run.marks, mark ? (QList<int>{2, 3}) : QList<int>{3});
}

void tst_KaDeviceWfChData::marksFollowTheWords()
{
    const auto info = QSharedPointer<KaWfInfo>::create();
    const auto chInfo = QSharedPointer<KaWfChInfo>::create();
    KaDeviceWfChData data(info, chInfo);
    QCOMPARE(data.wfInfo, info);
    QCOMPARE(data.chInfo, chInfo);
    QVERIFY(data.samples.isEmpty());
    QVERIFY(data.marks.isEmpty());

    // 0x11, 0x31 and 0x41 have bit 0 set; 0x5E has flags but no mark. Hence marks 0, 2 and 3.
    const QVector<qint32> words{0x11, 0x20, 0x31, 0x41, 0x5E};
    data.samples.resize(words.size());
    for (int i = 0; i < words.size(); ++i)
        data.setSampleWord(i, words.at(i));
    QCOMPARE(data.samples, (QVector<double>{16, 32, 48, 64, 80}));
    QCOMPARE(data.marks, (QList<int>{0, 2, 3}));

    // In runs, as a stream's blocks come.
    KaDeviceWfChData runs(info, chInfo);
    runs.samples.resize(words.size());
    // Runs of 2 and then 3 words must match five single writes, so marks append across calls.
    runs.setSampleWords(0, words.constData(), 2);
    runs.setSampleWords(2, words.constData() + 2, 3);
    QCOMPARE(runs.samples, data.samples);
    QCOMPARE(runs.marks, data.marks);
}

QTEST_GUILESS_MAIN(tst_KaDeviceWfChData)
#include "tst_kadevicewfchdata.moc"
