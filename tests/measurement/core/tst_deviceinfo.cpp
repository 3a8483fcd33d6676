/*
 * Tests DeviceInfo against fake types: boxA and boxB are two modifications of one static "Box"
 * type, crate is another type, and DynamicType counts its live instances. The tests cover when two
 * infos name the same device and the JSON members "Serial", "Type" and "Mod". They show that load
 * picks the modification only among those of the current type. They also show that a static type
 * is shared by every info, while a dynamic one is cloned into each info and freed with it.
 */
#include "tests/measurement/core/fakedevice.h"

#include "measurement/core/deviceinfo.h"

#include <QtTest>

#include <memory>

using namespace TkMeas;

class tst_DeviceInfo : public QObject
{
    Q_OBJECT

private slots:
    void sameDevice_data();
    void sameDevice();
    void jsonRoundTrip();
    void loadPicksModificationOfCurrentType_data();
    void loadPicksModificationOfCurrentType();
    void staticTypeIsShared();
    void dynamicTypeIsOwned();
    void typeSameness();
};

void tst_DeviceInfo::sameDevice_data()
{
    QTest::addColumn<QString>("modA");
    QTest::addColumn<QString>("serialA");
    QTest::addColumn<QString>("modB");
    QTest::addColumn<QString>("serialB");
    QTest::addColumn<bool>("expected");

    QTest::newRow("same serial") << "BoxA"
                                 << "42"
                                 << "BoxA"
                                 << "42" << true;
    // An empty serial on either side still counts as the same device; only two different non-empty
    // serials, or different modifications, make them differ.
    QTest::newRow("one serial empty") << "BoxA"
                                      << "42"
                                      << "BoxA"
                                      << "" << true;
    QTest::newRow("both serials empty") << "BoxA"
                                        << ""
                                        << "BoxA"
                                        << "" << true;
    QTest::newRow("serials differ") << "BoxA"
                                    << "42"
                                    << "BoxA"
                                    << "43" << false;
    QTest::newRow("modifications differ") << "BoxA"
                                          << "42"
                                          << "BoxB"
                                          << "42" << false;
}

void tst_DeviceInfo::sameDevice()
{
    QFETCH(QString, modA);
    QFETCH(QString, serialA);
    QFETCH(QString, modB);
    QFETCH(QString, serialB);
    QFETCH(bool, expected);

    const Fake::Types &types = Fake::Types::get();
    auto type = [&](const QString &mod) {
        // Any name other than "BoxA" maps to boxB.
        return mod == "BoxA" ? &types.boxA : &types.boxB;
    };
    const DeviceInfo a(type(modA), serialA);
    const DeviceInfo b(type(modB), serialB);
    QCOMPARE(a.sameDevice(b), expected);
    // Both directions are checked, so the answer must not depend on which info asks.
    QCOMPARE(b.sameDevice(a), expected);
}

void tst_DeviceInfo::jsonRoundTrip()
{
    const Fake::Types &types = Fake::Types::get();
    const DeviceInfo info(&types.boxB, QStringLiteral("42"));
    QJsonObject json;
    info.save(json);
    QCOMPARE(json, (QJsonObject{{"Serial", "42"}, {"Type", "Box"}, {"Mod", "BoxB"}}));

    // Starts as boxA; load switches to boxB because "BoxB" is a modification of the same type.
    DeviceInfo loaded(&types.boxA);
    loaded.load(json);
    QCOMPARE(loaded.type(), &types.boxB);
    QCOMPARE(loaded.serial(), QStringLiteral("42"));
}

