/*
 * Checks the two module reference kinds, by network instance name and by IPv4 address, without
 * touching the network: their fixed method and interface answers, JSON load and save, keys and
 * display texts, equality, and how checkDevice and sameDevice judge module objects. Module objects
 * are made either from a discovery record built by record() or directly from an address reference.
 * Each is given an identity of a fake type, so that serial comparison has something to work on.
 * Data-driven slots pair JSON or serial inputs with the expected outcome, row by row.
 */
#include "tests/measurement/core/fakedevice.h"

#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceinterfaces.h"
#include "measurement/core/devicerefmethods.h"
#include "measurement/discovery/tessalnetautodiscoveryrecordinfo.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kamodule.h"

#include <QJsonDocument>
#include <QtTest>

#include <memory>

using namespace TkMeas;

// The module references: JSON forms, keys and texts, and matching against
// module objects made from discovered records and from addresses.
class tst_KaDeviceRefs : public QObject
{
    Q_OBJECT

private slots:
    void fixedParts();
    void netSvcJson_data();
    void netSvcJson();
    void ipAddrJson_data();
    void ipAddrJson();
    void keysAndTexts();
    void sameRef();
    void netSvcCheckDevice_data();
    void netSvcCheckDevice();
    void ipAddrMatching();
};

namespace {

// Every record shares port 1502 and, by default, the loopback host, so rows differ only in name,
// serial or, in ipAddrMatching, address.
TessalNetAutodiscoveryRecordInfo record(const QString &name, const QString &serial,
                                        const QString &host = QStringLiteral("127.0.0.1"))
{
    TessalNetAutodiscoveryRecordInfo info;
    info.instanceName = name;
    info.serial = serial;
    info.hostAddress = QHostAddress(host);
    info.port = 1502;
    return info;
}

// A function-local static, so the object passed outlives every test that uses it; its type is
// null.
const DeviceInfo &noIdentity()
{
    static const DeviceInfo info(nullptr);
    return info;
}

// Module identities of a stand-in type, as the module identity reader would set them.
DeviceInfo identity(const QString &serial = QString())
{
    return DeviceInfo(&Fake::Types::get().boxA, serial);
}

} // namespace

void tst_KaDeviceRefs::fixedParts()
{
    // Built with no time-out argument: the 3000 checked below is the constructor's default.
    const KaDeviceRefNetSvc netSvc(noIdentity(), QStringLiteral("m1"));
    QCOMPARE(netSvc.interface(), &DeviceInterfaces::ethernet());
    QCOMPARE(netSvc.method(), &DeviceRefMethods::netName());
    QCOMPARE(netSvc.conToutMs(), 3000);
    QVERIFY(netSvc.needsDiscovery());
    QVERIFY(!netSvc.keepsSerial());
    QCOMPARE(netSvc.refType(), QStringLiteral("ka_netsvc"));

    const KaDeviceRefIpAddr ip(noIdentity(), QHostAddress(QStringLiteral("10.0.0.1")), 500);
    QCOMPARE(ip.method(), &DeviceRefMethods::ipAddr());
    QVERIFY(!ip.needsDiscovery());
    QVERIFY(!ip.keepsSerial());
    QCOMPARE(ip.refType(), QStringLiteral("ka_ipaddr"));

    // clone() must keep the subclass: both the type string and the 500 ms time-out survive the
    // copy, checked through a downcast.
    const std::unique_ptr<DeviceRef> copy(ip.clone());
    QCOMPARE(copy->refType(), QStringLiteral("ka_ipaddr"));
    QCOMPARE(static_cast<KaDeviceRefIpAddr *>(copy.get())->conToutMs(), 500);
}

void tst_KaDeviceRefs::netSvcJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tout");

    QTest::newRow("both") << QByteArray(R"({"NetSvc": {"InstanceName": "m7", "ConTout": 1500}})")
                          << "m7" << 1500;
    // A missing ConTout loads as 0 for a net name reference, although the constructor's default is
    // 3000.
    QTest::newRow("no time-out gives 0")
            << QByteArray(R"({"NetSvc": {"InstanceName": "m7"}})") << "m7" << 0;
    // Without a usable NetSvc object, both fields are cleared rather than left at the
    // constructor's "old" and 9.
    QTest::newRow("no section") << QByteArray("{}") << "" << 0;
    QTest::newRow("section of wrong type") << QByteArray(R"({"NetSvc": [1]})") << "" << 0;
}

