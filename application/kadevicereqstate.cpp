/*
 * Holds one request's outcome under a mutex, so the view's thread can read it while the device
 * task's thread finishes it once.
 */
#include "application/kadevicereqstate.h"

#include <QMutexLocker>

KaDeviceReqState::KaDeviceReqState(QObject *parent)
    : QObject(parent)
{ }

bool KaDeviceReqState::isFinished() const
{
    QMutexLocker locker(&m_mutex);
    return m_finished;
}

TkError KaDeviceReqState::error() const
{
    QMutexLocker locker(&m_mutex);
    return m_error;
}

void KaDeviceReqState::finish(const TkError &err)
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_finished)
            return;
        m_finished = true;
        m_error = err;
    }
    // Emitted after the lock is released, so a directly connected slot that calls error() does not
    // deadlock on the mutex.
    emit finished(err);
}
