#pragma once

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
class EventLoopLatency : public QObject
{
public:
    EventLoopLatency()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &EventLoopLatency::tick);
    }
    void start()
    {
        m_worstNs = 0;
        m_worstWallNs = 0;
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
    // When the worst gap (in whole ms) ended, in ms from start().
    qint64 worstAtMs() const { return m_worstAtMs; }
    qint64 elapsedMs() const { return m_since.elapsed(); }

private:
    void tick()
    {
        const qint64 waitedNs = runQueueWaitNs();
        const qint64 wall = m_clock.nsecsElapsed();
        m_clock.start();
        qint64 gap = wall;
        if (waitedNs >= 0 && m_waitedNs >= 0)
            gap -= waitedNs - m_waitedNs;
        m_waitedNs = waitedNs;
        if (qMax<qint64>(0, gap / 1000000) > worstMs())
            m_worstAtMs = m_since.elapsed();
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

    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_since;
    qint64 m_waitedNs = -1;
    qint64 m_worstNs = 0;
    qint64 m_worstWallNs = 0;
    qint64 m_worstAtMs = 0;
};
