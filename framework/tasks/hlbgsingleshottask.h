#pragma once

#include "framework/tasks/hlbgtask.h"

// A task that runs one piece of work once and finishes; a failure stored in
// err reaches the trackers in the finish state.
class HLBgSingleShotTask : public HLBgTask
{
    Q_OBJECT

public:
    using HLBgTask::HLBgTask;

protected:
    bool execStart() override;
    virtual void process(TkError &err) = 0;
};
