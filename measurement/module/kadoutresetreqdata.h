#pragma once

#include <QtGlobal>

namespace TkMeas {

class KaDoutChannelType;

// Which relay outputs to reset: bit n of a mask is output n.
struct KaDoutResetReqData
{
    static constexpr int wordCount = 4;

    // Words 0-1: low-power relays bits 0-31 and 32-63; words 2-3: high-power.
    quint32 words[wordCount] = {};

    // Stores the pair of the given relay type; any other type is ignored.
    void set(const KaDoutChannelType &relayType, quint32 low, quint32 high);
};

} // namespace TkMeas
