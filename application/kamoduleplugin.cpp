/*
 * Shared device-plugin behaviour for the module families. Most answers come from the type returned
 * by each subclass's deviceType(), and the macro gives every concrete plugin one function-local
 * static instance. References are cloned, saved and rebuilt by their stored kind. The editing
 * hooks forward to an EditingUi kept in a process-wide atomic pointer and give nothing until one
 * is installed.
 */
#include "application/kamoduleplugin.h"

#include "framework/config/hlconfigdevicestateref.h"
#include "framework/devices/hldeviceclass.h"
#include "framework/devices/hldeviceregistry.h"
#include "framework/devices/hldevicestate.h"
#include "framework/devices/hldevicestdclasses.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicetypeinfo.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kadeviceresolver.h"
#include "measurement/module/kamodule.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamoduletypeinfo.h"
#include "measurement/module/kamoduletypes.h"

#include <QHostAddress>

#include <atomic>
#include <memory>

QString KaModulePlugin::displayName() const
{
    // The first modification's type name; with no device type the list is empty and so is the
    // name.
    const QList<const TkMeas::DeviceTypeInfo *> types = modificationList();
    return types.isEmpty() ? QString() : types.first()->deviceTypeName();
}

QString KaModulePlugin::deviceTypeName() const
{
    return displayName();
}

QList<const TkMeas::DeviceTypeInfo *> KaModulePlugin::modificationList() const
{
    const TkMeas::DeviceTypeInfo *type = deviceType();
    return type ? type->modificationList() : QList<const TkMeas::DeviceTypeInfo *>();
}

QList<const TkMeas::DeviceTypeInfo *> KaModulePlugin::visibleModificationList() const
{
    const TkMeas::DeviceTypeInfo *type = deviceType();
    return type ? type->visibleModificationList() : QList<const TkMeas::DeviceTypeInfo *>();
}

const HLDeviceClass &KaModulePlugin::deviceClass() const
{
    return HLDeviceStdClasses::tessalModule();
}

TkMeas::DeviceRef *KaModulePlugin::configDeviceRef(const TkMeas::DeviceRef *ref) const
{
    if (!ref)
        return nullptr;
    // The caller owns the returned clone; a null clone is passed back as it is.
    TkMeas::DeviceRef *copy = ref->clone();
    // A configured module is found by its address or name, not its serial.
    if (copy && !copy->keepsSerial())
        copy->setSerial(QString());
    return copy;
}

void KaModulePlugin::saveDeviceRef(QJsonObject &json, const TkMeas::DeviceRef *ref) const
{
    // A null reference writes nothing into json.
    if (ref)
        ref->save(json);
}

TkMeas::DevicesResolver *KaModulePlugin::devicesResolver() const
{
    return TkMeas::KaDeviceResolver::instance();
}

TkMeas::DeviceConfig *KaModulePlugin::createDeviceConfig() const
{
    // The caller takes ownership of the new configuration.
    return new TkMeas::KaModuleConfig();
}

TkMeas::DeviceRef *KaModulePlugin::loadDeviceRef(const QJsonObject &json) const
{
    // Only the kind is read here; the reference's own load reads its fields.
    const TkMeas::KaModuleInfo info(static_cast<const TkMeas::KaModuleTypeInfo *>(deviceType()),
                                    QString(), QString(), QString());
    // The kind picks the reference class, built with an empty address or name and the default
    // connection timeout; a missing or unknown kind gives null.
    const QString kind = TkMeas::DeviceRef::refTypeFromJson(json);
    if (kind == TkMeas::KaDeviceRefIpAddr::typeId()) {
        return new TkMeas::KaDeviceRefIpAddr(info, QHostAddress(),
                                             TkMeas::KaDeviceRefNetSvc::defaultConTout);
    }
    if (kind == TkMeas::KaDeviceRefNetSvc::typeId()) {
        return new TkMeas::KaDeviceRefNetSvc(info, QString(),
                                             TkMeas::KaDeviceRefNetSvc::defaultConTout);
    }
    return nullptr;
}

QList<HLDevicePlugin *> KaModulePlugin::allModulePlugins()
{
    // Each entry is that subclass's single static instance, in registry order.
    return {Tessal_ACIN_ModulePlugin::instance(), Tessal_PXIN_ModulePlugin::instance(),
            Tessal_OUTK_ModulePlugin::instance(), Tessal_HUBX_ModulePlugin::instance(),
            NOLA_ACIN_ModulePlugin::instance(),   NOLA_PXIN_ModulePlugin::instance(),
            NOLA_OUTK_ModulePlugin::instance(),   NOLA_HUBX_ModulePlugin::instance()};
}

