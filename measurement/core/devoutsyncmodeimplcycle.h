#pragma once

#include "measurement/core/devoutsyncmodeimpl.h"

namespace TkMeas {

// The cycle form: the device plays a loaded buffer over and over. The device
// family tells the device to stop and reports when it has (markStopped).
class DevOutSyncModeImplCycle : public DevOutSyncModeImpl
{
    Q_OBJECT
public:
    using DevOutSyncModeImpl::DevOutSyncModeImpl;

    // Marks the output running and starts the device playing.
    void start(TkError &err);
    void stopRequest() override;

protected:
    virtual void protStartOutput(TkError &err) = 0;
    virtual void protStopOutput() = 0;
};

} // namespace TkMeas
