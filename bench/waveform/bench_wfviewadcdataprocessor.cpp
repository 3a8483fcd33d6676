// Frames of four channels of 262144 samples through the block processor in
// its own thread, as the waveform widget runs it: the time from a frame's
// arrival to its results signal, the frames per second that gives, and what
// a burst of frames faster than that leaves.
#include "application/kadevicepolltask.h"
#include "application/wfviewadcchprocctx.h"
#include "application/wfviewadcdataprocessor.h"
#include "application/wfviewchannelinfo.h"

#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamoduletypes.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSet>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace TkMeas;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int channels = 4;
constexpr int samples = 262144;
constexpr double fs = 51200;

QList<QSharedPointer<KaDeviceWfChData>> frame(std::mt19937_64 &random)
{
    auto info = QSharedPointer<KaWfInfo>::create();
    info->freq = fs;
    info->freqPrecise = fs;
    info->samplesPerCh = samples;
    std::normal_distribution<double> noise(0.0, 1e-4);
    QList<QSharedPointer<KaDeviceWfChData>> f;
    for (int ch = 0; ch < channels; ++ch) {
        auto chInfo = QSharedPointer<KaWfChInfo>::create();
        chInfo->channel = quint16(ch);
        chInfo->scale1 = 1e-8;
        auto data = QSharedPointer<KaDeviceWfChData>::create(info, chInfo);
        data->samples.resize(samples);
        for (int i = 0; i < samples; ++i) {
            const double t = i / fs;
            data->samples[i] = 0.1 + std::sin(2 * M_PI * (1000.3 + ch) * t)
                    + 1e-3 * std::sin(2 * M_PI * 2000.6 * t) + noise(random);
        }
        data->marks = {100, 51300};
        f.append(data);
    }
    return f;
}

// Resident memory of the process in MB.
double residentMb()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

constexpr double mb = 1e6 / sizeof(double);

// What the processor keeps between frames: the block shapes (window, FFT
// buffers, axes) once each, and per channel its last block and the spare
// spectra that no result holds.
void printHeld(const WfViewAdcDataProcessor &processor)
{
    QSet<const SpecWindow *> shapes;
    double shapeMb = 0, blockMb = 0, spareMb = 0;
    for (int i = 0; i < processor.channelCount(); ++i) {
        const WfViewAdcChProcCtx &ctx = *processor.context(i);
        const WfViewAdcChMathCtx &math = *ctx.math();
        if (ctx.data())
            blockMb += ctx.data()->samples.size() / mb;
        for (int s = 0; s < WfViewAdcChMathCtx::spareSpectra; ++s) {
            const QVector<double> &spare = math.spareSpectrum(s);
            if (spare.isDetached())
                spareMb += spare.size() / mb;
        }
        if (!math.window() || shapes.contains(math.window()))
            continue;
        shapes.insert(math.window());
        const int N = math.timeAxis().size();
        // Window, transform input and output, time axis, frequency axis and
        // the room for a block's powers.
        shapeMb += (N + N + 2 * math.binCount() + N + math.frequencyAxis().size() + math.binCount())
                / mb;
    }
    std::printf("  held between frames: %d shape(s) %.1f MB; %d channels: last blocks %.1f MB, "
                "spare spectra %.1f MB\n",
                processor.shapesInUse(), shapeMb, processor.channelCount(), blockMb, spareMb);
}

double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const KaModuleInfo moduleInfo(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("1"),
                                  QStringLiteral("0.0.13"), QStringLiteral("0011223344556677"));
    const QSharedPointer<DeviceRef> ref(
            new KaDeviceRefIpAddr(moduleInfo, QHostAddress::LocalHost, 3000));
    KaDevicePollTask task(ref);
    QList<QSharedPointer<WfViewChannelInfo>> infos;
    for (int ch = 0; ch < channels; ++ch)
        infos << QSharedPointer<WfViewChannelInfo>::create(ref, &task, nullptr, ch);

    std::mt19937_64 random(1);
    std::vector<QList<QSharedPointer<KaDeviceWfChData>>> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(frame(random));

    std::printf("%d channels of %d samples per frame, processor in its own thread\n", channels,
                samples);
    std::printf("%-26s %14s %14s %10s\n", "window", "first, ms", "median, ms", "frames/s");
    for (int code : {8, 7}) {
        QThread thread;
        auto *processor = new WfViewAdcDataProcessor;
        processor->moveToThread(&thread);
        processor->setChannels(infos);
        std::atomic<int> done{0};
        std::atomic<Clock::rep> doneAt{0};
        QObject::connect(
                processor, &WfViewAdcDataProcessor::newResults, processor,
                [&](const WfViewAdcChProcResults &) {
                    doneAt = Clock::now().time_since_epoch().count();
                    ++done;
                },
                Qt::DirectConnection);
        thread.start();
        QMetaObject::invokeMethod(processor, "setWindowType", Q_ARG(int, code));

        // One frame at a time: arrival to results.
        std::vector<double> ms;
        double residentAfterFirst = 0;
        for (int i = 0; i < 21; ++i) {
            const int before = done;
            const auto sent = Clock::now();
            emit task.wfReadFinish(frames[size_t(i) % frames.size()]);
            while (done == before)
                QThread::usleep(50);
            const Clock::time_point at{Clock::duration(doneAt.load())};
            ms.push_back(std::chrono::duration<double, std::milli>(at - sent).count());
            if (i == 0)
                residentAfterFirst = residentMb();
        }
        const double residentAfterAll = residentMb();
        const double first = ms.front();
        ms.erase(ms.begin());
        const double m = median(ms);
        std::printf("%-26s %14.2f %14.2f %10.1f\n",
                    code == 8 ? "7-term Blackman-Harris" : "4-term Blackman-Harris", first, m,
                    1000.0 / m);
        // The frames' results are let go as they come, as a window that
        // shows only the newest does.
        printHeld(*processor);
        std::printf("  resident: %.1f MB after the first frame, %.1f MB after 21\n",
                    residentAfterFirst, residentAfterAll);

        // A burst of 40 frames sent every 10 ms, faster than they are processed.
        const int before = done;
        const quint64 replacedBefore = processor->replacedFrames();
        const auto start = Clock::now();
        for (int i = 0; i < 40; ++i) {
            emit task.wfReadFinish(frames[size_t(i) % frames.size()]);
            QThread::msleep(10);
        }
        while (Clock::now() - start < std::chrono::seconds(10)
               && done - before + int(processor->replacedFrames() - replacedBefore) < 40)
            QThread::usleep(200);
        std::printf("  burst of 40 frames every 10 ms: %d processed, %llu replaced by newer\n",
                    done - before,
                    static_cast<unsigned long long>(processor->replacedFrames() - replacedBefore));
        thread.quit();
        thread.wait();
        delete processor;
    }
    return 0;
}
