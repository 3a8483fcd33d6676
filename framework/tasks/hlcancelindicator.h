#pragma once

// Lets running work ask whether somebody wants it to stop.
class HLCancelIndicator
{
public:
    virtual bool isCancelRequested() const { return false; }
    virtual ~HLCancelIndicator() = default;
};
