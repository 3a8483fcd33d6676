// The capability accessors of other device families reach nothing in the
// module classes: the device object, every module type and its modification,
// the module configuration and the module resolver.
#include "measurement/config/kamoduleconfig.h"
#include "measurement/core/devicetypeinfo.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kadeviceresolver.h"
#include "measurement/module/kamodule.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamoduletypes.h"

#include <QHostAddress>
#include <QtTest>

using namespace TkMeas;

class tst_KaCapabilities : public QObject
{
    Q_OBJECT
private slots:
    void moduleDevice();
    void moduleTypes();
    void moduleConfiguration();
    void resolver();
};

void tst_KaCapabilities::moduleDevice()
{
    // Any one module type serves here; moduleTypes() covers the rest of them.
    const KaModuleInfo info(
            static_cast<const KaModuleTypeInfo *>(Tessal_ACIN_TypeInfo::defaultType()),
            QStringLiteral("7"), QString(), QString());
    // Built from an address reference to loopback; the test only reads accessors from it.
    const KaModule module(KaDeviceRefIpAddr(info, QHostAddress::LocalHost, 3000));
    // Object getters are expected to give null and outSyncFinalStepNeeded() false, for every one
    // of these sixteen.
    QVERIFY(!module.adcObject());
    QVERIFY(!module.outSyncEngine());
    QVERIFY(!module.adcIcpObject());
    QVERIFY(!module.inDigObject());
    QVERIFY(!module.inCntrObject());
    QVERIFY(!module.outDacObject());
    QVERIFY(!module.outDigObject());
    QVERIFY(!module.syncMarksGenObject());
    QVERIFY(!module.syncMarksRecvObject());
    QVERIFY(!module.adcTarePoints());
    QVERIFY(!module.calibrationObject());
    QVERIFY(!module.selfTestObject());
    QVERIFY(!module.firmwareObject());
    QVERIFY(!module.outSyncFinalStepNeeded());
    QVERIFY(!module.timeSyncObject());
    QVERIFY(!module.indicatorObject());
}

void tst_KaCapabilities::moduleTypes()
{
    // unknownType() is not among the family defaults below, so it is added on its own before their
    // modification lists.
    QList<const DeviceTypeInfo *> types{KaModuleTypeInfo::unknownType()};
    // Four defaults from each of the two families; each one adds its whole modification list, not
    // just itself.
    for (const DeviceTypeInfo *kind :
         {static_cast<const DeviceTypeInfo *>(Tessal_ACIN_TypeInfo::defaultType()),
          static_cast<const DeviceTypeInfo *>(Tessal_PXIN_TypeInfo::defaultType()),
          static_cast<const DeviceTypeInfo *>(Tessal_OUTK_TypeInfo::defaultType()),
          static_cast<const DeviceTypeInfo *>(Tessal_HUBX_TypeInfo::defaultType()),
          static_cast<const DeviceTypeInfo *>(Nola_ACIN_TypeInfo::defaultType()),
          static_cast<const DeviceTypeInfo *>(Nola_PXIN_TypeInfo::defaultType()),
          static_cast<const DeviceTypeInfo *>(Nola_OUTK_TypeInfo::defaultType()),
          static_cast<const DeviceTypeInfo *>(Nola_HUBX_TypeInfo::defaultType())})
        types << kind->modificationList();
    // QVERIFY2 prints the failing modification's name, so one message tells which of the many
    // types reports a capability.
    for (const DeviceTypeInfo *type : qAsConst(types)) {
        QVERIFY2(!type->adcInfo() && !type->adcIcpInfo() && !type->inDigInfo() && !type->outInfo()
                         && !type->inCntrInfo() && !type->syncMarksGenInfo()
                         && !type->syncMarksRecvInfo() && !type->adcTareInfo(),
                 qPrintable(type->deviceModificationName()));
    }
}

void tst_KaCapabilities::moduleConfiguration()
{
    KaModuleConfig cfg;
    // A type is set first so the configuration answers for a real module type rather than for
    // none.
    cfg.setDevTypeInfo(Tessal_ACIN_TypeInfo::defaultType());
    QVERIFY(!cfg.adcConfig() && !cfg.adcIcpConfig() && !cfg.inDigConfig() && !cfg.inCntrConfig()
            && !cfg.syncMarksRecvConfig() && !cfg.outConfig() && !cfg.syncMarksGenConfig()
            && !cfg.adcTareConfig());
    // Exact comparison with 0.0: no data rate at all in either direction, not just a small one.
    QCOMPARE(cfg.inDataRate(), 0.0);
    QCOMPARE(cfg.outDataRate(), 0.0);
}

void tst_KaCapabilities::resolver()
{
    const DevicesResolver *resolver = KaDeviceResolver::instance();
    // The module resolver gives a null browser, so a caller must not expect one from it.
    QVERIFY(!resolver->createNetworkBrowser());
}

QTEST_GUILESS_MAIN(tst_KaCapabilities)
#include "tst_kacapabilities.moc"
