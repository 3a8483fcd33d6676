#pragma once

#include "measurement/core/enumnamedvalue.h"

// Whether a channel delivers data into the configuration or takes it out.
// Directions compare by identity.
class HLConfigChannelDirection : public TkMeas::EnumNamedValue<QString>
{
public:
    ~HLConfigChannelDirection() override = default;

protected:
    HLConfigChannelDirection() = default;
};
