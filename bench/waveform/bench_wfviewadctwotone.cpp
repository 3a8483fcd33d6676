// A held-out count of the chain's figures against first-principles truth
// for blocks that hold a line besides the fundamental and its harmonics: a
// second tone 0.5 to 10 bins below or above the fundamental at -3 to -60
// dBc, with noise for an SNR of 60 dB and a -66 dBc 2nd harmonic, under
// every window, at a short and a long block. Each figure is counted as shown
// and right, shown and wrong (the harm), withheld though right, or withheld
// and wrong; the fundamental likewise by its frequency and amplitude.
//
// The truth takes the second tone whole as noise (SNR, SINAD, ENOB) and as
// a spur (SFDR), and the block's own noise as measured in the bins each
// figure sums; harmonics from their amplitudes. --list prints every block
// shown wrong or withheld though right, --states every block's state by
// figure (fundamental, SNR, THD, SINAD, SFDR, ENOB: R shown and right, W
// shown and wrong, r withheld though right, w withheld and wrong).
#include "application/spectrum/spectrum.h"
#include "application/wfviewadcchprocctx.h"
#include "application/wfviewadcshapecache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace TkMeas;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double fs = 42667;

struct Tone
{
    double amplitude;
    double bins;
    double phase;
};

struct Case
{
    int N;
    int window;
    Tone fundamental;
    Tone harmonic; // the 2nd
    Tone other; // the second line
    double noise; // per sample
    unsigned seed;
};

std::vector<double> wave(const Case &c, bool fundamental, bool harmonic, bool other)
{
    std::vector<double> v(size_t(c.N), 0.0);
    auto add = [&](const Tone &t) {
        for (int i = 0; i < c.N; ++i)
            v[size_t(i)] += t.amplitude * std::cos(2 * pi * t.bins * i / c.N + t.phase);
    };
    if (fundamental)
        add(c.fundamental);
    if (harmonic)
        add(c.harmonic);
    if (other)
        add(c.other);
    return v;
}

std::vector<double> noiseOf(const Case &c)
{
    std::vector<double> v(size_t(c.N));
    std::mt19937_64 random(c.seed);
    std::normal_distribution<double> gauss(0.0, c.noise);
    for (double &x : v)
        x = gauss(random);
    return v;
}

struct Truth
{
    double snr, thd, sinad, sfdr, enob;
};

// The lines from their amplitudes, the noise as the figures' bins hold it,
// with what it adds to the lines' own bins there (their cross terms).
Truth truthOf(const Case &c, const std::vector<double> &noise, SpecWindow *w, SpecFft *fft)
{
    const int nbins = spec_fft_bin_count(fft);
    std::vector<double> power(static_cast<size_t>(nbins));
    SpecHarmonicRanges *ranges = spec_harmonic_ranges_create(
            nbins, 1.0, spec_window_params(w), c.fundamental.bins, 7, SPEC_FIGURE_ALL);
    auto measure = [&](bool lines, bool withNoise) {
        std::vector<double> x = wave(c, false, lines, lines);
        if (withNoise) {
            for (size_t i = 0; i < x.size(); ++i)
                x[i] += noise[i];
        }
        spec_window_apply_norm(x.data(), w, spec_fft_input(fft));
        spec_fft_power(fft, power.data());
        SpecHarmonicsResult r{};
        spec_harmonics_compute_power(ranges, power.data(), &r);
        return r;
    };
    const SpecHarmonicsResult n = measure(false, true);
    const SpecHarmonicsResult l = measure(true, false);
    const SpecHarmonicsResult ln = measure(true, true);
    spec_harmonic_ranges_free(ranges);
    const double a2 = c.fundamental.amplitude * c.fundamental.amplitude;
    const double h2
            = c.harmonic.amplitude * c.harmonic.amplitude + ln.harmonicsPower - l.harmonicsPower;
    const double o2 = c.other.amplitude * c.other.amplitude + ln.noisePower - l.noisePower;
    Truth t;
    t.thd = 10 * std::log10(h2 / a2);
    t.snr = 10 * std::log10(a2 / o2);
    t.sinad = 10 * std::log10(a2 / (h2 + o2));
    t.enob = (t.sinad - 1.76) / 6.02;
    const double spur
            = std::max({c.harmonic.amplitude, c.other.amplitude, n.harmonicsPeak, n.noisePeak});
    t.sfdr = 20 * std::log10(c.fundamental.amplitude / spur);
    return t;
}

struct Count
{
    int rightShown = 0;
    int wrongShown = 0;
    int rightWithheld = 0;
    int wrongWithheld = 0;
    void add(bool shown, bool right)
    {
        if (shown)
            ++(right ? rightShown : wrongShown);
        else
            ++(right ? rightWithheld : wrongWithheld);
    }
};

const char *names[] = {"fundamental", "SNR", "THD", "SINAD", "SFDR", "ENOB"};

} // namespace

