#pragma once

#include <QSharedPointer>

#include <atomic>
#include <memory>

class HLCancelIndicator;
class HLDeviceState;
class HLDevicesOpenContext;
class TkError;

namespace TkMeas {
class DeviceRef;
}

// Opens one referenced device through the device monitor for a short job in
// a worker thread (never the monitor's): the wait for the monitor's answer
// is bounded and ends on cancel, and release() closes only what this request
// opened and nobody else holds, also when the answer comes too late.
class HLDevicesOpenRequest
{
public:
    explicit HLDevicesOpenRequest(const TkMeas::DeviceRef &ref, int answerTimeoutMs = 60000);
    ~HLDevicesOpenRequest();
    HLDevicesOpenRequest(const HLDevicesOpenRequest &) = delete;
    HLDevicesOpenRequest &operator=(const HLDevicesOpenRequest &) = delete;

    // The state of the referenced device; err is its open error, a cancel
    // (HLTaskErrors::cancelled) or a time-out (HLErrors::deviceOpenTimeout).
    // Null unless the monitor answered.
    QSharedPointer<HLDeviceState> open(const HLCancelIndicator &cancel, TkError &err);
    void release();

private:
    std::unique_ptr<TkMeas::DeviceRef> m_ref;
    int m_answerTimeoutMs;
    QSharedPointer<HLDevicesOpenContext> m_context;
    std::shared_ptr<std::atomic_bool> m_abandoned;
    QSharedPointer<HLDeviceState> m_state;
};