void tst_DeviceInfo::loadPicksModificationOfCurrentType_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("mod");
    QTest::addColumn<QString>("serial");

    QTest::newRow("known modification") << QJsonObject{{"Mod", "BoxB"}, {"Serial", "1"}} << "BoxB"
                                        << "1";
    // "Crate1" belongs to another type, so the modification stays BoxA while the serial is still
    // read.
    QTest::newRow("modification of another type keeps type")
            << QJsonObject{{"Mod", "Crate1"}, {"Serial", "2"}} << "BoxA"
            << "2";
    QTest::newRow("unknown modification still loads serial")
            << QJsonObject{{"Mod", "Nope"}, {"Serial", "3"}} << "BoxA"
            << "3";
    // The "Type" member is ignored, and a missing "Serial" replaces "old" with an empty serial.
    QTest::newRow("\"Type\" is not read")
            << QJsonObject{{"Type", "Crate"}, {"Mod", "BoxA"}} << "BoxA"
            << "";
    QTest::newRow("missing members") << QJsonObject{} << "BoxA"
                                     << "";
}

void tst_DeviceInfo::loadPicksModificationOfCurrentType()
{
    QFETCH(QJsonObject, json);
    QFETCH(QString, mod);
    QFETCH(QString, serial);

    // The serial "old" makes it visible when load replaces or clears it.
    DeviceInfo info(&Fake::Types::get().boxA, QStringLiteral("old"));
    info.load(json);
    QCOMPARE(info.modificationName(), mod);
    QCOMPARE(info.serial(), serial);
}

void tst_DeviceInfo::staticTypeIsShared()
{
    const Fake::Type &boxA = Fake::Types::get().boxA;
    // A static type's clone is the same object, so infos share it.
    QCOMPARE(boxA.clone(), &boxA);
    {
        const std::unique_ptr<DeviceInfo> info(new DeviceInfo(&boxA));
        const std::unique_ptr<DeviceInfo> copy(info->clone());
        QCOMPARE(copy->type(), &boxA);
    }
    // Still alive after both infos are gone.
    QCOMPARE(boxA.deviceModificationName(), QStringLiteral("BoxA"));
}

void tst_DeviceInfo::dynamicTypeIsOwned()
{
    QCOMPARE(Fake::DynamicType::alive, 0);
    {
        const Fake::DynamicType prototype;
        DeviceInfo info(&prototype);
        // The info holds its own clone, so the prototype and the clone make 2.
        QCOMPARE(Fake::DynamicType::alive, 2);
        QVERIFY(info.type() != &prototype);
        {
            const DeviceInfo copy(info);
            // Copy construction clones again, making 3; clone() makes a fourth.
            QCOMPARE(Fake::DynamicType::alive, 3);
            const std::unique_ptr<DeviceInfo> clone(copy.clone());
            QCOMPARE(Fake::DynamicType::alive, 4);
            info = copy;
            // Assignment frees the info's old type and takes a fresh clone, so the count stays 4.
            QCOMPARE(Fake::DynamicType::alive, 4);
            const DeviceInfo &self = info;
            // Assigning to itself leaves the count at 4.
            info = self;
            QCOMPARE(Fake::DynamicType::alive, 4);
        }
        // The inner copy and clone are gone, and each freed its type, leaving 2.
        QCOMPARE(Fake::DynamicType::alive, 2);
        info = DeviceInfo(&Fake::Types::get().boxA);
        // Taking the static boxA frees the info's dynamic clone; only the prototype is left.
        QCOMPARE(Fake::DynamicType::alive, 1);
    }
    QCOMPARE(Fake::DynamicType::alive, 0);
}

void tst_DeviceInfo::typeSameness()
{
    const Fake::Types &types = Fake::Types::get();
    // Two modifications of one type count as the same type; another type or null does not.
    QVERIFY(types.boxA.isSameType(&types.boxB));
    QVERIFY(!types.boxA.isSameType(&types.crate));
    QVERIFY(!types.boxA.isSameType(nullptr));
    QCOMPARE(types.boxA.visibleModificationList(), types.boxA.modificationList());
    QCOMPARE(types.boxA.deviceTypeDisplayName(), QStringLiteral("Box"));
    QVERIFY(!types.boxA.isDynamic());
    QVERIFY(!types.boxA.outInfo());
}

QTEST_GUILESS_MAIN(tst_DeviceInfo)
#include "tst_deviceinfo.moc"
