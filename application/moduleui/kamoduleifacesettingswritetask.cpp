/*
 * Writes the shared record to the opened module. After a successful write with close-after set, it
 * waits the restart time in steps of at most 50 ms and stops early on a cancel.
 */
#include "application/moduleui/kamoduleifacesettingswritetask.h"

#include "framework/tasks/hloptypedescription.h"
#include "measurement/module/kamodule.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

class WriteType : public HLOpTypeDescription
{
public:
    QString name() const override
    {
        return KaModuleIfaceSettingsWriteTask::tr("Write module interface settings");
    }
};

} // namespace

const HLOpTypeDescription &KaModuleIfaceSettingsWriteTask::opTypeDescr()
{
    static const WriteType type;
    return type;
}

void KaModuleIfaceSettingsWriteTask::processModule(TkMeas::KaModule &module, TkError &err)
{
    module.writeIfaceSettings(*settings(), err);
}

void KaModuleIfaceSettingsWriteTask::afterClose(const TkError &err)
{
    if (!err.isSuccess() || !closeAfter())
        return;
    // A negative wait counts as zero, so the loop ends at once.
    const QDeadlineTimer deadline(qMax(m_restartWaitMs, 0));
    while (!deadline.hasExpired() && !isCancelRequested())
        QThread::msleep(qBound<qint64>(1, deadline.remainingTime(), 50));
}

QString KaModuleIfaceSettingsWriteTask::failureText() const
{
    return tr("Cannot write device interface settings");
}
