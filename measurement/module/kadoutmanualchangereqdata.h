#pragma once

#include <QtGlobal>

namespace TkMeas {

class KaDoutChannelType;

// A manual change of relay outputs: per relay type a change mask and the new
// states, each 64 bits as two words.
struct KaDoutManualChangeReqData
{
    static constexpr int wordCount = 8;

    // Words 0-1 low-power mask, 2-3 low-power states, 4-5 high-power mask,
    // 6-7 high-power states.
    quint32 words[wordCount] = {};

    // The change mask of the relay type; any other type is ignored.
    void setFirst(const KaDoutChannelType &relayType, quint32 low, quint32 high);
    // The new states of the relay type; any other type is ignored.
    void setSecond(const KaDoutChannelType &relayType, quint32 low, quint32 high);

private:
    void setPair(int at, quint32 low, quint32 high);
};

} // namespace TkMeas
