/*
 * Exercises the shared module resolver with hand-built references only and no discovery server:
 * the service types it reports, how address references map to modules, module reuse across passes,
 * and that references it cannot serve yield nothing. Every check goes through resolve(), which
 * hands the references to the one resolver instance. That instance keeps its modules between
 * passes, so tests that create modules also run an empty pass, leaving nothing for later tests.
 */
#include "tests/measurement/core/fakedevice.h"

#include "measurement/core/devicerefmethods.h"

#include "measurement/core/deviceinfo.h"
#include "measurement/discovery/nolanetautodiscoveryservicetype.h"
#include "measurement/discovery/tessalnetautodiscoveryservicetype.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kadeviceresolver.h"
#include "measurement/module/kamodule.h"

#include <QtTest>

using namespace TkMeas;

// The module resolver with references alone (nothing discovered here).
class tst_KaDeviceResolver : public QObject
{
    Q_OBJECT

private slots:
    void supportedTypes();
    void addressReferencesGetOneModuleEach();
    void moduleIsReusedAcrossPasses();
    void otherReferencesAreIgnored();
};

namespace {

DeviceInfo identity()
{
    return DeviceInfo(&Fake::Types::get().boxA);
}

QList<QSharedPointer<Device>> resolve(const QList<const DeviceRef *> &refs)
{
    return KaDeviceResolver::instance()->resolveDevices(refs, true);
}

} // namespace

void tst_KaDeviceResolver::supportedTypes()
{
    const QList<const NetAutodiscoveryServiceType *> types
            = KaDeviceResolver::instance()->supportedTypes();
    // Exactly two types, and in this order: swapping them fails the test.
    QCOMPARE(types.size(), 2);
    QCOMPARE(types[0], TessalNetAutodiscoveryServiceType::instance());
    QCOMPARE(types[1], NolaNetAutodiscoveryServiceType::instance());
    QCOMPARE(KaDeviceResolver::instance(), KaDeviceResolver::instance());
}

void tst_KaDeviceResolver::addressReferencesGetOneModuleEach()
{
    const KaDeviceRefIpAddr a(identity(), QHostAddress(QStringLiteral("198.18.0.10")), 3000);
    // Same address as a; only the third argument differs.
    const KaDeviceRefIpAddr sameAsA(identity(), QHostAddress(QStringLiteral("198.18.0.10")), 100);
    const KaDeviceRefIpAddr b(identity(), QHostAddress(QStringLiteral("198.18.0.11")), 3000);
    const QList<QSharedPointer<Device>> devices = resolve({&a, &sameAsA, &b});
    // Three references give two modules: the address alone picks the module. Positions follow the
    // references, so devices[0] serves a and devices[1] serves b.
    QCOMPARE(devices.size(), 2);
    QCOMPARE(a.checkDevice(devices[0].data()), 1);
    QCOMPARE(b.checkDevice(devices[1].data()), 1);
    QCOMPARE(qobject_cast<KaModule *>(devices[1].data())->ipAddrString(),
             QStringLiteral("198.18.0.11"));
    // The empty pass drops this test's modules from the resolver.
    resolve({});
}

void tst_KaDeviceResolver::moduleIsReusedAcrossPasses()
{
    const KaDeviceRefIpAddr a(identity(), QHostAddress(QStringLiteral("198.18.0.10")), 3000);
    const QList<QSharedPointer<Device>> first = resolve({&a});
    QCOMPARE(first.size(), 1);
    const QList<QSharedPointer<Device>> second = resolve({&a});
    QCOMPARE(second.size(), 1);
    QCOMPARE(second[0].data(), first[0].data());
    // A reference that is gone releases its module from the resolver.
    QWeakPointer<Device> weak = first[0];
    // The empty pass makes the resolver forget the module. The weak pointer below still upgrades
    // because first holds a strong reference, so forgetting does not destroy a module held
    // elsewhere.
    const QList<QSharedPointer<Device>> third = resolve({});
    QVERIFY(third.isEmpty());
    QVERIFY(weak.toStrongRef()); // still held by this test
}

void tst_KaDeviceResolver::otherReferencesAreIgnored()
{
    const Fake::Types &types = Fake::Types::get();
    // A USB reference looked up by serial number, for another device type: not a kind this
    // resolver serves.
    const DeviceRef foreign(DeviceInfo(&types.crate), DeviceInterfaces::usb(),
                            DeviceRefMethods::serialNumber());
    // A service-name reference waits for its module to be discovered.
    const KaDeviceRefNetSvc byName(identity(), QStringLiteral("m1"));
    // Neither reference yields a module. One is foreign, and the service name has no discovered
    // record because no server runs here.
    QVERIFY(resolve({&foreign, &byName}).isEmpty());
}

QTEST_GUILESS_MAIN(tst_KaDeviceResolver)
#include "tst_kadeviceresolver.moc"
