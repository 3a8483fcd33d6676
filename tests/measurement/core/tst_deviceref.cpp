/*
 * Tests DeviceRef, which pairs a DeviceInfo with an interface kind, a reference method, flags and
 * an optional parent reference. checkDevice is compared against fake devices, both closed and
 * opened, and sameRef is checked for symmetry. The tests also cover the key and display name, a
 * JSON round trip in which the parent is written but not read back, and which members load keeps
 * or resets on unknown or mistyped input. A clone must own copies of its info and parent so that
 * it outlives the original.
 */
#include "tests/measurement/core/fakedevice.h"

#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceinterface.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicerefmethod.h"
#include "measurement/core/devicerefmethods.h"
#include "measurement/core/tkerror.h"

#include <QJsonDocument>
#include <QtTest>

#include <memory>

using namespace TkMeas;

class tst_DeviceRef : public QObject
{
    Q_OBJECT

private slots:
    void checkDevice_data();
    void checkDevice();
    void sameRef_data();
    void sameRef();
    void keyAndDisplayName();
    void jsonRoundTrip();
    void loadKeepsCurrentOnUnknownIds_data();
    void loadKeepsCurrentOnUnknownIds();
    void loadLeavesParent();
    void refTypeFromJson();
    void copyOwnsItsParts();
    void sameDeviceAsksTheDevice();
};

namespace {

// "unk" is mapped by hand because the unknown kind is not in the list findById searches.
const DeviceInterface *ifaceById(const QString &id)
{
    return id == QLatin1String("unk") ? &DeviceInterfaces::unknown()
                                      : DeviceInterfaces::findById(id);
}

} // namespace

void tst_DeviceRef::checkDevice_data()
{
    QTest::addColumn<QString>("refMod");
    QTest::addColumn<QString>("refSerial");
    QTest::addColumn<QString>("refIface");
    QTest::addColumn<QString>("devMod");
    QTest::addColumn<QString>("devSerial");
    QTest::addColumn<QString>("devIface");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<int>("expected");

    // checkDevice gives 0 or 1 for a decided answer, and 2 only while the device is closed and its
    // serial or interface is still empty or unknown; the same case opened gives 0.
    QTest::newRow("other type") << "BoxA"
                                << ""
                                << "eth"
                                << "Crate1"
                                << ""
                                << "eth" << true << 0;
    // Another modification of the same type still matches.
    QTest::newRow("other modification, same type") << "BoxA"
                                                   << ""
                                                   << "eth"
                                                   << "BoxB"
                                                   << ""
                                                   << "eth" << true << 1;
    // The device is closed and has no serial yet, so the answer is 2.
    QTest::newRow("serial not yet known, closed") << "BoxA"
                                                  << "42"
                                                  << "eth"
                                                  << "BoxA"
                                                  << ""
                                                  << "eth" << false << 2;
    // Once opened with the serial still empty, the same device is rejected with 0.
    QTest::newRow("serial not known, opened") << "BoxA"
                                              << "42"
                                              << "eth"
                                              << "BoxA"
                                              << ""
                                              << "eth" << true << 0;
    QTest::newRow("serial differs") << "BoxA"
                                    << "42"
                                    << "eth"
                                    << "BoxA"
                                    << "43"
                                    << "eth" << false << 0;
    QTest::newRow("serial equal") << "BoxA"
                                  << "42"
                                  << "eth"
                                  << "BoxA"
                                  << "42"
                                  << "eth" << false << 1;
    // A reference without a serial accepts any device serial.
    QTest::newRow("reference without serial") << "BoxA"
                                              << ""
                                              << "eth"
                                              << "BoxA"
                                              << "43"
                                              << "eth" << false << 1;
    // A reference whose interface is unknown accepts any device interface.
    QTest::newRow("reference interface unknown") << "BoxA"
                                                 << ""
                                                 << "unk"
                                                 << "BoxA"
                                                 << ""
                                                 << "usb" << false << 1;
    QTest::newRow("interface differs") << "BoxA"
                                       << ""
                                       << "eth"
                                       << "BoxA"
                                       << ""
                                       << "usb" << false << 0;
    QTest::newRow("device interface unknown, closed") << "BoxA"
                                                      << ""
                                                      << "eth"
                                                      << "BoxA"
                                                      << ""
                                                      << "unk" << false << 2;
    QTest::newRow("device interface unknown, opened") << "BoxA"
                                                      << ""
                                                      << "eth"
                                                      << "BoxA"
                                                      << ""
                                                      << "unk" << true << 0;
}

