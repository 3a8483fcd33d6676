#pragma once

#include "measurement/module/katimestamp.h"

#include <QtGlobal>

namespace TkMeas {

// A manual waveform recording request.
struct KaWfReqData
{
    quint32 chMask = 0;
    quint32 samples = 0; // per channel
    quint32 reserved = 0;
    KaTimeStamp startTime; // sent only when present
};

} // namespace TkMeas
