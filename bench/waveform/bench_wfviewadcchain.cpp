// One channel's whole analysis as the waveform window runs it
// (WfViewAdcChProcCtx::process: checks, levels, window, transform, spectrum,
// fundamental, phase, figures and the spectrum in dB) against FFTW's bare
// real-to-complex transform of the same block (the ESTIMATE plan the
// program makes), timed in turns in the same run so that the machine's load
// weighs on both alike. A tone between two bins (N/8 + 0.37 bins) and one on
// a bin (N/8), each with a -60 dBc 2nd harmonic and at an SNR of 97 dB,
// under the 7-term and 4-term Blackman-Harris and the Hann windows. Prints
// the ratio of the medians per window, tone, block length and round, then
// the spread over the rounds.
//
// --digest prints a digest of every field of the results of a set of blocks
// (every window, short and long blocks, tones on and between bins, near DC
// and Nyquist, crowded, noise alone, the timed tone at offsets from a bin
// with harmonics and noise at several levels, and tones in heavy noise): two
// builds whose digests are the same give the same results to the last bit.
// --digest-against FILE compares them with those another build printed into
// FILE, and prints the blocks that differ (exit status 1 where any does).
#include "application/wfviewadcchprocctx.h"
#include "application/wfviewadcshapecache.h"

#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace TkMeas;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double fs = 51200;
constexpr double pi = 3.14159265358979323846;

// A line of a block: amplitude, frequency in bins, phase.
struct Line
{
    double amplitude;
    double bins;
    double phase;
};

QSharedPointer<KaDeviceWfChData> block(int N, double dc, const std::vector<Line> &lines,
                                       double noise, unsigned seed)
{
    auto info = QSharedPointer<KaWfInfo>::create();
    info->freq = fs;
    info->freqPrecise = fs;
    info->samplesPerCh = quint32(N);
    auto chInfo = QSharedPointer<KaWfChInfo>::create();
    chInfo->scale1 = 1e-8;
    auto data = QSharedPointer<KaDeviceWfChData>::create(info, chInfo);
    data->samples.resize(N);
    std::mt19937_64 random(seed);
    std::normal_distribution<double> gauss(0.0, noise > 0 ? noise : 1.0);
    for (int i = 0; i < N; ++i) {
        double v = dc;
        for (const Line &l : lines)
            v += l.amplitude * std::cos(2 * pi * l.bins * i / N + l.phase);
        data->samples[i] = noise > 0 ? v + gauss(random) : v;
    }
    data->marks = {100 % N, N / 2};
    return data;
}

// The timed block: a unit tone at the given bin with a -60 dBc 2nd harmonic,
// noise for an SNR of 97 dB (of the tone's power, 1/2), and DC.
QSharedPointer<KaDeviceWfChData> timedBlock(int N, double bins)
{
    const double noise = std::sqrt(0.5 * std::pow(10.0, -9.7));
    return block(N, 0.1, {{1.0, bins, 0.3}, {1e-3, 2 * bins, 1.1}}, noise, unsigned(N));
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

// FNV-1a over the bytes of every field a result carries.
class Digest
{
public:
    void add(const void *p, size_t size)
    {
        const auto *b = static_cast<const unsigned char *>(p);
        for (size_t i = 0; i < size; ++i) {
            m_hash ^= b[i];
            m_hash *= 1099511628211ULL;
        }
    }
    template<typename T>
    void add(const T &v)
    {
        add(&v, sizeof v);
    }
    void add(const QVector<double> &v) { add(v.constData(), sizeof(double) * size_t(v.size())); }
    std::uint64_t value() const { return m_hash; }

private:
    std::uint64_t m_hash = 14695981039346656037ULL;
};

std::uint64_t digestOf(const WfViewAdcChProcResult &r)
{
    Digest d;
    d.add(r.sampleRate);
    d.add(r.time);
    d.add(r.marksTime);
    d.add(r.marksValue);
    d.add(r.frequency);
    d.add(r.spectrum);
    d.add(r.windowCode);
    d.add(r.dc);
    d.add(r.ac);
    d.add(int(r.dcLevel));
    d.add(int(r.acLevel));
    d.add(int(r.line));
    d.add(r.lineFrequency);
    d.add(r.lowestFundamental);
    d.add(r.highestFundamental);
    d.add(r.fundamentalValid);
    d.add(r.fundamentalFrequency);
    d.add(r.fundamentalAmplitude);
    d.add(r.phaseValid);
    d.add(r.phaseUnresolved);
    d.add(r.phase);
    d.add(r.harmonicsValid);
    const SpecHarmonicsResult &h = r.harmonics;
    for (double v : {h.fundamentalPower, h.fundamentalPeak, h.harmonicsPower, h.harmonicsPeak,
                     h.noisePower, h.noisePeak, h.snr, h.thd, h.sinad, h.sfdr, h.enob})
        d.add(v);
    d.add(r.leakageFigures);
    // Only where set, so that blocks without further lines keep their
    // digests of before these were kept.
    if (r.furtherFigures || r.furtherLines) {
        d.add(r.furtherFigures);
        d.add(r.furtherLines);
    }
    d.add(r.harmonicUnmeasured);
    d.add(r.peakMixed);
    d.add(r.error.code());
    return d.value();
}

// The lines a file of printed digests holds, none where it cannot be read.
std::vector<std::string> linesOf(const char *path)
{
    std::vector<std::string> lines;
    FILE *f = std::fopen(path, "r");
    if (!f)
        return lines;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, f)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    std::fclose(f);
    return lines;
}

