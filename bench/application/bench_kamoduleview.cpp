// The GUI thread's share of a core for one module column with 128
// measurement rows that the poll task updates at 4 Hz. A worker thread plays
// the poll task: it makes the records and emits them there, so they arrive
// queued as in the program. The view is shown on the offscreen platform and
// painted into its backing store.
//
//   QT_QPA_PLATFORM=offscreen bin/bench_kamoduleview [seconds]
#include "application/kaacqchannelsstateview.h"
#include "application/kadevicepolltask.h"
#include "application/kamoduleview.h"
#include "application/kastatetableview.h"

#include "measurement/config/kaconfigrecorddecoder.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/module/kaacqchannelstate.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kadouttypestate.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/kamoduletypes.h"
#include "tools/kamodule-sim/kasimconfigrecords.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include <time.h>

using namespace TkMeas;

namespace {

// Four channels of 32 measurements each give the 128 rows, and 250 ms between cycles gives the 4
// Hz rate.
constexpr int channels = 4;
constexpr int measPerChannel = 32;
constexpr int periodMs = 250;

QSharedPointer<KaModuleConfig> config()
{
    KaSimCfg::Records r;
    for (quint16 ch = 0; ch < channels; ++ch) {
        KaSimCfg::Channel c;
        c.ch = ch;
        r.channel(c);
        for (quint16 k = 0; k < measPerChannel; ++k) {
            KaSimCfg::Meas m;
            m.ch = ch;
            m.num = k;
            // Measurement types alternate: even k gets type code 1 and odd k gets type code 2.
            m.typeCode = k % 2 ? 2 : 1;
            r.measurement(m);
            r.measName(ch, k, QStringLiteral("Bearing %1 band %2").arg(ch + 1).arg(k + 1));
        }
    }
    auto cfg = QSharedPointer<KaModuleConfig>::create();
    cfg->setDevTypeInfo(Tessal_ACIN_TypeInfo::defaultType());
    TkError err;
    // The records are decoded into the configuration that the view builds its rows from.
    KaConfigRecordDecoder::parse(r.end().data(), cfg.data(), err);
    return cfg;
}

QSharedPointer<KaAcqChannelState> channelState(int ch, int cycle)
{
    auto s = QSharedPointer<KaAcqChannelState>::create();
    s->channel = ch;
    s->status = &KaAcqChannelStatusCodes::ok();
    // Bypass is on for every eighth cycle, cycle 0 included.
    s->bypass = cycle % 8 == 0;
    for (int k = 0; k < measPerChannel; ++k) {
        KaMeasState m;
        // fs swings between 10 and 90. At cycle 0, k 0, ch 0 the sine is 0, so fs is 50, value 5,
        // and neither alert nor danger is set.
        const double fs = 50 + 40 * std::sin(cycle * 0.3 + k + ch);
        m.value = fs / 10;
        m.fullScalePct = fs;
        m.baselinePct = 50;
        m.baselineValid = true;
        m.failure = 0;
        // Alert is set above 80 and danger above 88, so some rows change state as the sine moves.
        m.alert = fs > 80 ? 1 : 0;
        m.danger = fs > 88 ? 1 : 0;
        s->measurements.append(m);
    }
    return s;
}

QSharedPointer<KaModuleState> moduleState(int cycle)
{
    auto s = QSharedPointer<KaModuleState>::create();
    s->livebit = cycle % 2;
    s->moduleTime.present = true;
    s->moduleTime.absolute = true;
    s->moduleTime.dateTime = QDateTime::currentDateTimeUtc();
    s->moduleTime.clockId = QByteArray::fromHex("0011223344556677");
    s->extValid = true;
    // At four cycles a second, the master time advances by one each second.
    s->masterTimeSec = quint32(cycle / 4);
    s->dinStates = QVector<int>(KaModuleState::dinCount, cycle % 2);
    s->eventStates = QVector<int>(KaModuleState::eventCount, cycle % 2);
    return s;
}

// Returns the CPU time of the calling thread in milliseconds. It is called only on the GUI thread,
// so the worker's record building is not counted.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Figures
{
    int rows = 0;
    int cycles = 0;
    double wallS = 0;
    double cpuMs = 0;
};

// One run with the column at the given height: only visible rows are painted.
Figures run(int height, int seconds)
{
    const KaModuleInfo info(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("1"),
                            QStringLiteral("0.0.13"), QString());
    const QSharedPointer<DeviceRef> ref(new KaDeviceRefNetSvc(info, QStringLiteral("bench")));
    KaDevicePollTask task(ref);
    KaModuleView view;
    view.setTask(ref, &task);
    // Status and configuration are emitted on this thread before the worker starts, so the rows
    // exist before the view is shown.
    emit task.connectionStatusChanged(
            KaDeviceConnectionStatus(KaDeviceConnectionStatus::Connected, {}));
    emit task.configUpdated(config());
    view.resize(view.sizeHint().width(), height);
    view.show();
    // Lets the show and the configuration take effect, so the row count below sees the built rows.
    QCoreApplication::processEvents();

    Figures f;
    f.rows = view.findChild<KaAcqChannelsStateView *>()->rowCount();
    std::atomic<bool> stop{false};
    std::atomic<int> cycles{0};
    // The poll task's thread: records made and emitted there, every 250 ms.
    std::thread poller([&] {
        auto next = std::chrono::steady_clock::now();
        // The worker checks stop only once per cycle, so the join below can wait up to 250 ms.
        for (int cycle = 0; !stop; ++cycle) {
            emit task.moduleStateUpdated(moduleState(cycle));
            for (int ch = 0; ch < channels; ++ch)
                emit task.acqChStateUpdated(channelState(ch, cycle));
            ++cycles;
            // Deadlines advance from the previous deadline rather than from now, so time spent
            // emitting does not stretch the period.
            next += std::chrono::milliseconds(periodMs);
            std::this_thread::sleep_until(next);
        }
    });

    QElapsedTimer wall;
    wall.start();
    const double cpu0 = threadCpuMs();
    // The quit timer ends exec after the given seconds. Meanwhile the queued records are handled
    // and painted on this thread.
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    // Only the time inside exec is measured, so setup and the final drain are left out.
    f.cpuMs = threadCpuMs() - cpu0;
    f.wallS = wall.elapsed() / 1000.0;
    stop = true;
    poller.join();
    f.cycles = cycles;
    // Delivers events still queued from the last cycles before the view and task are destroyed on
    // return.
    QCoreApplication::processEvents();
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Run length defaults to 20 seconds and is at least 1.
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTextStream out(stdout);
    out << "module column, 4 Hz updates, " << seconds << " s per run\n";
    // The short column paints only its visible rows, and the tall one paints more of them.
    for (int height : {900, 4400}) {
        const Figures f = run(height, seconds);
        // For example, 400 ms of CPU in 20 s of wall time is 400 / 20000 × 100, which is 2% of a
        // core.
        const double share = f.cpuMs / (f.wallS * 1000) * 100;
        out << QStringLiteral("height %1 px: %2 rows, %3 cycles (%4 Hz), GUI thread CPU %5 ms in "
                              "%6 s = %7 % of a core, %8 ms per cycle\n")
                        .arg(height)
                        .arg(f.rows)
                        .arg(f.cycles)
                        .arg(f.cycles / f.wallS, 0, 'f', 2)
                        .arg(f.cpuMs, 0, 'f', 1)
                        .arg(f.wallS, 0, 'f', 1)
                        .arg(share, 0, 'f', 2)
                        .arg(f.cycles ? f.cpuMs / f.cycles : 0, 0, 'f', 2);
        out.flush();
    }
    return 0;
}