void tst_DeviceRef::checkDevice()
{
    QFETCH(QString, refMod);
    QFETCH(QString, refSerial);
    QFETCH(QString, refIface);
    QFETCH(QString, devMod);
    QFETCH(QString, devSerial);
    QFETCH(QString, devIface);
    QFETCH(bool, opened);
    QFETCH(int, expected);

    const Fake::Types &types = Fake::Types::get();
    // Gives null for a name that is not among the three fake types; every row uses a known name.
    auto byMod = [&](const QString &mod) -> const Fake::Type * {
        for (const Fake::Type *t : {&types.boxA, &types.boxB, &types.crate}) {
            if (t->deviceModificationName() == mod)
                return t;
        }
        return nullptr;
    };
    const DeviceRef ref(DeviceInfo(byMod(refMod), refSerial), *ifaceById(refIface),
                        DeviceRefMethods::serialNumber());
    Fake::Device device(DeviceInfo(byMod(devMod), devSerial), *ifaceById(devIface));
    if (opened) {
        TkError err;
        // Only isOpened is checked afterwards; the error value is not inspected.
        device.open(err);
        QVERIFY(device.isOpened());
    }
    QCOMPARE(ref.checkDevice(&device), expected);
}

void tst_DeviceRef::sameRef_data()
{
    QTest::addColumn<QString>("serialA");
    QTest::addColumn<QString>("ifaceA");
    QTest::addColumn<QString>("serialB");
    QTest::addColumn<QString>("ifaceB");
    QTest::addColumn<bool>("expected");

    QTest::newRow("same") << "42"
                          << "eth"
                          << "42"
                          << "eth" << true;
    QTest::newRow("one serial empty") << "42"
                                      << "eth"
                                      << ""
                                      << "eth" << true;
    QTest::newRow("serials differ") << "42"
                                    << "eth"
                                    << "43"
                                    << "eth" << false;
    QTest::newRow("interfaces differ") << "42"
                                       << "eth"
                                       << "42"
                                       << "usb" << false;
    // An unknown interface on one side matches any interface on the other.
    QTest::newRow("one interface unknown") << "42"
                                           << "unk"
                                           << "42"
                                           << "usb" << true;
}

void tst_DeviceRef::sameRef()
{
    QFETCH(QString, serialA);
    QFETCH(QString, ifaceA);
    QFETCH(QString, serialB);
    QFETCH(QString, ifaceB);
    QFETCH(bool, expected);

    const Fake::Types &types = Fake::Types::get();
    const DeviceRef a(DeviceInfo(&types.boxA, serialA), *ifaceById(ifaceA),
                      DeviceRefMethods::serialNumber());
    const DeviceRef b(DeviceInfo(&types.boxA, serialB), *ifaceById(ifaceB),
                      DeviceRefMethods::serialNumber());
    QCOMPARE(a.sameRef(b), expected);
    // Checked both ways, so sameRef must not depend on which reference asks.
    QCOMPARE(b.sameRef(a), expected);
}

void tst_DeviceRef::keyAndDisplayName()
{
    const Fake::Types &types = Fake::Types::get();
    const DeviceRef withSerial(DeviceInfo(&types.boxA, QStringLiteral("42")),
                               DeviceInterfaces::ethernet(), DeviceRefMethods::serialNumber());
    // The key joins modification, interface id and serial with underscores; the display name puts
    // the serial in parentheses.
    QCOMPARE(withSerial.key(), QStringLiteral("BoxA_eth_42"));
    QCOMPARE(withSerial.displayName(), QStringLiteral("BoxA (42)"));

    const DeviceRef noSerial(DeviceInfo(&types.boxA), DeviceInterfaces::ethernet(),
                             DeviceRefMethods::serialNumber());
    // Without a serial, both drop the serial part and its separator.
    QCOMPARE(noSerial.key(), QStringLiteral("BoxA_eth"));
    QCOMPARE(noSerial.displayName(), QStringLiteral("BoxA"));

    const DeviceRef slashed(DeviceInfo(&types.boxA, QStringLiteral("4/2/1")),
                            DeviceInterfaces::usb(), DeviceRefMethods::serialNumber());
    // keySafe turns each "/" into "-": "4/2/1" becomes "4-2-1".
    QCOMPARE(slashed.keySafe(), QStringLiteral("BoxA_usb_4-2-1"));
}

