#pragma once

#include "framework/config/hlconfigmodificationop.h"

#include <memory>

class HLConfigDevice;
class HLConfigDevicesCtl;
class HLDevicePlugin;

namespace TkMeas {
class DeviceRef;
} // namespace TkMeas

// What identifies a configured device apart from the device object, which
// may be deleted and made again: a copy of its reference, its plugin and,
// when taken from a device, its names.
struct HLDeviceOpDescription
{
    HLDeviceOpDescription(const HLConfigDevice *dev);
    // The plugin is the registry's for the reference; no names.
    HLDeviceOpDescription(const TkMeas::DeviceRef *ref);
    HLDeviceOpDescription(const HLDeviceOpDescription &) = delete;
    HLDeviceOpDescription &operator=(const HLDeviceOpDescription &) = delete;
    ~HLDeviceOpDescription();

    // The name when there is one, else the reference's display name.
    QString deviceName() const;

    std::unique_ptr<TkMeas::DeviceRef> ref;
    HLDevicePlugin *plugin = nullptr;
    QString name;
    QString refPathName;
};

// An operation on one configured device, found again by its reference each
// time it runs.
class HLDeviceConfigOp : public HLConfigModificationOp
{
public:
    explicit HLDeviceConfigOp(const HLConfigDevice *dev);
    explicit HLDeviceConfigOp(const TkMeas::DeviceRef *ref);
    ~HLDeviceConfigOp() override;

    const HLDeviceOpDescription &description() const { return m_desc; }
    QString deviceName() const { return m_desc.deviceName(); }

    bool canMerge(const HLConfigModificationOp *prev) const override;
    // Asks the devices panel, when there is one, to refresh.
    void uiUpdate(HLConfig *cfg, bool undo, TkError &err) override;

protected:
    static HLConfigDevicesCtl *devicesCtl(HLConfig *cfg, TkError &err);
    // The configured device of ref; -14 when there is none.
    static HLConfigDevice *findDevice(HLConfig *cfg, const TkMeas::DeviceRef *ref, TkError &err);
    static void showDevice(HLConfigDevice *dev);

private:
    HLDeviceOpDescription m_desc;
};
