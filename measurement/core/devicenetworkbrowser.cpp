/*
 * Runs a browser's browse() in a thread created on each start. start creates the thread, moves the
 * object into it and posts startPorcessingRequest through a queued connection, so startPorcessing
 * runs there. When browse returns, the object moves back to the application's thread. Stopping
 * sets the stop flag, quits the thread's event loop and waits for it; the waiter clears the stored
 * thread only if it is still the one it waited on.
 */
#include "measurement/core/devicenetworkbrowser.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

namespace TkMeas {

DeviceNetworkBrowser::DeviceNetworkBrowser(QObject *parent)
    : QObject(parent)
{
    // Queued, so the slot runs in the event loop of the thread the object lives in when the signal
    // is delivered, which after start is the new thread.
    connect(this, &DeviceNetworkBrowser::startPorcessingRequest, this,
            &DeviceNetworkBrowser::startPorcessing, Qt::QueuedConnection);
}

DeviceNetworkBrowser::~DeviceNetworkBrowser()
{
    stop();
}

bool DeviceNetworkBrowser::isRunning() const
{
    QMutexLocker locker(&m_threadLock);
    return m_thread != nullptr;
}

std::shared_ptr<QThread> DeviceNetworkBrowser::runningThread() const
{
    QMutexLocker locker(&m_threadLock);
    return m_thread;
}

void DeviceNetworkBrowser::start()
{
    {
        QMutexLocker locker(&m_threadLock);
        if (m_thread)
            return;
        m_stopRequested = false;
        m_thread = std::make_shared<QThread>();
        m_thread->start(QThread::InheritPriority);
        // A QObject that has a parent cannot be moved to another thread, so the parent is dropped
        // first.
        setParent(nullptr);
        moveToThread(m_thread.get());
    }
    emit startPorcessingRequest();
}

void DeviceNetworkBrowser::startPorcessing()
{
    Q_ASSERT(QThread::currentThread() == thread());
    browse();
    // moveToThread is called from the object's current thread, which Qt allows; the browser thread
    // itself keeps running until a stop quits it.
    if (QCoreApplication *app = QCoreApplication::instance())
        moveToThread(app->thread());
}

void DeviceNetworkBrowser::stopRequest()
{
    QMutexLocker locker(&m_threadLock);
    if (!m_thread)
        return;
    m_stopRequested = true;
    m_thread->quit();
}

bool DeviceNetworkBrowser::stopWiat(unsigned long time)
{
    // Waited for outside the lock, on a shared copy: a concurrent wait that
    // ends first forgets the thread, this copy keeps it alive.
    const std::shared_ptr<QThread> thread = runningThread();
    if (!thread)
        return true;
    Q_ASSERT(thread.get() != QThread::currentThread());
    if (!thread->wait(time))
        return false;
    QMutexLocker locker(&m_threadLock);
    // Another stop may already have cleared or replaced the thread, so only the thread that was
    // waited on is dropped.
    if (m_thread == thread)
        m_thread.reset();
    return true;
}

bool DeviceNetworkBrowser::stopWiat()
{
    return stopWiat(ULONG_MAX);
}

bool DeviceNetworkBrowser::stop(unsigned long time)
{
    {
        QMutexLocker locker(&m_threadLock);
        if (!m_thread)
            return true;
        // exchange lets only the first of several concurrent stop calls quit the thread.
        if (!m_stopRequested.exchange(true))
            m_thread->quit();
    }
    return stopWiat(time);
}

bool DeviceNetworkBrowser::stop()
{
    return stop(ULONG_MAX);
}

} // namespace TkMeas
