// How long the GUI thread is held at most while the main window builds the
// columns of 24 and 64 modules, the first time and when a new selection
// replaces them, and how long until every column shows its tables. The
// columns are built as the main window builds them after "Modules
// Selection"; their poll tasks are played by a thread of the bench that
// emits what a task emits, with the simulator's configurations: a module
// connects at the device monitor's next 50 ms tick after its task began,
// up to 10 at once (the monitor's pool), and is then polled at 4 Hz.
//
// The longest stretch is the largest gap between two ticks of a 5 ms timer
// in the GUI thread, less the time the thread waited for a processor
// (/proc/thread-self/schedstat), so that other programs on a busy machine
// do not count; the gap as the clock saw it is printed beside it.
//
//   QT_QPA_PLATFORM=offscreen bin/bench_kamodulecolumns [seconds after the build]
#include "application/kamoduleview.h"

#include "tests/application/kamodulerack.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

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

// Of the calling thread, in ns; -1 where the kernel does not tell.
qint64 runQueueWaitNs()
{
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
    bool ok = false;
    const qint64 waited = fields.size() >= 2 ? fields.at(1).toLongLong(&ok) : -1;
    return ok ? waited : -1;
}

// The largest gap between ticks of a fast timer in this thread.
class StretchWatch : public QObject
{
public:
    StretchWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &StretchWatch::tick);
    }
    void start()
    {
        m_worstMs = m_worstWallMs = 0;
        m_waitedNs = runQueueWaitNs();
        m_clock.start();
        m_timer.start();
    }
    void stop()
    {
        tick();
        m_timer.stop();
    }
    double worstMs() const { return m_worstMs; }
    double worstWallMs() const { return m_worstWallMs; }

private:
    void tick()
    {
        const qint64 waitedNs = runQueueWaitNs();
        const qint64 wall = m_clock.nsecsElapsed();
        m_clock.start();
        qint64 own = wall;
        if (waitedNs >= 0 && m_waitedNs >= 0)
            own -= waitedNs - m_waitedNs;
        m_waitedNs = waitedNs;
        m_worstMs = std::max(m_worstMs, own / 1e6);
        m_worstWallMs = std::max(m_worstWallMs, wall / 1e6);
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_waitedNs = -1;
    double m_worstMs = 0;
    double m_worstWallMs = 0;
};

// The part of the main window that holds the columns.
struct Host
{
    QWidget window;
    QHBoxLayout *modules = nullptr;

    Host()
    {
        auto *outer = new QVBoxLayout(&window);
        auto *area = new QScrollArea;
        area->setWidgetResizable(true);
        auto *contents = new QWidget;
        auto *row = new QHBoxLayout(contents);
        row->setSpacing(3);
        row->setContentsMargins(2, 2, 2, 2);
        modules = new QHBoxLayout;
        row->addLayout(modules);
        row->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        area->setWidget(contents);
        outer->addWidget(area);
        window.resize(1600, 1000);
    }
};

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

    // The task of module i, begun now.
    KaDevicePollTask *launch(int i)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Task task;
        task.task = std::make_unique<KaDevicePollTask>(m_modules.at(i).ref);
        task.module = i;
        m_tasks.push_back(std::move(task));
        return m_tasks.back().task.get();
    }
    int connected() const { return m_connected; }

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
            std::lock_guard<std::mutex> lock(m_mutex);
            if (now >= tick) {
                tick += std::chrono::milliseconds(monitorTickMs);
                int opened = 0;
                for (Task &t : m_tasks) {
                    if (t.connected || opened == monitorPool)
                        continue;
                    ++opened;
                    t.connected = true;
                    t.next = now;
                    emitConnection(*t.task, m_modules.at(t.module));
                    ++m_connected;
                }
            }
            for (Task &t : m_tasks) {
                if (!t.connected || now < t.next)
                    continue;
                emitCycle(*t.task, m_modules.at(t.module), t.cycle++);
                t.next += std::chrono::milliseconds(pollMs);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    const QList<Module> m_modules;
    std::mutex m_mutex;
    std::deque<Task> m_tasks;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connected{0};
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
    double worstMs = 0;
    double worstWallMs = 0;
    double builtMs = -1;
    double cpuMs = 0;
};

// The columns as the main window builds them.
class Columns
{
public:
    explicit Columns(QHBoxLayout *layout)
        : m_layout(layout)
    { }
    ~Columns() { clear(); }

    void replace(Poller &poller, const QList<Module> &modules)
    {
        clear();
        for (int i = 0; i < modules.size(); ++i) {
            auto *view = new KaModuleView;
            view->setTask(modules.at(i).ref, poller.launch(i));
            view->setDiagnosticEnabled(true);
            m_views << view;
            m_layout->addWidget(view);
        }
    }
    void clear()
    {
        for (KaModuleView *view : qAsConst(m_views))
            emit view->deviceStopRequest();
        qDeleteAll(m_views);
        m_views.clear();
    }
    const QList<KaModuleView *> &views() const { return m_views; }

private:
    QHBoxLayout *m_layout;
    QList<KaModuleView *> m_views;
};

// From the press of Ok until every column shows its tables, and seconds
// more of polls.
Figures run(Columns &columns, std::list<Poller> &pollers, const QList<Module> &modules, int seconds)
{
    Figures f;
    StretchWatch watch;
    QElapsedTimer clock;
    const double cpu0 = threadCpuMs();
    watch.start();
    clock.start();
    QTimer::singleShot(0, [&] {
        // The old tasks stay until the end, as the launcher keeps a stopped
        // task until its thread has ended.
        pollers.emplace_back(modules);
        columns.replace(pollers.back(), modules);
    });
    QTimer check;
    check.setInterval(10);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (f.builtMs < 0 && columns.views().size() == modules.size()
            && std::all_of(columns.views().cbegin(), columns.views().cend(), showsTables)) {
            f.builtMs = clock.elapsed();
            QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
        }
    });
    check.start();
    // However slow, not for ever.
    QTimer::singleShot(60000 + seconds * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    watch.stop();
    f.cpuMs = threadCpuMs() - cpu0;
    f.worstMs = watch.worstMs();
    f.worstWallMs = watch.worstWallMs();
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
        Columns columns(host.modules);
        const QList<Module> modules = rack(count);
        for (const char *round : {"fresh", "rebuilt"}) {
            const Figures f = run(columns, pollers, modules, seconds);
            out << QStringLiteral("%1 modules, %2: GUI thread held at most %3 ms (%4 ms by the "
                                  "clock); every column shows its tables %5 ms after Ok; GUI "
                                  "thread CPU %6 ms\n")
                            .arg(count)
                            .arg(QLatin1String(round))
                            .arg(f.worstMs, 0, 'f', 1)
                            .arg(f.worstWallMs, 0, 'f', 1)
                            .arg(f.builtMs, 0, 'f', 0)
                            .arg(f.cpuMs, 0, 'f', 0);
            out.flush();
        }
        columns.clear();
    }
    out << "load average " << loadAverage() << "\n";
    return 0;
}
