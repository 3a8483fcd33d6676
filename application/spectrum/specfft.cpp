#include "application/spectrum/specfft.h"

#include "application/spectrum/spechot.h"
#include "application/spectrum/specphase.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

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
        // DC and, for even N only, the Nyquist bin have no mirror image; the
        // last bin of an odd N is an ordinary one.
        const int lastDoubled = fft->N % 2 == 0 ? nbins - 2 : nbins - 1;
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
    const int nbins = fft->nbins;
    const fftw_complex *out = fft->output;
    const double single = 1.0 / fft->N;
    const double doubled = 2.0 / fft->N;
    const double singleSquared = single * single;
    const double doubledSquared = doubled * doubled;
    const int lastDoubled = fft->N % 2 == 0 ? nbins - 2 : nbins - 1;
    power[0] = singleSquared * (out[0][0] * out[0][0] + out[0][1] * out[0][1]);
    for (int k = 1; k <= lastDoubled; ++k)
        power[k] = doubledSquared * (out[k][0] * out[k][0] + out[k][1] * out[k][1]);
    for (int k = lastDoubled + 1; k < nbins; ++k)
        power[k] = singleSquared * (out[k][0] * out[k][0] + out[k][1] * out[k][1]);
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
