/*
 * Checks the fixed registries: the order and ids of the listed interface kinds and that all()
 * returns one shared list. They also check that findById falls back to the given default when no
 * id matches, which reference method ids exist, and the names of the standard series.
 */
#include "measurement/core/deviceinterface.h"
#include "measurement/core/deviceinterfaces.h"
#include "measurement/core/devicerefmethod.h"
#include "measurement/core/devicerefmethods.h"
#include "measurement/core/devicetypeseries.h"
#include "measurement/core/devicetypestdseries.h"

#include <QtTest>

using namespace TkMeas;

// The interface kinds, reference methods and device series.
class tst_DeviceInterfaces : public QObject
{
    Q_OBJECT

private slots:
    void interfaceList();
    void methodList();
    void findById_data();
    void findById();
    void series();
};

void tst_DeviceInterfaces::interfaceList()
{
    QStringList ids;
    for (const DeviceInterface *iface : DeviceInterfaces::all())
        ids << iface->id();
    QCOMPARE(ids, (QStringList{"usb", "pci", "pcie", "eth", "moxmod", "local"}));
    // Each call returns the same list object, not a new one.
    QCOMPARE(&DeviceInterfaces::all(), &DeviceInterfaces::all());
    QCOMPARE(DeviceInterfaces::ethernet().displayName(), QStringLiteral("Ethernet"));
    QCOMPARE(DeviceInterfaces::pcie().displayName(), QStringLiteral("PCI-Express"));
    // The unknown kind has id "unk" but is not in all().
    QCOMPARE(DeviceInterfaces::unknown().id(), QStringLiteral("unk"));
    QVERIFY(DeviceInterfaces::ethernet() == DeviceInterfaces::ethernet());
    QVERIFY(DeviceInterfaces::ethernet() != DeviceInterfaces::usb());
}

void tst_DeviceInterfaces::methodList()
{
    QStringList ids;
    for (const DeviceRefMethod *method : DeviceRefMethods::all())
        ids << method->id();
    QCOMPARE(ids,
             (QStringList{"ref_method_serial", "ref_method_ipaddr", "ref_method_netname",
                          "ref_method_crate_slot"}));
    QCOMPARE(DeviceRefMethods::netName().displayName(), QStringLiteral("Network name"));
}

void tst_DeviceInterfaces::findById_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expected");

    QTest::newRow("listed") << "moxmod"
                            << "moxmod";
    // "unk" is not listed, so the lookup returns the given default, local.
    QTest::newRow("unknown kind is not listed") << "unk"
                                                << "local";
    // Ids compare case-sensitively, so "ETH" does not find eth.
    QTest::newRow("case-sensitive") << "ETH"
                                    << "local";
    QTest::newRow("empty") << ""
                           << "local";
}

void tst_DeviceInterfaces::findById()
{
    QFETCH(QString, id);
    QFETCH(QString, expected);
    // The second argument is returned whenever no listed id matches.
    QCOMPARE(DeviceInterfaces::findById(id, &DeviceInterfaces::local())->id(), expected);
    // Appending "x" makes every id unmatched, including the empty one, and the method lookup then
    // gives null.
    QVERIFY(!DeviceRefMethods::findById(id + QStringLiteral("x")));
}

void tst_DeviceInterfaces::series()
{
    QCOMPARE(DeviceTypeStdSeries::unknown().displayName(), QStringLiteral("Unspecified"));
    // The unknown series uses the same text for both names.
    QCOMPARE(DeviceTypeStdSeries::unknown().systemName(), QStringLiteral("Unspecified"));
    QCOMPARE(DeviceTypeStdSeries::tessal().id(), QStringLiteral("devser_tessal"));
    QCOMPARE(DeviceTypeStdSeries::tessal().systemName(), QStringLiteral("Tessal System"));
    QCOMPARE(DeviceTypeStdSeries::nola().displayName(), QStringLiteral("NOLA"));
    QCOMPARE(DeviceTypeStdSeries::nola().systemName(), QStringLiteral("NOLA System"));
}

QTEST_GUILESS_MAIN(tst_DeviceInterfaces)
#include "tst_deviceinterfaces.moc"
