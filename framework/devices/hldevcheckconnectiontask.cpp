#include "framework/devices/hldevcheckconnectiontask.h"

#include "framework/devices/hldevicesmonitor.h"
#include "framework/devices/hldevicesopencontext.h"
#include "framework/devices/hldevicestate.h"
#include "framework/errors/hlerrors.h"
#include "framework/errors/hlerrortracker.h"
#include "framework/tasks/hloptypedescription.h"
#include "framework/tasks/hltaskerrors.h"
#include "measurement/core/deviceref.h"

#include <QDeadlineTimer>

#include <atomic>

namespace {

constexpr int waitSliceMs = 50;

class CheckConnectionType : public HLOpTypeDescription
{
public:
    QString name() const override
    {
        return HLDevCheckConnectionTask::tr("Check device connection");
    }
};

// Closes what the answer opened for this request, unless somebody holds it.
void closeOpenedByRequest(HLDevicesMonitor *monitor,
                          const QList<QSharedPointer<HLDeviceState>> &states)
{
    for (const QSharedPointer<HLDeviceState> &state : states) {
        if (state && state->device() && state->openedByRequest())
            monitor->requestCloseIfUnused(state->device());
    }
}

} // namespace

HLDevCheckConnectionTask::HLDevCheckConnectionTask(const TkMeas::DeviceRef &ref,
                                                   HLErrorTracker *errors)
    : m_ref(ref.clone())
    , m_errors(errors)
{ }

HLDevCheckConnectionTask::~HLDevCheckConnectionTask() = default;

const HLOpTypeDescription &HLDevCheckConnectionTask::opTypeDescr()
{
    static const CheckConnectionType type;
    return type;
}

void HLDevCheckConnectionTask::process(TkError &err)
{
    m_errors->clear();
    HLDevicesMonitor *monitor = HLDevicesMonitor::instance();
    auto context = QSharedPointer<HLDevicesOpenContext>::create(m_ref.get());
    // An answer that comes after this task stopped waiting still gets its
    // device closed, in the monitor thread.
    auto abandoned = std::make_shared<std::atomic_bool>(false);
    HLDevicesOpenContext *ctx = context.data();
    QObject::connect(ctx, &HLDevicesOpenContext::finished, monitor, [monitor, ctx, abandoned] {
        QList<QSharedPointer<HLDeviceState>> states;
        if (*abandoned && ctx->waitStates(0, states))
            closeOpenedByRequest(monitor, states);
    });
    monitor->requestOpenDevs(context, true);

    QList<QSharedPointer<HLDeviceState>> states;
    const QDeadlineTimer deadline(qMax(m_answerTimeoutMs, 0));
    bool answered = false;
    while (!(answered = context->waitStates(waitSliceMs, states))) {
        if (isCancelRequested() || deadline.hasExpired())
            break;
    }
    if (!answered) {
        *abandoned = true;
        // The answer may have come just now, before the flag was set.
        if (context->waitStates(0, states))
            closeOpenedByRequest(monitor, states);
        if (isCancelRequested()) {
            err = HLTaskErrors::cancelled();
        } else {
            err = HLErrors::deviceOpenTimeout();
            m_errors->addErrorMsg(tr("Cannot open specified device"), err);
        }
        return;
    }

    const QSharedPointer<HLDeviceState> first = states.value(0);
    err = first ? first->error() : HLErrors::deviceNotFound();
    if (!err.isSuccess())
        m_errors->addErrorMsg(tr("Cannot open specified device"), err);
    closeOpenedByRequest(monitor, states);
}
