#pragma once

#include <QtGlobal>

namespace TkMeas {

// A manual change of relay outputs: per relay type a change mask and the new
// states, each 64 bits as two words.
struct KaDoutManualChangeReqData
{
    static constexpr int wordCount = 8;

    // Words 0-1 low-power mask, 2-3 low-power states, 4-5 high-power mask,
    // 6-7 high-power states.
    quint32 words[wordCount] = {};

    void setLpMask(quint32 low, quint32 high) { setPair(0, low, high); }
    void setLpStates(quint32 low, quint32 high) { setPair(2, low, high); }
    void setHpMask(quint32 low, quint32 high) { setPair(4, low, high); }
    void setHpStates(quint32 low, quint32 high) { setPair(6, low, high); }

private:
    void setPair(int at, quint32 low, quint32 high)
    {
        words[at] = low;
        words[at + 1] = high;
    }
};

} // namespace TkMeas
