#pragma once

#include "application/moduleui/kamoduleifacesettingstask.h"

class HLOpTypeDescription;

// Reads a module's interface settings into the shared record.
class KaModuleIfaceSettingsReadTask : public KaModuleIfaceSettingsTask
{
    Q_OBJECT

public:
    using KaModuleIfaceSettingsTask::KaModuleIfaceSettingsTask;

    static const HLOpTypeDescription &opTypeDescr();

protected:
    void processModule(TkMeas::KaModule &module, TkError &err) override;
    QString failureText() const override;
};
