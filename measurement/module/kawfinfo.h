#pragma once

#include "measurement/module/katimestamp.h"

#include <QtGlobal>

namespace TkMeas {

// One recorded waveform as the module describes it.
struct KaWfInfo
{
    static constexpr quint16 manualSource = 0xFFFF;

    quint16 id = 0;
    quint32 value66 = 0;
    bool manualRequest = false;
    quint16 sourceNum = 0;
    quint16 value64 = 0;
    quint32 chMask = 0;
    quint32 samplesPerCh = 0;
    quint32 stampToEndMs = 0;
    double freq = 0;
    double freqPrecise = 0;
    KaTimeStamp timeStamp;
};

} // namespace TkMeas
