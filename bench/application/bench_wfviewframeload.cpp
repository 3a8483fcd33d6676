// How the waveform window bears the heaviest frames: 4 channels of 400,000
// samples with every other sample a sync mark (200,000 marks a channel), and
// 4 channels of 2^22 samples, the most a frame may hold. The frames come as
// a module's poll task hands them on, emitted from a thread of the bench's
// own; the window (a real one, 1920 x 1080, on the offscreen platform unless
// another is set) processes them in its thread and draws them.
//
// For each case it prints:
// - the longest stretch the GUI thread was held while each frame was shown
//   (the largest gap between two ticks of a 5 ms timer, less the time the
//   thread waited for a processor; the gap as the clock saw it beside it);
// - the resident memory before the first frame, at its peak while frames
//   were processed and shown (a thread samples it every 2 ms), and with the
//   last frame on show, as bytes per sample shown;
// - the close while frames keep coming: the window closes as the main
//   window closes it (the window's own close, then its frame sources
//   stopped while events are delivered in slices of 100 ms, then the window
//   deleted at the next turn of the event loop): how long after the close
//   was asked the window was hidden, and was gone with its processing
//   thread.
//
// With --load, a busy loop per core runs beside the bench on the same two
// cores as the bench itself.
//
// Usage: bench_wfviewframeload [--load] [--marks | --largest] [frames per case]
//                              [ms between frames at the close]
//        (defaults 3, 250)
#include "tests/application/eventlooplatency.h"
#include "tests/application/wfviewfixture.h"

#include "application/kadevicepolltask.h"
#include "application/kadevicetaskmetatypes.h"
#include "application/kadevicewfchdata.h"
#include "application/wfviewadcdataprocessor.h"
#include "application/wfviewchannelinfo.h"
#include "application/wfviewwidget.h"
#include "application/wfviewwindow.h"
#include "framework/tasks/hleventwait.h"
#include "framework/uistate/hluistatesettings.h"
#include "measurement/module/kamoduletypes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <malloc.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int channelCount = 4;

struct Case
{
    const char *name;
    int samples;
    double rate; // Hz
    int markEvery;
    // At the close: frames as a stream sends them, every periodMs however
    // far the window is behind (up to a bound), or as automatic requests
    // bring them, each after the last was shown.
    bool streamed;
};

