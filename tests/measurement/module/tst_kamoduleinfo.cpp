/*
 * Checks module records, each pairing a module type with a serial, an MCU firmware version and a
 * clock id. The version text is kept as given and also parsed into a list of numbers, and the two
 * firmware gates compare that list. The tests cover the gates for various version strings, a JSON
 * save and load round trip, a load from JSON that lacks fields, construction from a network
 * discovery record, and cloning. A record built with no type falls back to the shared unknown
 * type.
 */
#include "measurement/discovery/tessalnetautodiscoveryrecordinfo.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamoduletypes.h"

#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace TkMeas;

class tst_KaModuleInfo : public QObject
{
    Q_OBJECT
private slots:
    void firmwareGates_data();
    void firmwareGates();
    void json();
    void jsonWithoutVersion();
    void fromDiscoveredRecord_data();
    void fromDiscoveredRecord();
    void cloneAndType();
};

// The gates compare the parsed numbers part by part, so "0.1" passes both gates even though its
// last part, 1, is below 10. An empty or unparsable string passes neither gate.
void tst_KaModuleInfo::firmwareGates_data()
{
    QTest::addColumn<QString>("fw");
    QTest::addColumn<bool>("at10");
    QTest::addColumn<bool>("at13");
    QTest::newRow("0.0.9") << "0.0.9" << false << false;
    QTest::newRow("0.0.10") << "0.0.10" << true << false;
    QTest::newRow("0.0.12") << "0.0.12" << true << false;
    QTest::newRow("0.0.13") << "0.0.13" << true << true;
    QTest::newRow("0.1") << "0.1" << true << true;
    QTest::newRow("1.0.0") << "1.0.0" << true << true;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("garbage") << "x.y" << false << false;
}

void tst_KaModuleInfo::firmwareGates()
{
    QFETCH(QString, fw);
    QFETCH(bool, at10);
    QFETCH(bool, at13);
    const KaModuleInfo info(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("S1"), fw,
                            QString());
    // text() returns the string exactly as given, including "x.y" and the empty string, whatever
    // parsing made of it.
    QCOMPARE(info.mcuVer().text(), fw);
    QCOMPARE(info.isMcuVerAtLeast10(), at10);
    QCOMPARE(info.isMcuVerAtLeast13(), at13);
}

void tst_KaModuleInfo::json()
{
    const KaModuleInfo info(Nola_PXIN_TypeInfo::defaultType(), QStringLiteral("SN-7"),
                            QStringLiteral("0.0.13"), QStringLiteral("0011223344556677"));
    QJsonObject json;
    info.save(json);
    QCOMPARE(json.value(QStringLiteral("McuVer")).toString(), QStringLiteral("0.0.13"));
    QCOMPARE(json.value(QStringLiteral("ClkID")).toString(), QStringLiteral("0011223344556677"));
    QCOMPARE(json.value(QStringLiteral("Serial")).toString(), QStringLiteral("SN-7"));
    // The type is saved as its readable name, built with the space separator of system 1.
    QCOMPARE(json.value(QStringLiteral("Type")).toString(), QStringLiteral("NOLA PXIN"));

    // The loader holds a type of the right family; "Mod" picks the variant.
    const auto *otherVariant = static_cast<const KaModuleTypeInfo *>(
            Nola_PXIN_TypeInfo::defaultType()->modificationList().last());
    // The record starts from the last modification of the family's list rather than the saved
    // variant, so type() can only match if load() restores the type from the JSON.
    KaModuleInfo back(otherVariant, QString(), QString(), QString());
    back.load(json);
    QCOMPARE(back.type(), info.type());
    QCOMPARE(back.serial(), QStringLiteral("SN-7"));
    // The loaded "McuVer" text is parsed again into the numbers {0, 0, 13}, which is what lets the
    // second gate pass after the load.
    QCOMPARE(back.mcuVer().numbers(), (QList<int>{0, 0, 13}));
    QCOMPARE(back.clkId(), QStringLiteral("0011223344556677"));
    QVERIFY(back.isMcuVerAtLeast13());
}

