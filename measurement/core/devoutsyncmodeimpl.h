#pragma once

#include "measurement/core/tkerror.h"

#include <QMutex>
#include <QObject>
#include <QWaitCondition>

namespace TkMeas {

// One way of running a synchronous output (a repeated buffer, or a stream).
// The engine asks it to stop, waits for it, and lets it release what it held.
class DevOutSyncModeImpl : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Asks the running output to stop and returns at once.
    virtual void stopRequest() = 0;
    // Waits at most ms for the output to stop; false when it still runs.
    virtual bool waitStopped(int ms);
    // After a stop: releases what the output held; a failure goes into err.
    virtual void finish(TkError &err);

signals:
    void underflowOccured();
    void errorOccured(TkError err);

protected:
    // Called by the form, in any thread, once the output has stopped.
    void markStopped();
    // Before a new run.
    void markRunning();

private:
    QMutex m_mutex;
    QWaitCondition m_stoppedCondition;
    bool m_stopped = true;
};

} // namespace TkMeas
