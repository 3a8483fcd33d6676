/*
 * A stopped flag guarded by a mutex, with a wait condition. The output side marks the flag running
 * or stopped, and waitStopped blocks the stopping side until the flag is set or the deadline
 * passes.
 */
#include "measurement/core/devoutsyncmodeimpl.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace TkMeas {

bool DevOutSyncModeImpl::waitStopped(int ms)
{
    QMutexLocker locker(&m_mutex);
    const QDeadlineTimer deadline(ms);
    while (!m_stopped) {
        // The loop absorbs spurious wakeups; on timeout the flag is read once more, so a stop just
        // before the deadline still counts.
        if (!m_stoppedCondition.wait(&m_mutex, deadline))
            return m_stopped;
    }
    return true;
}

void DevOutSyncModeImpl::finish(TkError &) { }

void DevOutSyncModeImpl::markStopped()
{
    QMutexLocker locker(&m_mutex);
    m_stopped = true;
    m_stoppedCondition.wakeAll();
}

void DevOutSyncModeImpl::markRunning()
{
    QMutexLocker locker(&m_mutex);
    m_stopped = false;
}

} // namespace TkMeas