void tst_DeviceRef::jsonRoundTrip()
{
    const Fake::Types &types = Fake::Types::get();
    const DeviceRef parent(DeviceInfo(&types.crate, QStringLiteral("7")), DeviceInterfaces::pcie(),
                           DeviceRefMethods::crateSlot());
    const DeviceRef ref(DeviceInfo(&types.boxB, QStringLiteral("42")), DeviceInterfaces::usb(),
                        DeviceRefMethods::ipAddr(), 5, &parent);
    QJsonObject json;
    // An existing "DevInfo" member is kept: save adds to it, and "Extra" survives next to the info
    // members.
    json.insert(QStringLiteral("DevInfo"), QJsonObject{{QStringLiteral("Extra"), 1}});
    ref.save(json);

    // The parent is saved as a nested reference with its own "Flags" 0; each level gets "RefType"
    // "default".
    const QJsonObject expected = QJsonDocument::fromJson(R"({
        "RefType": "default", "DevIface": "usb", "RefMethod": "ref_method_ipaddr", "Flags": 5,
        "DevInfo": {"Extra": 1, "Serial": "42", "Type": "Box", "Mod": "BoxB"},
        "Parent": {"RefType": "default", "DevIface": "pcie", "RefMethod": "ref_method_crate_slot",
                   "Flags": 0, "DevInfo": {"Serial": "7", "Type": "Crate", "Mod": "Crate1"}}
    })")
                                         .object();
    QCOMPARE(json, expected);

    // Every field starts different from the saved one, so each comparison below proves it was
    // loaded.
    DeviceRef loaded(DeviceInfo(&types.boxA), DeviceInterfaces::ethernet(),
                     DeviceRefMethods::serialNumber());
    loaded.load(json);
    QCOMPARE(loaded.info()->type(), &types.boxB);
    QCOMPARE(loaded.info()->serial(), QStringLiteral("42"));
    QCOMPARE(loaded.interface(), &DeviceInterfaces::usb());
    QCOMPARE(loaded.method(), &DeviceRefMethods::ipAddr());
    QCOMPARE(loaded.flags(), 5);
    QVERIFY(loaded.sameRef(ref));
}

void tst_DeviceRef::loadKeepsCurrentOnUnknownIds_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("iface");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("mod");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("flags");

    // An unknown interface id keeps eth while the known method id is loaded; the missing "Flags"
    // and "Serial" reset flags 7 to 0 and serial "1" to empty.
    QTest::newRow("unknown interface kind is not listed")
            << QByteArray(R"({"DevIface": "unk", "RefMethod": "ref_method_netname"})") << "eth"
            << "ref_method_netname"
            << "BoxA"
            << "" << 0;
    // Unknown interface, method and modification ids keep the current ones, but "Flags" 3 and
    // "Serial" "9" are still read.
    QTest::newRow("foreign ids") << QByteArray(R"({"DevIface": "serial", "RefMethod": "x",
        "Flags": 3, "DevInfo": {"Mod": "Nope", "Serial": "9"}})")
                                 << "eth"
                                 << "ref_method_serial"
                                 << "BoxA"
                                 << "9" << 3;
    // "USB" and "boxb" do not match the lowercase or mixed-case ids, so interface and modification
    // stay put.
    QTest::newRow("ids are case-sensitive")
            << QByteArray(R"({"DevIface": "USB", "DevInfo": {"Mod": "boxb"}})") << "eth"
            << "ref_method_serial"
            << "BoxA"
            << "" << 0;
    // Mistyped values count as absent: the interface is kept, while the string flags become 0 and
    // the numeric serial becomes empty.
    QTest::newRow("wrong value types")
            << QByteArray(R"({"DevIface": 4, "Flags": "2", "DevInfo": {"Mod": 1, "Serial": 2}})")
            << "eth"
            << "ref_method_serial"
            << "BoxA"
            << "" << 0;
    QTest::newRow("empty document") << QByteArray("{}") << "eth"
                                    << "ref_method_serial"
                                    << "BoxA"
                                    << "" << 0;
}