// The resident size, sampled by a thread of its own so that a peak inside
// the processing is seen too.
class RssWatch
{
public:
    RssWatch()
        : m_page(sysconf(_SC_PAGESIZE))
        , m_thread([this] { run(); })
    { }
    ~RssWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    double nowMb() const { return residentPages() * m_page / (1024.0 * 1024.0); }
    void resetPeak() { m_peak = 0; }
    double peakMb() const { return m_peak.load() * m_page / (1024.0 * 1024.0); }

private:
    static long residentPages()
    {
        QFile f(QStringLiteral("/proc/self/statm"));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return f.readAll().split(' ').value(1).toLong();
    }
    void run()
    {
        while (!m_stop) {
            const long pages = residentPages();
            long peak = m_peak.load();
            while (pages > peak && !m_peak.compare_exchange_weak(peak, pages)) { }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    const long m_page;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_peak{0};
    std::thread m_thread;
};

// The samples of one channel: a sine with its sync marks, made once; each
// frame gets copies of its own, as a read or a stream brings new buffers.
struct Prototype
{
    QVector<double> samples;
    QList<int> marks;
};

Prototype prototype(const Case &c, int ch)
{
    Prototype p;
    p.samples.resize(c.samples);
    const double f = 50.0 * (ch + 1);
    for (int i = 0; i < c.samples; ++i) {
        p.samples[i] = 5.0 * std::sin(2 * M_PI * f * i / c.rate) + 0.001 * (i % 7);
        if (i % c.markEvery == 0)
            p.marks.append(i);
    }
    return p;
}

QList<QSharedPointer<KaDeviceWfChData>> frameOf(const Case &c, const std::vector<Prototype> &protos,
                                                quint16 id)
{
    auto info = QSharedPointer<TkMeas::KaWfInfo>::create();
    info->id = id;
    info->chMask = (1u << channelCount) - 1;
    info->samplesPerCh = quint32(c.samples);
    info->freq = c.rate;
    info->freqPrecise = c.rate;
    QList<QSharedPointer<KaDeviceWfChData>> frame;
    for (int ch = 0; ch < channelCount; ++ch) {
        auto chInfo = QSharedPointer<TkMeas::KaWfChInfo>::create();
        chInfo->channel = quint16(ch);
        chInfo->scale1 = 10.0 / 2147483648.0;
        auto block = QSharedPointer<KaDeviceWfChData>::create(info, chInfo);
        block->samples = protos[size_t(ch)].samples;
        block->samples.detach();
        block->marks = protos[size_t(ch)].marks;
        block->marks.detach();
        frame << block;
    }
    return frame;
}

// Frames emitted by the module's poll task from a thread of their own, one
// at a time on request, or every periodMs until stopped.
class Feeder
{
public:
    Feeder(KaDevicePollTask *task, const Case &c, const std::vector<Prototype> &protos)
        : m_task(task)
        , m_case(c)
        , m_protos(protos)
    { }
    ~Feeder() { stop(); }

    // The frame made and handed on while this thread goes on with its
    // events, as a read task's frame comes.
    void sendOne()
    {
        const quint16 id = ++m_id;
        std::atomic<bool> sent{false};
        std::thread t([this, id, &sent] {
            emit m_task->wfReadFinish(frameOf(m_case, m_protos, id));
            sent = true;
        });
        HLEventWait::until([&sent] { return sent.load(); }, -1, 5);
        t.join();
    }

    // At most ahead frames not yet shown (shown counts them), so that a
    // window that falls behind does not fill the machine's memory.
    void start(int periodMs, const std::atomic<int> &shown, int ahead)
    {
        m_stop = false;
        m_thread = std::thread([this, periodMs, &shown, ahead] {
            while (!m_stop) {
                if (m_sent - shown.load() >= ahead) {
                    m_heldBack = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    continue;
                }
                emit m_task->wfReadFinish(frameOf(m_case, m_protos, ++m_id));
                ++m_sent;
                for (int waited = 0; waited < periodMs && !m_stop; waited += 10)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    void requestStop() { m_stop = true; }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int sent() const { return m_sent.load(); }
    bool heldBack() const { return m_heldBack.load(); }

private:
    KaDevicePollTask *m_task;
    const Case &m_case;
    const std::vector<Prototype> &m_protos;
    std::atomic<quint16> m_id{0};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_sent{0};
    std::atomic<bool> m_heldBack{false};
    std::thread m_thread;
};

void runFor(int ms)
{
    HLEventWait::slice(ms);
}

// Runs events until done() or the time is up; false on the time.
template<typename Done>
bool runUntil(Done done, int ms)
{
    return HLEventWait::until(done, ms, 5);
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

// The bench on two cores, with a busy loop per core beside it when asked.
std::vector<pid_t> pinAndLoad(bool load, QTextStream &out)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof(allowed), &allowed);
    cpu_set_t two;
    CPU_ZERO(&two);
    int picked = 0;
    QStringList names;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && picked < 2; --cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            names << QString::number(cpu);
            ++picked;
        }
    }
    sched_setaffinity(0, sizeof(two), &two);
    std::vector<pid_t> busy;
    if (load) {
        for (int i = 0; i < picked; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long n = 0;
                for (;;)
                    ++n;
            }
            if (pid > 0)
                busy.push_back(pid);
        }
    }
    out << "on cores " << names.join(QLatin1Char(',')) << (load ? ", a busy loop on each" : "")
        << "; load average " << loadAverage() << "\n";
    return busy;
}

struct Module
{
    std::unique_ptr<KaDevicePollTask> task;
    QList<QSharedPointer<WfViewChannelInfo>> channels;
};

Module module()
{
    Module m;
    const TkMeas::KaModuleTypeInfo *type = TkMeas::Tessal_ACIN_TypeInfo::defaultType();
    const auto ref = KaColumnFixture::netSvcRef(type, QStringLiteral("module-1"));
    m.task = std::make_unique<KaDevicePollTask>(ref);
    const auto cfg = WfViewFixture::config(type, channelCount);
    for (int ch = 0; ch < channelCount; ++ch)
        m.channels << QSharedPointer<WfViewChannelInfo>::create(ref, m.task.get(), cfg, ch);
    return m;
}

std::unique_ptr<WfViewWindow> openWindow(const Module &m)
{
    auto window = std::make_unique<WfViewWindow>(nullptr, m.channels);
    window->showNormal();
    window->resize(1920, 1080);
    runFor(500);
    return window;
}

void runCase(const Case &c, int frames, int periodMs, RssWatch &rss, QTextStream &out)
{
    std::vector<Prototype> protos;
    for (int ch = 0; ch < channelCount; ++ch)
        protos.push_back(prototype(c, ch));
    const double perFrame = double(channelCount) * c.samples;
    out << c.name << ": " << channelCount << " x " << c.samples << " samples at " << c.rate
        << " Hz, " << protos[0].marks.size() << " marks a channel\n";

    Module m = module();
    {
        auto window = openWindow(m);
        WfViewAdcDataProcessor *processor = window->widget()->processor();
        // Queued after the window's own connection: runs once it has shown
        // the results.
        int shown = 0;
        QObject::connect(processor, &WfViewAdcDataProcessor::newResults, window.get(),
                         [&shown] { ++shown; });
        malloc_trim(0);
        const double baseMb = rss.nowMb();
        rss.resetPeak();
        Feeder feeder(m.task.get(), c, protos);
        qint64 worstNs = 0, worstWallNs = 0;
        QStringList each;
        for (int f = 0; f < frames; ++f) {
            EventLoopLatency watch;
            watch.start();
            QElapsedTimer t;
            t.start();
            const int wanted = shown + 1;
            feeder.sendOne();
            if (!runUntil([&] { return shown >= wanted; }, 120000)) {
                out << "  frame " << f + 1 << " not shown in 120 s\n";
                return;
            }
            const qint64 shownMs = t.elapsed();
            // What the window does after the frame (throttled replots).
            runFor(300);
            watch.finish();
            worstNs = std::max(worstNs, watch.worstNs());
            worstWallNs = std::max(worstWallNs, watch.worstWallNs());
            each << QStringLiteral("%1 ms (shown %2 ms after it came)")
                            .arg(watch.worstNs() / 1e6, 0, 'f', 1)
                            .arg(shownMs);
        }
        runFor(1500);
        const double shownMb = rss.nowMb();
        const double peakMb = rss.peakMb();
        out << "  GUI thread held at most " << QString::number(worstNs / 1e6, 'f', 1) << " ms ("
            << QString::number(worstWallNs / 1e6, 'f', 1) << " ms by the clock); per frame "
            << each.join(QStringLiteral(", ")) << "\n";
        const auto perSample = [perFrame](double mb) {
            return QString::number(mb * 1024.0 * 1024.0 / perFrame, 'f', 1);
        };
        out << "  RSS before " << QString::number(baseMb, 'f', 1) << " MB, peak "
            << QString::number(peakMb, 'f', 1) << " MB (" << perSample(peakMb - baseMb)
            << " B a sample), shown " << QString::number(shownMb, 'f', 1) << " MB ("
            << perSample(shownMb - baseMb) << " B a sample)\n";
        out.flush();
    }
    malloc_trim(0);

    // The close while frames come.
    auto window = openWindow(m);
    QPointer<WfViewWindow> alive(window.get());
    WfViewAdcDataProcessor *processor = window->widget()->processor();
    std::atomic<int> shown{0};
    QObject::connect(processor, &WfViewAdcDataProcessor::newResults, window.get(),
                     [&shown] { ++shown; });
    QObject::connect(window.get(), &WfViewWindow::closed, window.get(),
                     [&window] { window.release()->deleteLater(); });
    Feeder feeder(m.task.get(), c, protos);
    const int ahead = c.streamed ? 8 : 1;
    feeder.start(c.streamed ? periodMs : 0, shown, ahead);
    if (!runUntil([&] { return shown >= 2; }, 120000)) {
        out << "  no frame shown in 120 s before the close\n";
        return;
    }
    // Asked right after a frame came, as a user's click is queued behind
    // what the window has to do.
    const int sent = feeder.sent();
    runUntil([&] { return feeder.sent() > sent; }, 60000);
    QElapsedTimer clock;
    clock.start();
    qint64 hiddenMs = -1;
    QTimer::singleShot(0, alive.data(), [&] {
        alive->close();
        hiddenMs = clock.elapsed();
        // As the main window's close goes on: the sources stopped, their
        // end waited for while events are delivered in slices of 100 ms.
        feeder.requestStop();
        std::atomic<bool> joined{false};
        std::thread joiner([&] {
            feeder.stop();
            joined = true;
        });
        HLEventWait::until([&joined] { return joined.load(); }, -1, 100);
        joiner.join();
    });
    runUntil([&] { return hiddenMs >= 0; }, 120000);
    // The next turn of the event loop deletes the window.
    runUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return alive.isNull();
            },
            120000);
    const qint64 goneMs = clock.elapsed();
    if (c.streamed)
        out << "  close while frames come every " << periodMs << " ms";
    else
        out << "  close while frames come one after another as each is shown";
    out << ": hidden after " << hiddenMs << " ms, gone with its thread after " << goneMs << " ms";
    if (c.streamed && feeder.heldBack())
        out << " (frames held back: " << ahead << " were not shown yet)";
    out << "\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool load = args.removeAll(QStringLiteral("--load")) > 0;
    // One case alone: --marks or --largest.
    const bool onlyMarks = args.removeAll(QStringLiteral("--marks")) > 0;
    const bool onlyLargest = args.removeAll(QStringLiteral("--largest")) > 0;
    const int frames = args.size() > 0 ? qMax(1, args.at(0).toInt()) : 3;
    const int periodMs = args.size() > 1 ? qMax(10, args.at(1).toInt()) : 250;
    QTextStream out(stdout);
    const std::vector<pid_t> busy = pinAndLoad(load, out);

    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KaViewBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_wfviewframeload"));
    KaDeviceTaskMetaTypes::registerAll();
    QLoggingCategory::setFilterRules(QStringLiteral("ka.devices.debug=false"));
    HLUiStateSettings::instance()->remove(QString());
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/WfAutoReqEn"), false);
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/WfReadByEvtEn"), false);

    RssWatch rss;
    const Case cases[] = {
            {"many marks", 400000, 128000.0, 2, true},
            {"largest frame", 1 << 22, 25600.0, 25600, false},
    };
    for (const Case &c : cases) {
        const bool marks = &c == &cases[0];
        if ((onlyMarks && !marks) || (onlyLargest && marks))
            continue;
        runCase(c, frames, periodMs, rss, out);
    }
    for (pid_t pid : busy) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    out << "load average " << loadAverage() << "\n";
    return 0;
}
