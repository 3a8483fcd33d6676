#pragma once

#include "measurement/module/katimestamp.h"

class WfViewChannelCtx;

// Where one module clock's time lies on the waveform plots: the frame that
// set it up, that frame's stamp, and the stamp's place on that frame's time
// axis (ms).
struct WfViewTimeRef
{
    WfViewChannelCtx *owner = nullptr;
    TkMeas::KaTimeStamp timeStamp;
    double position = 0;
};
