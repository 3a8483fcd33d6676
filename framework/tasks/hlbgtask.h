#pragma once

#include "framework/tasks/hlbgtasktracker.h"
#include "framework/tasks/hlcancelindicator.h"
#include "framework/tasks/hlcanceltrigger.h"
#include "framework/tasks/hlfinishstate.h"
#include "framework/tasks/hlprogresstracker.h"

#include <QList>
#include <QObject>

#include <atomic>

// A piece of long-running work that lives in a worker thread and is started
// and stopped through queued signals (see HLBgTaskLauncher). It reports
// stopped() exactly once per start.
class HLBgTask : public QObject,
                 public HLCancelIndicator,
                 public HLProgressTracker,
                 public HLCancelTrigger
{
    Q_OBJECT

public:
    explicit HLBgTask(QObject *parent = nullptr);
    ~HLBgTask() override;

    // The launcher deletes the task after it has stopped.
    virtual bool autoDelete() const { return true; }

    void addTracker(HLBgTaskTracker *tracker);
    void setError(const TkError &error);

    bool isCancelRequested() const override;
    void setProgress(const HLProgressState &progress) override;
    void cancel() override;

signals:
    void startRequested();
    void started();
    void stopRequested();
    void stopped();

public slots:
    void startRequest();
    void stopRequest();
    void abort();

protected:
    // Runs in the thread that asks the task to stop, not in the worker.
    virtual void onStopRequest() { }
    // True: the task keeps running until stopped; false: it has finished.
    virtual bool execStart() { return true; }
    virtual void execStop() { }

private slots:
    void processStart();
    void processStop();

private:
    void finishRunning();
    void finish();

    // Written by the thread that asks to stop, read by the worker; it is also
    // the cancelled mark of the reported finish state.
    std::atomic_bool m_stopRequested{false};
    std::atomic_bool m_aborted{false};
    bool m_running = false;
    QList<HLBgTaskTracker *> m_trackers;
    HLFinishState m_finishState;
    QMetaObject::Connection m_startConnection;
    QMetaObject::Connection m_stopConnection;
};