bool KaModulePlugin::registerAll()
{
    return HLDeviceRegistry::setPlugins(allModulePlugins());
}

// instance() builds its plugin on the first call, with thread-safe initialisation of the local
// static, and deviceType() returns the type class's defaultType().
#define KA_MODULE_PLUGIN(PluginClass, TypeClass)                                                   \
    PluginClass *PluginClass::instance()                                                           \
    {                                                                                              \
        static PluginClass plugin;                                                                 \
        return &plugin;                                                                            \
    }                                                                                              \
    const TkMeas::DeviceTypeInfo *PluginClass::deviceType() const                                  \
    {                                                                                              \
        return TkMeas::TypeClass::defaultType();                                                   \
    }

KA_MODULE_PLUGIN(Tessal_ACIN_ModulePlugin, Tessal_ACIN_TypeInfo)
KA_MODULE_PLUGIN(Tessal_PXIN_ModulePlugin, Tessal_PXIN_TypeInfo)
KA_MODULE_PLUGIN(Tessal_OUTK_ModulePlugin, Tessal_OUTK_TypeInfo)
KA_MODULE_PLUGIN(Tessal_HUBX_ModulePlugin, Tessal_HUBX_TypeInfo)
KA_MODULE_PLUGIN(NOLA_ACIN_ModulePlugin, Nola_ACIN_TypeInfo)
KA_MODULE_PLUGIN(NOLA_PXIN_ModulePlugin, Nola_PXIN_TypeInfo)
KA_MODULE_PLUGIN(NOLA_OUTK_ModulePlugin, Nola_OUTK_TypeInfo)
KA_MODULE_PLUGIN(NOLA_HUBX_ModulePlugin, Nola_HUBX_TypeInfo)

namespace {

// A function-local static atomic is ready at its first use and lets setEditingUi and the hooks
// write and read the pointer from different threads without a data race.
std::atomic<const KaModulePlugin::EditingUi *> &editingUi()
{
    static std::atomic<const KaModulePlugin::EditingUi *> ui{nullptr};
    return ui;
}

} // namespace

void KaModulePlugin::setEditingUi(const EditingUi *ui)
{
    // Replaces any earlier hooks; null turns them off again.
    editingUi() = ui;
}

HLDeviceManualAddWidget *
KaModulePlugin::createManualAddWidget(QObject *context, const HLConfigDevice *editedDevice) const
{
    // The pointer is loaded once, so the null check and the call use the same value.
    const EditingUi *ui = editingUi();
    return ui ? ui->createManualAddWidget(*this, context, editedDevice) : nullptr;
}

HLDeviceInfoWidget *KaModulePlugin::createDeviceInfoWidget(const TkMeas::DeviceInfo *info) const
{
    const EditingUi *ui = editingUi();
    return ui ? ui->createDeviceInfoWidget(info) : nullptr;
}

bool KaModulePlugin::hasIfaceSettings(const TkMeas::DeviceRef *ref) const
{
    // Every reference is taken to have interface settings.
    Q_UNUSED(ref)
    return true;
}

bool KaModulePlugin::execIfaceSettingsDialog(QWidget *parent, const TkMeas::DeviceRef *ref,
                                             HLConfigDevice *configDevice) const
{
    const EditingUi *ui = editingUi();
    // Without installed hooks no dialog runs and the result is false.
    return ui && ui->execIfaceSettingsDialog(parent, ref, configDevice);
}

QString KaModulePlugin::deviceRefDescription(const HLConfigDeviceStateRef &record) const
{
    // data() may be null, which describeDevice handles.
    return describeDevice(record.ref(), record.state().data());
}

QString KaModulePlugin::describeDevice(const TkMeas::DeviceRef *ref, const HLDeviceState *state)
{
    // Only a state whose device is a KaModule gives the detailed text; otherwise the reference's
    // own name, or an empty string when ref is null too.
    const auto *module
            = state ? qobject_cast<const TkMeas::KaModule *>(state->device().data()) : nullptr;
    if (!module)
        return ref ? ref->displayName() : QString();
    QString description;
    const QString instance = module->instanceName();
    const QString address = module->ipAddrString();
    if (!instance.isEmpty())
        description += tr("Net name: %1").arg(instance);
    if (!address.isEmpty()) {
        if (!description.isEmpty())
            description += QStringLiteral(", ");
        description += tr("IP: %1").arg(address);
    }
    const QSharedPointer<const TkMeas::DeviceInfo> info = module->devInfo();
    const QString modification
            = info && info->type() ? info->type()->deviceModificationName() : QString();
    return QStringLiteral("%1 (%2)").arg(modification, description);
}
