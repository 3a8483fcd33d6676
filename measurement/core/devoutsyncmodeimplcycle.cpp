/*
 * Cycle start: marking running comes before the device starts, so an early markStopped is not
 * overwritten.
 */
#include "measurement/core/devoutsyncmodeimplcycle.h"

namespace TkMeas {

void DevOutSyncModeImplCycle::start(TkError &err)
{
    // An error already in err skips the start.
    if (!err.isSuccess())
        return;
    markRunning();
    protStartOutput(err);
    if (!err.isSuccess())
        markStopped();
}

void DevOutSyncModeImplCycle::stopRequest()
{
    protStopOutput();
}

} // namespace TkMeas
