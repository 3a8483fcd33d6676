// Sustained OPC UA stream: four channels at 25.6 kHz from the node-opcua peer,
// received and decoded as the stream task does, next to a node-opcua client
// that subscribes to the same nodes in the same run. Prints for both the
// samples per second, the CPU time per second of stream (per 4 x 25600
// samples received, so a server that lags does not flatter either) and the
// delivery latency (time of delivery less the stamp of the last sample
// delivered; ours: of each frame's last block), its median, p99 and maximum.
// With --task the whole stream path is measured too, after the client alone
// in the same run: the stream task cutting 50 ms frames in its worker
// thread, its signals queued from there to this thread as the poll task
// relays them to the window, and the hand-over: from a frame's emission in
// the task's thread to its arrival in this one; each side beside
// node-opcua's figures of the same window. With --alone no node-opcua
// client runs beside ours: nothing then splits the server's arrays, and the
// sample counter must not jump at all (the server then hands out one array
// per sampling of ours and falls behind real time as node's timer runs
// late: the latency and rate are the server's). Every stamp delivered is
// checked against the server's time of that sample.
// The latency is mostly the server's: an array waits for the item's next
// sampling and then for the subscription's next publishing, and where the
// two lie in the interval depends on when each client created its items:
// each session of ours (the client alone's, the task's) has offsets of its
// own, of up to a block each. Within the task's session, the latency as its
// frames left the task's thread is the client's side of the same frames,
// and the hand-over what the task's path adds.
// Usage: bench_opcuastream [seconds] [--task] [--alone]   (default 60)
#include "opcuatestserver.h"

#include "application/kadeviceopcstreamreceivetask.h"
#include "application/kadevicetaskmetatypes.h"
#include "application/kadevicewfchdata.h"
#include "framework/tasks/hlbgtasklauncher.h"

#include "measurement/core/tkerror.h"
#include "measurement/module/kamoduleopcuaconnection.h"
#include "measurement/module/katimestamp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <ctime>
#include <functional>
#include <unistd.h>

using namespace TkMeas;

namespace {

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// User and system time of another process, from /proc.
double cpuSecondsOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // Fields after the command name in parentheses, from field 3 on.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double tick = double(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / tick;
}

// Context switches of every thread of a process, voluntary (a wake-up after
// waiting) and not (preempted): how often it was put back on a core.
qint64 switchesOf(qint64 pid)
{
    qint64 total = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(pid))
                                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &tid : tasks) {
        QFile f(QStringLiteral("/proc/%1/task/%2/status").arg(pid).arg(tid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:")
                || line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return total;
}

qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

qint64 stampNs(const KaTimeStamp &ts)
{
    return (ts.seconds - 11644473600LL) * 1000000000LL + ts.nanoseconds;
}

double percentile(QVector<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[qMin(v.size() - 1, int(p * v.size()))];
}

QString serverDir()
{
    return QDir(qEnvironmentVariable("KA_SOURCE_DIR", QStringLiteral(KA_SOURCE_DIR)))
            .filePath(QStringLiteral("tools/opcua-server"));
}

// Waits (bounded) for a line starting with prefix on the process's output.
QByteArray waitLine(QProcess &p, const QByteArray &prefix, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    QByteArray out;
    while (t.elapsed() < timeoutMs && p.state() == QProcess::Running) {
        p.waitForReadyRead(200);
        out += p.readAllStandardOutput();
        const int at = out.indexOf(prefix);
        const int end = at >= 0 ? out.indexOf('\n', at) : -1;
        if (end > at)
            return out.mid(at, end - at);
    }
    out += p.readAllStandardOutput();
    const int at = out.indexOf(prefix);
    return at >= 0 ? out.mid(at).trimmed() : QByteArray();
}

// Runs the event loop until done() holds or timeoutMs passed, asleep
// between events.
void runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    QElapsedTimer wall;
    wall.start();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || wall.elapsed() >= timeoutMs)
            loop.quit();
    });
    tick.start(50);
    if (!done())
        loop.exec();
}

// Processor time and wake-ups of ours and of the peer, so far or over a
// stretch.
struct Usage
{
    double cpu = 0;
    double peerCpu = 0;
    qint64 switches = 0;
    qint64 peerSwitches = 0;

