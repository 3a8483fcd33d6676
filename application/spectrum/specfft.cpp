#include "application/spectrum/specfft.h"

#include "application/spectrum/spechot.h"
#include "application/spectrum/specphase.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The window terms a block's DC images into; no window has more.
constexpr int maxShareBins = 16;

// DC and, for even N only, the Nyquist bin have no mirror image; the last
// bin of an odd N is an ordinary one.
int lastDoubledBin(const SpecFft *fft)
{
    return fft->N % 2 == 0 ? fft->nbins - 2 : fft->nbins - 1;
}

SPEC_INLINE void powersOf(const SpecFft *fft, double *power)
{
    const int nbins = fft->nbins;
    const fftw_complex *out = fft->output;
    const double single = 1.0 / fft->N;
    const double doubled = 2.0 / fft->N;
    const double singleSquared = single * single;
    const double doubledSquared = doubled * doubled;
    const int lastDoubled = lastDoubledBin(fft);
    power[0] = singleSquared * (out[0][0] * out[0][0] + out[0][1] * out[0][1]);
    for (int k = 1; k <= lastDoubled; ++k)
        power[k] = doubledSquared * (out[k][0] * out[k][0] + out[k][1] * out[k][1]);
    for (int k = lastDoubled + 1; k < nbins; ++k)
        power[k] = singleSquared * (out[k][0] * out[k][0] + out[k][1] * out[k][1]);
}

// Four doubles at a time: the compiler does not vectorise a running sum by
// itself, since that reorders it.
typedef double Vec4 __attribute__((vector_size(4 * sizeof(double))));

// Through references: a vector passed or returned by value would change
// with the target of the caller.
SPEC_INLINE void load4(Vec4 &v, const double *p)
{
    std::memcpy(&v, p, sizeof v);
}

// powersOf for the bins from .. to - 1 of the mirrored ones, and the sum of
// their powers.
SPEC_INLINE double doubledPowersSum(const SpecFft *fft, int from, int to, double *power)
{
    const fftw_complex *out = fft->output;
    const double doubled = 2.0 / fft->N;
    const double doubledSquared = doubled * doubled;
    Vec4 sum = {0.0, 0.0, 0.0, 0.0};
    int k = from;
    for (; k + 4 <= to; k += 4) {
        // Two bins a vector: re, im, re, im; squared, then each re^2 with its
        // im^2, as the single bins add them.
        Vec4 a, b;
        load4(a, &out[k][0]);
        load4(b, &out[k + 2][0]);
        const Vec4 a2 = a * a;
        const Vec4 b2 = b * b;
        const Vec4 re2 = __builtin_shufflevector(a2, b2, 0, 2, 4, 6);
        const Vec4 im2 = __builtin_shufflevector(a2, b2, 1, 3, 5, 7);
        const Vec4 p = doubledSquared * (re2 + im2);
        std::memcpy(power + k, &p, sizeof p);
        sum += p;
    }
    double tail = 0.0;
    for (; k < to; ++k) {
        power[k] = doubledSquared * (out[k][0] * out[k][0] + out[k][1] * out[k][1]);
        tail += power[k];
    }
    return ((sum[0] + sum[1]) + (sum[2] + sum[3])) + tail;
}

} // namespace

SpecFft *spec_fft_create(int N)
{
    if (N < 2)
        return nullptr;
    auto *fft = new (std::nothrow) SpecFft{};
    if (!fft)
        return nullptr;
    fft->N = N;
    fft->nbins = N / 2 + 1;
    fft->output = static_cast<fftw_complex *>(fftw_malloc(sizeof(fftw_complex) * fft->nbins));
    fft->input = static_cast<double *>(fftw_malloc(sizeof(double) * N));
    if (fft->output && fft->input) {
        // Later stages read the input again after the transform.
        fft->plan = fftw_plan_dft_r2c_1d(N, fft->input, fft->output,
                                         FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
    }
    if (!fft->plan) {
        spec_fft_free(fft);
        return nullptr;
    }
    return fft;
}

void spec_fft_free(SpecFft *fft)
{
    if (!fft)
        return;
    if (fft->plan)
        fftw_destroy_plan(fft->plan);
    fftw_free(fft->input);
    fftw_free(fft->output);
    delete fft;
}

double *spec_fft_input(SpecFft *fft)
{
    return fft ? fft->input : nullptr;
}

int spec_fft_bin_count(const SpecFft *fft)
{
    return fft ? fft->nbins : 0;
}

double spec_fft_bin_width(const SpecFft *fft, double dt)
{
    if (!fft)
        return std::numeric_limits<double>::quiet_NaN();
    return 1.0 / (fft->N * dt);
}

SPEC_HOT
int spec_fft_amp_phase(SpecFft *fft, int phaseMode, double *amp, double *phase)
{
    if (!fft)
        return SPEC_BAD_ARGUMENT;
    fftw_execute(fft->plan);
    const int nbins = fft->nbins;
    const fftw_complex *out = fft->output;
    if (amp) {
        const double single = 1.0 / fft->N;
        const double doubled = 2.0 / fft->N;
        const int lastDoubled = lastDoubledBin(fft);
        amp[0] = single * std::sqrt(out[0][0] * out[0][0] + out[0][1] * out[0][1]);
        for (int k = 1; k <= lastDoubled; ++k)
            amp[k] = doubled * std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]);
        for (int k = lastDoubled + 1; k < nbins; ++k)
            amp[k] = single * std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]);
    }
    if (phase) {
        for (int k = 0; k < nbins; ++k)
            phase[k] = spec_phase_atan2(out[k][0], out[k][1], phaseMode);
    }
    return SPEC_OK;
}

