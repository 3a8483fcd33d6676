/*
 * Implements the matching between a detected device and a configured reference, and deletes the
 * owned reference in the destructor. Each test looks at the monitor's state first, its opened
 * device and then its own reference, and only then at the stored reference.
 */
#include "framework/config/hlconfigdevicestateref.h"

#include "framework/devices/hldevicestate.h"
#include "measurement/core/device.h"
#include "measurement/core/deviceref.h"

HLConfigDeviceStateRef::HLConfigDeviceStateRef(TkMeas::DeviceRef *ref,
                                               const QSharedPointer<HLDeviceState> &state)
    : m_ref(ref)
    , m_state(state)
{ }

HLConfigDeviceStateRef::~HLConfigDeviceStateRef()
{
    delete m_ref;
}

bool HLConfigDeviceStateRef::stateMatchesRef(const HLDeviceState &state,
                                             const TkMeas::DeviceRef &ref)
{
    const QSharedPointer<TkMeas::Device> device = state.device();
    // Only a check result of exactly 1 counts as a match; any other value falls through to the
    // state's reference.
    if (device && ref.checkDevice(device.data()) == 1)
        return true;
    return state.reference() && state.reference()->sameRef(ref);
}

bool HLConfigDeviceStateRef::stateMatchesRefAs(const HLDeviceState &state,
                                               const TkMeas::DeviceRef &ref)
{
    const QSharedPointer<TkMeas::Device> device = state.device();
    // The place test uses sameDevice() on the opened device instead of checkDevice().
    if (device && ref.sameDevice(device.data()))
        return true;
    return state.reference() && state.reference()->sameRefAs(ref);
}

bool HLConfigDeviceStateRef::matchesRef(const TkMeas::DeviceRef &ref) const
{
    // A null state or a failed state test falls back to the stored reference; with neither, the
    // result is false.
    if (m_state && stateMatchesRef(*m_state, ref))
        return true;
    return m_ref && m_ref->sameRef(ref);
}

bool HLConfigDeviceStateRef::matchesRefAs(const TkMeas::DeviceRef &ref) const
{
    if (m_state && stateMatchesRefAs(*m_state, ref))
        return true;
    return m_ref && m_ref->sameRefAs(ref);
}
