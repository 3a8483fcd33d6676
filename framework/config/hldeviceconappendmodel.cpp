#include "framework/config/hldeviceconappendmodel.h"

#include "framework/config/hldeviceconmodelparams.h"

HLDeviceConAppendModel::HLDeviceConAppendModel(HLConfigDevicesCtl *ctl, QObject *parent)
    : HLDeviceConBaseModel(ctl, parent)
{
    addParam(new HLDeviceConAppendModelParamTreeName);
    addParam(new HLDeviceConAppendModelParamConfig);
}

bool HLDeviceConAppendModel::acceptDevice(const QSharedPointer<HLConfigDeviceStateRef> &,
                                          HLConfigDevice *) const
{
    // Configured devices stay in the list, so that the user sees them
    // detected; they just cannot be chosen.
    return true;
}
