#pragma once

// Asks running work to stop.
class HLCancelTrigger
{
public:
    virtual ~HLCancelTrigger() = default;
    virtual void cancel() = 0;
};
