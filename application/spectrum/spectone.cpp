#include "application/spectrum/spectone.h"

#include "application/spectrum/specdirichlet.h"
#include "application/spectrum/specenvelope.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool usableTone(const SpecTone *tone)
{
    return tone && std::isfinite(tone->bin) && std::isfinite(tone->amplitude)
            && std::isfinite(tone->phase);
}

// Whether taking the tone's power in the bin at distance from it (and from
// its image, as far) out of sum can change sum at all: not where the
// window's envelope, taken four times over (its far part may lie a little
// below the window's own leakage near half the block), puts that power
// below a quarter of sum's last place, which a subtraction rounds away.
bool moves(const SpecWindow *window, double amplitude, double distance, double sum)
{
    if (!(sum > 0.0) || !std::isfinite(sum))
        return true;
    // The tone and its image put A / 2 sqrt(envelope) each into the bin's
    // root, at most.
    const double root
            = 2.0 * std::fabs(amplitude) * std::sqrt(4.0 * spec_envelope_at(window, distance));
    const double power = root * root;
    const double place = std::nextafter(sum, std::numeric_limits<double>::infinity()) - sum;
    return !(power < 0.25 * place);
}

} // namespace

int spec_window_response(const SpecWindow *window, double f, int first, int count, double *re,
                         double *im)
{
    SpecKernel k;
    if (!spec_kernel_of(window, k) || !re || !im || count < 1 || !std::isfinite(f))
        return SPEC_BAD_ARGUMENT;
    constexpr int chunk = 64;
    SpecComplex y[chunk];
    for (int done = 0; done < count; done += chunk) {
        const int n = std::min(chunk, count - done);
        spec_kernel_response(k, f, static_cast<long long>(first) + done, n, y, nullptr);
        for (int i = 0; i < n; ++i) {
            re[done + i] = y[i].re;
            im[done + i] = y[i].im;
        }
    }
    return SPEC_OK;
}

int spec_tone_power(const SpecWindow *window, const SpecTone *tone, int from, int to, double *sum,
                    double *largest)
{
    SpecKernel k;
    if (!spec_kernel_of(window, k) || !usableTone(tone) || (!sum && !largest))
        return SPEC_BAD_ARGUMENT;
    const long long nbins = k.N / 2 + 1;
    const long long lo = std::max<long long>(from, 0);
    const long long hi = std::min<long long>(to, nbins - 1);
    double total = 0.0;
    double peak = 0.0;
    const double half = 0.5 * tone->amplitude;
    const SpecComplex alpha{half * std::cos(tone->phase), half * std::sin(tone->phase)};
    constexpr int chunk = 64;
    SpecComplex y[chunk], yi[chunk];
    for (long long b = lo; b <= hi; b += chunk) {
        const int n = static_cast<int>(std::min<long long>(chunk, hi - b + 1));
        spec_kernel_response(k, tone->bin, b, n, y, nullptr);
        spec_kernel_response(k, -tone->bin, b, n, yi, nullptr);
        for (int i = 0; i < n; ++i) {
            const SpecComplex line = spec_tone_in(alpha, y[i], yi[i]);
            const double power = spec_bin_power(line.re, line.im, b + i, k.N);
            total += power;
            peak = std::max(peak, power);
        }
    }
    if (sum)
        *sum = total;
    if (largest)
        *largest = peak;
    return SPEC_OK;
}

int spec_tone_total_power(const SpecWindow *window, const SpecTone *tone, double *sum)
{
    SpecKernel k;
    if (!spec_kernel_of(window, k) || !usableTone(tone) || !sum)
        return SPEC_BAD_ARGUMENT;
    // sum of P = (2 / N) sum v^2 x^2 - (|X0|^2 + |X(N/2)|^2) / N^2, with
    // sum v^2 x^2 = A^2 / 2 (N enbw + Re(exp(2 i phase) S)) and S the
    // transform of v^2 at 2f.
    const SpecKernel sq = spec_kernel_square_of(window, k);
    // At twice the frequency, taken modulo N first, where doubling cannot
    // overflow.
    SpecComplex s;
    spec_kernel_response(sq, 2.0 * std::fmod(tone->bin, static_cast<double>(k.N)), 0, 1, &s,
                         nullptr);
    const double Nd = static_cast<double>(k.N);
    const double A2 = tone->amplitude * tone->amplitude;
    const double c2 = std::cos(2.0 * tone->phase);
    const double s2 = std::sin(2.0 * tone->phase);
    const double sumV2 = Nd * window->stats.enbw;
    double total = A2 * (sumV2 + (c2 * s.re - s2 * s.im)) / Nd;
    // The tone's distance from bin 0 and from the Nyquist bin, its image's
    // the same.
    double at = std::fmod(std::fabs(tone->bin), Nd);
    at = std::min(at, Nd - at);
    double edge = 0.0;
    if (moves(window, tone->amplitude, at, total)) {
        spec_tone_power(window, tone, 0, 0, &edge, nullptr);
        total -= edge;
    }
    if (k.N % 2 == 0 && moves(window, tone->amplitude, Nd / 2.0 - at, total)) {
        spec_tone_power(window, tone, static_cast<int>(k.N / 2), static_cast<int>(k.N / 2), &edge,
                        nullptr);
        total -= edge;
    }
    // Rounding may leave a hair below 0; a value that is no number stays one.
    *sum = total < 0.0 ? 0.0 : total;
    return SPEC_OK;
}

int spec_tone_first_bin(const SpecWindowStats *stats)
{
    if (!stats || stats->lobeBins < 1 || stats->lobeBins > 1000000)
        return 0;
    return stats->lobeBins / 2 + 2;
}