    static Usage now(qint64 peerPid)
    {
        return {cpuSeconds(), cpuSecondsOf(peerPid), switchesOf(getpid()), switchesOf(peerPid)};
    }
    Usage since(const Usage &start) const
    {
        return {cpu - start.cpu, peerCpu - start.peerCpu, switches - start.switches,
                peerSwitches - start.peerSwitches};
    }
};

struct Measured
{
    qint64 samples = 0;
    qint64 jumps = 0;
    // Stamps more than a microsecond off the server's time of their sample.
    qint64 misStamped = 0;
    qint64 stamps = 0;
    QVector<double> latencyMs;
    // From the frame's emission in the task's thread to its arrival here,
    // and the latency at its emission: as the client alone would have seen
    // it in the same session.
    QVector<double> handOverMs;
    QVector<double> emittedLatencyMs;
    Usage used;
    double elapsed = 0;
};

// The server's counter in every sample: ((ch * 1000000 + n) << 4) | mark.
// Sample n was taken at t0 + n / rate.
struct Counter
{
    static qint64 sampleOf(quint16 channel, qint64 word)
    {
        return (word >> 4) - qint64(channel) * 1000000;
    }
    qint64 next[4] = {-1, -1, -1, -1};
    void take(int index, quint16 channel, qint64 word, qint64 *jumps)
    {
        const qint64 n = sampleOf(channel, word);
        *jumps += next[index] >= 0 && n != next[index] ? 1 : 0;
        next[index] = n + 1;
    }
};

// Counts a delivered stamp that lies more than 1 us (the server stamps to
// 100 ns) from when the server took the sample it belongs to.
void checkStamp(const KaTimeStamp &ts, quint16 channel, qint64 word, qint64 t0Ms, double rate,
                Measured *m)
{
    const double expectedNs
            = double(t0Ms) * 1e6 + double(Counter::sampleOf(channel, word)) * 1e9 / rate;
    ++m->stamps;
    if (std::fabs(double(stampNs(ts)) - expectedNs) > 1000)
        ++m->misStamped;
}

void signalPeer(qint64 peerPid)
{
    if (peerPid > 0)
        ::kill(pid_t(peerPid), SIGUSR1);
}

// The client alone for `seconds`, received as the stream task does.
Measured measureClient(quint16 port, qint64 t0Ms, int seconds, qint64 peerPid,
                       QList<KaModuleOpcUaChParams> &params, TkError &err)
{
    Measured m;
    KaModuleOpcUaConnection c;
    c.connect(QStringLiteral("127.0.0.1"), port, err);
    c.start(0xF, 50, params, err);
    if (!err.isSuccess() || params.size() != 4)
        return m;
    QVector<qint32> buf(params.first().samplesPerBlock);
    // Let the stream settle before measuring.
    for (int round = 0; round < 10 && err.isSuccess(); ++round) {
        for (int i = 0; i < params.size(); ++i) {
            int got = 0;
            c.receive(i, buf.data(), buf.size(), 5000, got, nullptr, err);
        }
    }
    Counter counter;
    m.latencyMs.reserve(seconds * 100);
    QElapsedTimer wall;
    wall.start();
    const Usage start = Usage::now(peerPid);
    signalPeer(peerPid);
    while (err.isSuccess() && wall.elapsed() < seconds * 1000) {
        for (int i = 0; i < params.size() && err.isSuccess(); ++i) {
            int got = 0;
            // As the stream task with 50 ms frames: the stamp of the frame's
            // last block only, the one the frame leaves with.
            KaTimeStamp ts;
            const bool last = i == params.size() - 1;
            c.receive(i, buf.data(), buf.size(), 5000, got, last ? &ts : nullptr, err);
            m.samples += got;
            for (int k = 0; k < got; ++k)
                counter.take(i, params[i].channel, buf[k], &m.jumps);
            if (got > 0 && ts.present) {
                m.latencyMs.append((nowNs() - stampNs(ts)) / 1e6);
                checkStamp(ts, params[i].channel, buf[got - 1], t0Ms, params[i].freqPrecise, &m);
            }
        }
    }
    m.elapsed = wall.elapsed() / 1000.0;
    m.used = Usage::now(peerPid).since(start);
    c.stop();
    c.disconnect();
    return m;
}

