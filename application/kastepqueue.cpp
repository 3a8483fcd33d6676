#include "application/kastepqueue.h"

#include <QElapsedTimer>

KaStepQueue::KaStepQueue(QObject *parent)
    : QObject(parent)
{
    // At the next turn of the event loop, after what has come in meanwhile.
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &KaStepQueue::runSlice);
}

KaStepQueue::~KaStepQueue() = default;

std::deque<KaStepQueue::Entry>::iterator KaStepQueue::find(const QObject *owner, int kind)
{
    // A job whose owner has gone is no one's any more, even where a new
    // object took its owner's address.
    return std::find_if(m_jobs.begin(), m_jobs.end(), [owner, kind](const Entry &entry) {
        return entry.key == owner && entry.kind == kind && entry.owner;
    });
}

void KaStepQueue::post(QObject *owner, int kind, Job job)
{
    if (!owner || !job)
        return;
    const auto it = find(owner, kind);
    if (it != m_jobs.end()) {
        it->job = std::move(job);
        return;
    }
    m_jobs.push_back(Entry{owner, owner, kind, std::move(job)});
    if (!m_running)
        m_timer.start();
}

void KaStepQueue::cancel(const QObject *owner, int kind)
{
    const auto it = find(owner, kind);
    if (it != m_jobs.end())
        m_jobs.erase(it);
}

bool KaStepQueue::isPending(const QObject *owner, int kind) const
{
    return std::any_of(m_jobs.cbegin(), m_jobs.cend(), [owner, kind](const Entry &entry) {
        return entry.key == owner && entry.kind == kind && entry.owner;
    });
}

void KaStepQueue::runSlice()
{
    QElapsedTimer clock;
    clock.start();
    m_running = true;
    while (!m_jobs.empty()) {
        Entry entry = std::move(m_jobs.front());
        m_jobs.pop_front();
        if (entry.owner)
            entry.job();
        if (clock.elapsed() >= m_sliceMs)
            break;
    }
    m_running = false;
    if (!m_jobs.empty())
        m_timer.start();
    else
        emit idle();
}
