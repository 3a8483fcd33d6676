/*
 * Checks KaByteReader, which reads little-endian integers, floats and UTF-8 text at byte offsets
 * in a QByteArray or in a raw pointer with a length. A read that does not lie wholly inside the
 * bytes returns zero or an empty string, and fits(at, width) reports the same bounds test. The
 * cases probe each width at both edges, negative and extreme offsets, and views into larger
 * buffers.
 */
#include "measurement/core/kabytereader.h"

#include <QtTest>

using namespace TkMeas;

class tst_KaByteReader : public QObject
{
    Q_OBJECT
private slots:
    void fields_data();
    void fields();
    void floatsAndText();
    void rawBytes();
};

// Every width at every edge: a field reads only when it lies wholly inside.
void tst_KaByteReader::fields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("width");
    QTest::addColumn<quint64>("value");
    // The bytes 01 to 08 are all nonzero, so any read inside gives a nonzero value, and value != 0
    // serves as the expected fits result. For example, u16 at 3 takes bytes 04 and 05 and gives
    // 0x0504, while u16 at 7 would need byte 8 and gives 0.
    const QByteArray eight = QByteArray::fromHex("0102030405060708");
    QTest::newRow("u8 first") << eight << 0 << 1 << quint64(0x01);
    QTest::newRow("u8 last") << eight << 7 << 1 << quint64(0x08);
    QTest::newRow("u8 past end") << eight << 8 << 1 << quint64(0);
    QTest::newRow("u8 negative") << eight << -1 << 1 << quint64(0);
    QTest::newRow("u16 little endian") << eight << 0 << 2 << quint64(0x0201);
    QTest::newRow("u16 odd offset") << eight << 3 << 2 << quint64(0x0504);
    QTest::newRow("u16 last two") << eight << 6 << 2 << quint64(0x0807);
    QTest::newRow("u16 half outside") << eight << 7 << 2 << quint64(0);
    QTest::newRow("u32") << eight << 4 << 4 << quint64(0x08070605);
    QTest::newRow("u32 half outside") << eight << 5 << 4 << quint64(0);
    QTest::newRow("u64 whole") << eight << 0 << 8 << quint64(0x0807060504030201);
    QTest::newRow("u64 one short") << eight.left(7) << 0 << 8 << quint64(0);
    QTest::newRow("empty") << QByteArray() << 0 << 1 << quint64(0);
    // Offsets at the int limits must still read as outside, so at plus width may not wrap back
    // into range.
    QTest::newRow("huge offset") << eight << INT_MAX << 4 << quint64(0);
    QTest::newRow("most negative offset") << eight << INT_MIN << 4 << quint64(0);
}

void tst_KaByteReader::fields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, at);
    QFETCH(int, width);
    QFETCH(quint64, value);
    const KaByteReader in(bytes);
    QCOMPARE(in.size(), bytes.size());
    QCOMPARE(in.fits(at, width), value != 0);
    switch (width) {
    case 1:
        QCOMPARE(quint64(in.u8(at)), value);
        break;
    case 2:
        QCOMPARE(quint64(in.u16(at)), value);
        break;
    case 4:
        QCOMPARE(quint64(in.u32(at)), value);
        break;
    default:
        QCOMPARE(in.u64(at), value);
        break;
    }
}

void tst_KaByteReader::floatsAndText()
{
    // The buffer has 4 + 8 + 5 = 17 bytes: a float at 0, a double at 4, and 5 UTF-8 bytes of text
    // at 12. A double at 12 would need 8 bytes.
    const QByteArray bytes = QByteArray::fromHex("0000c03f")
            + QByteArray::fromHex("000000000000f03f") + QByteArray("n\xc3\xa4me");
    const KaByteReader in(bytes);
    QCOMPARE(in.f32(0), 1.5f);
    QCOMPARE(in.f64(4), 1.0);
    QCOMPARE(in.f32(8), 1.875f); // the high half of the double
    QCOMPARE(in.f64(12), 0.0); // runs past the end
    // utf8 reads from the offset to the end: all 5 bytes at 12, only "e" at 16, and nothing at 17,
    // which equals the size.
    QCOMPARE(in.utf8(12), QString::fromUtf8("n\xc3\xa4me"));
    QCOMPARE(in.utf8(16), QString("e"));
    QCOMPARE(in.utf8(17), QString());
    QCOMPARE(in.utf8(-1), QString());
}

// A view of part of a buffer never reads the bytes around it.
void tst_KaByteReader::rawBytes()
{
    // The 0xff bytes around the two-byte view would show up in any read that strayed outside it.
    const uchar bytes[] = {0xff, 0x34, 0x12, 0xff};
    const KaByteReader in(bytes + 1, 2);
    QCOMPARE(in.u16(0), quint16(0x1234));
    QCOMPARE(in.u8(2), quint8(0));
    QCOMPARE(in.u8(-1), quint8(0));
    QCOMPARE(in.u32(0), 0u);
    // A null pointer with length 4 still reads 0, and a negative length gives a reader of size 0.
    QCOMPARE(KaByteReader(nullptr, 4).u8(0), quint8(0));
    QCOMPARE(KaByteReader(bytes, -3).size(), 0);
    QCOMPARE(KaByteReader().u16(0), quint16(0));
}

QTEST_GUILESS_MAIN(tst_KaByteReader)
#include "tst_kabytereader.moc"
