/*
 * Collects task events as strings in a mutex-guarded list, so tests can check their order across
 * threads. LogTracker appends each tracker call it receives to a shared TaskLog, and keeps its own
 * copies of the finish, the progress and the starting thread under a second mutex. Several
 * trackers may write to one log, and their entries then interleave.
 */
#pragma once

#include "framework/tasks/hlbgtask.h"
#include "framework/tasks/hlbgtasktracker.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

// A thread-safe record of what happened to tasks, in order.
class TaskLog
{
public:
    void add(const QString &entry)
    {
        QMutexLocker locker(&m_mutex);
        m_entries.append(entry);
    }
    QStringList entries() const
    {
        QMutexLocker locker(&m_mutex);
        return m_entries;
    }
    // Counts in a locked copy, so no lock is held while counting.
    int count(const QString &entry) const { return entries().count(entry); }

private:
    mutable QMutex m_mutex;
    QStringList m_entries;
};

// Writes every tracker notification to a log and keeps the last finish state.
class LogTracker : public HLBgTaskTracker
{
public:
    explicit LogTracker(TaskLog &log)
        : m_log(log)
    { }
    void taskStarted(HLBgTask *) override
    {
        {
            QMutexLocker locker(&m_mutex);
            m_startThread = QThread::currentThread();
        }
        // Logged after the inner lock is released, so the tracker's mutex and the log's are never
        // held together.
        m_log.add(QStringLiteral("taskStarted"));
    }
    void taskFinished(HLBgTask *, const HLFinishState &state) override
    {
        {
            QMutexLocker locker(&m_mutex);
            m_finish = state;
            // Counts every finish, so a test can tell a single finish from a repeated one.
            ++m_finishCount;
        }
        m_log.add(QStringLiteral("taskFinished"));
    }
    void taskProgress(HLBgTask *, const HLProgressState &progress) override
    {
        QMutexLocker locker(&m_mutex);
        m_progress.append(progress.done);
        m_progressStates.append(progress);
    }
    HLFinishState finish() const
    {
        QMutexLocker locker(&m_mutex);
        return m_finish;
    }
    int finishCount() const
    {
        QMutexLocker locker(&m_mutex);
        return m_finishCount;
    }
    QList<qint64> progress() const
    {
        QMutexLocker locker(&m_mutex);
        return m_progress;
    }
    // Every progress as told, each field of it.
    QList<HLProgressState> progressStates() const
    {
        QMutexLocker locker(&m_mutex);
        return m_progressStates;
    }
    QThread *startThread() const
    {
        QMutexLocker locker(&m_mutex);
        return m_startThread;
    }

private:
    // Held by reference: the log must outlive the tracker.
    TaskLog &m_log;
    mutable QMutex m_mutex;
    HLFinishState m_finish;
    int m_finishCount = 0;
    QList<qint64> m_progress;
    QList<HLProgressState> m_progressStates;
    QThread *m_startThread = nullptr;
};
