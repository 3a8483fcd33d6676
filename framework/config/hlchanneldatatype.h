#pragma once

#include "measurement/core/enumnamedvalue.h"

// A named kind of values a configuration channel delivers.
class HLChannelDataType : public TkMeas::EnumNamedValue<QString>
{
public:
    ~HLChannelDataType() override = default;

protected:
    HLChannelDataType() = default;
};
