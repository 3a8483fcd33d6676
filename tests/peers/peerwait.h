#pragma once

// Waiting for a peer process of a test (node-opcua, python3-zeroconf,
// tcpdump, the module simulator), or for what the code under test reports.
// On a busy machine a peer may take long to come up or to answer, so a wait
// ends only when the peer has said what is awaited, when it has ended, or
// shortly before the test itself would be ended by its time limit; a peer
// that failed is reported with what it printed.

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <unistd.h>

namespace PeerWait {

// Milliseconds since this process started; 0 when the system does not say.
inline qint64 processAgeMs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return 0;
    // The command name may hold blanks: the fields after it start at ')'.
    const QByteArray line = stat.readAll();
    const int after = line.lastIndexOf(')');
    const QList<QByteArray> fields = line.mid(after + 2).split(' ');
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    // Field 22 of the line, the start time in clock ticks after boot.
    if (after < 0 || fields.size() < 20 || ticksPerSecond <= 0)
        return 0;
    bool ok = false;
    const qint64 startTicks = fields.at(19).toLongLong(&ok);
    const double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    if (!ok || upSeconds <= 0)
        return 0;
    return qMax<qint64>(0, qint64(upSeconds * 1000) - startTicks * 1000 / ticksPerSecond);
}

// What this test process is given in all: the namespace harness's limit
// when it runs inside it, otherwise CTest's; by hand, ten minutes.
inline qint64 budgetMs()
{
    for (const char *name : {"KA_NETNS_TIMEOUT", "KA_TEST_TIMEOUT"}) {
        bool ok = false;
        const qint64 seconds = qEnvironmentVariable(name).toLongLong(&ok);
        if (ok && seconds > 0)
            return seconds * 1000;
    }
    return 600000;
}

// Until when a wait for a peer may go on: the test's end less a margin in
// which it still reports the failure and stops its peers.
inline QDeadlineTimer deadline()
{
    const qint64 budget = budgetMs();
    const qint64 margin = qMax<qint64>(10000, budget / 10);
    return QDeadlineTimer(qMax<qint64>(1000, budget - margin - processAgeMs()));
}

// What is left of the test's time until deadline(), in milliseconds.
inline int remainingMs()
{
    return int(qMax<qint64>(0, deadline().remainingTime()));
}

// The time-out of a QTRY_*_WITH_TIMEOUT that waits for what a peer or the
// code under test reports: the test's own time. A QTRY that fails goes on
// for twice its time-out to tell how long it would have needed, so it is
// given a third of what is left.
inline int tryMs()
{
    return qMax(1000, remainingMs() / 3);
}

// The factor of this build's time limits (the sanitizer build runs the code
// under test several times slower); 1 when the test is not told.
inline int timeFactor()
{
    bool ok = false;
    const int factor = qEnvironmentVariableIntValue("KA_TEST_TIMEOUT_FACTOR", &ok);
    return ok && factor > 0 ? factor : 1;
}

// A bound on elapsed time that is the point of a check, or the slack of one,
// as long as this build makes the code under test take; with belowMs, the
// time a fixed wait of the code would take (a time-out, a period), the bound
// stays below it, so that the check still tells the two apart.
inline qint64 scaledMs(qint64 ms, qint64 belowMs = -1)
{
    const qint64 scaled = ms * timeFactor();
    return belowMs > 0 ? qMin(scaled, qMax(ms, belowMs * 9 / 10)) : scaled;
}

// Runs this thread's events until every timer of it that falls due within
// ms from now has fired and every event posted before has been delivered,
// however late the loop runs: a precise timer started now, a little later
// than a coarse one of ms may fire (5 %), comes after all of them. For the
// checks that something does not happen: they cannot pass for want of
// having waited. False only when the test's deadline came first.
inline bool runDue(int ms)
{
    bool fired = false;
    QEventLoop loop;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        fired = true;
        loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    probe.start(ms + ms / 20 + 1);
    limit.start(remainingMs());
    loop.exec();
    // As QTest::qWait does: what was deleted later goes now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return fired;
}

// The end of a peer's output, short enough for a failure message.
inline QString tail(const QByteArray &output)
{
    constexpr int limit = 3000;
    const QByteArray shown = output.size() > limit ? "..." + output.right(limit) : output;
    return QString::fromLocal8Bit(shown.trimmed());
}

// What became of a peer and what it printed, for a failure message;
// stdoutSoFar is what was already read from its standard output.
inline QString report(const QString &what, QProcess &process,
                      const QByteArray &stdoutSoFar = QByteArray())
{
    QString state;
    if (process.state() == QProcess::Running)
        state = QStringLiteral("still running");
    else if (process.error() == QProcess::FailedToStart)
        state = QStringLiteral("did not start (%1)").arg(process.errorString());
    else if (process.exitStatus() == QProcess::CrashExit)
        state = QStringLiteral("ended by a signal");
    else
        state = QStringLiteral("exited with code %1").arg(process.exitCode());
    const QByteArray out = stdoutSoFar + process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    return QStringLiteral("%1 %2 after %3 s of the test; stdout: [%4]; stderr: [%5]")
            .arg(what, state)
            .arg(processAgeMs() / 1000)
            .arg(tail(out), tail(err));
}

// Waits until the peer has answered a whole line on socket (a control
// connection to it), the connection or the peer has ended, or the deadline
// has passed; on a busy machine an answer may take a while. True with a line.
template<typename Socket>
bool waitForLine(Socket &socket, const QProcess &peer, int stepMs = 100)
{
    const QDeadlineTimer until = deadline();
    while (!socket.canReadLine() && socket.state() == Socket::ConnectedState
           && peer.state() == QProcess::Running && !until.hasExpired())
        socket.waitForReadyRead(stepMs);
    return socket.canReadLine();
}

// Waits, with the event loop running, until ready(output) holds for what
// the peer printed on channel so far (appended to output, which ready may
// consume), the peer has ended or the deadline has passed. True when ready.
template<typename Ready>
bool waitFor(QProcess &process, QProcess::ProcessChannel channel, QByteArray &output, Ready ready,
             QDeadlineTimer until = deadline())
{
    const auto take = [&] {
        process.setReadChannel(channel);
        output += process.readAll();
    };
    // An event loop of its own, woken by what the peer does: the thread is
    // never held, a GUI test's timers and sockets go on meanwhile.
    QEventLoop loop;
    QTimer tick;
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::readyReadStandardError, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::stateChanged, &loop, &QEventLoop::quit);
    for (;;) {
        take();
        if (ready(output))
            return true;
        if (process.state() == QProcess::NotRunning || until.hasExpired())
            break;
        const qint64 left = until.remainingTime(); // -1: no deadline
        tick.start(int(left < 0 ? 100 : qBound<qint64>(1, left, 100)));
        loop.exec();
    }
    // What it printed before it ended counts too.
    process.waitForFinished(0);
    take();
    return ready(output);
}

// The same for a line on standard output that starts with prefix.
inline bool waitForLine(QProcess &process, QByteArray &output, const QByteArray &prefix,
                        QDeadlineTimer until = deadline())
{
    return waitFor(
            process, QProcess::StandardOutput, output,
            [&](const QByteArray &out) {
                return out.startsWith(prefix) || out.contains('\n' + prefix);
            },
            until);
}

} // namespace PeerWait
