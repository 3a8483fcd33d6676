/*
 * Stores every reported error, success included, and announces only failures.
 */
#include "measurement/core/devoutsyncstatustracker.h"

namespace TkMeas {

void DevOutSyncStatusTracker::setError(TkError err)
{
    m_lastError = err;
    if (!err.isSuccess())
        emit errorOccured(err);
}

} // namespace TkMeas