// The stream task for `seconds`, after a few frames to settle. Its frames
// reach this thread as the poll task relays them to the window: each
// signal queued from the task's thread. This thread sleeps meanwhile, woken
// only by what the task sends and by the end of the window.
Measured measureTask(quint16 port, qint64 t0Ms, int seconds, qint64 peerPid, TkError &err)
{
    Measured m;
    QObject sink;
    QEventLoop loop;
    auto *task = new KaDeviceOpcStreamReceiveTask(QStringLiteral("127.0.0.1"), 0xF, 50);
    task->setPort(port);
    bool measuring = false;
    int frames = 0;
    Counter counter;
    using Task = KaDeviceOpcStreamReceiveTask;
    // When each frame left, taken in the task's thread as it is emitted:
    // connected first, so that it is known before the frame is queued here.
    QMutex emittedLock;
    QHash<const KaDeviceWfChData *, qint64> emittedNs;
    QObject::connect(
            task, &Task::wfReadFinish, task,
            [&](const QList<QSharedPointer<KaDeviceWfChData>> &frame) {
                const QMutexLocker locker(&emittedLock);
                emittedNs.insert(frame.first().data(), nowNs());
            },
            Qt::DirectConnection);
    QObject::connect(task, &Task::wfReadStarted, &sink, [](QSharedPointer<TkMeas::KaWfInfo>) {});
    QObject::connect(task, &Task::wfReadProgress, &sink,
                     [](QSharedPointer<TkMeas::KaWfInfo>, uint) {});
    QObject::connect(task, &Task::wfReadFinish, &sink,
                     [&](QList<QSharedPointer<KaDeviceWfChData>> frame) {
                         const qint64 arrivedNs = nowNs();
                         qint64 leftNs = 0;
                         {
                             const QMutexLocker locker(&emittedLock);
                             leftNs = emittedNs.take(frame.first().data());
                         }
                         ++frames;
                         if (!measuring) {
                             if (frames >= 10)
                                 loop.quit();
                             return;
                         }
                         if (leftNs > 0)
                             m.handOverMs.append((arrivedNs - leftNs) / 1e6);
                         const KaTimeStamp &ts = frame.first()->wfInfo->timeStamp;
                         const KaDeviceWfChData &last = *frame.last();
                         if (ts.present && !last.samples.isEmpty()) {
                             m.latencyMs.append((arrivedNs - stampNs(ts)) / 1e6);
                             if (leftNs > 0)
                                 m.emittedLatencyMs.append((leftNs - stampNs(ts)) / 1e6);
                             // The frame's stamp is its last sample's.
                             checkStamp(ts, last.chInfo->channel, qint64(last.samples.last() * 16),
                                        t0Ms, last.wfInfo->freqPrecise, &m);
                         }
                         for (int i = 0; i < frame.size() && i < 4; ++i) {
                             const quint16 ch = frame[i]->chInfo->channel;
                             for (double v : qAsConst(frame[i]->samples))
                                 counter.take(i, ch, qint64(v * 16), &m.jumps);
                             m.samples += frame[i]->samples.size();
                         }
                     });
    QObject::connect(task, &Task::errorOccured, &sink, [&](TkError e) {
        err.keepFirst(e);
        loop.quit();
    });
    const QPointer<KaDeviceOpcStreamReceiveTask> guard(task);
    HLBgTaskLauncher *launcher = HLBgTaskLauncher::instance();
    const int baseThreads = launcher->threadCount();
    launcher->launch(task, true);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(20000);
    loop.exec();
    measuring = true;
    QElapsedTimer wall;
    wall.start();
    const Usage start = Usage::now(peerPid);
    signalPeer(peerPid);
    if (err.isSuccess()) {
        deadline.start(seconds * 1000);
        loop.exec();
    }
    m.elapsed = wall.elapsed() / 1000.0;
    m.used = Usage::now(peerPid).since(start);
    measuring = false;
    if (guard)
        guard->stopRequest();
    runUntil([&] { return launcher->threadCount() <= baseThreads; }, 10000);
    return m;
}

// The figures the node-opcua client printed for one window.
struct PeerFigures
{
    bool valid = false;
    double samples = 0;
    double medianMs = 0;
    double p99Ms = 0;
    double maxMs = 0;
    qint64 jumps = 0;

