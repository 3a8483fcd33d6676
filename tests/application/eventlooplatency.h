#pragma once

#include "tests/peers/machinelateness.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QTimer>

#include <algorithm>

// The gap the event loop of this thread left between two ticks of a fast
// timer, at its largest: how long the GUI thread was kept from its events.
// Time the thread spent ready but waiting for a processor is left out: on
// a loaded machine that is the other programs' doing, while the program's
// own work and every blocking wait still count. For the tests of the whole
// program and the benches of the main window alike.
// Given a control (MachineLateness), a gap also leaves out the time the
// machine held the control from running over it, where that is longer: a
// process stopped or a machine that does not run it at all keeps its
// threads from running without their waiting for a processor.
class EventLoopLatency : public QObject
{
public:
    explicit EventLoopLatency(const MachineLateness *lateness = nullptr)
        : m_lateness(lateness)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &EventLoopLatency::tick);
    }
    void start()
    {
        m_worstNs = 0;
        m_worstWallNs = 0;
        m_worstWaitedNs = 0;
        m_worstControlLostMs = -1;
        m_waitedNs = runQueueWaitNs();
        m_clock.start();
        m_since.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    // Stops with the gap since the last tick taken in: a hold that ends
    // where the watched work does counts too.
    void finish()
    {
        tick();
        m_timer.stop();
    }
    // Around what the test itself blocks on (starting a process), which is
    // none of the program's doing.
    void pause() { m_timer.stop(); }
    void resume()
    {
        m_waitedNs = runQueueWaitNs();
        m_clock.start();
        m_timer.start();
    }
    // The worst gap, in whole ms and in ns; and as the clock saw it, the
    // waits for a processor taken in.
    qint64 worstMs() const { return m_worstNs / 1000000; }
    qint64 worstNs() const { return m_worstNs; }
    qint64 worstWallNs() const { return m_worstWallNs; }
    // When the worst gap (in whole ms) ended, in ms from start(); of that
    // gap, how long the thread waited for a processor and the machine held
    // the control, in ms.
    qint64 worstAtMs() const { return m_worstAtMs; }
    qint64 worstWaitedMs() const { return m_worstWaitedNs / 1000000; }
    qint64 worstControlLostMs() const { return m_worstControlLostMs; }
    qint64 elapsedMs() const { return m_since.elapsed(); }

private:
    void tick()
    {
        const qint64 waitedNs = runQueueWaitNs();
        const qint64 fromMs = MachineLateness::atMs(m_clock, 0);
        const qint64 wall = m_clock.nsecsElapsed();
        m_clock.start();
        qint64 waited = 0;
        if (waitedNs >= 0 && m_waitedNs >= 0)
            waited = waitedNs - m_waitedNs;
        m_waitedNs = waitedNs;
        // Only a gap that may be the worst is looked up in the control's
        // record, which grows over the test.
        qint64 controlLostMs = -1;
        if (m_lateness && (wall - waited) / 1000000 > worstMs()) {
            const qint64 toMs = MachineLateness::atMs(m_clock, 0) + 1;
            controlLostMs = m_lateness->lostMs(fromMs, toMs);
        }
        const qint64 gap = wall - std::max(waited, controlLostMs * 1000000);
        if (qMax<qint64>(0, gap / 1000000) > worstMs()) {
            m_worstAtMs = m_since.elapsed();
            m_worstWaitedNs = waited;
            m_worstControlLostMs = controlLostMs;
        }
        m_worstNs = std::max(m_worstNs, gap);
        m_worstWallNs = std::max(m_worstWallNs, wall);
    }

    // Of the calling thread, in ns; -1 where the kernel does not tell.
    static qint64 runQueueWaitNs()
    {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
        bool ok = false;
        const qint64 waited = fields.size() >= 2 ? fields.at(1).toLongLong(&ok) : -1;
        return ok ? waited : -1;
    }

    const MachineLateness *const m_lateness;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_since;
    qint64 m_waitedNs = -1;
    qint64 m_worstNs = 0;
    qint64 m_worstWallNs = 0;
    qint64 m_worstAtMs = 0;
    qint64 m_worstWaitedNs = 0;
    qint64 m_worstControlLostMs = -1;
};
