/*
 * A QtTest suite for the device plugin registry once KaModulePlugin::registerAll has run, as
 * initTestCase makes it do first. It checks that HLDevicePlugins::all keeps eight plugins in a
 * fixed order, each tied to its default device type, and that they share one resolver and one
 * device class. That class's name follows the installed translator. It also covers lookup by
 * modification name, copying a device ref for the configuration, and loading refs from JSON by
 * their RefType.
 */
#include "application/kamoduleplugin.h"
#include "framework/devices/hldeviceclass.h"
#include "framework/devices/hldeviceplugins.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/devices/hldevicestdclasses.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/devicetypeinfo.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kadeviceresolver.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamoduletypeinfo.h"
#include "measurement/module/kamoduletypes.h"

#include <QHostAddress>
#include <QTranslator>
#include <QtTest>

#include <memory>

class tst_HLDevicePlugins : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void eightPluginsInOrder();
    void oneResolver();
    void moduleDeviceClass();
    void findForTypeName();
    void configDeviceRefDropsSerial();
    void loadDeviceRefKinds_data();
    void loadDeviceRefKinds();
};

void tst_HLDevicePlugins::initTestCase()
{
    // Every test below reads the registry this fills; if registration fails the whole suite stops.
    QVERIFY(KaModulePlugin::registerAll());
}

void tst_HLDevicePlugins::eightPluginsInOrder()
{
    const QList<HLDevicePlugin *> &plugins = HLDevicePlugins::all();
    // all() hands back the same list object on each call, compared here by address.
    QCOMPARE(&plugins, &HLDevicePlugins::all());
    // Four Tessal plugins, then four NOLA ones, each kind in the order ACIN, PXIN, OUTK, HUBX.
    const QList<HLDevicePlugin *> expected{
            Tessal_ACIN_ModulePlugin::instance(), Tessal_PXIN_ModulePlugin::instance(),
            Tessal_OUTK_ModulePlugin::instance(), Tessal_HUBX_ModulePlugin::instance(),
            NOLA_ACIN_ModulePlugin::instance(),   NOLA_PXIN_ModulePlugin::instance(),
            NOLA_OUTK_ModulePlugin::instance(),   NOLA_HUBX_ModulePlugin::instance()};
    QCOMPARE(plugins, expected);
    const QList<const TkMeas::DeviceTypeInfo *> types{TkMeas::Tessal_ACIN_TypeInfo::defaultType(),
                                                      TkMeas::Tessal_PXIN_TypeInfo::defaultType(),
                                                      TkMeas::Tessal_OUTK_TypeInfo::defaultType(),
                                                      TkMeas::Tessal_HUBX_TypeInfo::defaultType(),
                                                      TkMeas::Nola_ACIN_TypeInfo::defaultType(),
                                                      TkMeas::Nola_PXIN_TypeInfo::defaultType(),
                                                      TkMeas::Nola_OUTK_TypeInfo::defaultType(),
                                                      TkMeas::Nola_HUBX_TypeInfo::defaultType()};
    // Each plugin is paired with the type at its own index. Its display name is the type name of
    // that type's first modification, and its device type name is the same text.
    for (int i = 0; i < plugins.size(); ++i) {
        QCOMPARE(plugins.at(i)->deviceType(), types.at(i));
        QCOMPARE(plugins.at(i)->displayName(),
                 types.at(i)->modificationList().first()->deviceTypeName());
        QCOMPARE(plugins.at(i)->deviceTypeName(), plugins.at(i)->displayName());
    }
    QCOMPARE(QString(plugins.at(0)->metaObject()->className()),
             QStringLiteral("Tessal_ACIN_ModulePlugin"));
    // The fifth plugin, the first NOLA one, reports KaModulePlugin as its class name.
    QCOMPARE(QString(plugins.at(4)->metaObject()->className()), QStringLiteral("KaModulePlugin"));
}

void tst_HLDevicePlugins::oneResolver()
{
    // The monitor holds exactly one resolver, the KaDeviceResolver instance.
    QCOMPARE(HLDevicesMonitor::instance()->resolvers(),
             QList<TkMeas::DevicesResolver *>{TkMeas::KaDeviceResolver::instance()});
    QVERIFY(HLDevicePlugins::all().first()->devicesResolver());
    QCOMPARE(HLDevicePlugins::all().first()->devicesResolver(),
             static_cast<TkMeas::DevicesResolver *>(TkMeas::KaDeviceResolver::instance()));
    // Every plugin returns that same resolver.
    for (HLDevicePlugin *plugin : HLDevicePlugins::all())
        QCOMPARE(plugin->devicesResolver(), HLDevicePlugins::all().first()->devicesResolver());
}

