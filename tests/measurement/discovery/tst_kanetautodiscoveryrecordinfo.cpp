/*
 * Tests how the module record info reads an mDNS TXT attribute set into its fields, keeps the
 * value of a key that stops being announced, takes instance name, host, port and link from a whole
 * service on update, and copies itself with its dynamic type. Two helpers carry most rows: txt()
 * builds attributes from "key=value" strings, and fields() flattens the fourteen parsed fields
 * into one "|"-joined string, so each data row states the whole expected record. The two family
 * service types are checked as singletons that create record infos of their own kind, all fields
 * at their defaults.
 */
#include "mdns/service.h"
#include "measurement/discovery/nolanetautodiscoveryrecordinfo.h"
#include "measurement/discovery/nolanetautodiscoveryservicetype.h"
#include "measurement/discovery/tessalnetautodiscoveryrecordinfo.h"
#include "measurement/discovery/tessalnetautodiscoveryservicetype.h"

#include <QtTest>
#include <memory>

using namespace TkMeas;

namespace {

// "key=value" pairs, "key" alone for an absent value.
Mdns::Attributes txt(const QStringList &pairs)
{
    Mdns::Attributes attributes;
    for (const QString &pair : pairs) {
        // Splits at the first '=' only, so "a=b=c" gives key "a" with value "b=c".
        const int equals = pair.indexOf(QLatin1Char('='));
        // A bare key gets std::nullopt, not an empty byte array, so "serial" and "serial=" reach
        // the parser as different attributes.
        if (equals < 0)
            attributes.insert(pair.toUtf8(), std::nullopt);
        else
            attributes.insert(pair.left(equals).toUtf8(), pair.mid(equals + 1).toUtf8());
    }
    return attributes;
}

// All fifteen keys, each number and each text different from the others, so
// that a field read from another key shows.
const QStringList allKeys{"serial=000123", "devname=ACIN",   "modtype=TS-ACIN-4",
                          "devtype=acin",  "devrev=4",       "brdtype_id=5",
                          "brdtype=main",  "fwver=0.0.12",   "hwtype=hw",
                          "hwrev=6",       "systype=Tessal", "clk_id=0011223344556677",
                          "devtype_id=2",  "devmod_id=1",    "system_id=3"};

// Fifteen keys fill fourteen fields, since devname and modtype share devName; numbers go through
// QString::number, so a fresh info reads "|||0|0||||0|||0|0|0".
QString fields(const KaNetAutodiscoveryRecordInfo &i)
{
    return QStringList{i.serial,
                       i.devName,
                       i.devType,
                       QString::number(i.devRev),
                       QString::number(i.brdTypeId),
                       i.brdType,
                       i.fwVer,
                       i.hwType,
                       QString::number(i.hwRev),
                       i.sysType,
                       i.clkId,
                       QString::number(i.devTypeId),
                       QString::number(i.devModId),
                       QString::number(i.systemId)}
            .join(QLatin1Char('|'));
}

} // namespace

class tst_KaNetAutodiscoveryRecordInfo : public QObject
{
    Q_OBJECT

private slots:
    void parseAttributes_data();
    void parseAttributes();
    void missingKeyKeepsItsValue();
    void updateTakesServiceData();
    void serviceTypes();
    void cloneCopiesEverything();
};

