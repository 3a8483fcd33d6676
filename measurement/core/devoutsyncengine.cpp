/*
 * Runs the stop sequence of a synchronous output and owns its mode implementation, status tracker
 * and per-channel buffers. setModeImpl wires the implementation's underflow and error reports to
 * the tracker. releaseModeImpl lets it finish, unwires it and hands it to the event loop for
 * deletion. stop asks a running output to stop and waits for it; only when that succeeds does it
 * release the implementation, run the device's final step and go Idle.
 */
#include "measurement/core/devoutsyncengine.h"

#include "measurement/core/device.h"
#include "measurement/core/devicetypeinfo.h"
#include "measurement/core/devoutinfo.h"
#include "measurement/core/devoutsyncmodeimpl.h"
#include "measurement/core/devoutsyncstatustracker.h"
#include "measurement/core/stderrors.h"

namespace TkMeas {

DevOutSyncEngine::DevOutSyncEngine(const Device *device, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_tracker(std::make_unique<DevOutSyncStatusTracker>())
{ }

DevOutSyncEngine::~DevOutSyncEngine() = default;

TkError DevOutSyncEngine::stopTimeoutError(int ms)
{
    return StdErrors::outputStopTimeout(ms);
}

void DevOutSyncEngine::setModeImpl(std::unique_ptr<DevOutSyncModeImpl> impl)
{
    // Any failure of the previous implementation's finish is dropped here.
    TkError ignored;
    releaseModeImpl(ignored);
    m_modeImpl = std::move(impl);
    if (!m_modeImpl)
        return;
    // Default connections: a report emitted from another thread is queued to the tracker's thread.
    connect(m_modeImpl.get(), &DevOutSyncModeImpl::underflowOccured, m_tracker.get(),
            &DevOutSyncStatusTracker::underflowOccured);
    connect(m_modeImpl.get(), &DevOutSyncModeImpl::errorOccured, m_tracker.get(),
            &DevOutSyncStatusTracker::setError);
}

void DevOutSyncEngine::releaseModeImpl(TkError &err)
{
    if (!m_modeImpl)
        return;
    m_modeImpl->finish(err);
    disconnect(m_modeImpl.get(), &DevOutSyncModeImpl::underflowOccured, m_tracker.get(),
               &DevOutSyncStatusTracker::underflowOccured);
    disconnect(m_modeImpl.get(), &DevOutSyncModeImpl::errorOccured, m_tracker.get(),
               &DevOutSyncStatusTracker::setError);
    // It may still be delivering a queued report: deleted by the event loop.
    m_modeImpl.release()->deleteLater();
}

void DevOutSyncEngine::stop(TkError &err)
{
    // Running covers Starting, Running and Stopping; an engine already Stopped skips the wait and
    // goes on to release.
    if (isRunning()) {
        if (m_modeImpl) {
            m_modeImpl->stopRequest();
            if (!m_modeImpl->waitStopped(m_stopTimeoutMs))
                err.keepFirst(stopTimeoutError(m_stopTimeoutMs));
        } else {
            protStopAndWait(m_stopTimeoutMs, err);
        }
        // Only a confirmed stop moves to Stopped; after a timeout the state stays running, so a
        // later stop can try again.
        if (err.isSuccess())
            m_state = Stopped;
    }
    // An Idle engine returns here with nothing to do, as does any stop that failed.
    if (!err.isSuccess() || m_state != Stopped)
        return;
    releaseModeImpl(err);
    // A null device never gets a final step.
    if (m_device && m_device->outSyncFinalStepNeeded())
        protFinalStep(err);
    // Idle is set even when finish or the final step wrote an error into err.
    m_state = Idle;
}

void DevOutSyncEngine::protStopAndWait(int, TkError &) { }

void DevOutSyncEngine::protFinalStep(TkError &) { }

void DevOutSyncEngine::resizeBuffers(const DeviceTypeInfo *type)
{
    const DevOutInfo *out = type ? type->outInfo() : nullptr;
    // QVector keeps its capacity when it shrinks.
    m_dacBuffers.resize(out ? out->dacChannelsCount() : 0);
    m_digBuffers.resize(out ? out->digChannelsCount() : 0);
}

} // namespace TkMeas