void tst_KaModuleInfo::jsonWithoutVersion()
{
    KaModuleInfo info(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("S"),
                      QStringLiteral("0.0.13"), QStringLiteral("AA"));
    // load() clears any field that the JSON lacks instead of keeping its old value. The version
    // 0.0.13 and the clock id "AA" are emptied, and so the first gate turns false.
    info.load(QJsonObject{{QStringLiteral("Serial"), QStringLiteral("S2")}});
    QVERIFY(info.mcuVer().text().isEmpty());
    QVERIFY(info.mcuVer().numbers().isEmpty());
    QVERIFY(info.clkId().isEmpty());
    QVERIFY(!info.isMcuVerAtLeast10());
    QCOMPARE(info.serial(), QStringLiteral("S2"));
}

void tst_KaModuleInfo::fromDiscoveredRecord_data()
{
    QTest::addColumn<quint32>("devtype");
    QTest::addColumn<quint32>("devmod");
    QTest::addColumn<quint32>("sys");
    QTest::addColumn<QString>("typeName");
    // The first two rows differ only in system id, which selects the hyphen-joined name for 0 and
    // the space-joined name for 1. An unknown system id such as 7 is treated as system 0.
    QTest::newRow("Tessal ACIN") << 2u << 1u << 0u << "Tessal-ACIN";
    QTest::newRow("NOLA ACIN") << 2u << 1u << 1u << "NOLA ACIN";
    QTest::newRow("unknown system is the first family") << 2u << 1u << 7u << "Tessal-ACIN";
    // A devmod of 0x101 counts as devmod 1, so it finds the same type as the first row.
    QTest::newRow("devmod counts within its 8 bits") << 2u << 0x101u << 0u << "Tessal-ACIN";
    // A devtype that matches no hardware row still yields a type, the family's unknown one, rather
    // than null.
    QTest::newRow("no such module") << 9u << 1u << 0u << "Tessal-Unknown";
}

void tst_KaModuleInfo::fromDiscoveredRecord()
{
    QFETCH(quint32, devtype);
    QFETCH(quint32, devmod);
    QFETCH(quint32, sys);
    QFETCH(QString, typeName);
    TessalNetAutodiscoveryRecordInfo record;
    record.devTypeId = devtype;
    record.devModId = devmod;
    // Board and revision stay at 1 in every row; only the type, module and system ids vary.
    record.brdTypeId = 1;
    record.devRev = 1;
    record.systemId = sys;
    record.serial = QStringLiteral("A-1");
    record.fwVer = QStringLiteral("0.0.10");
    record.clkId = QStringLiteral("0102030405060708");
    const KaModuleInfo info(record);
    QCOMPARE(info.moduleType()->deviceTypeName(), typeName);
    QCOMPARE(info.serial(), QStringLiteral("A-1"));
    // The record's firmware, 0.0.10, passes the first gate but not the second, and this holds for
    // every row.
    QVERIFY(info.isMcuVerAtLeast10());
    QVERIFY(!info.isMcuVerAtLeast13());
    QCOMPARE(info.clkId(), QStringLiteral("0102030405060708"));
}

void tst_KaModuleInfo::cloneAndType()
{
    const KaModuleInfo info(Tessal_OUTK_TypeInfo::defaultType(), QStringLiteral("X"),
                            QStringLiteral("0.0.10"), QStringLiteral("FF"));
    // clone() returns a heap copy that the caller owns, held here in a unique_ptr. sameDevice()
    // holds between the copy and its source.
    const std::unique_ptr<KaModuleInfo> copy(info.clone());
    QCOMPARE(copy->type(), info.type());
    QCOMPARE(copy->moduleType(), Tessal_OUTK_TypeInfo::defaultType());
    QCOMPARE(copy->clkId(), QStringLiteral("FF"));
    QCOMPARE(copy->mcuVer().text(), QStringLiteral("0.0.10"));
    QVERIFY(copy->sameDevice(info));
    const KaModuleInfo none(nullptr, QString(), QString(), QString());
    // A null type pointer is replaced by the shared unknown type, so moduleType() does not return
    // null for such a record.
    QCOMPARE(none.moduleType(), KaModuleTypeInfo::unknownType());
}

QTEST_GUILESS_MAIN(tst_KaModuleInfo)
#include "tst_kamoduleinfo.moc"
