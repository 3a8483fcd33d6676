#pragma once

#include <QSharedPointer>
#include <QtGlobal>

namespace TkMeas {
class KaAcqChannelState;

// Header of one channel of one waveform: two linear conversions of the raw
// samples and the channel state at the trigger.
struct KaWfChInfo
{
    quint16 wfId = 0;
    quint16 channel = 0;
    quint32 value4 = 0;
    double scale1 = 1.0;
    double offset1 = 0;
    double scale2 = 1.0;
    double offset2 = 0;
    QSharedPointer<KaAcqChannelState> chState;
};

} // namespace TkMeas
