#include "application/kadevicetaskhandle.h"

#include "framework/tasks/hlbgtask.h"

#include <QMutex>
#include <QMutexLocker>

struct KaDeviceTaskHandle::State
{
    QMutex mutex;
    // Cleared in the task's thread when it stops, before the launcher can
    // delete it; while set and locked the task is alive.
    HLBgTask *task = nullptr;
};

KaDeviceTaskHandle::KaDeviceTaskHandle(HLBgTask *task)
    : m_state(std::make_shared<State>())
{
    m_state->task = task;
    const std::shared_ptr<State> state = m_state;
    auto forget = [state] {
        QMutexLocker locker(&state->mutex);
        state->task = nullptr;
    };
    // Direct: runs in the task's thread while the task still exists.
    QObject::connect(task, &HLBgTask::stopped, task, forget, Qt::DirectConnection);
    QObject::connect(task, &QObject::destroyed, task, forget, Qt::DirectConnection);
}

bool KaDeviceTaskHandle::isRunning() const
{
    if (!m_state)
        return false;
    QMutexLocker locker(&m_state->mutex);
    return m_state->task != nullptr;
}

bool KaDeviceTaskHandle::post(std::function<void(HLBgTask *)> f)
{
    if (!m_state)
        return false;
    QMutexLocker locker(&m_state->mutex);
    HLBgTask *task = m_state->task;
    if (!task)
        return false;
    // Alive while the mark is set; an event still queued when it is deleted
    // goes with it.
    QMetaObject::invokeMethod(
            task, [task, f = std::move(f)] { f(task); }, Qt::QueuedConnection);
    return true;
}

void KaDeviceTaskHandle::requestStop()
{
    if (!m_state)
        return;
    QMutexLocker locker(&m_state->mutex);
    if (m_state->task)
        m_state->task->stopRequest();
}
