/*
 * Records the result of a device open that runs on a pool thread, under a mutex that other threads
 * read through. run and cancelNotStarted both store the error, set the done flag and wake waiters.
 * wait blocks on the condition until done is set or the deadline passes.
 */
#include "framework/devices/bgdeviceopentask.h"

#include "measurement/core/device.h"

bool BgDeviceOpenJob::wait(QDeadlineTimer deadline)
{
    QMutexLocker locker(&m_mutex);
    // The loop waits again after any wakeup that comes before done is set.
    while (!m_done) {
        // A timed-out wait returns the flag as it stands, so an open that finishes right at the
        // deadline still counts as done.
        if (!m_doneCondition.wait(&m_mutex, deadline))
            return m_done;
    }
    return true;
}

bool BgDeviceOpenJob::isDone() const
{
    QMutexLocker locker(&m_mutex);
    return m_done;
}

TkError BgDeviceOpenJob::error() const
{
    QMutexLocker locker(&m_mutex);
    return m_error;
}

void BgDeviceOpenJob::run()
{
    TkError err;
    m_device->open(err);
    QMutexLocker locker(&m_mutex);
    m_error = err;
    m_done = true;
    m_doneCondition.wakeAll();
}

void BgDeviceOpenJob::cancelNotStarted(const TkError &err)
{
    QMutexLocker locker(&m_mutex);
    m_error = err;
    m_done = true;
    m_task = nullptr;
    m_doneCondition.wakeAll();
}
