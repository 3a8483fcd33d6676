/*
 * Keeps one waiting frame per task under one mutex: post replaces or appends the task's frame and
 * queues a single wake-up of the target, take empties the list and re-arms the wake-up, and detach
 * stops wake-ups and drops what waits.
 */
#include "application/wfviewframeinbox.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QObject>

WfViewFrameInbox::WfViewFrameInbox(QObject *target, const char *wakeSlot)
    : m_target(target)
    , m_wakeSlot(wakeSlot)
{ }

void WfViewFrameInbox::post(const QObject *task, const Frame &frame)
{
    QMutexLocker lock(&m_mutex);
    bool merged = false;
    for (Pending &p : m_pending) {
        if (p.task == task) {
            p.frame = frame;
            ++m_replaced;
            merged = true;
            break;
        }
    }
    if (!merged)
        m_pending.append({task, frame});
    // Posting under the lock keeps detach() from letting the target go
    // between the check and the post.
    if (!m_wakePending && m_target) {
        m_wakePending = true;
        QMetaObject::invokeMethod(m_target, m_wakeSlot, Qt::QueuedConnection);
    }
}

QList<WfViewFrameInbox::Pending> WfViewFrameInbox::take()
{
    QMutexLocker lock(&m_mutex);
    // Cleared before the swap, so a frame posted after this take queues a new wake-up.
    m_wakePending = false;
    QList<Pending> taken;
    taken.swap(m_pending);
    return taken;
}

void WfViewFrameInbox::detach()
{
    QMutexLocker lock(&m_mutex);
    m_target = nullptr;
    m_pending.clear();
}

quint64 WfViewFrameInbox::replaced() const
{
    QMutexLocker lock(&m_mutex);
    return m_replaced;
}
