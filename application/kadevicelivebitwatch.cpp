#include "application/kadevicelivebitwatch.h"

#include "framework/devices/hldeviceslogging.h"
#include "measurement/module/kaerrors.h"

#include <QDebug>
#include <QString>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 nsPerMs = 1000000;

// How long the calling thread has waited, in all, for a processor while it
// was ready to run; 0 where the system does not say.
qint64 runQueueWaitNs()
{
    const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof(text) - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    text[n] = '\0';
    // Time on a processor, time waiting for one (both in ns), time slices.
    unsigned long long onCpu = 0, waiting = 0;
    if (std::sscanf(text, "%llu %llu", &onCpu, &waiting) != 2 || waiting > quint64(1) << 62)
        return 0;
    return qint64(waiting);
}

} // namespace

KaDeviceLivebitWatch::KaDeviceLivebitWatch(qint64 limitMs, int lateLimitPeriods, int periodMs)
    : m_limitMs(limitMs)
    , m_lateLimitPeriods(lateLimitPeriods)
    , m_periodMs(periodMs)
{
    m_clock.start();
}

void KaDeviceLivebitWatch::restart()
{
    m_sameSinceNs = nowNs();
    m_sameReads = 0;
    m_dueNs = -1;
    m_exchangedNs = 0;
    m_lateNs = 0;
}

void KaDeviceLivebitWatch::timerStarted()
{
    m_dueNs = nowNs() + m_periodMs * nsPerMs;
}

void KaDeviceLivebitWatch::cycleStarting()
{
    const qint64 now = nowNs();
    // A timer fires a little early or late as a matter of course; a request
    // that ran meanwhile held the timer for the module's time, not this side's.
    if (m_dueNs >= 0)
        m_lateNs += qMax<qint64>(0, now - m_dueNs - m_exchangedNs);
    m_exchangedNs = 0;
    m_cycleStartNs = now;
    m_waitedNs = runQueueWaitNs();
}

void KaDeviceLivebitWatch::stateRead(bool livebit, TkError &err)
{
    const qint64 waited = runQueueWaitNs();
    m_lateNs += qMax<qint64>(0, waited - m_waitedNs);
    m_waitedNs = waited;
    const qint64 now = nowNs();
    const qint64 lateMs = m_lateNs / nsPerMs;
    m_lateNs = 0;
    const bool late = lateMs > qint64(m_lateLimitPeriods) * m_periodMs;
    if (livebit != m_lastLivebit || late) {
        if (late && livebit == m_lastLivebit)
            qCDebug(lcDevices).noquote()
                    << QStringLiteral("state read with this side %1 ms late: the livebit is "
                                      "watched afresh")
                               .arg(lateMs);
        m_lastLivebit = livebit;
        m_sameSinceNs = now;
        m_sameReads = 1;
        return;
    }
    ++m_sameReads;
    const qint64 sameMs = (now - m_sameSinceNs) / nsPerMs;
    if (sameMs > m_limitMs)
        err = TkMeas::KaErrors::livebitNotChanged(sameMs, m_sameReads, m_limitMs);
}

void KaDeviceLivebitWatch::cycleEnded()
{
    const qint64 now = nowNs();
    const qint64 waited = runQueueWaitNs();
    m_lateNs += qMax<qint64>(0, waited - m_waitedNs);
    m_waitedNs = waited;
    // A cycle longer than the period is followed at once by the next.
    m_dueNs = qMax(m_cycleStartNs + m_periodMs * nsPerMs, now);
}

void KaDeviceLivebitWatch::exchangedBetweenCycles(qint64 ms)
{
    m_exchangedNs += ms * nsPerMs;
}
