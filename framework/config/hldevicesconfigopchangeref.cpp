/*
 * An undoable operation that swaps a configured device's reference for another. It holds the old
 * and the new reference as two descriptions. exec and undo run the same change step with the two
 * in opposite order. That step finds the device by one reference, gives it a copy of the other,
 * then shows the device.
 */
#include "framework/config/hldevicesconfigopchangeref.h"

#include "framework/config/hlconfigdevicesctl.h"
#include "measurement/core/deviceref.h"

#include <QCoreApplication>

HLDevicesConfigOpChangeRef::HLDevicesConfigOpChangeRef(const HLConfigDevice *dev,
                                                       const TkMeas::DeviceRef *newRef)
    : HLDeviceConfigOp(dev)
    , m_newDesc(newRef)
{ }

HLDevicesConfigOpChangeRef::~HLDevicesConfigOpChangeRef() = default;

QString HLDevicesConfigOpChangeRef::text() const
{
    const QString from = deviceName();
    const QString to = m_newDesc.deviceName();
    // When both names match, the text names the device once instead of giving a from/to pair.
    if (from == to)
        return QCoreApplication::translate("HLDevicesConfigPanelBase",
                                           "Change device '%1' reference config'")
                .arg(from);
    return QCoreApplication::translate("HLDevicesConfigPanelBase",
                                       "Change device reference from '%1' to '%2'")
            .arg(from, to);
}

bool HLDevicesConfigOpChangeRef::isValid() const
{
    return description().ref && m_newDesc.ref;
}

void HLDevicesConfigOpChangeRef::change(HLConfig *cfg, const TkMeas::DeviceRef *from,
                                        const TkMeas::DeviceRef *to, TkError &err)
{
    HLConfigDevice *dev = findDevice(cfg, from, err);
    // A device not found by from, or a missing target, ends the step quietly. findDevice may
    // already have set err.
    if (!dev || !to)
        return;
    // The clone is held by unique_ptr so that every early return frees it.
    std::unique_ptr<TkMeas::DeviceRef> copy(to->clone());
    devicesCtl(cfg, err)->changeDeviceRef(dev, copy.get(), err);
    if (!err.isSuccess())
        return;
    // Released only after success, when the tree owns the copy. Releasing earlier would leak it
    // whenever the tree refuses it.
    copy.release();
    showDevice(dev);
}

void HLDevicesConfigOpChangeRef::exec(HLConfig *cfg, TkError &err)
{
    change(cfg, description().ref.get(), m_newDesc.ref.get(), err);
}

void HLDevicesConfigOpChangeRef::undo(HLConfig *cfg, TkError &err)
{
    // The roles are reversed: the device now carries the new reference, so it is found by that and
    // given back the old one.
    change(cfg, m_newDesc.ref.get(), description().ref.get(), err);
}
