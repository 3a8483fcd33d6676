#pragma once

#include "tests/peers/machinelateness.h"
#include "tests/peers/peerwait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

#include <unistd.h>

// Calls f from a thread of its own once the thread that made it sleeps in
// a wait (as the kernel tells), so that a cancel lands in the middle of the
// wait it is to end rather than before it. Joined when it goes.
class CallDuringWait
{
public:
    explicit CallDuringWait(std::function<void()> f)
        : m_tid(::gettid())
        , m_thread([this, f = std::move(f)] {
            const QDeadlineTimer until = PeerWait::deadline();
            while (!m_ended && !until.hasExpired() && !sleeping())
                QThread::usleep(200);
            m_calledAtMs = MachineLateness::nowMs();
            f();
        })
    { }
    ~CallDuringWait()
    {
        m_ended = true;
        m_thread.join();
    }
    CallDuringWait(const CallDuringWait &) = delete;
    CallDuringWait &operator=(const CallDuringWait &) = delete;

    // When f was called, as MachineLateness::nowMs(); -1 before.
    qint64 calledAtMs() const { return m_calledAtMs; }

private:
    bool sleeping() const
    {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(m_tid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        const int after = line.lastIndexOf(')');
        return after < 0 || line.mid(after + 2, 1) == "S";
    }

    const pid_t m_tid;
    std::atomic<bool> m_ended{false};
    std::atomic<qint64> m_calledAtMs{-1};
    std::thread m_thread;
};