void tst_DeviceRef::loadKeepsCurrentOnUnknownIds()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, iface);
    QFETCH(QString, method);
    QFETCH(QString, mod);
    QFETCH(QString, serial);
    QFETCH(int, flags);

    // Flags 7 and serial "1" make it visible when load resets them.
    DeviceRef ref(DeviceInfo(&Fake::Types::get().boxA, QStringLiteral("1")),
                  DeviceInterfaces::ethernet(), DeviceRefMethods::serialNumber(), 7);
    ref.load(QJsonDocument::fromJson(json).object());
    QCOMPARE(ref.interface()->id(), iface);
    QCOMPARE(ref.method()->id(), method);
    QCOMPARE(ref.info()->modificationName(), mod);
    QCOMPARE(ref.info()->serial(), serial);
    QCOMPARE(ref.flags(), flags);
}

void tst_DeviceRef::loadLeavesParent()
{
    const Fake::Types &types = Fake::Types::get();
    const DeviceRef parent(DeviceInfo(&types.crate), DeviceInterfaces::pcie(),
                           DeviceRefMethods::crateSlot());
    const DeviceRef withParent(DeviceInfo(&types.boxA), DeviceInterfaces::ethernet(),
                               DeviceRefMethods::serialNumber(), 0, &parent);
    QJsonObject json;
    withParent.save(json);
    QVERIFY(json.contains(QStringLiteral("Parent")));

    DeviceRef fresh(DeviceInfo(&types.boxA), DeviceInterfaces::ethernet(),
                    DeviceRefMethods::serialNumber());
    fresh.load(json);
    // The saved "Parent" is not read back; the fresh reference stays without a parent.
    QVERIFY(!fresh.parent());

    QJsonObject noParent;
    fresh.save(noParent);
    // With no parent, save writes no "Parent" member.
    QVERIFY(!noParent.contains(QStringLiteral("Parent")));
}

void tst_DeviceRef::refTypeFromJson()
{
    // A missing "RefType" yields "default"; any stored value is returned as it is.
    QCOMPARE(DeviceRef::refTypeFromJson({}), QStringLiteral("default"));
    QCOMPARE(DeviceRef::refTypeFromJson({{QStringLiteral("RefType"), QStringLiteral("ka_netsvc")}}),
             QStringLiteral("ka_netsvc"));
}

void tst_DeviceRef::copyOwnsItsParts()
{
    const Fake::Types &types = Fake::Types::get();
    const DeviceRef parent(DeviceInfo(&types.crate), DeviceInterfaces::pcie(),
                           DeviceRefMethods::crateSlot());
    std::unique_ptr<DeviceRef> original(new DeviceRef(
            DeviceInfo(&types.boxA, QStringLiteral("1")), DeviceInterfaces::ethernet(),
            DeviceRefMethods::serialNumber(), 0, &parent));
    // The clone holds its own info and parent objects, not the original's.
    const std::unique_ptr<DeviceRef> copy(original->clone());
    QVERIFY(copy->info() != original->info());
    QVERIFY(copy->parent() != original->parent());
    // Destroying the original must leave the clone's info and parent usable.
    original.reset();
    QCOMPARE(copy->key(), QStringLiteral("BoxA_eth_1"));
    QCOMPARE(copy->parent()->key(), QStringLiteral("Crate1_pcie"));

    // setSerial changes the serial inside the reference's own info.
    copy->setSerial(QStringLiteral("2"));
    QCOMPARE(copy->info()->serial(), QStringLiteral("2"));
    // The new parent is built from the copy as it was before the swap, so its own parent is still
    // the crate reference.
    const DeviceRef *newParent = copy->setParent(*copy);
    QCOMPARE(newParent->key(), QStringLiteral("BoxA_eth_2"));
    QCOMPARE(newParent->parent()->key(), QStringLiteral("Crate1_pcie"));
}

void tst_DeviceRef::sameDeviceAsksTheDevice()
{
    const Fake::Types &types = Fake::Types::get();
    // The device is built without an interface argument.
    const Fake::Device device(DeviceInfo(&types.boxA, QStringLiteral("42")));
    const DeviceRef ref(DeviceInfo(&types.boxA, QStringLiteral("42")), DeviceInterfaces::ethernet(),
                        DeviceRefMethods::serialNumber());
    // A reference with the same modification and serial names the device; serial 43 does not.
    QVERIFY(ref.sameDevice(&device));
    const DeviceRef other(DeviceInfo(&types.boxA, QStringLiteral("43")),
                          DeviceInterfaces::ethernet(), DeviceRefMethods::serialNumber());
    QVERIFY(!other.sameDevice(&device));
}

QTEST_GUILESS_MAIN(tst_DeviceRef)
#include "tst_deviceref.moc"
