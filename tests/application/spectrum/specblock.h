#pragma once

// Synthetic blocks with known content, and the analysis chain the waveform
// processor runs on them (window normalised to its mean, FFT amplitudes).
#include "application/spectrum/spectrum.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

namespace SpecTest {

constexpr double pi = 3.14159265358979323846;

// amplitude * cos(2*pi*cycles*i/N + phase): cycles is the frequency in bins.
struct Tone
{
    double amplitude;
    double cycles;
    double phase;
};

inline std::vector<double> block(int N, double dc, std::initializer_list<Tone> tones)
{
    std::vector<double> x(N, dc);
    for (const Tone &t : tones) {
        for (int i = 0; i < N; ++i)
            x[i] += t.amplitude * std::cos(2.0 * pi * t.cycles * i / N + t.phase);
    }
    return x;
}

// Gaussian noise of standard deviation sigma, the same for every run.
inline void addNoise(std::vector<double> &x, double sigma, unsigned seed)
{
    std::mt19937_64 generator(seed);
    std::normal_distribution<double> normal(0.0, sigma);
    for (double &v : x)
        v += normal(generator);
}

// An ideal quantiser of the given bits over +-1, clipped to its codes.
inline void quantise(std::vector<double> &x, int bits)
{
    const double lsb = 2.0 / std::ldexp(1.0, bits);
    const double top = std::ldexp(1.0, bits - 1) - 1;
    for (double &v : x)
        v = std::fmax(-top - 1, std::fmin(top, std::round(v / lsb))) * lsb;
}

struct WindowDeleter
{
    void operator()(SpecWindow *w) const { spec_window_free(w); }
};
struct FftDeleter
{
    void operator()(SpecFft *f) const { spec_fft_free(f); }
};
using WindowPtr = std::unique_ptr<SpecWindow, WindowDeleter>;
using FftPtr = std::unique_ptr<SpecFft, FftDeleter>;

// The spectrum of a block with df = 1 Hz: frequencies in Hz equal bins.
struct Spectrum
{
    std::vector<double> amp;
    SpecWindowStats stats{};
    double df = 1.0;
    int nbins() const { return static_cast<int>(amp.size()); }
};

inline Spectrum spectrum(const std::vector<double> &x, int windowCode)
{
    const int N = static_cast<int>(x.size());
    Spectrum s;
    WindowPtr window(spec_window_create(windowCode, 0, N));
    FftPtr fft(spec_fft_create(N));
    if (!window || !fft)
        return s;
    s.stats = *spec_window_params(window.get());
    spec_window_apply_norm(x.data(), window.get(), spec_fft_input(fft.get()));
    s.amp.resize(spec_fft_bin_count(fft.get()));
    spec_fft_amp_phase(fft.get(), SPEC_PHASE_COSINE, s.amp.data(), nullptr);
    s.df = spec_fft_bin_width(fft.get(), 1.0 / N);
    return s;
}

// Every window code, for tables that run over all windows.
inline std::vector<int> windowCodes()
{
    return {0, 1, 2, 4, 5, 7, 8, 11};
}

// How far below a pure tone between two bins its side-lobe leakage outside
// the summed lobes lies, in dB (at least; the worst offset from a bin). A
// window cannot measure a line or noise level much below this next to a
// tone that is off bin; on bin, every window is exact.
inline double offBinLeakageFloor(int code)
{
    switch (code) {
    case 0:
        return 14;
    case 1:
        return 32.5;
    case 2:
        return 31;
    case 4:
    case 5:
        return 54.5;
    case 7:
        return 86;
    case 8:
        return 161;
    case 11:
        return 82;
    default:
        return 0;
    }
}

// Whether the window resolves a level this many dB below an off-bin tone.
inline bool resolves(int code, double cycles, double levelDb)
{
    return cycles == std::floor(cycles) || offBinLeakageFloor(code) >= levelDb + 10;
}

} // namespace SpecTest
