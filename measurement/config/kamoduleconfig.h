#pragma once

#include "measurement/core/deviceconfig.h"

namespace TkMeas {

class KaConfig;

// The configuration of one module: the device configuration with its one
// section, the root of the module configuration tree.
class KaModuleConfig : public DeviceConfig
{
    Q_OBJECT
public:
    KaModuleConfig();
    ~KaModuleConfig() override;

    KaConfig *rootConfig() const { return m_root; }

    DeviceConfigIface *devSpecificConfig() const override;
    QString devTypeName() const override;
    // Same content, no device and no type information until setDevice().
    DeviceConfig *clone() const override;

private:
    explicit KaModuleConfig(KaConfig *root);

    KaConfig *m_root;
};

} // namespace TkMeas
