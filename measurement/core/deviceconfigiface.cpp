/*
 * Binds a configuration section to its device configuration: init stores the pointer before
 * protInit runs, so overrides can already read deviceConfig().
 */
#include "measurement/core/deviceconfigiface.h"

namespace TkMeas {

DeviceConfigIface::DeviceConfigIface(QObject *parent)
    : DeviceConfigItem(parent)
{ }

void DeviceConfigIface::init(DeviceConfig *cfg)
{
    m_cfg = cfg;
    protInit(cfg);
}

void DeviceConfigIface::protInit(DeviceConfig *) { }

void DeviceConfigIface::protUpdateParent(const DeviceConfig *) { }

} // namespace TkMeas
