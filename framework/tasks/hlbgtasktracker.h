#pragma once

#include "framework/tasks/hlfinishstate.h"
#include "framework/tasks/hlprogressstate.h"

class HLBgTask;

// Observer of a background task. Start and finish are reported in the task's
// worker thread, progress in the thread that reports it.
class HLBgTaskTracker
{
public:
    virtual ~HLBgTaskTracker() = default;
    virtual void taskStarted(HLBgTask *task) { Q_UNUSED(task) }
    virtual void taskFinished(HLBgTask *task, const HLFinishState &state)
    {
        Q_UNUSED(task)
        Q_UNUSED(state)
    }
    virtual void taskProgress(HLBgTask *task, const HLProgressState &progress)
    {
        Q_UNUSED(task)
        Q_UNUSED(progress)
    }
};
