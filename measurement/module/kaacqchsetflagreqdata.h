#pragma once

#include <QtGlobal>

namespace TkMeas {

// A request to set one state flag of an acquisition channel.
struct KaAcqChSetFlagReqData
{
    enum Flag : quint32 {
        Bypass = 1,
        AlarmInhibit = 2,
        TripMultiply = 3,
    };

    int channel = 0;
    quint32 flagId = 0;
    bool state = false;
};

} // namespace TkMeas