void tst_HLDevicePlugins::moduleDeviceClass()
{
    // All eight plugins share one device class object, compared by address.
    const HLDeviceClass &modules = HLDeviceStdClasses::tessalModule();
    for (const HLDevicePlugin *plugin : HLDevicePlugins::all())
        QCOMPARE(&plugin->deviceClass(), &modules);
    QCOMPARE(modules.id(), QStringLiteral("devcl_ka_mod"));
    QCOMPARE(modules.displayName(), QStringLiteral("Ka Module"));

    // KA_BINARY_DIR locates the translation catalogues; a failed load prints the directory it
    // tried.
    QTranslator russian;
    const QString dir = qEnvironmentVariable("KA_BINARY_DIR") + QStringLiteral("/bin/translations");
    QVERIFY2(russian.load(QStringLiteral("tkmeashl_ru"), dir), qPrintable(dir));
    // The translator is installed only around one call, so the name is looked up anew on each call
    // and follows it.
    QCoreApplication::installTranslator(&russian);
    const QString shown = modules.displayName();
    QCoreApplication::removeTranslator(&russian);
    QCOMPARE(shown, QStringLiteral("Модуль Ka"));
    // With the translator removed the name is English again.
    QCOMPARE(modules.displayName(), QStringLiteral("Ka Module"));
}

void tst_HLDevicePlugins::findForTypeName()
{
    // The out parameter receives the modification type that was found.
    const TkMeas::DeviceTypeInfo *type = nullptr;
    const TkMeas::DeviceTypeInfo *first
            = Tessal_PXIN_ModulePlugin::instance()->modificationList().first();
    HLDevicePlugin *found
            = HLDevicePlugins::findForTypeName(first->deviceModificationName(), &type);
    QVERIFY(found);
    QCOMPARE(type->deviceModificationName(), first->deviceModificationName());
    // A failed lookup returns null and leaves the out parameter as it was.
    const TkMeas::DeviceTypeInfo *untouched = first;
    QCOMPARE(HLDevicePlugins::findForTypeName(QStringLiteral("no such module"), &untouched),
             nullptr);
    QCOMPARE(untouched, first);
}

void tst_HLDevicePlugins::configDeviceRefDropsSerial()
{
    // The module info carries the serial "SN42", so the copy below can be checked for it.
    const TkMeas::KaModuleInfo info(static_cast<const TkMeas::KaModuleTypeInfo *>(
                                            TkMeas::Tessal_ACIN_TypeInfo::defaultType()),
                                    QStringLiteral("SN42"), QStringLiteral("0.0.13"), QString());
    const TkMeas::KaDeviceRefNetSvc ref(info, QStringLiteral("module-1"), 3000);
    // The caller owns the ref configDeviceRef returns.
    std::unique_ptr<TkMeas::DeviceRef> copy(
            Tessal_ACIN_ModulePlugin::instance()->configDeviceRef(&ref));
    QVERIFY(copy);
    // The copy drops the serial while the ref it came from keeps it.
    QVERIFY(copy->info()->serial().isEmpty());
    QCOMPARE(ref.info()->serial(), QStringLiteral("SN42"));
    // A null ref gives null.
    QCOMPARE(Tessal_ACIN_ModulePlugin::instance()->configDeviceRef(nullptr), nullptr);
}

void tst_HLDevicePlugins::loadDeviceRefKinds_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("kind");
    // Two RefType values give refs of that kind; any other value, or no RefType at all, gives
    // none, marked by an empty kind.
    QTest::newRow("ip") << QJsonObject{{"RefType", "ka_ipaddr"}} << "ka_ipaddr";
    QTest::newRow("net name") << QJsonObject{{"RefType", "ka_netsvc"}} << "ka_netsvc";
    QTest::newRow("other") << QJsonObject{{"RefType", "default"}} << "";
    QTest::newRow("missing") << QJsonObject{} << "";
}

void tst_HLDevicePlugins::loadDeviceRefKinds()
{
    QFETCH(QJsonObject, json);
    QFETCH(QString, kind);
    std::unique_ptr<TkMeas::DeviceRef> ref(NOLA_PXIN_ModulePlugin::instance()->loadDeviceRef(json));
    // An empty kind means no ref may be made.
    if (kind.isEmpty()) {
        QVERIFY(!ref);
        return;
    }
    QVERIFY(ref);
    QCOMPARE(ref->refType(), kind);
    // A loaded ref is typed as the plugin that loaded it.
    QCOMPARE(ref->info()->type(), NOLA_PXIN_ModulePlugin::instance()->deviceType());
}

QTEST_MAIN(tst_HLDevicePlugins)
#include "tst_hldeviceplugins.moc"
