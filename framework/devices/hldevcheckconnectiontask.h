#pragma once

#include "framework/tasks/hlbgsingleshottask.h"

#include <memory>

class HLErrorTracker;
class HLOpTypeDescription;

namespace TkMeas {
class DeviceRef;
}

// Finds out whether a reference can be opened now: asks the device monitor
// to open it, reports a failure to the error tracker, and closes the device
// again when this check opened it and nobody else holds it. Runs in a worker
// thread, never in the monitor's.
class HLDevCheckConnectionTask : public HLBgSingleShotTask
{
    Q_OBJECT

public:
    // errors is not owned and must outlive the task.
    HLDevCheckConnectionTask(const TkMeas::DeviceRef &ref, HLErrorTracker *errors);
    ~HLDevCheckConnectionTask() override;

    static const HLOpTypeDescription &opTypeDescr();

    // How long the monitor may take to answer; a cancel ends the wait at
    // once. Set before the launch.
    void setAnswerTimeout(int ms) { m_answerTimeoutMs = ms; }

protected:
    void process(TkError &err) override;

private:
    std::unique_ptr<TkMeas::DeviceRef> m_ref;
    HLErrorTracker *m_errors;
    int m_answerTimeoutMs = 60000;
};
