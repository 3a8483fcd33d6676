#pragma once

#include "measurement/core/tkerror.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QRunnable>
#include <QSharedPointer>
#include <QWaitCondition>

#include <memory>

namespace TkMeas {
class Device;
}

// The outcome of one device open that runs in the monitor's pool. Shared
// between the runnable and the monitor, so an open that outlives the monitor's
// wait still has somewhere to write.
class BgDeviceOpenJob
{
public:
    explicit BgDeviceOpenJob(const QSharedPointer<TkMeas::Device> &device)
        : m_device(device)
    { }

    QSharedPointer<TkMeas::Device> device() const { return m_device; }
    // True when the open has ended before the deadline.
    bool wait(QDeadlineTimer deadline);
    bool isDone() const;
    TkError error() const;
    void run();
    // For an open still waiting in the pool queue: it will not run.
    void cancelNotStarted(const TkError &err);
    QRunnable *task() const { return m_task; }
    void setTask(QRunnable *task) { m_task = task; }

private:
    QSharedPointer<TkMeas::Device> m_device;
    mutable QMutex m_mutex;
    QWaitCondition m_doneCondition;
    bool m_done = false;
    TkError m_error;
    QRunnable *m_task = nullptr;
};

// Opens one device in a pool thread.
class BgDeviceOpenTask : public QRunnable
{
public:
    explicit BgDeviceOpenTask(std::shared_ptr<BgDeviceOpenJob> job)
        : m_job(std::move(job))
    { }
    void run() override { m_job->run(); }

private:
    std::shared_ptr<BgDeviceOpenJob> m_job;
};