    static PeerFigures parse(const QByteArray &line)
    {
        // SAMPLES n LATENCY_MS median p99 max JUMPS n
        const QList<QByteArray> f = line.split(' ');
        PeerFigures p;
        if (f.size() < 8 || f[0] != "SAMPLES")
            return p;
        p.valid = true;
        p.samples = f[1].toDouble();
        p.medianMs = f[3].toDouble();
        p.p99Ms = f[4].toDouble();
        p.maxMs = f[5].toDouble();
        p.jumps = f[7].toLongLong();
        return p;
    }
};

// Waits (bounded) until the process printed count lines starting with
// prefix; those found.
QList<QByteArray> waitLines(QProcess &p, const QByteArray &prefix, int count, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    QByteArray out;
    const auto found = [&] {
        QList<QByteArray> lines;
        for (const QByteArray &line : out.split('\n')) {
            if (line.startsWith(prefix))
                lines.append(line.trimmed());
        }
        return lines;
    };
    while (found().size() < count && t.elapsed() < timeoutMs && p.state() == QProcess::Running) {
        p.waitForReadyRead(200);
        out += p.readAllStandardOutput();
    }
    out += p.readAllStandardOutput();
    return found();
}

// CPU time per second of stream: per `nominal` samples received.
double cpuMsPerSecond(const Measured &m, double nominal)
{
    return m.samples > 0 ? m.used.cpu * 1000.0 * nominal / double(m.samples) : 0;
}

