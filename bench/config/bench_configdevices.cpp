// Time to build and to load N configured modules with R references each, and
// the time of one channel edit once they are all there. Every reference of a
// module follows the configuration's channels through a filtered list, so the
// work grows with R times the number of channels C.
//
// bench_configdevices [N R]...: without arguments N = 16, 64 and R = 10, 100.

#include "cfgkafixture.h"

#include "framework/config/hlconfigchannelkaref.h"
#include "framework/config/hlconfigchannelkarefsctl.h"
#include "framework/config/hlconfigchannelsctl.h"
#include "measurement/config/kadinchannelconfig.h"
#include "measurement/config/kadinconfig.h"
#include "measurement/config/kaeventconfig.h"
#include "measurement/config/kalogicelementconfiggate.h"
#include "measurement/config/kalogicelementconfigleaf.h"
#include "measurement/config/kalogicscheme.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

int g_modules = 0;
int g_refs = 0;

QString moduleName(int i)
{
    return QStringLiteral("mod%1").arg(i);
}

// R / 2 events, each an OR of a discrete-input state and an event state:
// two references per event, every second one naming the next module.
void shape(TkMeas::KaModuleConfig *cfg, int index)
{
    TkMeas::KaConfig *ka = cfg->rootConfig();
    ka->exchConfig()->setPubEnabled(true);
    const QString next = moduleName((index + 1) % g_modules);
    for (int e = 0; e < g_refs / 2; ++e) {
        TkMeas::KaLogicScheme *scheme = ka->eventsConfig()->addEvent()->scheme();
        TkMeas::KaLogicElementConfig *gate
                = scheme->setBaseElement(&TkMeas::KaLogicElementConfigOr::type());
        auto *din = static_cast<TkMeas::KaLogicElementConfigLeaf *>(
                scheme->insertElement(gate, 0, &TkMeas::KaLogicElementConfigDin::type()));
        auto *event = static_cast<TkMeas::KaLogicElementConfigLeaf *>(
                scheme->insertElement(gate, 1, &TkMeas::KaLogicElementConfigEvent::type()));
        if (e % 2) {
            din->ref()->setDeviceID(next);
            event->ref()->setDeviceID(next);
        }
        static_cast<TkMeas::KaConfigRefNumbered *>(din->ref())->setNumber(e % 2);
        static_cast<TkMeas::KaConfigRefNumbered *>(event->ref())->setNumber(e);
    }
}

// CPU time of this thread, so a busy machine shows in the wall time only.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void drain()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Figures
{
    double buildMs = 0;
    double loadMs = 0;
    double editMs = 0;
    double editCpuMs = 0;
    int channels = 0;
    int refChannels = 0;
    int matched = 0;
};

int countMatched(const HLConfig &cfg, int *total)
{
    int matched = 0;
    *total = 0;
    for (const HLConfigDevice *dev : cfg.devicesCtl()->allDevices()) {
        for (const HLConfigChannelKaRef *ref : dev->deviceKa()->refsCtl()->refs()) {
            ++*total;
            matched += ref->channel() ? 1 : 0;
        }
    }
    return matched;
}

Figures run(int n, int r)
{
    g_modules = n;
    g_refs = r;
    Figures f;
    QList<QJsonObject> saved;
    {
        Fx::Config cfg;
        int index = 0;
        Fx::kaPlugin().shape = [&index](TkMeas::KaModuleConfig *c) {
            shape(c, index);
        };
        QElapsedTimer timer;
        timer.start();
        for (index = 0; index < n; ++index)
            Fx::addModule(cfg, Fx::netRef(moduleName(index)));
        drain();
        f.buildMs = timer.nsecsElapsed() / 1e6;
        f.channels = cfg.channelsCtl()->channels().size();
        f.matched = countMatched(cfg, &f.refChannels);

        // One edit of one channel: a discrete input renamed in its module's
        // tree, followed through to every reference that watches it.
        HLConfigDevice *first = cfg.devicesCtl()->allDevices().first();
        TkMeas::KaDinChannelConfig *din = Fx::kaConfig(first)->dinConfig()->channels().at(0);
        QVector<double> edits;
        QVector<double> editsCpu;
        for (int i = 0; i < 15; ++i) {
            const double cpu = cpuMs();
            timer.restart();
            din->setCustomName(QStringLiteral("Door %1").arg(i));
            drain();
            edits << timer.nsecsElapsed() / 1e6;
            editsCpu << cpuMs() - cpu;
        }
        std::sort(edits.begin(), edits.end());
        std::sort(editsCpu.begin(), editsCpu.end());
        f.editMs = edits.at(edits.size() / 2);
        f.editCpuMs = editsCpu.at(editsCpu.size() / 2);

        for (HLConfigDevice *dev : cfg.devicesCtl()->allDevices()) {
            QJsonObject json;
            dev->saveTo(json);
            saved << json;
        }
        Fx::kaPlugin().shape = nullptr;
    }
    {
        Fx::Config cfg;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < n; ++i) {
            auto *dev = new HLConfigDevice(&cfg, &Fx::kaPlugin(), Fx::netRef(moduleName(i)));
            TkError err;
            dev->loadFrom(saved.at(i), err);
            cfg.devicesCtl()->addDevice(dev, err);
        }
        drain();
        f.loadMs = timer.nsecsElapsed() / 1e6;
        int total = 0;
        if (countMatched(cfg, &total) != f.matched || total != f.refChannels)
            std::printf("loaded configuration differs from the built one\n");
    }
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Fx::init({&Fx::kaPlugin()});
    QList<QPair<int, int>> cases;
    for (int i = 1; i + 1 < argc; i += 2)
        cases << qMakePair(atoi(argv[i]), atoi(argv[i + 1]));
    if (cases.isEmpty())
        cases = {{16, 10}, {16, 100}, {64, 10}, {64, 100}};
    std::printf("%4s %4s %7s %9s %8s %10s %10s %10s %12s\n", "N", "R", "C", "ref ch", "matched",
                "build ms", "load ms", "edit ms", "edit cpu ms");
    for (const auto &c : cases) {
        const Figures f = run(c.first, c.second);
        std::printf("%4d %4d %7d %9d %8d %10.1f %10.1f %10.3f %12.3f\n", c.first, c.second,
                    f.channels, f.refChannels, f.matched, f.buildMs, f.loadMs, f.editMs,
                    f.editCpuMs);
        std::fflush(stdout);
    }
    return 0;
}
