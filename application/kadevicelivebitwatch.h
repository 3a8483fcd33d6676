#pragma once

#include "measurement/core/tkerror.h"

#include <QElapsedTimer>

// Whether a module's livebit still changes, from the state reads of its poll
// cycles. A livebit that stays the same for longer than the limit is a hung
// module, however late the module's replies come: firmware that hangs while
// the network stack still answers, slowly, is what the watch is for. Time in
// which this side could not look, though, may hide changes that brought the
// livebit back where it was, so a state read after this side was late starts
// the watch afresh.
//
// This side is late by what a cycle's state request went out past its due
// time (less the exchanges of requests run meanwhile) and by the time its
// thread waited for a processor during the cycles. The time the module takes
// to reply is the module's, and never excuses it.
//
// Used in the poll task's thread only.
class KaDeviceLivebitWatch
{
public:
    KaDeviceLivebitWatch(qint64 limitMs, int lateLimitPeriods, int periodMs);

    void setPeriod(int ms) { m_periodMs = ms; }
    // A new connection: the watch counts from now; the last livebit is kept.
    void restart();
    // The cycle timer was started: the next cycle is due a period from now.
    void timerStarted();
    // A cycle is about to send its state request.
    void cycleStarting();
    // The cycle's state read; err becomes -16 once the livebit has not
    // changed for longer than the limit.
    void stateRead(bool livebit, TkError &err);
    // The cycle's exchanges are over.
    void cycleEnded();
    // An exchange with the module between cycles, a view's request, took ms.
    void exchangedBetweenCycles(qint64 ms);

private:
    qint64 nowNs() const { return m_clock.nsecsElapsed(); }

    const qint64 m_limitMs;
    const int m_lateLimitPeriods;
    int m_periodMs;
    QElapsedTimer m_clock;
    bool m_lastLivebit = false;
    // The state read from which the livebit has been the same, and over how
    // many reads.
    qint64 m_sameSinceNs = 0;
    int m_sameReads = 0;
    // When the next cycle is due (-1: not known), when the current one
    // started, and the exchanges of requests since the last cycle.
    qint64 m_dueNs = -1;
    qint64 m_cycleStartNs = 0;
    qint64 m_exchangedNs = 0;
    // This side's lateness since the last state read, and the thread's
    // total wait for a processor when last looked at.
    qint64 m_lateNs = 0;
    qint64 m_waitedNs = 0;
};
