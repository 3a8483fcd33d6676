/*
 * Provides the standard device class as one function-local static, built on the first call and
 * shared by every caller.
 */
#include "framework/devices/hldevicestdclasses.h"

#include "framework/devices/hldeviceclass.h"

namespace {

class HLDeviceClassTessal : public HLDeviceClass
{
public:
    QString id() const override { return QStringLiteral("devcl_ka_mod"); }
    QString displayName() const override { return HLDeviceStdClasses::tr("Ka Module"); }
};

} // namespace

const HLDeviceClass &HLDeviceStdClasses::tessalModule()
{
    static const HLDeviceClassTessal value;
    return value;
}
