/*
 * Stream mode passes start, the stop request and the wait to the stream thread object it owns, and
 * relays that thread's reports as its own.
 */
#include "measurement/core/devoutsyncmodeimplstream.h"

#include "measurement/core/devoutsyncstreamthread.h"

namespace TkMeas {

DevOutSyncModeImplStream::DevOutSyncModeImplStream(std::unique_ptr<DevOutSyncStreamThread> thread,
                                                   QObject *parent)
    : DevOutSyncModeImpl(parent)
    , m_thread(std::move(thread))
{
    // Direct connections re-emit the reports in the stream thread itself, leaving any queuing to
    // the engine's connections.
    connect(m_thread.get(), &DevOutSyncStreamThread::underflowOccured, this,
            &DevOutSyncModeImpl::underflowOccured, Qt::DirectConnection);
    connect(m_thread.get(), &DevOutSyncStreamThread::errorOccured, this,
            &DevOutSyncModeImpl::errorOccured, Qt::DirectConnection);
}

DevOutSyncModeImplStream::~DevOutSyncModeImplStream() = default;

void DevOutSyncModeImplStream::start()
{
    m_thread->start();
}

void DevOutSyncModeImplStream::stopRequest()
{
    m_thread->stopRequest();
}

bool DevOutSyncModeImplStream::waitStopped(int ms)
{
    // Waits for the thread to end rather than for the base's stopped flag.
    return m_thread->wait(ms);
}

} // namespace TkMeas
