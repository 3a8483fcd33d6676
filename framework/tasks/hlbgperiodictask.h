#pragma once

#include "framework/tasks/hlbgtask.h"

// A task that runs one step each time a timer of its worker thread fires.
// An interval of 0 runs a step whenever the thread has no other events.
class HLBgPeriodicTask : public HLBgTask
{
    Q_OBJECT

public:
    using HLBgTask::HLBgTask;

protected:
    virtual bool periodicStart() { return true; }
    virtual void periodicStop() { }
    virtual void periodicProcess() = 0;
    virtual int periodicInterval() const = 0;

    bool execStart() override;
    void execStop() override;
    void timerEvent(QTimerEvent *event) override;

private:
    int m_timerId = -1;
};
