// The whole analysis of one block (levels, window, FFT, fundamental,
// harmonic figures, phase) against the bare transform of the same plan, for
// the block lengths of the waveform view and the two default windows.
#include "application/spectrum/spectrum.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Chain
{
    SpecWindow *window;
    SpecFft *fft;
    std::vector<double> work;
    std::vector<double> amp;
    double dt;
};

// One block through every step the waveform processor takes; returns the
// phase so the work cannot be optimised away.
double analyse(Chain &c, const std::vector<double> &x)
{
    const int N = static_cast<int>(x.size());
    double dc = 0, ac = 0;
    spec_acdc_estimate(x.data(), c.window, c.work.data(), &dc, &ac);
    spec_window_apply_norm(x.data(), c.window, spec_fft_input(c.fft));
    spec_fft_amp_phase(c.fft, SPEC_PHASE_COSINE, c.amp.data(), nullptr);
    const double df = spec_fft_bin_width(c.fft, c.dt);
    const SpecWindowStats *stats = spec_window_params(c.window);
    double f0 = 0, power = 0;
    if (spec_find_fundamental(c.amp.data(), spec_fft_bin_count(c.fft), df, stats, -1, -1, &f0,
                              &power)
        != SPEC_OK)
        return 0;
    SpecHarmonicsResult figures{};
    spec_harmonics_analyze(c.amp.data(), spec_fft_bin_count(c.fft), df, stats, f0, 7,
                           SPEC_FIGURE_ALL, &figures);
    double phase = 0;
    if (SpecGoertzel *g = spec_goertzel_create(N, c.dt, f0)) {
        spec_goertzel_feed(g, spec_fft_input(c.fft), N);
        spec_goertzel_result(g, SPEC_PHASE_COSINE, nullptr, &phase);
        spec_goertzel_free(g);
    }
    return phase + figures.sinad + dc + ac;
}

// Median time of one call in microseconds, over enough calls to fill about
// half a second.
template<typename F>
double medianMicros(F &&f)
{
    std::vector<double> times;
    const auto start = Clock::now();
    while (times.size() < 5
           || (Clock::now() - start < std::chrono::milliseconds(500) && times.size() < 10000)) {
        const auto t0 = Clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

} // namespace

int main()
{
    std::printf("%8s  %-24s %12s %12s %7s\n", "N", "window", "chain, us", "bare FFT, us", "ratio");
    const struct
    {
        int code;
        const char *name;
    } windows[] = {{7, "4-term Blackman-Harris"}, {8, "7-term Blackman-Harris"}};
    volatile double sink = 0;
    for (int N : {4096, 65536, 262144}) {
        const double fs = 51200.0;
        std::vector<double> x(N);
        std::mt19937_64 random(N);
        std::normal_distribution<double> noise(0.0, 1e-4);
        for (int i = 0; i < N; ++i) {
            const double t = i / fs;
            x[i] = 0.1 + std::sin(2 * M_PI * 1000.3 * t) + 1e-3 * std::sin(2 * M_PI * 2000.6 * t)
                    + noise(random);
        }
        for (const auto &w : windows) {
            Chain c{spec_window_create(w.code, 0, N), spec_fft_create(N), std::vector<double>(N),
                    std::vector<double>(N / 2 + 1), 1.0 / fs};
            const double chain = medianMicros([&] { sink = sink + analyse(c, x); });
            const double bare = medianMicros([&] { fftw_execute(c.fft->plan); });
            std::printf("%8d  %-24s %12.1f %12.1f %7.2f\n", N, w.name, chain, bare, chain / bare);
            spec_fft_free(c.fft);
            spec_window_free(c.window);
        }
    }
    return 0;
}