// Prints the digests, or with against (a file that --digest printed) only
// the blocks whose digest differs from the file's, and how many: 1 where
// any does.
int printDigests(const char *against)
{
    const std::vector<std::string> before = against ? linesOf(against) : std::vector<std::string>();
    if (against && before.empty()) {
        std::printf("no digests in %s\n", against);
        return 1;
    }
    size_t line = 0;
    int differ = 0;
    auto print = [&](const char *text) {
        if (!against) {
            std::printf("%s\n", text);
        } else if (line >= before.size() || before[line] != text) {
            std::printf("differs: %s (was %s)\n", text,
                        line < before.size() ? before[line].c_str() : "none");
            ++differ;
        }
        ++line;
    };
    char text[128];
    const int windows[] = {0, 1, 2, 4, 5, 7, 8, 11};
    const auto cache = QSharedPointer<WfViewAdcShapeCache>::create();
    Digest all;
    int count = 0;
    struct Case
    {
        std::string name;
        double dc;
        std::vector<Line> lines;
        double noise;
    };
    auto run = [&](int N, int window, const Case &c, unsigned seed) {
        WfViewAdcChProcCtx ctx(nullptr, nullptr, cache);
        ctx.math()->setWindowCode(window);
        ctx.setData(block(N, c.dc, c.lines, c.noise, seed));
        const auto r = ctx.process();
        const std::uint64_t v = digestOf(*r);
        all.add(v);
        ++count;
        std::snprintf(text, sizeof text, "N %6d window %2d %-26s %016llx", N, window,
                      c.name.c_str(), static_cast<unsigned long long>(v));
        print(text);
    };
    for (int N : {1024, 4096, 4097, 16384, 65536, 262144}) {
        const double h = N / 2.0;
        const std::vector<Case> cases = {
                {"between bins", 0.1, {{1.0, N / 8 + 0.37, 0.3}, {1e-3, N / 4 + 0.74, 1.1}}, 1e-5},
                {"on a bin", 0.1, {{1.0, N / 8.0, 0.3}, {1e-3, N / 4.0, 1.1}}, 1e-5},
                {"pure, between bins", 0.0, {{0.8, 100.41, 0.7}}, 0},
                {"harmonics -20, -30 dB",
                 0.5,
                 {{0.8, 13.25, 0.5}, {0.08, 26.5, -1.1}, {0.0253, 39.75, 0.4}},
                 2e-5},
                {"low, 3.3 bins", 0.5, {{0.8, 3.3, 0.5}, {0.08, 6.6, -1.1}}, 2e-5},
                {"low, 6.25 bins", 0.5, {{0.8, 6.25, 0.5}, {0.08, 12.5, -1.1}}, 2e-5},
                {"low, 9.5 bins", 0.5, {{0.8, 9.5, 0.5}, {0.08, 19.0, -1.1}}, 2e-5},
                {"near DC, 1.2 bins", 0.5, {{0.8, 1.2, 0.5}}, 2e-5},
                {"near DC, 0.4 bins", 0.5, {{0.8, 0.4, 0.5}}, 2e-5},
                {"near DC, 2.6 bins", 0.5, {{0.8, 2.6, 0.5}}, 2e-5},
                {"near Nyquist, 4.5 below", 0.2, {{0.8, h - 4.5, 0.5}}, 2e-5},
                {"near Nyquist, 1.5 below", 0.2, {{0.8, h - 1.5, 0.5}}, 1e-3},
                {"near Nyquist, 0.3 below", 0.2, {{0.8, h - 0.3, 0.5}}, 2e-5},
                {"near DC, 0.7 bins, noisy", 0.5, {{0.8, 0.7, 0.5}}, 3e-3},
                {"low, 4.6 bins, noisy", 0.5, {{0.8, 4.6, 0.5}, {0.1, 9.2, 1.0}}, 3e-3},
                {"near Nyquist, 0.7 below", 0.2, {{0.8, h - 0.7, 0.5}}, 2e-5},
                {"near Nyquist, 2.3 below", 0.2, {{0.8, h - 2.3, 0.5}}, 2e-5},
                {"two lines 20 bins apart", 0.0, {{0.8, 60.37, 0.5}, {0.2, 80.9, 2.0}}, 2e-5},
                {"two lines 1.5 bins apart", 0.0, {{0.8, 60.37, 0.5}, {0.4, 61.87, 2.0}}, 2e-5},
                {"noise alone", 0.2, {}, 1e-3},
        };
        for (int window : windows) {
            for (const Case &c : cases)
                run(N, window, c, unsigned(N + window));
        }
    }
    // The timed tone at offsets from a bin, with a 2nd and a 3rd harmonic at
    // three levels and noise at three: figures shown and withheld, tones that
    // leak into the noise and ones that do not. At N/8 the 7th harmonic folds
    // onto the fundamental; at a tenth of N none does.
    for (int N : {1024, 4096, 16384}) {
        for (int window : windows) {
            unsigned seed = unsigned(N + window);
            for (int base : {N / 8, int(0.1013 * N)}) {
                for (double offset : {0.0, 0.13, 0.25, 0.37, 0.5}) {
                    for (double dbc : {-40.0, -60.0, -80.0}) {
                        for (double noise : {1e-3, 1e-5, 1e-7}) {
                            const double bins = base + offset;
                            const double second = std::pow(10.0, dbc / 20.0);
                            char name[64];
                            std::snprintf(name, sizeof name, "%s+%.2f %+.0f dBc noise %.0e",
                                          base == N / 8 ? "N/8" : "N/10", offset, dbc, noise);
                            run(N, window,
                                {name,
                                 0.1,
                                 {{1.0, bins, 0.3},
                                  {second, 2 * bins, 1.1},
                                  {0.3 * second, 3 * bins, -0.4}},
                                 noise},
                                ++seed);
                        }
                    }
                }
            }
        }
    }
    // Tones low and higher up in noise 30 to 60 dB below them, with a 2nd
    // harmonic and without: where what the fit may be off by, bin by bin,
    // decides whether a figure is shown.
    for (int N : {1024, 4096}) {
        for (int window : windows) {
            for (double bins : {5.98, 12.91, 15.99, 29.85, 36.01}) {
                for (double dbc : {0.0, -60.0}) {
                    for (double db : {-30.0, -32.5, -35.0, -37.5, -40.0, -42.5, -45.0, -47.5, -50.0,
                                      -52.5, -55.0, -60.0}) {
                        char name[64];
                        std::snprintf(name, sizeof name, "%.2f %s noise %.1f dB", bins,
                                      dbc < 0 ? "-60 dBc" : "alone", db);
                        Case c{name, 0.1, {{1.0, bins, 0.3}}, std::pow(10.0, db / 20.0)};
                        if (dbc < 0)
                            c.lines.push_back({std::pow(10.0, dbc / 20.0), 2 * bins, 1.1});
                        run(N, window, c, unsigned(N + window));
                    }
                }
            }
        }
    }
    std::snprintf(text, sizeof text, "all %d blocks: %016llx", count,
                  static_cast<unsigned long long>(all.value()));
    print(text);
    if (!against)
        return 0;
    if (line != before.size())
        ++differ;
    std::printf("%d of %d blocks differ from %s\n", differ, count, against);
    return differ > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 3;
    int millis = 300;
    std::vector<int> sizes = {1024, 4096, 16384, 65536, 262144};
    // Without the first frames of a new shape, whose allocations would
    // cloud a profile of the chain.
    bool firstFrames = true;
    // Only the window of that code, and only the tone between two bins.
    int onlyWindow = -1;
    bool offBinOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--ms") && i + 1 < argc)
            millis = std::max(50, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc)
            sizes = {std::max(16, std::atoi(argv[++i]))};
        else if (!std::strcmp(argv[i], "--window") && i + 1 < argc)
            onlyWindow = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--off-bin"))
            offBinOnly = true;
        else if (!std::strcmp(argv[i], "--chain-only"))
            firstFrames = false;
        else if (!std::strcmp(argv[i], "--digest"))
            return printDigests(nullptr);
        else if (!std::strcmp(argv[i], "--digest-against") && i + 1 < argc)
            return printDigests(argv[i + 1]);
    }
    const struct
    {
        int code;
        const char *name;
    } windows[] = {{8, "7-term"}, {7, "4-term"}, {1, "Hann"}};
    struct Tone
    {
        const char *name;
        double offset; // bins past N/8
    };
    const Tone tones[] = {{"between bins", 0.37}, {"on a bin", 0.0}};
    struct Series
    {
        std::string name;
        int N;
        std::vector<double> ratios;
    };
    std::vector<Series> series;
    std::printf("per-channel chain (process, dB pass included) / FFTW r2c (ESTIMATE) of the "
                "same block\n");
    std::printf("%5s %-7s %-13s %7s %11s %10s %7s\n", "round", "window", "tone", "N", "chain, us",
                "r2c, us", "ratio");
    for (int round = 1; round <= rounds; ++round) {
        size_t s = 0;
        for (const auto &w : windows) {
            if (onlyWindow >= 0 && w.code != onlyWindow)
                continue;
            for (const Tone &tone : tones) {
                if (offBinOnly && tone.offset == 0.0)
                    continue;
                for (int N : sizes) {
                    WfViewAdcChProcCtx ctx(nullptr, nullptr);
                    ctx.math()->setWindowCode(w.code);
                    ctx.setData(timedBlock(N, N / 8 + tone.offset));
                    double *in = fftw_alloc_real(size_t(N));
                    fftw_complex *out = fftw_alloc_complex(size_t(N / 2 + 1));
                    const fftw_plan plan = fftw_plan_dft_r2c_1d(N, in, out, FFTW_ESTIMATE);
                    std::copy(ctx.data()->samples.constBegin(), ctx.data()->samples.constEnd(), in);
                    const Figures f = measure(ctx, plan, millis);
                    fftw_destroy_plan(plan);
                    fftw_free(out);
                    fftw_free(in);
                    if (s == series.size())
                        series.push_back({std::string(w.name) + ", " + tone.name, N, {}});
                    series[s++].ratios.push_back(f.chain / f.fft);
                    std::printf("%5d %-7s %-13s %7d %11.1f %10.1f %7.2f\n", round, w.name,
                                tone.name, N, f.chain, f.fft, f.chain / f.fft);
                    std::fflush(stdout);
                }
            }
        }
    }
    if (firstFrames) {
        // Alternately, so that the load weighs on both alike.
        const auto big = timedBlock(262144, 262144 / 8 + 0.37);
        std::vector<double> shared, own;
        for (int round = 0; round < rounds; ++round) {
            shared.push_back(firstFrameMillis(big, true));
            own.push_back(firstFrameMillis(big, false));
        }
        std::printf("first frame of a new shape, 4 x 262144: %.1f ms with one window and axis "
                    "set, %.1f ms with one per channel (medians of %d)\n",
                    median(shared), median(own), rounds);
    }
    std::printf("ratio over %d rounds, median (least .. most):\n", rounds);
    for (const Series &s : series) {
        const auto mm = std::minmax_element(s.ratios.begin(), s.ratios.end());
        std::printf("  %-22s N %7d: %6.2f (%.2f .. %.2f)\n", s.name.c_str(), s.N, median(s.ratios),
                    *mm.first, *mm.second);
    }
    return 0;
}
