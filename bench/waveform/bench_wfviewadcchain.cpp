// One channel's whole analysis as the waveform window runs it
// (WfViewAdcChProcCtx::process: checks, levels, window, transform, spectrum,
// fundamental, phase, figures and the spectrum in dB) against FFTW's bare
// real-to-complex transform of the same block, timed in turns in the same
// run so that the machine's load weighs on both alike. Prints the ratio of
// the medians per block length and round, then the spread over the rounds.
#include "application/wfviewadcchprocctx.h"
#include "application/wfviewadcshapecache.h"

#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace TkMeas;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double fs = 51200;

QSharedPointer<KaDeviceWfChData> block(int N)
{
    auto info = QSharedPointer<KaWfInfo>::create();
    info->freq = fs;
    info->freqPrecise = fs;
    info->samplesPerCh = quint32(N);
    auto chInfo = QSharedPointer<KaWfChInfo>::create();
    chInfo->scale1 = 1e-8;
    auto data = QSharedPointer<KaDeviceWfChData>::create(info, chInfo);
    data->samples.resize(N);
    std::mt19937_64 random(N);
    std::normal_distribution<double> noise(0.0, 1e-4);
    for (int i = 0; i < N; ++i) {
        const double t = i / fs;
        data->samples[i] = 0.1 + std::sin(2 * M_PI * 1000.3 * t)
                + 1e-3 * std::sin(2 * M_PI * 2000.6 * t) + noise(random);
    }
    data->marks = {100, N / 2};
    return data;
}

double micros(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

struct Figures
{
    double chain; // us
    double fft; // us
};

// Chain and bare transform in turns for about the given time.
Figures measure(WfViewAdcChProcCtx &ctx, fftw_plan plan, int millis)
{
    std::vector<double> chain, fft;
    // The table and the plot hold the last result while the next block is
    // analysed, as in the window.
    QSharedPointer<WfViewAdcChProcResult> shown = ctx.process();
    const auto start = Clock::now();
    while (chain.size() < 7
           || (Clock::now() - start < std::chrono::milliseconds(millis) && chain.size() < 20000)) {
        auto t0 = Clock::now();
        QSharedPointer<WfViewAdcChProcResult> r = ctx.process();
        auto t1 = Clock::now();
        shown = r;
        chain.push_back(micros(t0, t1));
        t0 = Clock::now();
        fftw_execute(plan);
        t1 = Clock::now();
        fft.push_back(micros(t0, t1));
    }
    if (!shown || !shown->fundamentalValid)
        std::printf("  (the block's fundamental was not found)\n");
    return {median(chain), median(fft)};
}

// The first block of a new shape on four channels: with one window, plan
// and axis set for all of them, as the processor has it, and with a set of
// their own each. Milliseconds for the four.
double firstFrameMillis(const QSharedPointer<KaDeviceWfChData> &data, bool shared)
{
    const auto cache = QSharedPointer<WfViewAdcShapeCache>::create();
    std::vector<std::unique_ptr<WfViewAdcChProcCtx>> channels;
    for (int ch = 0; ch < 4; ++ch) {
        channels.push_back(std::make_unique<WfViewAdcChProcCtx>(
                nullptr, nullptr, shared ? cache : QSharedPointer<WfViewAdcShapeCache>()));
        channels.back()->setData(data);
    }
    std::vector<QSharedPointer<WfViewAdcChProcResult>> results;
    const auto t0 = Clock::now();
    for (auto &c : channels)
        results.push_back(c->process());
    return micros(t0, Clock::now()) / 1000;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 5;
    int millis = 600;
    std::vector<int> sizes = {4096, 65536, 262144};
    // Without the first frames of a new shape, whose allocations would
    // cloud a profile of the chain.
    bool firstFrames = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--ms") && i + 1 < argc)
            millis = std::max(50, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc)
            sizes = {std::max(2, std::atoi(argv[++i]))};
        else if (!std::strcmp(argv[i], "--chain-only"))
            firstFrames = false;
    }
    const int sizeCount = int(sizes.size());
    // The window the processor starts with, 7-term Blackman-Harris.
    std::printf("per-channel chain (process, dB pass included) / FFTW r2c of the same block\n");
    std::printf("%6s %8s %12s %12s %7s\n", "round", "N", "chain, us", "r2c, us", "ratio");
    std::vector<std::vector<double>> ratios(static_cast<size_t>(sizeCount));
    for (int round = 1; round <= rounds; ++round) {
        for (int n = 0; n < sizeCount; ++n) {
            const int N = sizes[size_t(n)];
            WfViewAdcChProcCtx ctx(nullptr, nullptr);
            ctx.setData(block(N));
            double *in = fftw_alloc_real(size_t(N));
            fftw_complex *out = fftw_alloc_complex(size_t(N / 2 + 1));
            const fftw_plan plan = fftw_plan_dft_r2c_1d(N, in, out, FFTW_ESTIMATE);
            std::copy(ctx.data()->samples.constBegin(), ctx.data()->samples.constEnd(), in);
            const Figures f = measure(ctx, plan, millis);
            fftw_destroy_plan(plan);
            fftw_free(out);
            fftw_free(in);
            ratios[size_t(n)].push_back(f.chain / f.fft);
            std::printf("%6d %8d %12.1f %12.1f %7.2f\n", round, N, f.chain, f.fft, f.chain / f.fft);
        }
    }
    if (firstFrames) {
        // Alternately, so that the load weighs on both alike.
        const auto big = block(262144);
        std::vector<double> shared, own;
        for (int round = 0; round < rounds; ++round) {
            shared.push_back(firstFrameMillis(big, true));
            own.push_back(firstFrameMillis(big, false));
        }
        std::printf("first frame of a new shape, 4 x 262144: %.1f ms with one window and axis "
                    "set, %.1f ms with one per channel (medians of %d)\n",
                    median(shared), median(own), rounds);
    }
    std::printf("ratio over %d rounds: ", rounds);
    for (int n = 0; n < sizeCount; ++n) {
        const auto mm = std::minmax_element(ratios[size_t(n)].begin(), ratios[size_t(n)].end());
        std::printf("N %d: %.2f (%.2f .. %.2f)%s", sizes[size_t(n)], median(ratios[size_t(n)]),
                    *mm.first, *mm.second, n + 1 < sizeCount ? "; " : "\n");
    }
    return 0;
}
