#pragma once

#include "measurement/core/deviceconfigitem.h"

namespace TkMeas {

// One capability section of a device configuration, stored under its own key
// in the configuration document.
class DeviceConfigIface : public DeviceConfigItem
{
    Q_OBJECT
public:
    explicit DeviceConfigIface(QObject *parent = nullptr);

    void init(DeviceConfig *cfg);
    DeviceConfig *deviceConfig() const { return m_cfg; }

    virtual QString cfgIfaceName() const = 0;

protected:
    virtual void protInit(DeviceConfig *cfg);
    virtual void protUpdateParent(const DeviceConfig *parent);

private:
    friend class DeviceConfig;

    DeviceConfig *m_cfg = nullptr;
};

} // namespace TkMeas
