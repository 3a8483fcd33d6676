// How long the GUI thread is held at most while the main window builds the
// columns of 24 and 64 modules, the first time and when a new selection
// replaces them, and how long until every column shows its tables. The
// columns are built as the main window builds them after "Modules
// Selection"; their poll tasks are played by a thread of the bench that
// emits what a task emits, with the simulator's configurations: a module
// connects at the device monitor's next 50 ms tick after its task began,
// up to 10 at once (the monitor's pool), and is then polled at 4 Hz.
//
// The main window's own classes build the columns (KaModuleColumns with its
// KaStepQueue), only the tasks are the bench's.
//
// The longest stretch is the largest gap between two ticks of a 5 ms timer
// in the GUI thread, less the time the thread waited for a processor
// (/proc/thread-self/schedstat), so that other programs on a busy machine
// do not count; the gap as the clock saw it is printed beside it.
//
//   QT_QPA_PLATFORM=offscreen bin/bench_kamodulecolumns [seconds after the build]
#include "application/kamodulecolumns.h"
#include "application/kamoduleview.h"
#include "application/kastepqueue.h"

#include "tests/application/eventlooplatency.h"
#include "tests/application/kamodulerack.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <time.h>

using namespace KaModuleRack;

namespace {

constexpr int monitorTickMs = 50;
constexpr int monitorPool = 10;
constexpr int pollMs = 250;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The poll tasks of the bench: a task is handed to a column as the main
// window would launch it; this thread then connects it at the monitor's
// next tick and polls it.
class Poller
{
public:
    explicit Poller(QList<Module> modules)
        : m_modules(std::move(modules))
        , m_thread([this] { run(); })
    { }
    ~Poller()
    {
        m_stop = true;
        m_thread.join();
    }

    // The task of the module of ref, begun now.
    KaDevicePollTask *launch(const QSharedPointer<TkMeas::DeviceRef> &ref)
    {
        int i = 0;
        while (i < m_modules.size() - 1 && m_modules.at(i).ref != ref)
            ++i;
        auto task = std::make_unique<Task>();
        task->task = std::make_unique<KaDevicePollTask>(m_modules.at(i).ref);
        task->module = i;
        KaDevicePollTask *launched = task->task.get();
        // Only handed over under the lock: the thread emits without it, as
        // a task's thread holds nothing of the GUI thread's.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_launched.push_back(std::move(task));
        return launched;
    }

private:
    struct Task
    {
        std::unique_ptr<KaDevicePollTask> task;
        int module = 0;
        bool connected = false;
        int cycle = 0;
        std::chrono::steady_clock::time_point next;
    };

    void run()
    {
        using clock = std::chrono::steady_clock;
        auto tick = clock::now();
        while (!m_stop) {
            const auto now = clock::now();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (auto &task : m_launched)
                    m_tasks.push_back(std::move(task));
                m_launched.clear();
            }
            if (now >= tick) {
                tick += std::chrono::milliseconds(monitorTickMs);
                int opened = 0;
                for (auto &t : m_tasks) {
                    if (t->connected || opened == monitorPool)
                        continue;
                    ++opened;
                    t->connected = true;
                    t->next = now;
                    emitConnection(*t->task, m_modules.at(t->module));
                }
            }
            for (auto &t : m_tasks) {
                if (!t->connected || now < t->next)
                    continue;
                emitCycle(*t->task, m_modules.at(t->module), t->cycle++);
                t->next += std::chrono::milliseconds(pollMs);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    const QList<Module> m_modules;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Task>> m_launched;
    // The thread's own.
    std::deque<std::unique_ptr<Task>> m_tasks;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

bool showsTables(const KaModuleView *view)
{
    for (const char *name : {"acqMeasGroup", "dinGroup", "doutGroup"}) {
        if (view->findChild<QGroupBox *>(QLatin1String(name))->isVisible())
            return true;
    }
    return false;
}

struct Figures
{
    // Until every column shows its tables, and in the polls after.
    double buildWorstMs = 0;
    double buildWorstWallMs = 0;
    double pollWorstMs = 0;
    double builtMs = -1;
    double buildCpuMs = 0;
};

// From the press of Ok until every column shows its tables, and seconds
// more of polls.
Figures run(KaModuleColumns &columns, std::list<Poller> &pollers, const QList<Module> &modules,
            int seconds)
{
    Figures f;
    EventLoopLatency watch;
    QElapsedTimer clock;
    const double cpu0 = threadCpuMs();
    watch.start();
    clock.start();
    QTimer::singleShot(0, [&] {
        // The old tasks stay until the end, as the launcher keeps a stopped
        // task until its thread has ended.
        pollers.emplace_back(modules);
        Poller *poller = &pollers.back();
        columns.setAttach(
                [poller](KaModuleView *view, const QSharedPointer<TkMeas::DeviceRef> &ref) {
                    view->setTask(ref, poller->launch(ref));
                });
        QList<QSharedPointer<TkMeas::DeviceRef>> refs;
        for (const Module &m : modules)
            refs << m.ref;
        columns.replace(refs, true);
    });
    QTimer check;
    check.setInterval(10);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (f.builtMs < 0 && columns.views().size() == modules.size()
            && std::all_of(columns.views().cbegin(), columns.views().cend(), showsTables)) {
            f.builtMs = clock.elapsed();
            f.buildCpuMs = threadCpuMs() - cpu0;
            watch.finish();
            f.buildWorstMs = watch.worstNs() / 1e6;
            f.buildWorstWallMs = watch.worstWallNs() / 1e6;
            watch.start();
            QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
        }
    });
    check.start();
    // However slow, not for ever.
    QTimer::singleShot(60000 + seconds * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    watch.finish();
    f.pollWorstMs = watch.worstNs() / 1e6;
    return f;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

} // namespace

int main(int argc, char **argv)
{
    // The columns store their splitter positions: in settings of the
    // bench's own, not the user's.
    QTemporaryDir home;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTextStream out(stdout);
    out << "module columns built after Ok, " << seconds << " s of polls after; load average "
        << loadAverage() << "\n";
    for (int count : {24, 64}) {
        Host host;
        host.window.show();
        QCoreApplication::processEvents();
        std::list<Poller> pollers;
        KaStepQueue steps;
        KaModuleColumns columns(host.modules, &steps);
        const QList<Module> modules = rack(count);
        for (const char *round : {"fresh", "rebuilt"}) {
            const Figures f = run(columns, pollers, modules, seconds);
            out << QStringLiteral("%1 modules, %2: GUI thread held at most %3 ms (%4 ms by the "
                                  "clock) until every column shows its tables, %5 ms after Ok, "
                                  "for %6 ms of its CPU; at most %7 ms in the polls after\n")
                            .arg(count)
                            .arg(QLatin1String(round))
                            .arg(f.buildWorstMs, 0, 'f', 1)
                            .arg(f.buildWorstWallMs, 0, 'f', 1)
                            .arg(f.builtMs, 0, 'f', 0)
                            .arg(f.buildCpuMs, 0, 'f', 0)
                            .arg(f.pollWorstMs, 0, 'f', 1);
            out.flush();
        }
        columns.clear();
        while (columns.isBuilding())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    out << "load average " << loadAverage() << "\n";
    return 0;
}
