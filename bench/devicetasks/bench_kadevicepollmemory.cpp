// Resident memory of one process polling N simulated modules (default 8) at
// 250 ms for a bounded time, each module asked for a waveform every few
// seconds and dropping its connection now and then, as modules with faults
// do. Prints, every --every seconds, the process's resident size, malloc's
// view of the heap (bytes in use, free in the arenas, mapped chunks, number
// of arenas), the worker threads started so far, and at the end the growth
// per minute after the first minute.
//
//   bench_kadevicepollmemory [--seconds S] [--modules N] [--every S]
//                            [--wf-every-ms MS] [--wf-samples N] [--drop-every-s S]
//   bench_kadevicepollmemory --serve N --drop-every-s S   (the simulator side;
//                                                          needs root for port 502)
#include "tests/measurement/module/kasimfixture.h"

#include "application/kadevicepolltask.h"
#include "application/kadevicewfchdata.h"
#include "application/kamoduleplugin.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kamoduletypes.h"
#include "measurement/module/kawfreqdata.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace TkMeas;

namespace {

constexpr int modbusPort = 502;

QString hostOf(int i)
{
    return QStringLiteral("127.0.1.%1").arg(2 + i);
}

// The second field of /proc/self/statm is the resident page count, converted here to kB; for
// example, 5000 pages of 4096 bytes give 20000 kB. Returns -1 if the file cannot be opened or has
// fewer than two fields.
long rssKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// malloc_info writes the heap as XML, with one "<heap nr=" element per arena, so counting that
// substring gives the arena count. The stream allocates the buffer itself, so it is freed with
// std::free after fclose has fixed text and size.
int arenaCount()
{
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    if (!out)
        return -1;
    malloc_info(0, out);
    std::fclose(out);
    const QByteArray xml(text, int(size));
    std::free(text);
    return xml.count("<heap nr=");
}

// Runs in the child process. It prints "ready", which the parent waits for, only once every
// simulator listens, and it returns 1 at the first one that does not. It then injects faults until
// its stdin ends.
int serve(int n, int dropEverySec)
{
    std::vector<std::unique_ptr<KaSimFixture>> sims;
    for (int i = 0; i < n; ++i) {
        KaSimModuleOptions opts;
        opts.serial = QStringLiteral("MEM%1").arg(i, 4, 10, QLatin1Char('0'));
        sims.push_back(std::make_unique<KaSimFixture>(opts, hostOf(i), modbusPort));
        if (!sims.back()->isListening()) {
            std::fprintf(stderr, "cannot serve on %s port %d (root needed)\n",
                         qPrintable(hostOf(i)), modbusPort);
            return 1;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    // Faults until the polling side closes our input: each module in turn
    // drops its connection in the middle of an exchange.
    std::atomic<bool> done{false};
    std::thread faults([&] {
        int next = 0;
        // Spreads one period over the modules so that each module drops once per dropEverySec, in
        // rotation; for example, 20 s over 8 modules gives a drop every 2500 ms. Zero means no
        // drops.
        const int stepMs = dropEverySec > 0 ? std::max(1, dropEverySec * 1000 / n) : 0;
        while (!done) {
            // Sleeps in 50 ms steps so the thread notices done within 50 ms, and join at shutdown
            // does not wait out a whole step.
            for (int waited = 0; !done && (stepMs == 0 || waited < stepMs); waited += 50)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (done || stepMs == 0)
                continue;
            sims.at(size_t(next))->control(QStringLiteral("drop-next"));
            next = (next + 1) % n;
        }
    });
    char c;
    // read returns 0 at end of file, which comes when the parent calls closeWriteChannel or exits,
    // and -1 on error; either ends the wait.
    while (read(0, &c, 1) > 0) { }
    done = true;
    faults.join();
    return 0;
}

// Runs a local event loop for up to 50 ms at a time, so queued signals from the task threads reach
// their lambdas while waiting. done() is checked before each wait, so a condition that already
// holds returns true at once. Returns false once more than ms has passed.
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

QString argValue(const QStringList &args, const QString &name, const QString &fallback)
{
    const int at = args.indexOf(name);
    // at > 0 skips index 0, the program path. A flag given last with no value yields the fallback.
    // A non-numeric value becomes 0 through toInt, and the callers' clamp or max then raises it.
    return at > 0 ? args.value(at + 1, fallback) : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Read before the --serve branch, so both sides are shaped by the same option values; the
    // parent passes modules and dropEverySec on to the child.
    const int modules = std::clamp(argValue(args, "--modules", "8").toInt(), 1, 64);
    const int dropEverySec = std::max(0, argValue(args, "--drop-every-s", "20").toInt());
    if (args.contains(QStringLiteral("--serve")))
        return serve(std::clamp(argValue(args, "--serve", "8").toInt(), 1, 64), dropEverySec);
    // Lower bounds: at least 10 s of run, a row at most every second, a waveform period of at
    // least 200 ms, and 62 to 1048576 samples.
    const int seconds = std::max(10, argValue(args, "--seconds", "300").toInt());
    const int everySec = std::max(1, argValue(args, "--every", "15").toInt());
    const int wfEveryMs = std::max(200, argValue(args, "--wf-every-ms", "3000").toInt());
    const quint32 wfSamples
            = quint32(std::clamp(argValue(args, "--wf-samples", "16384").toInt(), 62, 1 << 20));

    // Debug output and the two known warning kinds are dropped; every other message goes to
    // stderr.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type != QtDebugMsg && !msg.startsWith(QLatin1String("QObject: Cannot create children"))
            && !msg.contains(QLatin1String("connection to")))
            std::fprintf(stderr, "%s\n", qPrintable(msg));
    });
    KaDeviceTaskMetaTypes::registerAll();
    KaModulePlugin::registerAll();
    HLDevicesMonitor::instance()->start();

    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starts this same binary as the simulator. Its stderr is forwarded to the console, so "root
    // needed" is visible, while stdout stays readable for the "ready" line.
    sim.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--serve"), QString::number(modules),
               QStringLiteral("--drop-every-s"), QString::number(dropEverySec)});
    if (!sim.waitForReadyRead(30000) || !sim.readLine().startsWith("ready")) {
        std::fprintf(stderr, "the simulator process did not start\n");
        return 1;
    }

    // Counted in the task threads as they happen, read here.
    std::atomic<long> frames{0}, wfErrors{0}, statusErrors{0}, readsStarted{0};
    // Lives in this thread. Used as the connection context, it makes the signals emitted in the
    // task threads run their lambdas here, during waitFor.
    QObject receiver;
    // QPointer reads as null once a task has been deleted, instead of dangling.
    QList<QPointer<KaDevicePollTask>> tasks;
    for (int i = 0; i < modules; ++i) {
        const DeviceInfo info(Tessal_ACIN_TypeInfo::defaultType(), QString());
        const QSharedPointer<DeviceRef> ref(
                new KaDeviceRefIpAddr(info, QHostAddress(hostOf(i)), 3000));
        auto *task = new KaDevicePollTask(ref);
        // The frames go to this thread, as they go to the waveform window,
        // and are let go there.
        QObject::connect(task, &KaDevicePollTask::wfReadFinish, &receiver,
                         [&frames](QList<QSharedPointer<KaDeviceWfChData>>) { ++frames; });
        QObject::connect(task, &KaDevicePollTask::wfReadError, &receiver,
                         [&wfErrors] { ++wfErrors; });
        QObject::connect(task, &KaDevicePollTask::wfReadStarted, &receiver,
                         [&readsStarted] { ++readsStarted; });
        QObject::connect(task, &KaDevicePollTask::connectionStatusChanged, &receiver,
                         [&statusErrors](KaDeviceConnectionStatus s) {
                             if (s.status == KaDeviceConnectionStatus::Error)
                                 ++statusErrors;
                         });
        // Called before launch, while the task still lives in this thread, so with the default
        // connection type it runs at once.
        QMetaObject::invokeMethod(task, [task] { task->wfReceiveEnable(); });
        tasks.append(task);
        HLBgTaskLauncher::instance()->launch(task, true);
    }
    // A manual request to one module after the other.
    int nextModule = 0;
    QTimer requests;
    // Each timeout asks the next module in turn. The request is queued to the task's own thread,
    // and a task that is already gone is skipped.
    QObject::connect(&requests, &QTimer::timeout, &receiver, [&] {
        QPointer<KaDevicePollTask> task = tasks.value(nextModule);
        nextModule = (nextModule + 1) % modules;
        if (!task)
            return;
        auto req = QSharedPointer<KaWfReqData>::create();
        req->chMask = 0xF;
        req->samples = wfSamples;
        KaDevicePollTask *t = task.data();
        QMetaObject::invokeMethod(t, [t, req] { t->wfManualRequest(req, nullptr); });
    });
    // The per-module period is split over the modules, so each module is asked once per wfEveryMs;
    // for example, 3000 ms over 8 modules gives a timeout every 375 ms.
    requests.start(std::max(1, wfEveryMs / modules));

    std::printf("%d modules, a %u-sample frame of 4 channels every %d ms per module, "
                "connections dropped every %d s per module, for %d s\n",
                modules, wfSamples, wfEveryMs, dropEverySec, seconds);
    std::printf("   t s    RSS kB  in use kB    free kB  mapped kB  arenas  threads  "
                "reads  frames  read errors  module errors\n");
    QElapsedTimer wall;
    wall.start();
    long rssAtMinute = -1;
    long rssLast = -1;
    qint64 lastAt = 0;
    // Samples at everySec, 2·everySec and so on up to seconds; 300 and 15 give 20 rows. Each wait
    // is capped at one period plus 1 s.
    for (qint64 t = everySec; t <= seconds; t += everySec) {
        waitFor([&] { return wall.elapsed() >= t * 1000; }, int(everySec * 1000 + 1000));
        // uordblks is the heap in use, fordblks the free space in the arenas, and hblkhd the
        // mmapped chunks, all size_t, hence %zu.
        const struct mallinfo2 mi = mallinfo2();
        const long rss = rssKb();
        // The first sample at or after 60 s is the baseline, so start-up allocation is left out of
        // the growth figure.
        if (rssAtMinute < 0 && t >= 60)
            rssAtMinute = rss;
        rssLast = rss;
        lastAt = t;
        std::printf("%6lld %9ld %10zu %10zu %10zu %7d %8d %6ld %7ld %12ld %14ld\n",
                    static_cast<long long>(t), rss, mi.uordblks / 1024, mi.fordblks / 1024,
                    mi.hblkhd / 1024, arenaCount(), HLBgTaskLauncher::instance()->threadCount(),
                    readsStarted.load(), frames.load(), wfErrors.load(), statusErrors.load());
        std::fflush(stdout);
    }
    requests.stop();
    // Growth per minute: for example, 40000 kB at 60 s and 43000 kB at 300 s is 3000 kB over 4
    // minutes, so 750 kB/min. lastAt > 60 keeps the divisor above zero.
    if (rssAtMinute >= 0 && lastAt > 60)
        std::printf("RSS after the first minute: %ld kB -> %ld kB, %.1f kB/min\n", rssAtMinute,
                    rssLast, double(rssLast - rssAtMinute) / ((lastAt - 60) / 60.0));

    // The tasks stop first, and this waits up to 30 s for their threads to end. Only then does
    // closing the child's stdin end serve, with a kill after 10 s if it has not finished.
    for (const QPointer<KaDevicePollTask> &t : qAsConst(tasks)) {
        if (t)
            t->stopRequest();
    }
    waitFor([] { return HLBgTaskLauncher::instance()->threadCount() == 0; }, 30000);
    sim.closeWriteChannel();
    if (!sim.waitForFinished(10000))
        sim.kill();
    // Stopped last, after every task, mirroring its start before any task was launched.
    HLDevicesMonitor::instance()->stop();
    return 0;
}
