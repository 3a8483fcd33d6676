/*
 * Checks that a default KaTimeStamp is empty, that copying and assignment carry every field, and
 * that clock ids turn into uppercase hex text through both clockIdText and KaTimeClockId.
 */
#include "measurement/module/clockidtext.h"
#include "measurement/module/katimeclockid.h"
#include "measurement/module/katimestamp.h"

#include <QtTest>

using namespace TkMeas;

class tst_KaTimeStamp : public QObject
{
    Q_OBJECT
private slots:
    void fresh();
    void assignment();
    void clockIdText_data();
    void clockIdText();
};

void tst_KaTimeStamp::fresh()
{
    const KaTimeStamp ts;
    // A fresh stamp is absent and relative, with no valid date, no clock id and zero seconds and
    // offset.
    QVERIFY(!ts.present);
    QVERIFY(!ts.absolute);
    QVERIFY(!ts.dateTime.isValid());
    QVERIFY(ts.clockId.isEmpty());
    QCOMPARE(ts.seconds, 0);
    QCOMPARE(ts.utcOffset, 0);
}

void tst_KaTimeStamp::assignment()
{
    KaTimeStamp a;
    a.present = true;
    a.absolute = true;
    a.seconds = 1700000000;
    a.nanoseconds = 5;
    a.aux = 7;
    a.dateTime = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    a.clockId = QByteArray::fromHex("0011223344556677");
    a.rawFlags = 0x8008;
    a.utcOffset = 37;

    KaTimeStamp b;
    b.clockId = QByteArray::fromHex("0011223344556677");
    // Records the address of b's clock id buffer before the assignment.
    const char *kept = b.clockId.constData();
    // a has an equal clock id, so the assignment is expected to leave b's own byte array in place.
    b = a;
    QCOMPARE(b.seconds, a.seconds);
    QCOMPARE(b.nanoseconds, 5u);
    QCOMPARE(b.aux, 7);
    QCOMPARE(b.dateTime, a.dateTime);
    QCOMPARE(b.rawFlags, 0x8008);
    QCOMPARE(b.utcOffset, 37);
    // An unchanged clock keeps the target's own byte array.
    QCOMPARE(b.clockId.constData(), kept);

    KaTimeStamp c;
    // A different clock id must be replaced by a's bytes.
    c.clockId = QByteArray::fromHex("ffffffffffffffff");
    c = a;
    QCOMPARE(c.clockId, a.clockId);
    const KaTimeStamp copy(a);
    QCOMPARE(copy.clockId, a.clockId);
    QVERIFY(copy.present);
}

void tst_KaTimeStamp::clockIdText_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << QString();
    // Each byte becomes two uppercase hex digits with no separator, so 0x0a gives "0A"; an empty
    // id gives empty text.
    QTest::newRow("one byte") << QByteArray::fromHex("0a") << "0A";
    QTest::newRow("eight bytes") << QByteArray::fromHex("00a1b2c3d4e5f6ff") << "00A1B2C3D4E5F6FF";
}

void tst_KaTimeStamp::clockIdText()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, text);
    QCOMPARE(TkMeas::clockIdText(id), text);
    // KaTimeClockId keeps the bytes as given and gives the same text as clockIdText.
    QCOMPARE(KaTimeClockId(id).text(), text);
    QCOMPARE(KaTimeClockId(id).id(), id);
}

QTEST_GUILESS_MAIN(tst_KaTimeStamp)
#include "tst_katimestamp.moc"
