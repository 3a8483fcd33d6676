#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

// Work of the GUI thread done in steps: queued jobs run from the event loop,
// at each turn as many as fit in a short slice of time, at least one. A
// burst of work, such as the columns of a whole rack built at once, then
// never holds the thread for long: between two slices the thread paints,
// answers the user and delivers what other threads sent.
class KaStepQueue : public QObject
{
    Q_OBJECT

public:
    using Job = std::function<void()>;

    explicit KaStepQueue(QObject *parent = nullptr);
    ~KaStepQueue() override;

    // Queues job after those queued before it; it runs only while owner
    // exists. A job of the same owner and kind that has not run yet takes the
    // new job in its place, so a burst of the same work is done once.
    void post(QObject *owner, int kind, Job job);
    // Drops the owner's job of that kind, if it has not run.
    void cancel(const QObject *owner, int kind);
    bool isPending(const QObject *owner, int kind) const;
    bool isIdle() const { return m_jobs.empty(); }

    // How long one turn may run jobs before the thread gets back to its
    // events (the job that passes the slice is finished first).
    void setSliceMs(int ms) { m_sliceMs = ms; }
    int sliceMs() const { return m_sliceMs; }

signals:
    // The last queued job has run.
    void idle();

private:
    struct Entry
    {
        const QObject *key = nullptr;
        QPointer<QObject> owner;
        int kind = 0;
        Job job;
    };

    std::deque<Entry>::iterator find(const QObject *owner, int kind);
    void runSlice();

    std::deque<Entry> m_jobs;
    QTimer m_timer;
    int m_sliceMs = 10;
    // A job posted while a slice runs is taken by that slice's own loop if
    // time is left, so the timer is not started meanwhile.
    bool m_running = false;
};
