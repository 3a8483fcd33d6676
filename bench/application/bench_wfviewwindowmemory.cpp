// Memory of the waveform window fed by OPC UA streams: two node-opcua peers
// serve four and three channels at 25.6 kHz, as two modules would; the
// stream tasks run in their worker threads and hand their frames to the
// modules' poll tasks, whose frames the window (a real one, shown on the
// offscreen platform unless another is set) processes in its thread and
// draws. Before the streams, and after each, the window shows frames of the
// same length as the modules' own reads bring them under automatic
// repetition. Each cycle starts both streams, lets them run, stops them,
// waits for their threads to end and for the window to show what it still
// had, then shows read frames again.
// Prints the resident memory (VmRSS, its anonymous and file parts; the peak
// while streaming) and the allocator's figures before, during and after
// every cycle, what the shown frames hold themselves, and at the end what
// malloc_trim would still give back.
// Usage: bench_wfviewwindowmemory [cycles] [seconds per stream] [frame ms]
//        (defaults 3, 10, 3000)
#include "bench/processmemory.h"
#include "bench/streamtasks.h"
#include "opcuatestserver.h"
#include "tests/application/wfviewfixture.h"

#include "application/kadeviceopcstreamreceivetask.h"
#include "application/kadevicepolltask.h"
#include "application/kadevicetaskmetatypes.h"
#include "application/kadevicewfchdata.h"
#include "application/wfviewadcdataprocessor.h"
#include "application/wfviewchannelinfo.h"
#include "application/wfviewwidget.h"
#include "application/wfviewwindow.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "framework/uistate/hluistatesettings.h"
#include "measurement/module/kamoduletypes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

#include <malloc.h>

#include <cmath>

#include <memory>
#include <vector>

