#pragma once

#include "measurement/module/katimestamp.h"

#include <QList>
#include <QVector>
#include <QtGlobal>

namespace TkMeas {

// One poll of a module's state block. Tri-states: -1 no data, 0 off, 1 on.
struct KaModuleState
{
    static constexpr int eventCount = 64;
    static constexpr int dinCount = 64;

    bool livebit = false;
    bool fault = false;
    bool warning = false;
    quint16 configId = 0;
    quint16 wfCount = 0;
    QList<quint16> wfIds;
    KaTimeStamp moduleTime;
    bool extValid = false;
    double freqDeviationPpm = 0;
    quint32 masterTimeSec = 0;
    quint32 extValue3 = 0;
    QVector<int> eventStates;
    QVector<int> dinStates;
};

} // namespace TkMeas
