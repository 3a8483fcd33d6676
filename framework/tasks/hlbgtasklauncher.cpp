#include "framework/tasks/hlbgtasklauncher.h"

#include "framework/tasks/hlbgtask.h"
#include "framework/tasks/hleventwait.h"
#include "framework/tasks/hltaskslogging.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <algorithm>

struct HLBgTaskLauncher::ThreadRecord
{
    quint64 serial = 0;
    std::unique_ptr<QThread> thread;
    QList<QObject *> tasks;
};

HLBgTaskLauncher::HLBgTaskLauncher(QObject *parent)
    : QObject(parent)
{
    connect(this, &HLBgTaskLauncher::threadStopRequested, this, &HLBgTaskLauncher::threadStop);
}

HLBgTaskLauncher::~HLBgTaskLauncher()
{
    // Normally waitAllStopped() has emptied the records already.
    for (auto &record : m_records) {
        record->thread->quit();
        if (!record->thread->wait(2000)) {
            qCWarning(lcTasks) << "background task thread still running at exit";
            record->thread.release();
        }
    }
}

HLBgTaskLauncher *HLBgTaskLauncher::instance()
{
    static HLBgTaskLauncher launcher;
    return &launcher;
}

HLBgTaskLauncher::ThreadRecord *HLBgTaskLauncher::createRecord()
{
    auto record = std::make_unique<ThreadRecord>();
    record->serial = m_nextSerial++;
    record->thread = std::make_unique<QThread>();
    const quint64 serial = record->serial;
    // Queued into the launcher's thread: the record goes once its thread ended.
    connect(record->thread.get(), &QThread::finished, this,
            [this, serial] { onThreadFinished(serial); });
    record->thread->start(QThread::InheritPriority);
    m_records.push_back(std::move(record));
    return m_records.back().get();
}

QThread *HLBgTaskLauncher::launch(HLBgTask *task, bool dedicatedThread)
{
    bool stopAtOnce = false;
    QThread *thread = nullptr;
    {
        QMutexLocker locker(&m_lock);
        ThreadRecord *record = nullptr;
        // In shut-down the shared thread may be quitting already, so a late
        // task gets a thread of its own that quits after it.
        if (dedicatedThread || m_shutdown) {
            record = createRecord();
        } else {
            if (!m_shared)
                m_shared = createRecord();
            record = m_shared;
        }
        task->moveToThread(record->thread.get());
        connect(task, &HLBgTask::stopped, this, &HLBgTaskLauncher::onTaskStopped);
        const bool autoDelete = task->autoDelete();
        if (autoDelete)
            connect(task, &QObject::destroyed, this, &HLBgTaskLauncher::onTaskDeleted);
        record->tasks.append(task);
        m_tasks.append({task, autoDelete});
        // Queued into the worker; emitted under the lock so that a stopAll()
        // in another thread cannot overtake the start.
        task->startRequest();
        thread = record->thread.get();
        stopAtOnce = m_shutdown;
        if (stopAtOnce)
            ++m_stopRequestsRunning;
    }
    if (stopAtOnce) {
        task->stopRequest();
        endStopRequests();
    }
    return thread;
}

void HLBgTaskLauncher::stopAll()
{
    QList<HLBgTask *> tasks;
    {
        QMutexLocker locker(&m_lock);
        m_shutdown = true;
        for (const TaskEntry &entry : qAsConst(m_tasks))
            tasks.append(entry.task);
        ++m_stopRequestsRunning;
        for (const auto &record : m_records) {
            if (record->tasks.isEmpty())
                emit threadStopRequested(record->thread.get());
        }
    }
    // Outside the lock: a task's stop hook may call back into the launcher.
    for (HLBgTask *task : qAsConst(tasks))
        task->stopRequest();
    endStopRequests();
}

