#pragma once

#include "application/kadevicewfchdata.h"

#include <QList>
#include <QMutex>
#include <QSharedPointer>

class QObject;

// Frames on their way from the poll tasks' threads to the processing thread,
// at most one per module: a frame that arrives while the module's previous
// one still waits replaces it, so a processor that falls behind shows the
// newest data instead of queueing without limit.
class WfViewFrameInbox
{
public:
    using Frame = QList<QSharedPointer<KaDeviceWfChData>>;
    struct Pending
    {
        const QObject *task;
        Frame frame;
    };

    // target's slot wakeSlot (no arguments) is invoked, queued, once for any
    // number of frames posted until the next take().
    WfViewFrameInbox(QObject *target, const char *wakeSlot);

    // From any thread.
    void post(const QObject *task, const Frame &frame);
    // The waiting frames, oldest module first.
    QList<Pending> take();
    // No wake-ups from now on; called before the target goes.
    void detach();
    // Frames replaced before they were taken.
    quint64 replaced() const;

private:
    mutable QMutex m_mutex;
    QObject *m_target;
    const char *m_wakeSlot;
    bool m_wakePending = false;
    QList<Pending> m_pending;
    quint64 m_replaced = 0;
};