SPEC_HOT
int spec_fft_power(SpecFft *fft, double *power)
{
    if (!fft || !power)
        return SPEC_BAD_ARGUMENT;
    fftw_execute(fft->plan);
    powersOf(fft, power);
    return SPEC_OK;
}

SPEC_HOT
int spec_fft_power_acdc(SpecFft *fft, const SpecWindow *window, double *power, double *dc,
                        double *ac)
{
    if (!fft || !window || !power || window->N != fft->N || !window->terms || window->termCount < 1
        || window->termCount > maxShareBins)
        return SPEC_BAD_ARGUMENT;
    const int N = fft->N;
    // The DC's own image: each cosine term of the window puts a share of
    // bin 0 into the bin it folds to, which the block without its DC lacks.
    double share[maxShareBins] = {};
    int shareBins = 1;
    double atZero = 0.0;
    for (int j = 0; j < window->termCount; ++j) {
        long long b = j % N;
        b = std::min<long long>(b, N - b);
        const bool whole = b == 0 || 2 * b == N;
        const double term = (j % 2 ? -1.0 : 1.0) * window->terms[j] * (whole ? 1.0 : 0.5);
        if (b == 0)
            atZero += term;
        else
            share[b] += term;
        shareBins = std::max<int>(shareBins, int(b) + 1);
    }
    if (!(atZero > 0.0))
        return SPEC_BAD_ARGUMENT;

    fftw_execute(fft->plan);
    const int nbins = fft->nbins;
    const int lastDoubled = lastDoubledBin(fft);
    const fftw_complex *out = fft->output;
    // Bin 0 sums the windowed, normalised block: N times its weighted mean.
    const double level = out[0][0] / N;
    // Parseval over the block without its DC: the powers of the bins past the
    // image as they are, those within it with the image taken out, bin 0 none.
    // A bin of a mirror image counts half its (doubled) power.
    const double single = 1.0 / N;
    const double singleSquared = single * single;
    power[0] = singleSquared * (out[0][0] * out[0][0] + out[0][1] * out[0][1]);
    const int imageEnd = std::min(shareBins, lastDoubled + 1);
    doubledPowersSum(fft, 1, imageEnd, power);
    double sum = 0.5 * doubledPowersSum(fft, imageEnd, lastDoubled + 1, power);
    for (int k = lastDoubled + 1; k < nbins; ++k) {
        power[k] = singleSquared * (out[k][0] * out[k][0] + out[k][1] * out[k][1]);
        if (k >= shareBins)
            sum += power[k];
    }
    const double scale = 2.0 / N;
    for (int b = 1; b < shareBins; ++b) {
        const double ratio = share[b] / atZero;
        const double re = out[b][0] - ratio * out[0][0];
        const double im = out[b][1] - ratio * out[0][1];
        const double weight = b <= lastDoubled ? 0.5 : 0.25;
        sum += weight * (scale * scale) * (re * re + im * im);
    }
    if (dc)
        *dc = level;
    if (ac)
        *ac = std::sqrt(sum / window->stats.enbw);
    return SPEC_OK;
}

int spec_dc_lobe_excess(const SpecFft *fft, const SpecWindow *window, double *power)
{
    if (!fft || !window || !power || window->N != fft->N || !window->terms || window->termCount < 1)
        return SPEC_BAD_ARGUMENT;
    // DC d, windowed and normalised, is N d in bin 0 and N d (-1)^j a_j /
    // (2 a0) in bin j for the terms past a0: real, with no other bins.
    const fftw_complex *out = fft->output;
    const double a0 = window->terms[0];
    const long long last = std::min<long long>(window->stats.lobeBins / 2 + 1, fft->nbins - 1);
    double sum = 0.0;
    for (long long j = 1; j <= last; ++j) {
        double re = out[j][0];
        double im = out[j][1];
        if (j < window->termCount) {
            const double share = (j % 2 ? -1.0 : 1.0) * window->terms[j] / (2.0 * a0);
            re -= share * out[0][0];
            im -= share * out[0][1];
        }
        const double scale = (j == fft->nbins - 1 && fft->N % 2 == 0 ? 1.0 : 2.0) / fft->N;
        sum += scale * scale * (re * re + im * im);
    }
    *power = sum;
    return SPEC_OK;
}
