#pragma once

#include <QCoreApplication>

class HLChannelDataType;

// The generic channel data types.
class HLChannelDataTypes
{
    Q_DECLARE_TR_FUNCTIONS(HLChannelDataTypes)

public:
    // "discrete", "Discrete Samples".
    static const HLChannelDataType &discrete();
};
