#include "application/spectrum/specdclobe.h"

#include "application/spectrum/specdirichlet.h"
#include "application/spectrum/specenvelope.h"
#include "application/spectrum/specfft.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/spectone.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>

namespace {

// What bins 1 .. count of the transform hold beyond DC's own lobe, DC being
// dc in bin 0 and the window's share of it in the bins below its terms; bin(j)
// gives bin j, less what the caller takes out of it first. Their power, and
// its power-weighted centre bin.
template<typename Bin>
void dcLobeExcess(const SpecFft *fft, const SpecKernel &k, long long count, const SpecComplex &dc,
                  const Bin &bin, double *power, double *centreBin)
{
    double sum = 0.0;
    double moment = 0.0;
    for (long long j = 1; j <= count; ++j) {
        const SpecComplex b = bin(j);
        double re = b.re;
        double im = b.im;
        if (j < k.terms) {
            const double share = k.c[j] / k.c[0];
            re -= share * dc.re;
            im -= share * dc.im;
        }
        const double p = spec_bin_power(re, im, j, fft->N);
        sum += p;
        moment += p * static_cast<double>(j);
    }
    if (power)
        *power = sum;
    if (centreBin)
        *centreBin = sum > 0.0 ? moment / sum : 0.0;
}

} // namespace

int spec_tone_dc_lobe_line(const SpecFft *fft, const SpecWindow *window, const SpecTone *tone,
                           double *power, double *centreBin)
{
    SpecKernel k;
    if (!fft || !spec_kernel_of(window, k) || window->N != fft->N || (!power && !centreBin)
        || (tone
            && (!std::isfinite(tone->bin) || !std::isfinite(tone->amplitude)
                || !std::isfinite(tone->phase))))
        return SPEC_BAD_ARGUMENT;
    // DC d, windowed and normalised, is N d in bin 0 and N d c(j) / c(0) in
    // bin j < terms: real, with no other bins.
    const fftw_complex *out = fft->output;
    const long long last = std::min<long long>(window->stats.lobeBins / 2 + 1, fft->nbins - 1);
    if (last < 1) {
        if (power)
            *power = 0.0;
        if (centreBin)
            *centreBin = 0.0;
        return SPEC_OK;
    }
    // A tone far from DC, whose window leaves nothing of it there: what the
    // DC lobe holds beyond DC's own.
    if (!tone
        || spec_envelope_at(window, tone->bin - static_cast<double>(last))
                        * static_cast<double>(last)
                < 1e-9) {
        auto asIs = [out](long long j) {
            return SpecComplex{out[j][0], out[j][1]};
        };
        dcLobeExcess(fft, k, last, asIs(0), asIs, power, centreBin);
        return SPEC_OK;
    }
    // The tone's own share of bins 0 .. last, image and all (those bins lie
    // next to DC): bin 0 without it gives DC, the others their excess.
    SpecComplex y[64 + 1] = {}, yi[64 + 1] = {};
    const int count = static_cast<int>(std::min<long long>(last, 64));
    const double half = 0.5 * tone->amplitude;
    const SpecComplex alpha{half * std::cos(tone->phase), half * std::sin(tone->phase)};
    spec_kernel_response(k, tone->bin, 0, count + 1, y, nullptr);
    spec_kernel_response(k, -tone->bin, 0, count + 1, yi, nullptr);
    auto without = [&](long long j) {
        const SpecComplex line = spec_tone_in(alpha, y[j], yi[j]);
        return SpecComplex{out[j][0] - line.re, out[j][1] - line.im};
    };
    dcLobeExcess(fft, k, count, without(0), without, power, centreBin);
    return SPEC_OK;
}
