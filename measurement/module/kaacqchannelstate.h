/*
 * Holds the state of one acquisition channel as plain public fields: its number, its reported
 * status and code, its flags and its measurement states.
 */
#pragma once

#include "measurement/module/kaacqchannelstatus.h"
#include "measurement/module/kameasstate.h"

#include <QVector>
#include <QtGlobal>

namespace TkMeas {

// The state of one acquisition channel with its measurement states.
class KaAcqChannelState
{
public:
    KaAcqChannelState() = default;
    KaAcqChannelState(const KaAcqChannelState &) = delete;
    // Copying is deleted because the destructor releases the measurements.
    KaAcqChannelState &operator=(const KaAcqChannelState &) = delete;

    // -1 until a channel number is set.
    int channel = -1;
    const KaAcqChannelStatus *status = &KaAcqChannelStatusCodes::notReady();
    // Starts at 0xFFFF, which is the id of notReady, the default status above, so code and status
    // agree.
    quint16 statusCode = 0xFFFF;
    bool bypass = false;
    bool tripMultiply = false;
    bool tripMultiplyFixed = false;
    bool alarmInhibit = false;
    bool alarmInhibitFixed = false;
    QVector<KaMeasState> measurements;
};

} // namespace TkMeas
