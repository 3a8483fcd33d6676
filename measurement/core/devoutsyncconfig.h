#pragma once

#include "measurement/core/devidvalue.h"
#include "measurement/core/devoutconfig.h"

namespace TkMeas {

// Outputs driven synchronously from buffers: how they are fed (mode), where
// the buffer lives, what they hold once stopped, and the frequencies.
class DevOutSyncConfig : public DevOutConfig
{
    Q_OBJECT
public:
    // What an output holds when the synchronous output stops: its first
    // sample, a value of its own, or the last one it had.
    enum StopValue { StopFirst = 0, StopSpecVal = 1, StopNotChange = 2 };
    Q_ENUM(StopValue)
    // Where the output buffer is kept: in the program's memory or the device's.
    enum BufferPlace { BufferRam = 0, BufferHard = 1 };
    Q_ENUM(BufferPlace)
    // How the buffer is played: repeated, or fed continuously.
    enum Mode { ModeCycle = 0, ModeStream = 1 };
    Q_ENUM(Mode)

    // "first", "specval", "notchange"; "ram", "hard"; "cycle", "stream".
    static const DevIdValue stopValueIds[];
    static const DevIdValue bufferPlaceIds[];
    static const DevIdValue modeIds[];

    using DevOutConfig::DevOutConfig;

    virtual Mode outSyncMode() const = 0;
    virtual double outDacFreq() const = 0;
    virtual double outDigFreq() const = 0;
    // The bytes one sample of a channel takes.
    virtual int outDacSampleSize() const { return 4; }
    virtual int outDigSampleSize() const { return 4; }

signals:
    void outDacChConfiguredFreqChanged(int ch);
    void outDigChConfiguredFreqChanged(int ch);
};

} // namespace TkMeas
