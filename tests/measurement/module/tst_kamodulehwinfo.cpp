/*
 * Checks the static hardware description table and the system table. Each of the 17 rows is
 * compared field by field against a data table. The lookup by device type, module, board and
 * revision is checked to land on a given row or on the fallback description. System lookups by id
 * are checked for their texts and for how they treat ids that are unknown or have high bits set.
 * Rows are numbered from 1 in the data, while row() takes a zero-based index, so every lookup
 * subtracts one.
 */
#include "measurement/module/kamodulehwinfo.h"
#include "measurement/module/kasysteminfo.h"

#include <QtTest>

using namespace TkMeas;

class tst_KaModuleHwInfo : public QObject
{
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void find_data();
    void find();
    void systems();
};

void tst_KaModuleHwInfo::rows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("adcFreq"); // 0: no acquisition
    QTest::addColumn<float>("range");
    QTest::addColumn<quint32>("acqFlags");
    QTest::addColumn<int>("din");
    QTest::addColumn<int>("lp");
    QTest::addColumn<int>("hp");
    QTest::addColumn<float>("param");
    // The ADC frequency of rows 1-5 and 9-11 is written as the quotient 128000 / 3, about
    // 42666.67, rather than as a rounded decimal; rows 6-8, 12 and 13 run at 128000.
    const double f42 = 128000.0 / 3;
    // The sign of the range bound separates two input kinds, and rows() derives from that sign the
    // expected inputKind and conCodes. Rows 1 and 9 are the only ones with no discrete input and
    // one low-power output.
    QTest::newRow("1") << 1 << f42 << 32.809734f << 1u << 0 << 1 << 0 << 30.25f;
    QTest::newRow("2") << 2 << f42 << 32.89f << 1u << 1 << 2 << 0 << 30.25f;
    QTest::newRow("3") << 3 << f42 << 32.89f << 1u << 1 << 2 << 0 << 33.3f;
    QTest::newRow("4") << 4 << f42 << 32.89f << 1u << 1 << 2 << 0 << 30.25f;
    QTest::newRow("5") << 5 << f42 << 32.89f << 1u << 1 << 2 << 0 << 33.3f;
    QTest::newRow("6") << 6 << 128000.0 << 32.89f << 3u << 1 << 2 << 0 << 30.25f;
    QTest::newRow("7") << 7 << 128000.0 << 32.89f << 3u << 1 << 2 << 0 << 33.3f;
    QTest::newRow("8") << 8 << 128000.0 << 32.89f << 3u << 1 << 2 << 0 << 33.3f;
    QTest::newRow("9") << 9 << f42 << -30.309734f << 0u << 0 << 1 << 0 << 30.25f;
    QTest::newRow("10") << 10 << f42 << -30.3f << 0u << 1 << 2 << 0 << 30.25f;
    QTest::newRow("11") << 11 << f42 << -30.3f << 0u << 1 << 2 << 0 << 33.3f;
    QTest::newRow("12") << 12 << 128000.0 << -30.3f << 2u << 1 << 2 << 0 << 30.25f;
    QTest::newRow("13") << 13 << 128000.0 << -30.3f << 2u << 1 << 2 << 0 << 33.3f;
    // Rows 14-17 have an adcFreq of 0, so rows() checks only that they have no acq part. Rows 14
    // and 15 are the only rows with high-power outputs, four each.
    QTest::newRow("14") << 14 << 0.0 << 0.f << 0u << 0 << 1 << 4 << 30.25f;
    QTest::newRow("15") << 15 << 0.0 << 0.f << 0u << 0 << 1 << 4 << 33.3f;
    QTest::newRow("16") << 16 << 0.0 << 0.f << 0u << 1 << 2 << 0 << 30.25f;
    QTest::newRow("17") << 17 << 0.0 << 0.f << 0u << 1 << 2 << 0 << 33.3f;
}

void tst_KaModuleHwInfo::rows()
{
    QFETCH(int, row);
    QFETCH(double, adcFreq);
    QFETCH(float, range);
    QFETCH(quint32, acqFlags);
    QFETCH(int, din);
    QFETCH(int, lp);
    QFETCH(int, hp);
    QFETCH(float, param);
    const KaModuleHwInfo *r = KaModuleHwInfo::row(row - 1);
    QVERIFY(r);
    const KaModuleHwDescr &d = r->descr;
    QCOMPARE(d.dinCount, din);
    QCOMPARE(d.doutLpCount, lp);
    QCOMPARE(d.doutHpCount, hp);
    QCOMPARE(d.param, param);
    // Every table row carries flag 1, whereas the fallback description returned by find() carries
    // 0, which find() checks.
    QCOMPARE(d.flag, 1);
    // The port count is not a column; it follows from the row number, six for rows 16 and 17 and
    // one for the rest.
    const bool hub = row >= 16;
    QCOMPARE(d.portsCount, hub ? 6u : 1u);
    // Rows without acquisition end here, with a null acq pointer and inputKind 0, so the range
    // bound of 0 never reaches the sign test below.
    if (adcFreq == 0) {
        QVERIFY(!d.acq);
        QCOMPARE(d.inputKind, 0);
        return;
    }
    QVERIFY(d.acq);
    QCOMPARE(d.acq->adcFreq, adcFreq);
    QCOMPARE(d.acq->inputRangeBound, range);
    QCOMPARE(d.acq->flags, acqFlags);
    QCOMPARE(d.acq->channelsCount, 4);
    // A positive bound expects inputKind 1 and the two conCodes 1 and 2. A negative bound expects
    // kind 2 and the single code 3; for example, row 9 at -30.309734 gives kind 2 and code 3.
    QCOMPARE(d.inputKind, range > 0 ? 1 : 2);
    if (range > 0) {
        QCOMPARE(d.acq->conCodesCount, 2);
        QCOMPARE(d.acq->conCodes[0], 1u);
        QCOMPARE(d.acq->conCodes[1], 2u);
    } else {
        QCOMPARE(d.acq->conCodesCount, 1);
        QCOMPARE(d.acq->conCodes[0], 3u);
    }
}

