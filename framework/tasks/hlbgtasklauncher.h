#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <memory>
#include <vector>

class HLBgTask;

// Runs background tasks in worker threads: one dedicated thread per task, or
// one shared thread. A dedicated thread quits and is deleted once its task has
// stopped (and, for auto-delete tasks, been destroyed); the shared thread
// quits only after stopAll(). Lives in the thread that first uses it.
class HLBgTaskLauncher : public QObject
{
    Q_OBJECT

public:
    explicit HLBgTaskLauncher(QObject *parent = nullptr);
    ~HLBgTaskLauncher() override;

    static HLBgTaskLauncher *instance();

    // Moves the task (no parent, living in the calling thread) into a worker
    // thread, starts it there and returns that thread. After stopAll() the
    // task still runs its start, and is then asked to stop at once.
    QThread *launch(HLBgTask *task, bool dedicatedThread);
    void stopAll();
    // Both wait while processing the caller's events, until the threads have
    // ended or, with a time-out of 0 or more, at most that long: false when
    // a thread still runs then.
    // Once every worker thread has ended, deletes their records.
    bool waitAllStopped(int timeoutMs = -1);
    // Once the worker thread has ended. Take the guarded pointer while the
    // thread still runs, before asking its task to stop: an ended thread is
    // deleted, and a raw pointer kept past that may name a newer thread that
    // got the same address. A thread the launcher does not run, or one
    // already gone, returns at once.
    bool waitThreadStopped(const QPointer<QThread> &thread, int timeoutMs = -1);
    void waitThreadStopped(QThread *thread, int timeoutMs = -1) = delete;
    bool hasRunningThreads() const;
    // Worker threads that are recorded and not yet deleted.
    int threadCount() const;

signals:
    void threadStopRequested(QThread *thread);

private slots:
    void onTaskStopped();
    void onTaskDeleted(QObject *obj);
    void threadStop(QThread *thread);

private:
    struct ThreadRecord;
    struct TaskEntry
    {
        HLBgTask *task;
        bool autoDelete;
    };

    ThreadRecord *createRecord();
    void removeFromThread(QObject *task);
    void onThreadFinished(quint64 serial);
    void endStopRequests();

    mutable QMutex m_lock;
    QList<TaskEntry> m_tasks;
    std::vector<std::unique_ptr<ThreadRecord>> m_records;
    ThreadRecord *m_shared = nullptr;
    bool m_shutdown = false;
    quint64 m_nextSerial = 1;
    // While stop requests run outside the lock, tasks that stop are kept
    // alive here and deleted afterwards.
    int m_stopRequestsRunning = 0;
    QList<HLBgTask *> m_deferredDeletes;
};
