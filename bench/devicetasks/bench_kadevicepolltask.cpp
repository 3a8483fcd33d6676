// N simulated modules (one simulator process serving each on its own
// loopback address, port 502), each polled by its own poll task through the
// device monitor at 250 ms. Prints the polling process's CPU time per second
// of wall time, the cycles that started more than 50 ms late, the median and
// 99th percentile cycle time, and the median cycle against the bare round
// trips of the same cycle: in a second phase each task, right after (or,
// every other cycle, right before) its cycle, reads the same register blocks
// raw on a connection of its own, in the same thread and at the same moment.
// Of these pairs it also prints the median difference and the poll thread's
// processor time of each side: what the cycle adds to its exchanges.
//
//   bench_kadevicepolltask [--seconds S] [--modules N,N,...]
//   bench_kadevicepolltask --serve N     (the simulator side; needs root for port 502)
#include "tests/measurement/module/kasimfixture.h"

#include "application/kadevicepolltask.h"
#include "application/kamoduleplugin.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kamodulembblocks.h"
#include "measurement/module/kamodulembconnection.h"
#include "measurement/module/kamoduletypes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace TkMeas;

namespace {

constexpr int modbusPort = 502;
constexpr qint64 periodMs = KaDevicePollTask::pollIntervalMs;
constexpr qint64 lateMs = 50;

QString hostOf(int i)
{
    return QStringLiteral("127.0.0.%1").arg(2 + i);
}

QElapsedTimer &clock()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

// Processor time of the calling thread, ns.
qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec
            + u.ru_stime.tv_usec / 1e6;
}

// Cycle starts and durations of one module, in ns of the shared clock.
struct CycleStats
{
    std::mutex mutex;
    std::vector<qint64> starts;
    std::vector<qint64> durations;
    // Second phase: cycles timed next to a bare read of the same blocks.
    std::vector<qint64> pairedDurations;
    std::vector<qint64> bareDurations;
    // The same pairs: each one's difference, and the poll thread's processor
    // time of each side.
    std::vector<qint64> pairedExtra;
    std::vector<qint64> pairedCpu;
    std::vector<qint64> bareCpu;
    enum Phase { Idle, Polling, Paired };
    static std::atomic_int phase;
};
std::atomic_int CycleStats::phase{CycleStats::Idle};

bool bareCycle(KaModuleMbConnection &con, QVector<quint16> &regs);

// The poll task with every timer cycle timed.
class TimedPollTask : public KaDevicePollTask
{
public:
    TimedPollTask(QSharedPointer<DeviceRef> ref, QString host, std::shared_ptr<CycleStats> stats)
        : KaDevicePollTask(std::move(ref))
        , m_host(std::move(host))
        , m_stats(std::move(stats))
    { }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        const int phase = CycleStats::phase;
        if (phase != CycleStats::Paired) {
            const qint64 start = clock().nsecsElapsed();
            KaDevicePollTask::timerEvent(event);
            const qint64 end = clock().nsecsElapsed();
            if (phase != CycleStats::Polling)
                return;
            std::lock_guard<std::mutex> lock(m_stats->mutex);
            m_stats->starts.push_back(start);
            m_stats->durations.push_back(end - start);
            return;
        }
        if (!m_bare) {
            m_bare = std::make_unique<KaModuleMbConnection>();
            KaModuleMbConParams params;
            params.host = m_host;
            params.port = modbusPort;
            TkError err;
            m_bare->open(params, err);
            m_regs.resize(128);
        }
        m_bareFirst = !m_bareFirst;
        qint64 bare = 0, bareCpu = 0;
        if (m_bareFirst)
            bare = timeBare(bareCpu);
        const qint64 start = clock().nsecsElapsed();
        const qint64 startCpu = threadCpuNs();
        KaDevicePollTask::timerEvent(event);
        const qint64 cycleCpu = threadCpuNs() - startCpu;
        const qint64 cycle = clock().nsecsElapsed() - start;
        if (!m_bareFirst)
            bare = timeBare(bareCpu);
        if (bare <= 0)
            return;
        std::lock_guard<std::mutex> lock(m_stats->mutex);
        m_stats->pairedDurations.push_back(cycle);
        m_stats->bareDurations.push_back(bare);
        m_stats->pairedExtra.push_back(cycle - bare);
        m_stats->pairedCpu.push_back(cycleCpu);
        m_stats->bareCpu.push_back(bareCpu);
    }

