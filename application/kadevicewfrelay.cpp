#include "application/kadevicewfrelay.h"

#include "application/kadevicepolltask.h"

#include <QMutexLocker>

KaDeviceWfRelay::KaDeviceWfRelay(KaDevicePollTask *task)
    : m_task(task)
{ }

// Each signal goes out under the lock, so that cut() cannot let the task go
// between the check and the emission.
void KaDeviceWfRelay::started(const QSharedPointer<TkMeas::KaWfInfo> &info)
{
    QMutexLocker locker(&m_mutex);
    if (m_task)
        emit m_task->wfReadStarted(info);
}

void KaDeviceWfRelay::progress(const QSharedPointer<TkMeas::KaWfInfo> &info, uint done)
{
    QMutexLocker locker(&m_mutex);
    if (m_task)
        emit m_task->wfReadProgress(info, done);
}

void KaDeviceWfRelay::finished(const QList<QSharedPointer<KaDeviceWfChData>> &frame)
{
    QMutexLocker locker(&m_mutex);
    if (m_task)
        emit m_task->wfReadFinish(frame);
}

void KaDeviceWfRelay::failed(ushort id, const TkError &err)
{
    QMutexLocker locker(&m_mutex);
    if (m_task)
        emit m_task->wfReadError(id, err);
}

void KaDeviceWfRelay::cut()
{
    QMutexLocker locker(&m_mutex);
    m_task = nullptr;
}
