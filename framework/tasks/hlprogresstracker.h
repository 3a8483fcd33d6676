#pragma once

#include "framework/tasks/hlprogressstate.h"

// Receives progress reports of running work.
class HLProgressTracker
{
public:
    virtual ~HLProgressTracker() = default;
    virtual void setProgress(const HLProgressState &progress) = 0;
};
