/*
 * Runs one bounded open of a referenced device through the monitor. open() sends a fresh context
 * and polls it in 50 ms slices until the answer, a cancel or the answer time-out. release() asks
 * the monitor to close a device this request opened. A shared abandoned flag, read by a handler on
 * the context's finished signal, lets an answer that comes after the wait was given up still get
 * its device closed.
 */
#include "framework/devices/hldevicesopenrequest.h"

#include "framework/devices/hldevicesmonitor.h"
#include "framework/devices/hldevicesopencontext.h"
#include "framework/devices/hldevicestate.h"
#include "framework/errors/hlerrors.h"
#include "framework/tasks/hlcancelindicator.h"
#include "framework/tasks/hltaskerrors.h"
#include "measurement/core/deviceref.h"

#include <QDeadlineTimer>

namespace {

constexpr int waitSliceMs = 50;

// Only devices this request opened are handed back; the monitor keeps any that a tracked client
// holds or that an open is running for.
void closeOpenedByRequest(HLDevicesMonitor *monitor,
                          const QList<QSharedPointer<HLDeviceState>> &states)
{
    for (const QSharedPointer<HLDeviceState> &state : states) {
        if (state && state->device() && state->openedByRequest())
            monitor->requestCloseIfUnused(state->device());
    }
}

} // namespace

HLDevicesOpenRequest::HLDevicesOpenRequest(const TkMeas::DeviceRef &ref, int answerTimeoutMs)
    : m_ref(ref.clone())
    , m_answerTimeoutMs(answerTimeoutMs)
    , m_abandoned(std::make_shared<std::atomic_bool>(false))
{ }

HLDevicesOpenRequest::~HLDevicesOpenRequest() = default;

QSharedPointer<HLDeviceState> HLDevicesOpenRequest::open(const HLCancelIndicator &cancel,
                                                         TkError &err)
{
    HLDevicesMonitor *monitor = HLDevicesMonitor::instance();
    m_context = QSharedPointer<HLDevicesOpenContext>::create(m_ref.get());
    // An answer that comes after the wait was given up still gets its device
    // closed, in the monitor thread.
    HLDevicesOpenContext *ctx = m_context.data();
    // Copied so the handler can still read the flag if this request is destroyed before the answer
    // comes.
    const std::shared_ptr<std::atomic_bool> abandoned = m_abandoned;
    QObject::connect(ctx, &HLDevicesOpenContext::finished, monitor, [monitor, ctx, abandoned] {
        QList<QSharedPointer<HLDeviceState>> states;
        if (*abandoned && ctx->waitStates(0, states))
            closeOpenedByRequest(monitor, states);
    });
    monitor->requestOpenDevs(m_context, true);

    QList<QSharedPointer<HLDeviceState>> states;
    // A negative time-out counts as zero, so the loop ends after its first slice.
    const QDeadlineTimer deadline(qMax(m_answerTimeoutMs, 0));
    bool answered = false;
    while (!(answered = m_context->waitStates(waitSliceMs, states))) {
        if (cancel.isCancelRequested() || deadline.hasExpired())
            break;
    }
    if (!answered) {
        *m_abandoned = true;
        // The answer may have come just now, before the flag was set.
        if (m_context->waitStates(0, states))
            closeOpenedByRequest(monitor, states);
        err = cancel.isCancelRequested() ? HLTaskErrors::cancelled()
                                         : HLErrors::deviceOpenTimeout();
        return {};
    }
    // Only the first state is taken; an empty answer gives a null state and deviceNotFound.
    m_state = states.value(0);
    err = m_state ? m_state->error() : HLErrors::deviceNotFound();
    return m_state;
}

void HLDevicesOpenRequest::release()
{
    if (m_state)
        closeOpenedByRequest(HLDevicesMonitor::instance(), {m_state});
    m_state.reset();
}