namespace {

QString above(const ProcessMemory &m, const ProcessMemory &start)
{
    return QStringLiteral("%1 % above before (anonymous %2 %)")
            .arg(100.0 * (m.rssMb - start.rssMb) / start.rssMb, 0, 'f', 1)
            .arg(100.0 * (m.anonMb - start.anonMb) / start.anonMb, 0, 'f', 1);
}

// A read frame of the module's channels (a sine with a sync mark every
// second), made in a thread of its own as the read task makes one, and
// handed on by the module's poll task.
void feedReadFrame(KaDevicePollTask *task, int channels, quint32 samples, quint16 id)
{
    std::unique_ptr<QThread> reader(QThread::create([task, channels, samples, id] {
        auto info = QSharedPointer<TkMeas::KaWfInfo>::create();
        info->id = id;
        info->chMask = (1u << channels) - 1;
        info->samplesPerCh = samples;
        info->freq = 25600;
        info->freqPrecise = 25600;
        QList<QSharedPointer<KaDeviceWfChData>> frame;
        for (int ch = 0; ch < channels; ++ch) {
            auto chInfo = QSharedPointer<TkMeas::KaWfChInfo>::create();
            chInfo->channel = quint16(ch);
            chInfo->scale1 = 1.0 / 16;
            auto block = QSharedPointer<KaDeviceWfChData>::create(info, chInfo);
            block->samples.resize(int(samples));
            for (int i = 0; i < int(samples); ++i) {
                block->samples[i] = 100.0 * std::sin(2 * M_PI * 50.0 * (ch + 1) * i / 25600.0);
                if (i % 25600 == 0)
                    block->marks.append(i);
            }
            frame << block;
        }
        emit task->wfReadFinish(frame);
    }));
    reader->start();
    reader->wait();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The window's layout goes to a settings file of its own, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KaViewBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_wfviewwindowmemory"));
    QTextStream out(stdout);
    const int cycles = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    const int seconds = argc > 2 ? qMax(1, QString::fromLocal8Bit(argv[2]).toInt()) : 10;
    const uint frameMs = argc > 3 ? uint(qMax(1, QString::fromLocal8Bit(argv[3]).toInt())) : 3000;
    KaDeviceTaskMetaTypes::registerAll();
    QLoggingCategory::setFilterRules(QStringLiteral("ka.devices.debug=false"));
    // No requests of frames: the modules are not connected, the frames come
    // from the streams alone.
    HLUiStateSettings::instance()->remove(QString());
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/WfAutoReqEn"), false);

    const QByteArray channel = R"({"enabled":true,"rate":25600,"syncPeriod":25600})";
    OpcUaTestServer four, three;
    if (!four.launch("[" + channel + "," + channel + "," + channel + "," + channel + "]")
        || !three.launch("[" + channel + "," + channel + "," + channel + "]") || !four.waitReady()
        || !three.waitReady()) {
        out << "server did not start: " << four.error() << three.error() << "\n";
        return 1;
    }

    // The poll tasks are not launched: they only pass the stream frames on
    // to the window, as they do for a connected module.
    struct Module
    {
        quint16 port;
        int channels;
        std::unique_ptr<KaDevicePollTask> task;
    };
    std::vector<Module> modules;
    modules.push_back({four.port(), 4, nullptr});
    modules.push_back({three.port(), 3, nullptr});
    const TkMeas::KaModuleTypeInfo *type = TkMeas::Tessal_ACIN_TypeInfo::defaultType();
    QList<QSharedPointer<WfViewChannelInfo>> channels;
    int index = 0;
    for (Module &m : modules) {
        const auto ref = KaColumnFixture::netSvcRef(type, QStringLiteral("module-%1").arg(++index));
        m.task = std::make_unique<KaDevicePollTask>(ref);
        const auto cfg = WfViewFixture::config(type, m.channels);
        for (int ch = 0; ch < m.channels; ++ch)
            channels << QSharedPointer<WfViewChannelInfo>::create(ref, m.task.get(), cfg, ch);
    }
    auto window = std::make_unique<WfViewWindow>(nullptr, channels);
    window->show();
    WfViewAdcDataProcessor *processor = window->widget()->processor();
    int results = 0;
    QObject::connect(processor, &WfViewAdcDataProcessor::newResults, &app,
                     [&results](const WfViewAdcChProcResults &r) { results += r.size(); });
    HLBgTaskLauncher *launcher = HLBgTaskLauncher::instance();
    const int baseThreads = launcher->threadCount();

    // Rounds of read frames of every module, each shown before the next.
    quint16 readId = 0;
    const auto showReadFrames = [&](int rounds) {
        for (int r = 0; r < rounds; ++r) {
            for (const Module &m : modules) {
                const int wanted = results + m.channels;
                feedReadFrame(m.task.get(), m.channels,
                              WfViewWidget::frameSamples(int(frameMs), 25600), ++readId);
                QElapsedTimer t;
                t.start();
                while (results < wanted && t.elapsed() < 20000)
                    ProcessMemory::runFor(20, nullptr);
            }
        }
        // Past the window's own time to settle after frames (a second).
        ProcessMemory::runFor(2500, nullptr);
    };

    // Settles what the first use of Qt, the fonts and the allocator costs.
    ProcessMemory::runFor(1000, nullptr);
    showReadFrames(3);
    const ProcessMemory start = ProcessMemory::now();
    out << "window of " << channels.size() << " channels: 7 x 25600 Hz, frames of " << frameMs
        << " ms, " << seconds << " s per stream\n";
    out << "before (read frames shown): " << start.text() << "\n";
    out.flush();
    int errors = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        StreamTasks streams;
        int frames = 0;
        results = 0;
        for (const Module &m : modules) {
            KaDeviceOpcStreamReceiveTask *task
                    = streams.start(m.port, (1u << m.channels) - 1, frameMs, &app, &errors, &out);
            // As the poll task hands a stream's frames on.
            QObject::connect(task, &KaDeviceOpcStreamReceiveTask::wfReadFinish, m.task.get(),
                             &KaDevicePollTask::wfReadFinish);
            QObject::connect(task, &KaDeviceOpcStreamReceiveTask::wfReadFinish, &app,
                             [&frames] { ++frames; });
        }
        streams.launchAll();
        double peak = 0;
        ProcessMemory::runFor(seconds * 1000, &peak);
        const ProcessMemory during = ProcessMemory::now();
        streams.stopAll(baseThreads);
        // What the poll task says once a stream it stopped has finished.
        for (const Module &m : modules)
            emit m.task->streamRecvStopped();
        // The last frames processed and drawn, deferred deletes done.
        ProcessMemory::runFor(1500, nullptr);
        const ProcessMemory after = ProcessMemory::now();
        const int streamResults = results;
        showReadFrames(3);
        const ProcessMemory reads = ProcessMemory::now();
        out << "cycle " << cycle << ": " << frames << " frames, " << streamResults
            << " channel results shown\n";
        out << "  during:      " << during.text() << ", peak RSS " << QString::number(peak, 'f', 1)
            << " MB, " << above(during, start) << "\n";
        out << "  after stop:  " << after.text() << ", " << above(after, start)
            << "; worker threads left " << launcher->threadCount() - baseThreads << "\n";
        out << "  read frames again: " << reads.text() << ", " << above(reads, start) << "\n";
        out.flush();
    }
    // What the frames on show need: per channel the samples and the axes of
    // its result, and in the plots a key and a value per point.
    const double samples = double(frameMs) * 25.6;
    const double bins = samples / 2 + 1;
    const double shownMb
            = double(channels.size()) * (samples * (8 + 16) + bins * (8 + 16)) / (1024.0 * 1024.0)
            + (samples + bins) * 8 / (1024.0 * 1024.0);
    out << "the shown frames themselves: about " << QString::number(shownMb, 'f', 1)
        << " MB (samples and spectra of the results, plot points, one pair of axes)\n";
    malloc_trim(0);
    const ProcessMemory trimmed = ProcessMemory::now();
    out << "after malloc_trim(0): " << trimmed.text() << ", " << above(trimmed, start) << "\n";
    window.reset();
    return errors == 0 ? 0 : 1;
}