// One side's figures: CPU per second of stream, latency, wake-ups, and the
// node-opcua client's in the same window.
void printSide(QTextStream &out, const QString &name, const Measured &m, double nominal,
               const PeerFigures *peer)
{
    const double elapsed = m.elapsed;
    const double oursMs = cpuMsPerSecond(m, nominal);
    out << name << ": samples per second " << qRound64(m.samples / elapsed) << " (nominal "
        << qRound64(nominal) << "), CPU " << oursMs << " ms per s of stream (" << oursMs / 10.0
        << " % of a core), delivery latency median " << percentile(m.latencyMs, 0.5) << " ms, p99 "
        << percentile(m.latencyMs, 0.99) << " ms, max " << percentile(m.latencyMs, 1.0)
        << " ms; jumps in the sample counter " << m.jumps << "; stamps off their sample's time "
        << m.misStamped << " of " << m.stamps << "\n";
    if (!m.handOverMs.isEmpty()) {
        out << "  hand-over from the task's thread: median " << percentile(m.handOverMs, 0.5)
            << " ms, p99 " << percentile(m.handOverMs, 0.99) << " ms, max "
            << percentile(m.handOverMs, 1.0) << " ms\n";
        // The session's own offsets are in both: this is the client's side
        // of the same frames.
        out << "  delivery latency as the frames left the task's thread: median "
            << percentile(m.emittedLatencyMs, 0.5) << " ms, p99 "
            << percentile(m.emittedLatencyMs, 0.99) << " ms, max "
            << percentile(m.emittedLatencyMs, 1.0) << " ms\n";
    }
    // Under load a process's time per wake-up grows (caches refilled after
    // other work ran there); the leaner the work per wake-up, the larger
    // that share of it.
    const auto perWakeUp = [](double cpuS, qint64 n) {
        return n > 0 ? cpuS * 1e6 / n : 0.0;
    };
    out << "  wake-ups per s: ours " << m.used.switches / elapsed << " ("
        << perWakeUp(m.used.cpu, m.used.switches) << " us CPU each)";
    if (peer)
        out << ", node-opcua " << m.used.peerSwitches / elapsed << " ("
            << perWakeUp(m.used.peerCpu, m.used.peerSwitches) << " us CPU each)";
    out << "\n";
    if (!peer)
        return;
    if (!peer->valid) {
        out << "  node-opcua: no result\n";
        return;
    }
    const double peerMs = peer->samples > 0 ? m.used.peerCpu * 1000.0 * nominal / peer->samples : 0;
    out << "  node-opcua, same window: samples per second " << qRound64(peer->samples / elapsed)
        << ", CPU " << peerMs << " ms per s of stream (" << peerMs / 10.0
        << " % of a core), delivery latency median " << peer->medianMs << " ms, p99 " << peer->p99Ms
        << " ms, max " << peer->maxMs << " ms; jumps in the sample counter " << peer->jumps << "\n";
    out << "  CPU ratio node-opcua / ours: " << (oursMs > 0 ? peerMs / oursMs : 0.0) << "\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int seconds = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 60;
    const bool wholeTask = app.arguments().contains(QStringLiteral("--task"));
    const bool alone = app.arguments().contains(QStringLiteral("--alone"));
    KaDeviceTaskMetaTypes::registerAll();
    // The task's trace of every frame would drown the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("ka.devices.debug=false"));

    OpcUaTestServer server;
    const QByteArray channel = R"({"enabled":true,"rate":25600,"syncPeriod":25600})";
    if (!server.start("[" + channel + "," + channel + "," + channel + "," + channel + "]")) {
        out << "server did not start: " << server.error() << "\n";
        return 1;
    }
    QProcess peer;
    peer.setWorkingDirectory(serverDir());
    if (!alone)
        peer.start(QStringLiteral("node"),
                   {QStringLiteral("bench-client.js"), QStringLiteral("--port"),
                    QString::number(server.port())});
    if (!alone && (!peer.waitForStarted(10000) || waitLine(peer, "READY", 60000).isEmpty())) {
        out << "node-opcua client did not start: " << peer.readAllStandardError().right(2000)
            << "\n";
        return 1;
    }

    TkError err;
    QList<KaModuleOpcUaChParams> params;
    const qint64 peerPid = alone ? 0 : peer.processId();
    // The client alone first; with --task the task after it, in the same
    // run, beside the same node-opcua client.
    const Measured client
            = measureClient(server.port(), server.t0Ms(), seconds, peerPid, params, err);
    Measured task;
    if (wholeTask && err.isSuccess() && params.size() == 4) {
        // Ends node's window of the client alone; the task's starts its own.
        signalPeer(peerPid);
        task = measureTask(server.port(), server.t0Ms(), seconds, peerPid, err);
    }
    if (params.size() != 4) {
        out << "stream did not start: " << err.text() << "\n";
        return 1;
    }
    QList<PeerFigures> peerFigures;
    if (!alone) {
        peer.closeWriteChannel();
        // One line per window: the client's, then (--task) the one between
        // the two and the task's.
        for (const QByteArray &line : waitLines(peer, "SAMPLES", wholeTask ? 3 : 1, 10000))
            peerFigures.append(PeerFigures::parse(line));
        peer.waitForFinished(5000);
    }
    if (!err.isSuccess())
        out << "stream error: " << err.text() << "\n";

    const double nominal = params.size() * params.first().freq;
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    const QByteArray load
            = loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().trimmed() : QByteArray("?");
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);
    out << "channels: " << params.size() << " x " << params.first().freq << " Hz, "
        << client.elapsed << " s" << (wholeTask ? " each" : "") << "; machine load average " << load
        << "\n";
    const PeerFigures none;
    const PeerFigures &clientPeer = peerFigures.value(0, none);
    printSide(out, QStringLiteral("ours, client alone"), client, nominal,
              alone ? nullptr : &clientPeer);
    if (wholeTask) {
        const PeerFigures &taskPeer = peerFigures.value(2, none);
        printSide(out, QStringLiteral("ours, through the task"), task, nominal,
                  alone ? nullptr : &taskPeer);
        const double clientMs = cpuMsPerSecond(client, nominal);
        const double taskMs = cpuMsPerSecond(task, nominal);
        const double clientWakeUps = client.used.switches / client.elapsed;
        const double taskWakeUps = task.elapsed > 0 ? task.used.switches / task.elapsed : 0;
        out << "task / client alone: CPU " << (clientMs > 0 ? taskMs / clientMs : 0.0)
            << ", wake-ups " << (clientWakeUps > 0 ? taskWakeUps / clientWakeUps : 0.0)
            << "; latency p99 " << percentile(task.latencyMs, 0.99) << " ms, "
            << percentile(task.emittedLatencyMs, 0.99)
            << " ms as the frames left the task's thread, " << percentile(client.latencyMs, 0.99)
            << " ms for the client alone's session\n";
    }
    const bool clean = client.jumps == 0 && client.misStamped == 0 && task.jumps == 0
            && task.misStamped == 0;
    if (alone)
        return err.isSuccess() && clean ? 0 : 1;
    // Both clients' items sample the same server nodes, and the server hands
    // each array to the first sampling after it is due: when it lags behind
    // real time, arrays split between the two clients. Alone there are none.
    out << "(jumps: arrays the other client's sampling took while the server lagged)\n";
    return err.isSuccess() ? 0 : 1;
}
