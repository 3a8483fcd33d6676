#pragma once

#include <QtGlobal>

namespace TkMeas {

// What the module tells about one streamed acquisition channel, and the block
// layout derived from it.
struct KaModuleOpcUaChParams
{
    quint16 channel = 0; // acquisition channel number (0-3)
    double freq = 0; // sample frequency, Hz
    double freqPrecise = 0; // precise sample frequency, Hz
    int blockDurMs = 0; // duration of one block, ms
    int samplesPerBlock = 0; // samples per block
    double scale1 = 1.0; // first linear conversion of the raw samples
    double offset1 = 0;
    double scale2 = 1.0; // second linear conversion
    double offset2 = 0;
};

} // namespace TkMeas
