/*
 * Hands out the single input and output direction objects, translated under this class's context.
 */
#pragma once

#include <QCoreApplication>

class HLConfigChannelDirection;

class HLConfigChannelDirections
{
    Q_DECLARE_TR_FUNCTIONS(HLConfigChannelDirections)

public:
    // "dir_in", "Input".
    static const HLConfigChannelDirection &input();
    // "dir_out", "Output".
    static const HLConfigChannelDirection &output();
};
