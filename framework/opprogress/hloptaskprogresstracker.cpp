/*
 * Forwards one task's lifecycle to the progress indication. The worker calls the task* methods,
 * whose signals reach the indication queued into its thread. m_task, guarded by the mutex, marks
 * the span from start to finish, so cancel() reaches only a running task.
 */
#include "framework/opprogress/hloptaskprogresstracker.h"

#include "framework/opprogress/hlopprogressindication.h"
#include "framework/tasks/hlbgtask.h"

HLOpTaskProgressTracker::HLOpTaskProgressTracker(const HLOpTypeDescription &type,
                                                 const QString &opId, bool cancellable)
    : m_opInfo(&type, opId, cancellable ? this : nullptr)
{
    HLOpProgressIndication *indication = HLOpProgressIndication::instance();
    // These are auto connections, and emitting from the worker thread makes the calls queued into
    // the indication's thread.
    connect(this, &HLOpTaskProgressTracker::opStart, indication,
            &HLOpProgressIndication::showOpStart);
    connect(this, &HLOpTaskProgressTracker::opFinish, indication,
            qOverload<QString, HLFinishState>(&HLOpProgressIndication::showOpFinish));
    connect(this, &HLOpTaskProgressTracker::opProgress, indication,
            &HLOpProgressIndication::showOpProgress);
}

void HLOpTaskProgressTracker::attachTo(HLBgTask *task)
{
    task->addTracker(this);
    // deleteLater runs the deletion in the tracker's own thread.
    connect(task, &QObject::destroyed, this, &QObject::deleteLater);
}

void HLOpTaskProgressTracker::taskStarted(HLBgTask *task)
{
    {
        QMutexLocker locker(&m_mutex);
        // A second start report is ignored, so opStart is emitted only once.
        if (m_task)
            return;
        m_task = task;
    }
    emit opStart(m_opInfo);
}

void HLOpTaskProgressTracker::taskFinished(HLBgTask *task, const HLFinishState &state)
{
    {
        QMutexLocker locker(&m_mutex);
        // Reports from another task, or after the finish, are dropped.
        if (!task || task != m_task)
            return;
        m_task = nullptr;
    }
    emit opFinish(m_opInfo.opId, state);
}

void HLOpTaskProgressTracker::taskProgress(HLBgTask *task, const HLProgressState &progress)
{
    {
        QMutexLocker locker(&m_mutex);
        if (!task || task != m_task)
            return;
    }
    emit opProgress(m_opInfo.opId, progress);
}

void HLOpTaskProgressTracker::cancel()
{
    // Under the lock, so the task cannot finish and go away meanwhile; a stop
    // request only posts to the worker.
    QMutexLocker locker(&m_mutex);
    if (m_task)
        m_task->stopRequest();
}
