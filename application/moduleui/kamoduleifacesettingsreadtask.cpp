/*
 * Reads the module's interface settings into the record shared with the caller, supplying its own
 * operation name and failure text for the base task's progress display and error list.
 */
#include "application/moduleui/kamoduleifacesettingsreadtask.h"

#include "framework/tasks/hloptypedescription.h"
#include "measurement/module/kamodule.h"

namespace {

class ReadType : public HLOpTypeDescription
{
public:
    QString name() const override
    {
        return KaModuleIfaceSettingsReadTask::tr("Read module interface settings");
    }
};

} // namespace

const HLOpTypeDescription &KaModuleIfaceSettingsReadTask::opTypeDescr()
{
    static const ReadType type;
    return type;
}

void KaModuleIfaceSettingsReadTask::processModule(TkMeas::KaModule &module, TkError &err)
{
    // Runs after the base task has opened the module; err carries the read's outcome back.
    module.readIfaceSettings(*settings(), err);
}

QString KaModuleIfaceSettingsReadTask::failureText() const
{
    return tr("Cannot read device interface settings");
}
