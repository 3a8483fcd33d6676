/*
 * Checks whether one device reference can be opened right now. It runs as a single-shot background
 * task and reports any failure that is not a user cancel to the shared error tracker.
 */
#include "framework/devices/hldevcheckconnectiontask.h"

#include "framework/devices/hldevicesopenrequest.h"
#include "framework/errors/hlerrortracker.h"
#include "framework/tasks/hloptypedescription.h"
#include "measurement/core/deviceref.h"

namespace {

class CheckConnectionType : public HLOpTypeDescription
{
public:
    QString name() const override
    {
        return HLDevCheckConnectionTask::tr("Check device connection");
    }
};

} // namespace

// The reference is cloned, so the task owns its own copy and the caller's reference may go away
// before the task runs.
HLDevCheckConnectionTask::HLDevCheckConnectionTask(const TkMeas::DeviceRef &ref,
                                                   HLErrorTracker *errors)
    : m_ref(ref.clone())
    , m_errors(errors)
{ }

HLDevCheckConnectionTask::~HLDevCheckConnectionTask() = default;

const HLOpTypeDescription &HLDevCheckConnectionTask::opTypeDescr()
{
    // A function-local static, built on the first call and shared by every task of this kind.
    static const CheckConnectionType type;
    return type;
}

void HLDevCheckConnectionTask::process(TkError &err)
{
    // Clearing first leaves only this run's outcome in the tracker.
    m_errors->clear();
    HLDevicesOpenRequest request(*m_ref, m_answerTimeoutMs);
    request.open(*this, err);
    // A cancel is the user's own doing, no failure to report.
    if (!err.isSuccess() && !isCancelRequested())
        m_errors->addErrorMsg(tr("Cannot open specified device"), err);
    // Released whether the open succeeded or failed.
    request.release();
}
