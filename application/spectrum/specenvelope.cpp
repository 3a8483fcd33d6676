#include "application/spectrum/specenvelope.h"

#include "application/spectrum/specdirichlet.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond the table, what the envelope's last entry bounds: every window's
// side lobes fall at least as 1/d in amplitude where the block is long, and
// the shorter transform's own rise towards half the block (pi/2 at most in
// amplitude) is taken in by a factor of 2.5 on the power.
constexpr double farRise = 2.5;

} // namespace

int spec_tone_envelope(SpecWindow *window)
{
    if (!window)
        return SPEC_BAD_ARGUMENT;
    SpecKernel k;
    window->squareTermCount = 0;
    if (!spec_kernel_of(window, k)) {
        for (int d = 0; d <= SPEC_ENVELOPE_BINS; ++d) {
            window->envelope[d] = 1.0;
            window->envelopeTail[d] = 1e300;
        }
        return SPEC_BAD_ARGUMENT;
    }
    const SpecKernel sq = spec_kernel_squared(k);
    for (int m = 0; m < sq.terms; ++m)
        window->square[m] = sq.c[m];
    window->squareTermCount = sq.terms;
    window->stepCos = k.stepCos;
    window->stepSin = k.stepSin;
    // The largest power on each bin's stretch [d, d + 1] of distances, from
    // 16 points a bin (a side lobe's top lies within 1/32 bin of one, some
    // 1 % above it: taken in by 10 %), for a tone of amplitude 1 (alpha =
    // 1/2, doubled bins: |Y|^2 / N^2).
    constexpr int grid = 16;
    const double Nd = static_cast<double>(k.N);
    const int reach = static_cast<int>(std::min<long long>(SPEC_ENVELOPE_BINS, k.N / 2));
    double raw[SPEC_ENVELOPE_BINS + 2] = {};
    for (int d = 0; d <= reach; ++d) {
        double largest = 0.0;
        for (int g = 0; g <= grid; ++g) {
            SpecComplex y;
            spec_kernel_response(k, d + static_cast<double>(g) / grid, 0, 1, &y, nullptr);
            largest = std::max(largest, (y.re * y.re + y.im * y.im) / (Nd * Nd));
        }
        raw[d] = 1.1 * largest;
    }
    // Past half the block no bin lies further away.
    for (int d = reach + 1; d <= SPEC_ENVELOPE_BINS; ++d)
        raw[d] = raw[reach];
    // The largest at d or further, the far part (beyond the table) included.
    double beyond = farRise * raw[SPEC_ENVELOPE_BINS];
    for (int d = SPEC_ENVELOPE_BINS; d >= 0; --d) {
        beyond = std::max(beyond, raw[d]);
        window->envelope[d] = beyond;
    }
    const double last = SPEC_ENVELOPE_BINS;
    double sum = window->envelope[SPEC_ENVELOPE_BINS] * last * last / (last - 0.5);
    for (int d = SPEC_ENVELOPE_BINS; d >= 0; --d) {
        sum += window->envelope[d];
        window->envelopeTail[d] = sum;
    }
    return SPEC_OK;
}

double spec_envelope_at(const SpecWindow *window, double distance)
{
    if (!(distance > 0.0))
        return window->envelope[0];
    const double d = std::floor(distance);
    if (d <= SPEC_ENVELOPE_BINS)
        return window->envelope[static_cast<int>(d)];
    const double last = SPEC_ENVELOPE_BINS;
    return window->envelope[SPEC_ENVELOPE_BINS] * (last / d) * (last / d);
}

double spec_envelope_tail(const SpecWindow *window, double distance)
{
    if (!(distance > 0.0))
        return window->envelopeTail[0];
    const double d = std::floor(distance);
    if (d <= SPEC_ENVELOPE_BINS)
        return window->envelopeTail[static_cast<int>(d)];
    const double last = SPEC_ENVELOPE_BINS;
    return window->envelope[SPEC_ENVELOPE_BINS] * last * last / (d - 1.0);
}

bool spec_image_reaches(const SpecWindow *window, double f, double reach)
{
    const double N = window->N;
    const double distance = std::min(2.0 * f, N - 2.0 * f) - reach;
    return !(spec_envelope_at(window, distance) < 1e-12);
}