void tst_KaModuleHwInfo::find_data()
{
    QTest::addColumn<quint32>("devtype");
    QTest::addColumn<quint32>("devmod");
    QTest::addColumn<quint32>("brd");
    QTest::addColumn<quint32>("rev");
    QTest::addColumn<int>("row"); // 0: fallback
    // Rows 1, 2 and 3 share devtype 2, devmod 0 and board 0 and are told apart by revision alone.
    // Revisions 0 and 2 both give row 1, revision 3 gives row 2 and revision 255 gives row 3, so
    // each row covers a band of revisions.
    QTest::newRow("row 1 low") << 2u << 0u << 0u << 0u << 1;
    QTest::newRow("row 1 high") << 2u << 0u << 0u << 2u << 1;
    QTest::newRow("row 2") << 2u << 0u << 0u << 3u << 2;
    QTest::newRow("row 3") << 2u << 0u << 0u << 255u << 3;
    // Revision 0 misses rows 5 and 7 even when every other id matches, so both rows start above
    // revision 0.
    QTest::newRow("row 5 rev 0 misses") << 6u << 0u << 1u << 0u << 0;
    QTest::newRow("row 7") << 2u << 1u << 1u << 1u << 7;
    QTest::newRow("row 7 rev 0 misses") << 2u << 1u << 1u << 0u << 0;
    QTest::newRow("row 13") << 4u << 1u << 1u << 9u << 13;
    QTest::newRow("row 15") << 3u << 0u << 0u << 4u << 15;
    QTest::newRow("row 17") << 5u << 0u << 0u << 5u << 17;
    // Only the low byte of devmod takes part, so 0x0101 with revision 3 finds row 6. Bits of
    // devtype above 0xFFFF are ignored as well.
    QTest::newRow("devmod 0x0101 counts as 1") << 2u << 0x0101u << 0u << 3u << 6;
    QTest::newRow("devtype 0x10002 counts as 2") << 0x10002u << 0u << 0u << 3u << 2;
    // Every miss, including an unknown devtype, ids 6 1 0 3 and all zeros, returns the one
    // fallback description rather than null.
    QTest::newRow("unknown devtype") << 7u << 0u << 0u << 0u << 0;
    QTest::newRow("6 1 0 3") << 6u << 1u << 0u << 3u << 0;
    QTest::newRow("zeros") << 0u << 0u << 0u << 0u << 0;
}

void tst_KaModuleHwInfo::find()
{
    QFETCH(quint32, devtype);
    QFETCH(quint32, devmod);
    QFETCH(quint32, brd);
    QFETCH(quint32, rev);
    QFETCH(int, row);
    const KaModuleHwDescr *found = KaModuleHwInfo::find(devtype, devmod, brd, rev);
    // A miss must return the very pointer that fallback() gives. That description names its first
    // model "UNKNOWN" and has no low-power outputs.
    if (row == 0) {
        QCOMPARE(found, KaModuleHwInfo::fallback());
        QCOMPARE(QByteArray(found->models[0]), QByteArray("UNKNOWN"));
        QCOMPARE(found->flag, 0);
        QCOMPARE(found->doutLpCount, 0);
    } else {
        // A hit returns the address of the descr member inside the static row, so the pointers are
        // compared, not the contents.
        QCOMPARE(found, &KaModuleHwInfo::row(row - 1)->descr);
    }
}

// find() maps an id it does not know, such as 2, to the default entry of system 0, and it reads
// only the low 16 bits, so 0x10001 finds system 1. findExact() returns null for both of these ids.
void tst_KaModuleHwInfo::systems()
{
    const KaSystemInfo *tessal = KaSystemInfo::find(0);
    const KaSystemInfo *nola = KaSystemInfo::find(1);
    QCOMPARE(QByteArray(tessal->displayName), QByteArray("Tessal"));
    QCOMPARE(QByteArray(tessal->separator), QByteArray("-"));
    QCOMPARE(QByteArray(tessal->serviceType), QByteArray("_orbeta-tessal-mb._tcp"));
    QCOMPARE(QByteArray(nola->displayName), QByteArray("NOLA"));
    // The two systems join names with different separators, a hyphen for system 0 and a space for
    // system 1. The module-info test expects its type names to be built the same way.
    QCOMPARE(QByteArray(nola->separator), QByteArray(" "));
    QCOMPARE(QByteArray(nola->serviceType), QByteArray("_vm-nola-mb._tcp"));
    QCOMPARE(QByteArray(nola->makerName), QByteArray("Velmora"));
    QCOMPARE(KaSystemInfo::defaultInfo(), tessal);
    QCOMPARE(KaSystemInfo::find(2), tessal);
    QCOMPARE(KaSystemInfo::find(0x10001), nola);
    QVERIFY(!KaSystemInfo::findExact(2));
    QVERIFY(!KaSystemInfo::findExact(0x10001));
}

QTEST_GUILESS_MAIN(tst_KaModuleHwInfo)
#include "tst_kamodulehwinfo.moc"
