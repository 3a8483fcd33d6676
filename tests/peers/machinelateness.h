#pragma once

// How late the machine serves this process: a control thread beside the code
// under test sleeps to fixed points in time and notes each wake-up that came
// late. The time between such a point and the wake-up is time in which a
// thread of this process that was ready could not run, which on a crowded
// machine is the other programs' doing. A bound on elapsed time whose point
// is the program's own timing adds what the control lost over the same span
// (allowedMs), so that a machine that runs the test 600 ms late does not fail
// it, while a program that is late on a quiet machine still does: there the
// control loses nothing.
//
// Times are milliseconds on the monotonic clock, the one QElapsedTimer and
// std::chrono::steady_clock read: nowMs(), or atMs() of a QElapsedTimer and
// a time measured on it.
//
//     MachineLateness lateness;              // the control runs from here
//     const qint64 from = MachineLateness::nowMs();
//     ... the program does what is timed ...
//     const qint64 to = MachineLateness::nowMs();
//     QVERIFY2(to - from <= lateness.allowedMs(2500, from, to),
//              qPrintable(lateness.describe(from, to)));

#include <QElapsedTimer>
#include <QString>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>

#include <sys/prctl.h>

class MachineLateness
{
public:
    // The control wakes every periodMs; a stall of the machine shorter than
    // that may fall between two wake-ups and go unseen.
    explicit MachineLateness(int periodMs = 2)
        : m_periodNs(qint64(std::max(1, periodMs)) * 1000000)
        , m_startNs(nowNs())
        , m_dueNs(m_startNs + m_periodNs)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~MachineLateness()
    {
        m_stop = true;
        m_thread.join();
    }
    MachineLateness(const MachineLateness &) = delete;
    MachineLateness &operator=(const MachineLateness &) = delete;

    static qint64 nowMs() { return nowNs() / 1000000; }
    // A time taken as clock.elapsed() on clock, on the clock of nowMs().
    static qint64 atMs(const QElapsedTimer &clock, qint64 elapsedMs)
    {
        return clock.msecsSinceReference() + elapsedMs;
    }
    // When the control started, and so from when it can tell.
    qint64 startedAtMs() const { return m_startNs / 1000000; }

    // The time within [fromMs, toMs] in which the control was due to run
    // and did not, in all and at its longest; a wake-up that is late now
    // counts up to now, so that a thread that runs again before the control
    // has noted its own lateness finds it told.
    qint64 lostMs(qint64 fromMs, qint64 toMs) const { return sumNs(fromMs, toMs, false) / 1000000; }
    qint64 worstMs(qint64 fromMs, qint64 toMs) const { return sumNs(fromMs, toMs, true) / 1000000; }
    // The same over everything the control has seen so far.
    qint64 lostMs() const { return lostMs(startedAtMs(), nowMs()); }
    qint64 worstMs() const { return worstMs(startedAtMs(), nowMs()); }

    // A bound on what took place within [fromMs, toMs], with the time the
    // machine kept this process from running meanwhile added.
    qint64 allowedMs(qint64 boundMs, qint64 fromMs, qint64 toMs) const
    {
        return boundMs + lostMs(fromMs, toMs);
    }
    // For a failure message: what the control saw over the span.
    QString describe(qint64 fromMs, qint64 toMs) const
    {
        return QStringLiteral("the machine held a thread of this process %1 ms in all over "
                              "these %2 ms, %3 ms at its longest")
                .arg(lostMs(fromMs, toMs))
                .arg(toMs - fromMs)
                .arg(worstMs(fromMs, toMs));
    }

private:
    struct Late
    {
        qint64 dueNs;
        qint64 wokeNs;
    };

    static qint64 nowNs()
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }

    void run()
    {
        // No slack of the kernel's own on the control's wake-ups.
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        qint64 due = m_startNs + m_periodNs;
        while (!m_stop) {
            const timespec at{time_t(due / 1000000000), long(due % 1000000000)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) { }
            const qint64 woke = nowNs();
            // Wake-ups missed meanwhile are not made up for: the next one
            // is the first point after this one.
            const qint64 next
                    = due + m_periodNs * std::max<qint64>(1, (woke - due) / m_periodNs + 1);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (woke - due > graceNs)
                    m_late.append({due + graceNs, woke});
                m_dueNs = next;
            }
            due = next;
        }
    }

    qint64 sumNs(qint64 fromMs, qint64 toMs, bool longest) const
    {
        const qint64 from = fromMs * 1000000;
        const qint64 to = toMs * 1000000;
        qint64 result = 0;
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto add = [&](const Late &late) {
            const qint64 part = std::min(late.wokeNs, to) - std::max(late.dueNs, from);
            if (part > 0)
                result = longest ? std::max(result, part) : result + part;
        };
        for (const Late &late : m_late)
            add(late);
        if (!m_stop)
            add({m_dueNs + graceNs, nowNs()});
        return result;
    }

    // A wake-up this much late is the timer's own spread, not the machine's.
    static constexpr qint64 graceNs = 500000;

    const qint64 m_periodNs;
    const qint64 m_startNs;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QVector<Late> m_late;
    // The control's next wake-up.
    qint64 m_dueNs;
    std::thread m_thread;
};
