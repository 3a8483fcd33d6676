/*
 * Narrows the base model's tree of detected devices to those whose device type name equals that of
 * one configured device, and that are either unmatched or matched with that same device. The base
 * model calls acceptDevice for each record, and sameType compares type names read through each
 * reference's info and type.
 */
#include "framework/config/hldeviceconchangerefmodel.h"

#include "framework/config/hlconfigdevice.h"
#include "framework/config/hlconfigdevicestateref.h"
#include "framework/config/hldeviceconmodelparams.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicetypeinfo.h"

namespace {

QString typeNameOf(const TkMeas::DeviceRef *ref)
{
    const TkMeas::DeviceInfo *info = ref ? ref->info() : nullptr;
    return info && info->type() ? info->type()->deviceTypeName() : QString();
}

} // namespace

HLDeviceConChangeRefModel::HLDeviceConChangeRefModel(HLConfigDevicesCtl *ctl, HLConfigDevice *dev,
                                                     QObject *parent)
    : HLDeviceConBaseModel(ctl, parent)
    , m_dev(dev)
{
    addParam(new HLDeviceConChangeRefModelParamTreeName);
}

bool HLDeviceConChangeRefModel::sameType(const TkMeas::DeviceRef *ref) const
{
    // An empty own type name accepts nothing, so a device without a reference, info or type lists
    // no records at all.
    const QString own = typeNameOf(m_dev ? m_dev->devRef() : nullptr);
    return ref && !own.isEmpty() && typeNameOf(ref) == own;
}

bool HLDeviceConChangeRefModel::acceptDevice(const QSharedPointer<HLConfigDeviceStateRef> &record,
                                             HLConfigDevice *config) const
{
    return (!config || config == m_dev) && record && sameType(record->ref());
}