void tst_KaDeviceRefs::netSvcJson()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, name);
    QFETCH(int, tout);
    // Starts from non-default values so that each row proves load() sets both fields rather than
    // keeping them.
    KaDeviceRefNetSvc ref(noIdentity(), QStringLiteral("old"), 9);
    ref.load(QJsonDocument::fromJson(json).object());
    QCOMPARE(ref.instanceName(), name);
    QCOMPARE(ref.conToutMs(), tout);
}

void tst_KaDeviceRefs::ipAddrJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("addr");
    QTest::addColumn<int>("tout");

    QTest::newRow("both") << QByteArray(R"({"IP": {"IPv4Addr": "192.168.0.5", "ConTout": 700}})")
                          << "192.168.0.5" << 700;
    // Unlike the net name kind, a missing ConTout here loads as 3000.
    QTest::newRow("no time-out gives 3000")
            << QByteArray(R"({"IP": {"IPv4Addr": "192.168.0.5"}})") << "192.168.0.5" << 3000;
    QTest::newRow("no address") << QByteArray(R"({"IP": {}})") << "" << 3000;
    QTest::newRow("not an address")
            << QByteArray(R"({"IP": {"IPv4Addr": "../etc"}})") << "" << 3000;
    // ::1 parses as an address but is IPv6, so it is refused like text that is no address at all.
    QTest::newRow("IPv6 is not a module address")
            << QByteArray(R"({"IP": {"IPv4Addr": "::1"}})") << "" << 3000;
}

void tst_KaDeviceRefs::ipAddrJson()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, addr);
    QFETCH(int, tout);
    KaDeviceRefIpAddr ref(noIdentity(), QHostAddress(QStringLiteral("1.2.3.4")), 9);
    ref.load(QJsonDocument::fromJson(json).object());
    QCOMPARE(ref.addrText(), addr);
    QCOMPARE(ref.conToutMs(), tout);
}

void tst_KaDeviceRefs::keysAndTexts()
{
    const KaDeviceRefNetSvc netSvc(noIdentity(), QStringLiteral("vm-17"));
    QJsonObject json;
    netSvc.save(json);
    QCOMPARE(json.value("RefType").toString(), QStringLiteral("ka_netsvc"));
    QCOMPARE(json.value("RefMethod").toString(), QStringLiteral("ref_method_netname"));
    // save() writes the time-out even at its default, as 3000 inside the NetSvc object.
    QCOMPARE(json.value("NetSvc").toObject(),
             (QJsonObject{{"InstanceName", "vm-17"}, {"ConTout", 3000}}));
    // Key and display text extend the base class's own, reached through the qualified DeviceRef::
    // call, by a fixed prefix and the instance name.
    QCOMPARE(netSvc.key(), netSvc.DeviceRef::key() + QStringLiteral("_netsvcvm-17"));
    QCOMPARE(netSvc.displayName(), netSvc.DeviceRef::displayName() + ", Net Name 'vm-17'");

    const KaDeviceRefIpAddr ip(noIdentity(), QHostAddress(QStringLiteral("192.168.0.5")), 3000);
    QCOMPARE(ip.key(), ip.DeviceRef::key() + QStringLiteral("_ip192.168.0.5"));
    QCOMPARE(ip.displayName(), ip.DeviceRef::displayName() + ", IP 192.168.0.5");
    QJsonObject ipJson;
    ip.save(ipJson);
    // Starts from a null address and a 1 ms time-out, so the save and load round trip must restore
    // both.
    KaDeviceRefIpAddr loaded(noIdentity(), QHostAddress(), 1);
    loaded.load(ipJson);
    QVERIFY(loaded.sameRef(ip));
    QCOMPARE(loaded.conToutMs(), 3000);
}

