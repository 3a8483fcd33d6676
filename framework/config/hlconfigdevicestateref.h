#pragma once

#include <QSharedPointer>

class HLDeviceState;

namespace TkMeas {
class DeviceRef;
} // namespace TkMeas

// One detected device: its reference and, once the device monitor has
// reported it, its state with the opened device. Pairs configured devices
// with detected ones.
class HLConfigDeviceStateRef
{
public:
    // Takes ownership of ref.
    HLConfigDeviceStateRef(TkMeas::DeviceRef *ref, const QSharedPointer<HLDeviceState> &state);
    ~HLConfigDeviceStateRef();
    HLConfigDeviceStateRef(const HLConfigDeviceStateRef &) = delete;
    HLConfigDeviceStateRef &operator=(const HLConfigDeviceStateRef &) = delete;

    const TkMeas::DeviceRef *ref() const { return m_ref; }
    const QSharedPointer<HLDeviceState> &state() const { return m_state; }

    // The detected device is the one ref designates, or at its place.
    bool matchesRef(const TkMeas::DeviceRef &ref) const;
    bool matchesRefAs(const TkMeas::DeviceRef &ref) const;

    // The same tests on a device state alone: its opened device first, else
    // its own reference.
    static bool stateMatchesRef(const HLDeviceState &state, const TkMeas::DeviceRef &ref);
    static bool stateMatchesRefAs(const HLDeviceState &state, const TkMeas::DeviceRef &ref);

private:
    TkMeas::DeviceRef *m_ref;
    QSharedPointer<HLDeviceState> m_state;
};
