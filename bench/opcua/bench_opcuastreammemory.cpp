// Memory of the OPC UA stream path: two node-opcua peers serve four and
// three channels at 25.6 kHz, as two modules would; the stream tasks run in
// their worker threads as the program runs them, and the main thread keeps
// the latest frame of each, as the waveform window does. Each cycle starts
// both streams, lets them run, stops them and waits for their threads to
// end. Prints the resident memory (VmRSS; the peak while streaming) and the
// allocator's figures before, during and after every cycle, and at the end
// what malloc_trim would still give back.
// Usage: bench_opcuastreammemory [cycles] [seconds per stream] [frame ms]
//        (defaults 3, 10, 3000)
#include "bench/processmemory.h"
#include "bench/streamtasks.h"
#include "opcuatestserver.h"

#include "application/kadeviceopcstreamreceivetask.h"
#include "application/kadevicetaskmetatypes.h"
#include "application/kadevicewfchdata.h"
#include "framework/tasks/hlbgtasklauncher.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTextStream>
#include <QThread>

#include <malloc.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int cycles = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    const int seconds = argc > 2 ? qMax(1, QString::fromLocal8Bit(argv[2]).toInt()) : 10;
    const uint frameMs = argc > 3 ? uint(qMax(1, QString::fromLocal8Bit(argv[3]).toInt())) : 3000;
    KaDeviceTaskMetaTypes::registerAll();
    // The task's trace of every frame would drown the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("ka.devices.debug=false"));

    const QByteArray channel = R"({"enabled":true,"rate":25600,"syncPeriod":25600})";
    OpcUaTestServer four, three;
    if (!four.launch("[" + channel + "," + channel + "," + channel + "," + channel + "]")
        || !three.launch("[" + channel + "," + channel + "," + channel + "]") || !four.waitReady()
        || !three.waitReady()) {
        out << "server did not start: " << four.error() << three.error() << "\n";
        return 1;
    }
    struct Module
    {
        quint16 port;
        uint mask;
    };
    const QList<Module> modules{{four.port(), 0xF}, {three.port(), 0x7}};
    HLBgTaskLauncher *launcher = HLBgTaskLauncher::instance();
    const int baseThreads = launcher->threadCount();

    // Settles what the first use of Qt and the allocator costs.
    ProcessMemory::runFor(500, nullptr);
    const ProcessMemory start = ProcessMemory::now();
    out << "channels: 7 x 25600 Hz, frames of " << frameMs << " ms, " << seconds
        << " s per stream\n";
    out << "before:        " << start.text() << "\n";
    out.flush();
    int errors = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        QList<QList<QSharedPointer<KaDeviceWfChData>>> latest;
        StreamTasks streams;
        int frames = 0;
        for (const Module &m : modules) {
            KaDeviceOpcStreamReceiveTask *task
                    = streams.start(m.port, m.mask, frameMs, &app, &errors, &out);
            const int slot = latest.size();
            latest.append(QList<QSharedPointer<KaDeviceWfChData>>());
            QObject::connect(task, &KaDeviceOpcStreamReceiveTask::wfReadFinish, &app,
                             [&latest, &frames, slot](QList<QSharedPointer<KaDeviceWfChData>> f) {
                                 latest[slot] = f;
                                 ++frames;
                             });
        }
        streams.launchAll();
        double peak = 0;
        ProcessMemory::runFor(seconds * 1000, &peak);
        const ProcessMemory during = ProcessMemory::now();
        streams.stopAll(baseThreads);
        latest.clear();
        // Deferred deletes and queued frames nobody takes any more.
        ProcessMemory::runFor(500, nullptr);
        const ProcessMemory after = ProcessMemory::now();
        out << "cycle " << cycle << ": " << frames << " frames\n";
        out << "  during:      " << during.text() << ", peak RSS " << QString::number(peak, 'f', 1)
            << " MB\n";
        out << "  after stop:  " << after.text() << ", "
            << QString::number(100.0 * (after.rssMb - start.rssMb) / start.rssMb, 'f', 1)
            << " % above before; worker threads left " << launcher->threadCount() - baseThreads
            << "\n";
        out.flush();
    }
    malloc_trim(0);
    out << "after malloc_trim(0): " << ProcessMemory::now().text() << "\n";
    return errors == 0 ? 0 : 1;
}
