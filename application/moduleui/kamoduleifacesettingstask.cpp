/*
 * Opens the referenced device through an open request and runs the subclass step on it when it is
 * a module. Failures are recorded in the error tracker. The device is then released if close-after
 * is set, and afterClose is called with the outcome.
 */
#include "application/moduleui/kamoduleifacesettingstask.h"

#include "framework/devices/hldevicesopenrequest.h"
#include "framework/devices/hldevicestate.h"
#include "framework/errors/hlerrortracker.h"
#include "measurement/core/deviceref.h"
#include "measurement/module/kamodule.h"
#include "measurement/module/kamoduleifacesettings.h"

KaModuleIfaceSettingsTask::KaModuleIfaceSettingsTask(
        const TkMeas::DeviceRef *ref, QSharedPointer<TkMeas::KaModuleIfaceSettings> settings,
        bool closeAfter, HLErrorTracker *errors)
    : m_ref(ref ? ref->clone() : nullptr)
    , m_settings(std::move(settings))
    , m_closeAfter(closeAfter)
    , m_errors(errors)
{ }

KaModuleIfaceSettingsTask::~KaModuleIfaceSettingsTask() = default;

TkError KaModuleIfaceSettingsTask::notAModule()
{
    return TkError(-1, tr("Specified device is not a module"), QStringLiteral("kaview"));
}

void KaModuleIfaceSettingsTask::process(TkError &err)
{
    // Cleared first, so the tracker holds only this run's errors.
    m_errors->clear();
    if (!m_ref || !m_settings) {
        err = notAModule();
        m_errors->addErrorMsg(tr("Cannot open specified device"), err);
        return;
    }
    HLDevicesOpenRequest request(*m_ref);
    const QSharedPointer<HLDeviceState> state = request.open(*this, err);
    if (!err.isSuccess()) {
        // A cancelled open adds no message, only the error in err.
        if (!isCancelRequested())
            m_errors->addErrorMsg(tr("Cannot open specified device"), err);
        return;
    }
    auto *module = qobject_cast<TkMeas::KaModule *>(state->device().data());
    if (module)
        processModule(*module, err);
    else
        err = notAModule();
    if (!err.isSuccess())
        m_errors->addErrorMsg(failureText(), err);
    // afterClose runs whether or not the device was released, so a subclass checks closeAfter
    // itself.
    if (m_closeAfter)
        request.release();
    afterClose(err);
}