void tst_KaNetAutodiscoveryRecordInfo::parseAttributes_data()
{
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QString>("expected");

    // Only serial, devRev and fwVer change: "S7", then empty devName and devType, then 3, with
    // every other field at its default.
    QTest::newRow("three keys, the rest untouched")
            << QStringList{"serial=S7", "devrev=3", "fwver=1.2.0"} << "S7|||3|0||1.2.0||0|||0|0|0";
    // "ACIN" from devname is absent from the result because modtype's "TS-ACIN-4" fills devName.
    QTest::newRow("all fifteen keys")
            << allKeys
            << "000123|TS-ACIN-4|acin|4|5|main|0.0.12|hw|6|Tessal|0011223344556677|2|1|3";
    QTest::newRow("modtype wins over devname")
            << QStringList{"devname=A", "modtype=B"} << "|B||0|0||||0|||0|0|0";
    // A number must be digits only: "x3" leaves devRev at 0 rather than reading the 3.
    QTest::newRow("number with a letter") << QStringList{"devrev=x3"} << "|||0|0||||0|||0|0|0";
    QTest::newRow("number without value") << QStringList{"devrev"} << "|||0|0||||0|||0|0|0";
    // A leading '+', a space, a "0x" prefix and a '-' are each refused, so all four fields stay 0.
    QTest::newRow("signed, spaced, hex numbers")
            << QStringList{"devrev=+3", "hwrev= 2", "devtype_id=0x2", "devmod_id=-1"}
            << "|||0|0||||0|||0|0|0";
    // 4294967295 fits a 32-bit field and is kept; 4294967296 does not and leaves devModId at 0
    // instead of wrapping to 0 by overflow.
    QTest::newRow("largest 32-bit number and one more")
            << QStringList{"devtype_id=4294967295", "devmod_id=4294967296"}
            << "|||0|0||||0|||4294967295|0|0";
    // Ten digits are read (see the row above) but eleven are refused even when the value would be
    // 1, while the shorter "0001" gives 1.
    QTest::newRow("eleven digits") << QStringList{"system_id=00000000001"} << "|||0|0||||0|||0|0|0";
    QTest::newRow("leading zeros") << QStringList{"system_id=0001"} << "|||0|0||||0|||0|0|1";
    QTest::newRow("text without value is empty") << QStringList{"serial"} << "|||0|0||||0|||0|0|0";
    // Key names match case-sensitively, so neither "Serial" nor "DEVREV" is read.
    QTest::newRow("keys differ in case")
            << QStringList{"Serial=S1", "DEVREV=5"} << "|||0|0||||0|||0|0|0";
    QTest::newRow("UTF-8 text") << QStringList{QStringLiteral("serial=Модуль")}
                                << QStringLiteral("Модуль|||0|0||||0|||0|0|0");
}

// Each row parses into a fresh info, so every field its pairs leave out shows its default.
void tst_KaNetAutodiscoveryRecordInfo::parseAttributes()
{
    QFETCH(QStringList, pairs);
    QFETCH(QString, expected);
    TessalNetAutodiscoveryRecordInfo info;
    info.parseAttributes(txt(pairs));
    QCOMPARE(fields(info), expected);
}

void tst_KaNetAutodiscoveryRecordInfo::missingKeyKeepsItsValue()
{
    TessalNetAutodiscoveryRecordInfo info;
    info.instanceName = QStringLiteral("Tessal-ACIN 000123");
    info.hostName = QStringLiteral("tessal-000123.local.");
    // The first parse records serial and devrev as seen; only keys seen before can be reported
    // missing later.
    info.parseAttributes(txt({"serial=S7", "devrev=3"}));
    // Which module it is, by its instance name.
    QTest::ignoreMessage(QtWarningMsg,
                         "TXT key \"devrev\" no longer announced by \"Tessal-ACIN 000123\"; "
                         "keeping its last value");
    // ignoreMessage fails the test if the warning does not come, so this asserts the exact text,
    // naming the key and the instance.
    info.parseAttributes(txt({"serial=S8"}));
    QCOMPARE(info.serial, QStringLiteral("S8"));
    QCOMPARE(info.devRev, 3u);
    // Said again for as long as it stays away, beside a key that came since.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\"devrev\" no longer announced"));
    // hwrev is new and joins the seen keys; devrev, still absent, is warned about again.
    info.parseAttributes(txt({"serial=S9", "hwrev=2"}));
    QCOMPARE(info.serial, QStringLiteral("S9"));
    QCOMPARE(info.devRev, 3u);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\"devrev\" no longer announced"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\"hwrev\" no longer announced"));
    // Both seen keys are now absent, so two warnings are expected and hwRev keeps 2.
    info.parseAttributes(txt({"serial=S9"}));
    QCOMPARE(info.hwRev, 2u);
}

void tst_KaNetAutodiscoveryRecordInfo::updateTakesServiceData()
{
    Mdns::Service service;
    service.setType("_orbeta-tessal-mb._tcp.local.");
    service.setName("Tessal ACIN 7");
    service.setHostname("tessal-7.local.");
    service.setPort(502);
    service.setAttributes(txt({"serial=7"}));
    NolaNetAutodiscoveryRecordInfo info;
    // An invalid interface is passed, so the record holds no link and, with no address resolved, a
    // null host address.
    info.update(service, QNetworkInterface());
    QCOMPARE(info.instanceName, QStringLiteral("Tessal ACIN 7"));
    QCOMPARE(info.hostName, QStringLiteral("tessal-7.local."));
    QCOMPARE(info.port, quint16(502));
    QCOMPARE(info.serial, QStringLiteral("7"));
    QVERIFY(!info.netInterface.isValid());
    QVERIFY(info.hostAddress.isNull());

    // A module that moved: new port and host, a name in UTF-8.
    service.setName(QStringLiteral("Модуль №7").toUtf8());
    service.setHostname("tessal-7b.local.");
    service.setPort(503);
    info.update(service, QNetworkInterface());
    QCOMPARE(info.instanceName, QStringLiteral("Модуль №7"));
    QCOMPARE(info.hostName, QStringLiteral("tessal-7b.local."));
    QCOMPARE(info.port, quint16(503));

    const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    // Skipped on a machine without "lo"; an update with an invalid interface after one with a real
    // link keeps that link.
    if (lo.isValid()) {
        info.update(service, lo);
        info.update(service, QNetworkInterface());
        QCOMPARE(info.netInterface.name(), QStringLiteral("lo"));
    }
}

