#include "framework/tasks/hlbgperiodictask.h"

#include <QTimerEvent>

bool HLBgPeriodicTask::execStart()
{
    const bool ok = periodicStart();
    if (ok)
        m_timerId = startTimer(periodicInterval(), Qt::CoarseTimer);
    return ok;
}

void HLBgPeriodicTask::execStop()
{
    // Without a timer the start failed, and there is nothing to stop.
    if (m_timerId > 0) {
        killTimer(m_timerId);
        m_timerId = -1;
        periodicStop();
    }
}

void HLBgPeriodicTask::timerEvent(QTimerEvent *event)
{
    if (m_timerId > 0 && event->timerId() == m_timerId)
        periodicProcess();
    else
        HLBgTask::timerEvent(event);
}