private:
    qint64 timeBare(qint64 &cpu)
    {
        const qint64 start = clock().nsecsElapsed();
        const qint64 startCpu = threadCpuNs();
        const bool ok = bareCycle(*m_bare, m_regs);
        cpu = threadCpuNs() - startCpu;
        return ok ? clock().nsecsElapsed() - start : 0;
    }

    QString m_host;
    std::shared_ptr<CycleStats> m_stats;
    std::unique_ptr<KaModuleMbConnection> m_bare;
    QVector<quint16> m_regs;
    bool m_bareFirst = false;
};

double percentileMs(std::vector<qint64> v, double p)
{
    if (v.empty())
        return 0;
    const size_t k = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    std::nth_element(v.begin(), v.begin() + long(k), v.end());
    return v[k] / 1e6;
}

int serve(int n)
{
    std::vector<std::unique_ptr<KaSimFixture>> sims;
    for (int i = 0; i < n; ++i) {
        KaSimModuleOptions opts;
        opts.serial = QStringLiteral("BENCH%1").arg(i, 4, 10, QLatin1Char('0'));
        sims.push_back(std::make_unique<KaSimFixture>(opts, hostOf(i), modbusPort));
        if (!sims.back()->isListening()) {
            std::fprintf(stderr, "cannot serve on %s port %d (root needed)\n",
                         qPrintable(hostOf(i)), modbusPort);
            return 1;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    // Until the polling side closes our input.
    char c;
    while (read(0, &c, 1) > 0) { }
    return 0;
}

// The register blocks of one steady cycle of a simulated ACIN module:
// state, diagnostics, four channels, the low-power relays.
bool bareCycle(KaModuleMbConnection &con, QVector<quint16> &regs)
{
    using Blocks = KaModuleMbBlocks;
    TkError err;
    con.readInputRegs(Blocks::stateReg, Blocks::stateRegs, regs.data(), err);
    con.readInputRegs(Blocks::diagReg, Blocks::diagRegs, regs.data(), err);
    for (int ch = 0; ch < 4; ++ch)
        con.readInputRegs(Blocks::acqChReg(ch), Blocks::acqChRegs, regs.data(), err);
    con.readInputRegs(Blocks::doutLpReg, Blocks::doutRegs, regs.data(), err);
    return err.isSuccess();
}

// Runs this thread's events until done() or ms passed, looking every 50 ms.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

int runOne(int n, int seconds)
{
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--serve"), QString::number(n)});
    if (!sim.waitForReadyRead(30000) || !sim.readLine().startsWith("ready")) {
        std::fprintf(stderr, "the simulator process did not start\n");
        return 1;
    }

    std::vector<std::shared_ptr<CycleStats>> stats;
    QList<QPointer<KaDevicePollTask>> tasks;
    int connected = 0;
    std::atomic<long> records{0};
    QObject receiver;
    const int baseThreads = HLBgTaskLauncher::instance()->threadCount();
    for (int i = 0; i < n; ++i) {
        stats.push_back(std::make_shared<CycleStats>());
        const DeviceInfo info(Tessal_ACIN_TypeInfo::defaultType(), QString());
        const QSharedPointer<DeviceRef> ref(
                new KaDeviceRefIpAddr(info, QHostAddress(hostOf(i)), 3000));
        auto *task = new TimedPollTask(ref, hostOf(i), stats.back());
        // The records go to a receiver in this thread, as they go to the views.
        QObject::connect(task, &KaDevicePollTask::connectionStatusChanged, &receiver,
                         [&connected](KaDeviceConnectionStatus s) {
                             if (s.status == KaDeviceConnectionStatus::Connected)
                                 ++connected;
                         });
        QObject::connect(task, &KaDevicePollTask::moduleStateUpdated, &receiver,
                         [&records] { ++records; });
        QObject::connect(task, &KaDevicePollTask::acqChStateUpdated, &receiver,
                         [&records] { ++records; });
        QObject::connect(task, &KaDevicePollTask::doutChsStateUpdate, &receiver,
                         [&records] { ++records; });
        QObject::connect(task, &KaDevicePollTask::moduleDiagnosticUpdated, &receiver,
                         [&records] { ++records; });
        tasks.append(task);
        HLBgTaskLauncher::instance()->launch(task, true);
    }
    if (!waitFor([&] { return connected >= n; }, 60000)) {
        std::fprintf(stderr, "N=%d: only %d modules connected\n", n, connected);
        return 1;
    }
    // Settle, then measure.
    waitFor([] { return false; }, 1000);
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    CycleStats::phase = CycleStats::Polling;
    waitFor([&] { return wall.elapsed() >= seconds * 1000; }, seconds * 1000 + 1000);
    const double cpu = cpuSeconds() - cpu0;
    const double wallS = wall.elapsed() / 1000.0;
    CycleStats::phase = CycleStats::Paired;
    // Enough pairs for a median also at one module: 120 of its cycles.
    const int pairedMs
            = std::max<int>(std::max(5, seconds / 3) * 1000, int(120 * periodMs / std::max(1, n)));
    waitFor([] { return false; }, pairedMs);
    CycleStats::phase = CycleStats::Idle;

    for (const QPointer<KaDevicePollTask> &t : qAsConst(tasks)) {
        if (t)
            t->stopRequest();
    }
    waitFor([&] { return HLBgTaskLauncher::instance()->threadCount() <= baseThreads; }, 30000);
    sim.closeWriteChannel();
    if (!sim.waitForFinished(10000))
        sim.kill();

    std::vector<qint64> durations, paired, bare, extra, pairedCpu, bareCpu;
    long cycles = 0, late = 0;
    for (const auto &s : stats) {
        std::lock_guard<std::mutex> lock(s->mutex);
        durations.insert(durations.end(), s->durations.begin(), s->durations.end());
        paired.insert(paired.end(), s->pairedDurations.begin(), s->pairedDurations.end());
        bare.insert(bare.end(), s->bareDurations.begin(), s->bareDurations.end());
        extra.insert(extra.end(), s->pairedExtra.begin(), s->pairedExtra.end());
        pairedCpu.insert(pairedCpu.end(), s->pairedCpu.begin(), s->pairedCpu.end());
        bareCpu.insert(bareCpu.end(), s->bareCpu.begin(), s->bareCpu.end());
        cycles += long(s->starts.size());
        for (size_t k = 1; k < s->starts.size(); ++k) {
            if ((s->starts[k] - s->starts[k - 1]) / 1000000 > periodMs + lateMs)
                ++late;
        }
    }
    const double pairedMedian = percentileMs(paired, 0.5);
    const double bareMedian = percentileMs(bare, 0.5);
    std::printf("N=%3d: CPU %.3f s per s of wall time (%.1f %% of one core); "
                "%ld of %ld cycles late by more than %lld ms; cycle median %.3f ms, "
                "p99 %.3f ms; paired: cycle median %.3f ms, bare round trips median %.3f ms, "
                "cycle / bare %.2f; %zu pairs, cycle - bare median %.1f us; poll thread CPU "
                "median: cycle %.1f us, bare %.1f us\n",
                n, cpu / wallS, 100.0 * cpu / wallS, late, cycles, lateMs,
                percentileMs(durations, 0.5), percentileMs(durations, 0.99), pairedMedian,
                bareMedian, bareMedian > 0 ? pairedMedian / bareMedian : 0.0, paired.size(),
                percentileMs(extra, 0.5) * 1000, percentileMs(pairedCpu, 0.5) * 1000,
                percentileMs(bareCpu, 0.5) * 1000);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int serveAt = args.indexOf(QStringLiteral("--serve"));
    if (serveAt > 0)
        return serve(args.value(serveAt + 1).toInt());

    int seconds = 30;
    QList<int> counts{1, 16, 64, 128};
    const int secondsAt = args.indexOf(QStringLiteral("--seconds"));
    if (secondsAt > 0)
        seconds = std::max(1, args.value(secondsAt + 1).toInt());
    const int modulesAt = args.indexOf(QStringLiteral("--modules"));
    if (modulesAt > 0) {
        counts.clear();
        for (const QString &n : args.value(modulesAt + 1).split(QLatin1Char(',')))
            counts.append(std::clamp(n.toInt(), 1, 250));
    }
    // The device tasks' debug traces are not what is measured.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        // Known and reported: the module layer grows a configuration tree from
        // the device monitor's open threads.
        if (type != QtDebugMsg && !msg.startsWith(QLatin1String("QObject: Cannot create children")))
            std::fprintf(stderr, "%s\n", qPrintable(msg));
    });
    KaDeviceTaskMetaTypes::registerAll();
    KaModulePlugin::registerAll();
    HLDevicesMonitor::instance()->start();
    int status = 0;
    for (int n : qAsConst(counts))
        status |= runOne(n, seconds);
    HLDevicesMonitor::instance()->stop();
    return status;
}