void HLBgTaskLauncher::endStopRequests()
{
    QMutexLocker locker(&m_lock);
    if (--m_stopRequestsRunning > 0)
        return;
    for (HLBgTask *task : qAsConst(m_deferredDeletes))
        task->deleteLater();
    m_deferredDeletes.clear();
}

bool HLBgTaskLauncher::waitAllStopped(int timeoutMs)
{
    if (!HLEventWait::until([this] { return !hasRunningThreads(); }, timeoutMs))
        return false;
    std::vector<std::unique_ptr<ThreadRecord>> records;
    {
        QMutexLocker locker(&m_lock);
        records.swap(m_records);
        m_shared = nullptr;
        m_tasks.clear();
    }
    for (auto &record : records)
        record->thread->wait();
    return true;
}

bool HLBgTaskLauncher::waitThreadStopped(const QPointer<QThread> &thread, int timeoutMs)
{
    const auto ended = [this, &thread] {
        QMutexLocker locker(&m_lock);
        // Read under the lock: a record created since holds a live thread,
        // so a null guard here means ours ended and went.
        const QThread *target = thread.data();
        const auto it = std::find_if(m_records.cbegin(), m_records.cend(),
                                     [target](const auto &r) { return r->thread.get() == target; });
        return !target || it == m_records.cend() || !(*it)->thread->isRunning();
    };
    return HLEventWait::until(ended, timeoutMs);
}

bool HLBgTaskLauncher::hasRunningThreads() const
{
    QMutexLocker locker(&m_lock);
    return std::any_of(m_records.cbegin(), m_records.cend(),
                       [](const auto &r) { return r->thread->isRunning(); });
}

int HLBgTaskLauncher::threadCount() const
{
    QMutexLocker locker(&m_lock);
    return int(m_records.size());
}

void HLBgTaskLauncher::onTaskStopped()
{
    // The sender is only compared until it is known to be one of ours.
    QObject *stoppedObject = sender();
    QMutexLocker locker(&m_lock);
    const auto it
            = std::find_if(m_tasks.begin(), m_tasks.end(),
                           [stoppedObject](const TaskEntry &e) { return e.task == stoppedObject; });
    if (it == m_tasks.end())
        return;
    const TaskEntry entry = *it;
    m_tasks.erase(it);
    if (!entry.autoDelete) {
        removeFromThread(entry.task);
        return;
    }
    // Destroyed in its worker thread; its record entry goes with onTaskDeleted.
    if (m_stopRequestsRunning > 0)
        m_deferredDeletes.append(entry.task);
    else
        entry.task->deleteLater();
}

void HLBgTaskLauncher::onTaskDeleted(QObject *obj)
{
    if (!obj)
        return;
    QMutexLocker locker(&m_lock);
    removeFromThread(obj);
}

void HLBgTaskLauncher::removeFromThread(QObject *task)
{
    const auto it = std::find_if(m_records.cbegin(), m_records.cend(),
                                 [task](const auto &r) { return r->tasks.contains(task); });
    if (it == m_records.cend())
        return;
    ThreadRecord *record = it->get();
    record->tasks.removeOne(task);
    if (record->tasks.isEmpty() && (m_shutdown || record != m_shared))
        emit threadStopRequested(record->thread.get());
}

void HLBgTaskLauncher::threadStop(QThread *thread)
{
    thread->quit();
}

void HLBgTaskLauncher::onThreadFinished(quint64 serial)
{
    // A finished dedicated thread is deleted at once: the program launches one
    // per waveform read and per stream, and they must not pile up.
    std::unique_ptr<ThreadRecord> finished;
    {
        QMutexLocker locker(&m_lock);
        const auto it = std::find_if(m_records.begin(), m_records.end(),
                                     [serial](const auto &r) { return r->serial == serial; });
        if (it == m_records.end() || it->get() == m_shared || !(*it)->tasks.isEmpty())
            return;
        finished = std::move(*it);
        m_records.erase(it);
    }
    finished->thread->wait();
}