void tst_KaNetAutodiscoveryRecordInfo::serviceTypes()
{
    const NetAutodiscoveryServiceType *tessal = TessalNetAutodiscoveryServiceType::instance();
    const NetAutodiscoveryServiceType *nola = NolaNetAutodiscoveryServiceType::instance();
    // instance() returns the same pointer on each call, which is what lets serviceType() be
    // compared by pointer below.
    QCOMPARE(TessalNetAutodiscoveryServiceType::instance(), tessal);
    QVERIFY(tessal != nola);
    QCOMPARE(tessal->typeName(), QStringLiteral("_orbeta-tessal-mb._tcp"));
    QCOMPARE(tessal->fullName(), QStringLiteral("_orbeta-tessal-mb._tcp.local."));
    QCOMPARE(nola->typeName(), QStringLiteral("_vm-nola-mb._tcp"));
    QCOMPARE(nola->fullName(), QStringLiteral("_vm-nola-mb._tcp.local."));
    for (const NetAutodiscoveryServiceType *type : {tessal, nola}) {
        std::unique_ptr<NetAutodiscoveryRecordInfo> info(type->createRecordInfo());
        QCOMPARE(info->serviceType(), type);
        auto *ka = dynamic_cast<KaNetAutodiscoveryRecordInfo *>(info.get());
        QVERIFY(ka);
        // A new info from either type has every field at its default.
        QCOMPARE(fields(*ka), QStringLiteral("|||0|0||||0|||0|0|0"));
    }
}

void tst_KaNetAutodiscoveryRecordInfo::cloneCopiesEverything()
{
    NolaNetAutodiscoveryRecordInfo info;
    info.parseAttributes(txt(allKeys));
    info.instanceName = QStringLiteral("NOLA PXIN 7");
    info.hostName = QStringLiteral("nola-7.local.");
    info.hostAddress = QHostAddress("198.18.0.2");
    info.port = 502;
    const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    // Unlike the update test, this one requires "lo", since the copied link is compared by name
    // and index.
    QVERIFY(lo.isValid());
    info.netInterface = lo;
    std::unique_ptr<NetAutodiscoveryRecordInfo> copy(info.clone());
    auto *ka = dynamic_cast<NolaNetAutodiscoveryRecordInfo *>(copy.get());
    QVERIFY(ka);
    // clone() must return the family subclass, not only the base, with every parsed and service
    // field.
    QCOMPARE(fields(*ka), fields(info));
    QCOMPARE(ka->instanceName, info.instanceName);
    QCOMPARE(ka->hostName, info.hostName);
    QCOMPARE(ka->hostAddress, info.hostAddress);
    QCOMPARE(ka->port, info.port);
    QCOMPARE(ka->netInterface.name(), lo.name());
    QCOMPARE(ka->netInterface.index(), lo.index());
    QCOMPARE(ka->serviceType(), NolaNetAutodiscoveryServiceType::instance());
    // The module layer's copy is the same whole copy, of the family's kind.
    const std::unique_ptr<KaNetAutodiscoveryRecordInfo> module = info.moduleClone();
    QVERIFY(dynamic_cast<NolaNetAutodiscoveryRecordInfo *>(module.get()));
    QCOMPARE(fields(*module), fields(info));
    QCOMPARE(module->instanceName, info.instanceName);
    QCOMPARE(module->port, info.port);
    QCOMPARE(module->netInterface.name(), lo.name());
    // The keys seen so far go along: the copy too tells of one gone.
    QTest::ignoreMessage(QtWarningMsg,
                         "TXT key \"serial\" no longer announced by \"NOLA PXIN 7\"; "
                         "keeping its last value");
    QStringList withoutSerial = allKeys;
    withoutSerial.removeFirst();
    // The copy carries the set of keys seen so far: dropping serial warns with the copied instance
    // name and keeps "000123".
    ka->parseAttributes(txt(withoutSerial));
    QCOMPARE(ka->serial, QStringLiteral("000123"));
}

QTEST_GUILESS_MAIN(tst_KaNetAutodiscoveryRecordInfo)
#include "tst_kanetautodiscoveryrecordinfo.moc"