void tst_KaDeviceRefs::sameRef()
{
    const KaDeviceRefNetSvc a(noIdentity(), QStringLiteral("m1"));
    // b differs from a only in its time-out of 10, and the two still match: sameRef does not weigh
    // the time-out.
    const KaDeviceRefNetSvc b(noIdentity(), QStringLiteral("m1"), 10);
    const KaDeviceRefNetSvc c(noIdentity(), QStringLiteral("m2"));
    const KaDeviceRefIpAddr ip(noIdentity(), QHostAddress(QStringLiteral("10.0.0.1")), 1);
    QVERIFY(a.sameRef(b));
    QVERIFY(!a.sameRef(c));
    // References of different kinds do not match, checked in both directions because each class
    // does its own comparison.
    QVERIFY(!a.sameRef(ip));
    QVERIFY(!ip.sameRef(a));
}

void tst_KaDeviceRefs::netSvcCheckDevice_data()
{
    QTest::addColumn<QString>("refSerial");
    QTest::addColumn<QString>("recName");
    QTest::addColumn<QString>("recSerial");
    QTest::addColumn<bool>("matches");

    // With an empty serial on the reference, the record's serial 555 does not stop the match.
    QTest::newRow("no serial, any record serial") << ""
                                                  << "m1"
                                                  << "555" << true;
    QTest::newRow("serial equal") << "123"
                                  << "m1"
                                  << "123" << true;
    QTest::newRow("serial differs") << "123"
                                    << "m1"
                                    << "124" << false;
    // The same empty serial, but the name m2 differs from the reference's m1, so there is no
    // match.
    QTest::newRow("other instance") << ""
                                    << "m2"
                                    << "123" << false;
}

void tst_KaDeviceRefs::netSvcCheckDevice()
{
    QFETCH(QString, refSerial);
    QFETCH(QString, recName);
    QFETCH(QString, recSerial);
    QFETCH(bool, matches);

    // The reference's identity carries refSerial and the module's carries the record's serial;
    // checkDevice gives 1 for a match and 0 otherwise in these rows.
    const KaDeviceRefNetSvc ref(identity(refSerial), QStringLiteral("m1"));
    KaModule module(record(recName, recSerial));
    module.setDeviceInfo(identity(recSerial));
    QCOMPARE(ref.checkDevice(&module), matches ? 1 : 0);
}

void tst_KaDeviceRefs::ipAddrMatching()
{
    const KaDeviceRefIpAddr ref(identity(), QHostAddress(QStringLiteral("192.168.0.5")), 3000);
    // A module found by discovery at that address.
    KaModule discovered(record(QStringLiteral("m1"), QString(), QStringLiteral("192.168.0.5")));
    // The same serial-less identity as the reference, so only the address decides the match.
    discovered.setDeviceInfo(identity());
    QCOMPARE(ref.checkDevice(&discovered), 1);
    QVERIFY(ref.sameDevice(&discovered));
    // The same name m1 at .6 gives 0: an address reference is not satisfied by the instance name.
    KaModule elsewhere(record(QStringLiteral("m1"), QString(), QStringLiteral("192.168.0.6")));
    elsewhere.setDeviceInfo(identity());
    QCOMPARE(ref.checkDevice(&elsewhere), 0);
    QVERIFY(!ref.sameDevice(&elsewhere));

    // A module made from an address reference matches by that reference.
    const KaModule byAddr(ref);
    // A module built from the reference itself matches it without any discovery record.
    QCOMPARE(ref.checkDevice(&byAddr), 1);
    QVERIFY(ref.sameDevice(&byAddr));
    const KaDeviceRefIpAddr other(identity(), QHostAddress(QStringLiteral("192.168.0.7")), 3000);
    // Another address gives 0 for the same module.
    QCOMPARE(other.checkDevice(&byAddr), 0);

    // And it gives back a reference of its own kind.
    const std::unique_ptr<DeviceRef> own(byAddr.createRef());
    QVERIFY(own->sameRef(ref));
    // A module from a discovery record yields a net name reference instead, holding the record's
    // instance name rather than its address.
    const std::unique_ptr<DeviceRef> fromRecord(discovered.createRef());
    QCOMPARE(fromRecord->refType(), QStringLiteral("ka_netsvc"));
    QCOMPARE(static_cast<KaDeviceRefNetSvc *>(fromRecord.get())->instanceName(),
             QStringLiteral("m1"));
    // The new reference carries the 3000 ms default time-out.
    QCOMPARE(static_cast<KaDeviceRefNetSvc *>(fromRecord.get())->conToutMs(), 3000);
}

QTEST_GUILESS_MAIN(tst_KaDeviceRefs)
#include "tst_kadevicerefs.moc"
