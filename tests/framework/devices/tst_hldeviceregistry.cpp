/*
 * Tests the device registry and its plugins: how plugins are registered, when that registration
 * becomes fixed, finding a plugin by type name or by device reference, the monitor built over the
 * registered plugins, and a plugin's default editing hooks. Every fake lives in one function-local
 * static, so the pointers the registry keeps stay valid until exit. The slots depend on their
 * order: the first slot fixes the plugin list that every later slot looks up.
 */
#include "framework/config/hlconfigdevicestateref.h"
#include "framework/devices/hldeviceplugins.h"
#include "framework/devices/hldeviceregistry.h"
#include "framework/devices/hldevicesmonitor.h"

#include "monitorfixture.h"

#include <QtTest>

namespace {

class NamedType : public TkMeas::DeviceTypeInfo
{
public:
    explicit NamedType(const QString &name)
        : m_name(name)
    { }
    QString deviceTypeName() const override { return m_name; }
    const TkMeas::DeviceTypeSeries &deviceTypeSeries() const override
    {
        return TkMeas::DeviceTypeStdSeries::unknown();
    }
    // Each type is its own only modification.
    QList<const TkMeas::DeviceTypeInfo *> modificationList() const override { return {this}; }
    QList<const TkMeas::DeviceInterface *> supportedInterfaces() const override { return {}; }

private:
    QString m_name;
};

// Alive until exit, as the program's plugins are: the registry keeps them.
struct Fakes
{
    // alpha and alphaAgain share one name, so lookups show which plugin wins when two plugins list
    // the same name.
    NamedType alpha{QStringLiteral("alpha")};
    NamedType alphaAgain{QStringLiteral("alpha")};
    NamedType beta{QStringLiteral("beta")};
    NamedType gamma{QStringLiteral("gamma")};
    FakeResolver shared;
    FakeResolver other;
    // first and second share a resolver, noResolver has none, and last has a resolver but lists no
    // types; the monitor's resolver list is checked against this mix.
    FakePlugin first{&shared, {&alpha}};
    FakePlugin second{&shared, {&beta, &alphaAgain}};
    FakePlugin noResolver{nullptr, {&gamma}};
    FakePlugin last{&other, {}};
    // The order matters: the plugin column of findForTypeName_data indexes into this list, from 0
    // for first to 3 for last.
    QList<HLDevicePlugin *> plugins() { return {&first, &second, &noResolver, &last}; }
};

Fakes &fakes()
{
    // Built on the first call and kept until exit, so the plugins and resolvers handed to the
    // registry outlive every slot.
    static Fakes instance;
    return instance;
}

} // namespace

// The slots run in order: the registration is fixed by its first use.
class tst_HLDeviceRegistry : public QObject
{
    Q_OBJECT
private slots:
    void pluginsAsRegistered();
    void findForTypeName_data();
    void findForTypeName();
    void findForRef();
    void monitorOverRegisteredPlugins();
    void familyWithoutOwnUiKeepsTheDefaults();
};

void tst_HLDeviceRegistry::pluginsAsRegistered()
{
    QVERIFY(HLDeviceRegistry::setPlugins({&fakes().last}));
    // A second registration before any use replaces the first; a null entry
    // is no plugin.
    QVERIFY(HLDeviceRegistry::setPlugins(fakes().plugins() << nullptr));
    // The first use is the monitor's, made over the plugins: they are fixed
    // from then on, as the monitor has read them.
    QVERIFY(HLDevicesMonitor::instance());
    QTest::ignoreMessage(QtWarningMsg, "Device plugins registered after their first use; ignored");
    // Once the plugins are in use, setPlugins returns false, logs the warning and leaves the list
    // as it was.
    QVERIFY(!HLDeviceRegistry::setPlugins({&fakes().first}));
    const QList<HLDevicePlugin *> &plugins = HLDevicePlugins::all();
    QCOMPARE(plugins, fakes().plugins());
    // all() hands back the same list object on each call, not a fresh copy.
    QCOMPARE(&plugins, &HLDevicePlugins::all());

    QTest::ignoreMessage(QtWarningMsg, "Device plugins registered after their first use; ignored");
    QVERIFY(!HLDeviceRegistry::setPlugins({&fakes().last}));
    QCOMPARE(HLDevicePlugins::all(), fakes().plugins());
}

void tst_HLDeviceRegistry::findForTypeName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("plugin");
    QTest::addColumn<QString>("typeFound");
    // first lists alpha and second lists alphaAgain; the earlier plugin, index 0, is the one
    // found.
    QTest::newRow("two plugins list it: the earlier") << "alpha" << 0 << "alpha";
    QTest::newRow("second entry of a list") << "beta" << 1 << "beta";
    QTest::newRow("plugin without resolver") << "gamma" << 2 << "gamma";
    // "Alpha" does not match "alpha", so the name lookup is case-sensitive.
    QTest::newRow("case matters") << "Alpha" << -1 << "";
    QTest::newRow("listed by none") << "delta" << -1 << "";
}

