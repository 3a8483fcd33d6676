#pragma once

#include "framework/tasks/hlbgtasktracker.h"
#include "framework/tasks/hlcanceltrigger.h"
#include "framework/tasks/hlopinfo.h"

#include <QMutex>
#include <QObject>

class HLBgTask;
class HLOpTypeDescription;

// Turns one task's start, progress and finish into queued calls of the
// progress indication, and cancels the task when the user asks. Created in
// the GUI thread; the task calls it from its worker thread.
class HLOpTaskProgressTracker : public QObject, public HLBgTaskTracker, public HLCancelTrigger
{
    Q_OBJECT

public:
    HLOpTaskProgressTracker(const HLOpTypeDescription &type, const QString &opId, bool cancellable);

    // Adds the tracker to the task, which then owns it: the tracker is
    // deleted (in its own thread) once the task is gone.
    void attachTo(HLBgTask *task);

    const HLOpInfo &opInfo() const { return m_opInfo; }

    void taskStarted(HLBgTask *task) override;
    void taskFinished(HLBgTask *task, const HLFinishState &state) override;
    void taskProgress(HLBgTask *task, const HLProgressState &progress) override;
    void cancel() override;

signals:
    void opStart(HLOpInfo opInfo);
    void opProgress(QString opid, HLProgressState progr);
    void opFinish(QString opid, HLFinishState state);
    void opCancelRequested();

private:
    const HLOpInfo m_opInfo;
    // Set and cleared by the worker, read by cancel() in the GUI thread.
    mutable QMutex m_mutex;
    HLBgTask *m_task = nullptr;
};