int main(int argc, char **argv)
{
    bool list = false;
    bool states = false;
    int onlyWindow = -1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--list"))
            list = true;
        else if (!std::strcmp(argv[i], "--states"))
            states = true;
        else if (!std::strcmp(argv[i], "--window") && i + 1 < argc)
            onlyWindow = std::atoi(argv[++i]);
    }
    const int windows[] = {0, 1, 2, 4, 5, 7, 8, 11};
    const double distances[] = {0.5, 0.75, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.02,
                                5.0, 5.5,  6.0, 6.6, 7.0, 8.0, 9.0, 10.0};
    const double levels[] = {-3.0, -10.0, -15.1, -20.0, -30.0, -40.0, -50.0, -60.0};
    const auto cache = QSharedPointer<WfViewAdcShapeCache>::create();
    std::map<int, Count[6]> byWindow;
    Count all[6];
    int blocks = 0;
    unsigned seed = 1;
    for (int N : {1024, 4096}) {
        for (int window : windows) {
            if (onlyWindow >= 0 && window != onlyWindow)
                continue;
            SpecWindow *w = spec_window_create(window, 0, N);
            SpecFft *fft = spec_fft_create(N);
            for (double d : distances) {
                for (int side : {-1, 1}) {
                    for (double dbc : levels) {
                        Case c;
                        c.N = N;
                        c.window = window;
                        const double f0 = N * 564.49 / 4096.0;
                        c.fundamental = {1.0, f0, 0.3};
                        c.harmonic = {std::pow(10.0, -66.0 / 20), 2 * f0, 1.1};
                        c.other = {std::pow(10.0, dbc / 20), f0 + side * d, 2.1 + d};
                        c.noise = std::sqrt(0.5) * 1e-3;
                        c.seed = ++seed;
                        const std::vector<double> noise = noiseOf(c);
                        std::vector<double> x = wave(c, true, true, true);
                        auto info = QSharedPointer<KaWfInfo>::create();
                        info->freq = fs;
                        info->freqPrecise = fs;
                        info->samplesPerCh = quint32(N);
                        auto chInfo = QSharedPointer<KaWfChInfo>::create();
                        chInfo->scale1 = 1e-8;
                        auto data = QSharedPointer<KaDeviceWfChData>::create(info, chInfo);
                        data->samples.resize(N);
                        for (int i = 0; i < N; ++i)
                            data->samples[i] = x[size_t(i)] + noise[size_t(i)];
                        data->marks = {N / 2};
                        WfViewAdcChProcCtx ctx(nullptr, nullptr, cache);
                        ctx.math()->setWindowCode(window);
                        ctx.setData(data);
                        const auto r = ctx.process();
                        ++blocks;
                        const Truth t = truthOf(c, noise, w, fft);
                        const double df = fs / N;
                        const double fErr = std::fabs(r->fundamentalFrequency / df - f0);
                        const double aErr = std::fabs(r->fundamentalAmplitude - 1.0);
                        // Withheld fundamentals are judged by the program's
                        // own fit, which the chain made and set aside.
                        const bool fRight = r->line == WfViewAdcChProcResult::Line::Measured
                                ? fErr <= 0.01 && aErr <= 0.002
                                : false;
                        const bool fShown = r->fundamentalValid;
                        struct
                        {
                            int bit;
                            double shown, truth, tolerance;
                        } figures[] = {{SPEC_FIGURE_SNR, r->harmonics.snr, t.snr, 0.5},
                                       {SPEC_FIGURE_THD, r->harmonics.thd, t.thd, 0.5},
                                       {SPEC_FIGURE_SINAD, r->harmonics.sinad, t.sinad, 0.5},
                                       {SPEC_FIGURE_SFDR, r->harmonics.sfdr, t.sfdr, 0.5},
                                       {SPEC_FIGURE_ENOB, r->harmonics.enob, t.enob, 0.1}};
                        Count *mine = byWindow[window];
                        mine[0].add(fShown, fRight);
                        all[0].add(fShown, fRight);
                        // R shown right, W shown wrong, r withheld right, w
                        // withheld wrong.
                        auto state = [](bool shown, bool right) {
                            return shown ? (right ? 'R' : 'W') : (right ? 'r' : 'w');
                        };
                        std::string letters(1, state(fShown, fRight));
                        std::string bad;
                        if (fShown && !fRight)
                            bad += " fundamental-wrong";
                        for (int i = 0; i < 5; ++i) {
                            const auto &f = figures[i];
                            if (!r->harmonicsValid && !fShown) {
                                letters += '-';
                                continue; // no fundamental: counted above
                            }
                            const bool shown = r->harmonicsValid && !(r->leakageFigures & f.bit);
                            const bool right = r->harmonicsValid
                                    && std::fabs(f.shown - f.truth) <= f.tolerance;
                            mine[i + 1].add(shown, right);
                            all[i + 1].add(shown, right);
                            letters += state(shown, right);
                            char b[96];
                            if (shown && !right) {
                                std::snprintf(b, sizeof b, " %s-wrong(%.2f vs %.2f)", names[i + 1],
                                              f.shown, f.truth);
                                bad += b;
                            } else if (!shown && right) {
                                std::snprintf(b, sizeof b, " %s-withheld(%.2f vs %.2f)",
                                              names[i + 1], f.shown, f.truth);
                                bad += b;
                            }
                        }
                        if (states) {
                            std::printf("N %5d w %2d d %+5.2f %6.1f dBc %s\n", N, window, side * d,
                                        dbc, letters.c_str());
                        }
                        if (list && !bad.empty())
                            std::printf("N %5d w %2d d %+5.2f %6.1f dBc line %d:%s\n", N, window,
                                        side * d, dbc, int(r->line), bad.c_str());
                    }
                }
            }
            spec_fft_free(fft);
            spec_window_free(w);
        }
    }
    std::printf("%d blocks; per figure: right shown / WRONG SHOWN / right withheld / wrong "
                "withheld\n",
                blocks);
    auto row = [](const char *label, const Count *c) {
        std::printf("%-8s", label);
        for (int i = 0; i < 6; ++i)
            std::printf(" | %s %4d %4d %4d %4d", names[i], c[i].rightShown, c[i].wrongShown,
                        c[i].rightWithheld, c[i].wrongWithheld);
        std::printf("\n");
    };
    for (auto &w : byWindow) {
        char label[16];
        std::snprintf(label, sizeof label, "win %2d", w.first);
        row(label, w.second);
    }
    row("all", all);
    return 0;
}