void tst_HLDeviceRegistry::findForTypeName()
{
    QFETCH(QString, name);
    QFETCH(int, plugin);
    QFETCH(QString, typeFound);
    const NamedType untouched(QStringLiteral("untouched"));
    // A sentinel in the out-parameter: on a miss it must stay as it was (checked below).
    const TkMeas::DeviceTypeInfo *type = &untouched;
    HLDevicePlugin *found = HLDevicePlugins::findForTypeName(name, &type);
    if (plugin < 0) {
        QCOMPARE(found, nullptr);
        QCOMPARE(type, &untouched);
        return;
    }
    QCOMPARE(found, fakes().plugins().at(plugin));
    QCOMPARE(type->deviceModificationName(), typeFound);
    // The overload without an out-parameter finds the same plugin.
    QCOMPARE(HLDevicePlugins::findForTypeName(name), found);
}

void tst_HLDeviceRegistry::findForRef()
{
    const TkMeas::DeviceRef ref(TkMeas::DeviceInfo(&fakes().gamma, QStringLiteral("7")),
                                TkMeas::DeviceInterfaces::ethernet(),
                                TkMeas::DeviceRefMethods::serialNumber());
    // The reference's type is gamma, which only noResolver lists, so a plugin without a resolver
    // is still found by reference.
    QCOMPARE(HLDevicePlugins::findForRef(&ref), &fakes().noResolver);
    QCOMPARE(HLDevicePlugins::findForRef(nullptr), nullptr);
    // A reference that names no type is no family's.
    const TkMeas::DeviceRef untyped(TkMeas::DeviceInfo(nullptr, QStringLiteral("7")),
                                    TkMeas::DeviceInterfaces::ethernet(),
                                    TkMeas::DeviceRefMethods::serialNumber());
    QCOMPARE(HLDevicePlugins::findForRef(&untyped), nullptr);
}

void tst_HLDeviceRegistry::monitorOverRegisteredPlugins()
{
    HLDevicesMonitor *monitor = HLDevicesMonitor::instance();
    QVERIFY(monitor);
    QCOMPARE(HLDevicesMonitor::instance(), monitor);
    // shared appears in two plugins but only once here, and noResolver's null is skipped; the
    // order follows the plugins' order.
    QCOMPARE(monitor->resolvers(),
             (QList<TkMeas::DevicesResolver *>{&fakes().shared, &fakes().other}));
    QTest::ignoreMessage(QtWarningMsg, "Device monitor registered after its first use; ignored");
    // A monitor registered after instance() has been used is refused, and the instance stays the
    // first one.
    QVERIFY(!HLDeviceRegistry::setMonitor(
            std::make_unique<HLDevicesMonitor>(QList<TkMeas::DevicesResolver *>{&fakes().other})));
    QCOMPARE(HLDevicesMonitor::instance(), monitor);

    // The registered fakes are what the monitor opens devices through.
    auto device = fakes().other.add(QStringLiteral("m1"), FakeDevice::Succeed);
    monitor->start();
    MonitorClient client(*monitor, QStringLiteral("m1"));
    // A connection shows that the monitor opened the device through the resolver registered with
    // the plugin named last.
    QTRY_COMPARE_WITH_TIMEOUT(client.count(QStringLiteral("connected")), 1, 5000);
    QCOMPARE(client.device, device.staticCast<TkMeas::Device>());
    QTest::ignoreMessage(QtDebugMsg, "Device monitor quit");
    monitor->stop();
    QVERIFY(!monitor->isThreadRunning());
    QCOMPARE(client.count(QStringLiteral("trackStopped")), 1);
}

// A family that brings no editing interface of its own: no description,
// no widgets, no interface settings, and a settings dialog that writes
// nothing.
void tst_HLDeviceRegistry::familyWithoutOwnUiKeepsTheDefaults()
{
    const FakePlugin &plugin = fakes().first;
    const TkMeas::DeviceRef ref(TkMeas::DeviceInfo(&fakes().alpha, QStringLiteral("3")),
                                TkMeas::DeviceInterfaces::ethernet(),
                                TkMeas::DeviceRefMethods::serialNumber());
    // The record takes a heap copy of ref, so ref itself stays usable below.
    const HLConfigDeviceStateRef record(new TkMeas::DeviceRef(ref), {});
    QCOMPARE(plugin.deviceRefDescription(record), QString());
    // Beyond being equal to an empty QString, the description must be null.
    QVERIFY(plugin.deviceRefDescription(record).isNull());
    QCOMPARE(plugin.createManualAddWidget(nullptr, nullptr), nullptr);
    QCOMPARE(plugin.createDeviceConfigWidget(nullptr, nullptr), nullptr);
    QCOMPARE(plugin.createDeviceInfoWidget(ref.info()), nullptr);
    QVERIFY(!plugin.hasIfaceSettings(&ref));
    QVERIFY(!plugin.hasIfaceSettings(nullptr));
    // With no dialog of its own, the plugin reports that nothing was written.
    QVERIFY(!plugin.execIfaceSettingsDialog(nullptr, &ref, nullptr));
}

QTEST_MAIN(tst_HLDeviceRegistry)
#include "tst_hldeviceregistry.moc"
