/*
 * Each start creates a QThread that runs protFeed until a stop request, a failure or the end of
 * data, then emits any error and finished. The destructor requests a stop and waits without limit.
 */
#include "measurement/core/devoutsyncstreamthread.h"

#include <QThread>

namespace TkMeas {

DevOutSyncStreamThread::DevOutSyncStreamThread(QObject *parent)
    : QObject(parent)
{ }

DevOutSyncStreamThread::~DevOutSyncStreamThread()
{
    stopRequest();
    if (m_thread)
        m_thread->wait();
}

void DevOutSyncStreamThread::start()
{
    if (isRunning())
        return;
    m_stopRequested = false;
    // Replacing the pointer destroys the previous, already finished thread.
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->start();
}

bool DevOutSyncStreamThread::wait(int ms)
{
    // No thread means there is nothing to wait for; a negative ms is clamped to 0.
    return !m_thread || m_thread->wait(ulong(qMax(0, ms)));
}

bool DevOutSyncStreamThread::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void DevOutSyncStreamThread::run()
{
    TkError err;
    while (!m_stopRequested && err.isSuccess()) {
        if (!protFeed(err))
            break;
    }
    if (!err.isSuccess())
        emit errorOccured(err);
    emit finished();
}

} // namespace TkMeas
