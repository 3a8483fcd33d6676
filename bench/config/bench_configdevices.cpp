// Time to build and to load N configured modules with R references each, and
// the time of one channel edit and of one module rename once they are all
// there. Every reference of a
// module follows the configuration's channels through a filtered list over
// the configuration's indexed channel reference, so it looks only at the
// channels of the module it names: the work grows with N times R, and an
// edit costs what the references that name the edited channel cost, a
// rename what the references of the renamed module's new and old names cost.
//
// bench_configdevices [N R]...: without arguments N = 8, 16, 32, 64, 128 with
// R = 100. Each case runs three times (after one warm-up); the medians are
// printed, with the CPU time of the GUI thread beside the wall time (a busy
// machine shows in the wall time only) and, from one case to the next, how
// much each grew.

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
    double buildCpuMs = 0;
    double loadMs = 0;
    double loadCpuMs = 0;
    double editMs = 0;
    double editCpuMs = 0;
    double renameMs = 0;
    double renameCpuMs = 0;
    int channels = 0;
    int refChannels = 0;
    int matched = 0;
};

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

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
        const double buildCpu = cpuMs();
        timer.start();
        for (index = 0; index < n; ++index)
            Fx::addModule(cfg, Fx::netRef(moduleName(index)));
        drain();
        f.buildMs = timer.nsecsElapsed() / 1e6;
        f.buildCpuMs = cpuMs() - buildCpu;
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
        f.editMs = median(edits);
        f.editCpuMs = median(editsCpu);

        // One rename of the first module, whose channels the last module's
        // references name: its channels are filed under the new name, looked
        // at again by the references, which follow it. The last rename
        // gives the module back its service name.
        QVector<double> renames;
        QVector<double> renamesCpu;
        for (int i = 0; i < 16; ++i) {
            const double cpu = cpuMs();
            timer.restart();
            Fx::kaConfig(first)->setCustomName(i % 2 ? QString()
                                                     : QStringLiteral("Pump %1").arg(i));
            drain();
            renames << timer.nsecsElapsed() / 1e6;
            renamesCpu << cpuMs() - cpu;
        }
        f.renameMs = median(renames);
        f.renameCpuMs = median(renamesCpu);
        int total = 0;
        if (countMatched(cfg, &total) != f.matched)
            std::printf("renames changed what the references match\n");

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
        const double loadCpu = cpuMs();
        timer.start();
        for (int i = 0; i < n; ++i) {
            auto *dev = new HLConfigDevice(&cfg, &Fx::kaPlugin(), Fx::netRef(moduleName(i)));
            TkError err;
            dev->loadFrom(saved.at(i), err);
            cfg.devicesCtl()->addDevice(dev, err);
        }
        drain();
        f.loadMs = timer.nsecsElapsed() / 1e6;
        f.loadCpuMs = cpuMs() - loadCpu;
        int total = 0;
        if (countMatched(cfg, &total) != f.matched || total != f.refChannels)
            std::printf("loaded configuration differs from the built one\n");
    }
    return f;
}

// The medians of three runs.
Figures measure(int n, int r)
{
    QVector<Figures> runs;
    for (int i = 0; i < 3; ++i)
        runs << run(n, r);
    Figures f = runs.first();
    const auto pick = [&runs](double Figures::*field) {
        QVector<double> values;
        for (const Figures &one : qAsConst(runs))
            values << one.*field;
        return median(values);
    };
    f.buildMs = pick(&Figures::buildMs);
    f.buildCpuMs = pick(&Figures::buildCpuMs);
    f.loadMs = pick(&Figures::loadMs);
    f.loadCpuMs = pick(&Figures::loadCpuMs);
    f.editMs = pick(&Figures::editMs);
    f.editCpuMs = pick(&Figures::editCpuMs);
    f.renameMs = pick(&Figures::renameMs);
    f.renameCpuMs = pick(&Figures::renameCpuMs);
    return f;
}

QString growth(double now, double before)
{
    return before > 0 ? QStringLiteral("x%1").arg(now / before, 0, 'f', 2) : QStringLiteral("-");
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
        cases = {{8, 100}, {16, 100}, {32, 100}, {64, 100}, {128, 100}};
    // Warms the allocator and the caches up; not printed.
    run(cases.first().first, cases.first().second);
    std::printf("%4s %4s %6s %7s %7s %9s %9s %9s %9s %8s %8s %8s %8s %6s %6s %6s %6s\n", "N", "R",
                "C", "ref ch", "matched", "build ms", "b cpu ms", "load ms", "l cpu ms", "edit ms",
                "e cpu ms", "ren ms", "r cpu ms", "b cpu", "l cpu", "e cpu", "r cpu");
    Figures previous;
    for (const auto &c : cases) {
        const Figures f = measure(c.first, c.second);
        // Growth from the case before: linear work doubles with N.
        std::printf("%4d %4d %6d %7d %7d %9.1f %9.1f %9.1f %9.1f %8.3f %8.3f %8.3f %8.3f %6s %6s "
                    "%6s %6s\n",
                    c.first, c.second, f.channels, f.refChannels, f.matched, f.buildMs,
                    f.buildCpuMs, f.loadMs, f.loadCpuMs, f.editMs, f.editCpuMs, f.renameMs,
                    f.renameCpuMs, qPrintable(growth(f.buildCpuMs, previous.buildCpuMs)),
                    qPrintable(growth(f.loadCpuMs, previous.loadCpuMs)),
                    qPrintable(growth(f.editCpuMs, previous.editCpuMs)),
                    qPrintable(growth(f.renameCpuMs, previous.renameCpuMs)));
        std::fflush(stdout);
        previous = f;
    }
    return 0;
}
