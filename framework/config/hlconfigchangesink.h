#pragma once

class HLConfigObject;

// Applies a change of a configuration object as one edit (for undo): it is
// handed a copy of the object as it is and the changed copy; the caller keeps
// and destroys both.
class HLConfigChangeSink
{
public:
    virtual ~HLConfigChangeSink() = default;
    virtual void applyConfigChange(const HLConfigObject &current, const HLConfigObject &changed)
            = 0;
};
