#pragma once

#include "application/moduleui/kamoduleifacesettingstask.h"

class HLOpTypeDescription;

// Writes the shared record to a module, which then stores and applies it.
// After a successful write with close-after set it waits a while, so the
// module has restarted its interface before anybody looks for it again.
class KaModuleIfaceSettingsWriteTask : public KaModuleIfaceSettingsTask
{
    Q_OBJECT

public:
    using KaModuleIfaceSettingsTask::KaModuleIfaceSettingsTask;

    static const HLOpTypeDescription &opTypeDescr();
    static constexpr int defaultRestartWaitMs = 5000;

    // Set before the launch; a cancel ends the wait early.
    void setRestartWait(int ms) { m_restartWaitMs = ms; }

protected:
    void processModule(TkMeas::KaModule &module, TkError &err) override;
    void afterClose(const TkError &err) override;
    QString failureText() const override;

private:
    int m_restartWaitMs = defaultRestartWaitMs;
};
