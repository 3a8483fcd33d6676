#pragma once

#include <QVector>
#include <QtGlobal>

namespace TkMeas {

// A run of raw samples of one waveform channel.
struct KaWfChDataBlock
{
    quint16 wfId = 0;
    quint16 channel = 0;
    quint32 offset = 0; // index of the first sample
    QVector<int> samples;
};

} // namespace TkMeas
