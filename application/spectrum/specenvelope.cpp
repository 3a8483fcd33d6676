#include "application/spectrum/specenvelope.h"

#include "application/spectrum/specdirichlet.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Beyond the table, what the envelope's last entry bounds: every window's
// side lobes fall at least as 1/d in amplitude where the block is long, and
// the shorter transform's own rise towards half the block (pi/2 at most in
// amplitude) is taken in by a factor of 2.5 on the power.
constexpr double farRise = 2.5;

constexpr double pi = 3.14159265358979323846264338327950288;

// What a tone of amplitude 1 at offset e from its bin leaks into a bin d
// away (d past the window's terms), divided by sin^2(pi e): with C the
// window's terms summed against cot(pi (d + j) / N) and w0 their sum (the
// window at its first sample), (C^2 + w0^2) / N^2.
double offsetLeakage(const SpecKernel &k, double w0, double d)
{
    const double Nd = static_cast<double>(k.N);
    double C = 0.0;
    for (int j = -(k.terms - 1); j < k.terms; ++j)
        C += k.c[std::abs(j)] / std::tan(pi * (d + j) / Nd);
    return (C * C + w0 * w0) / (Nd * Nd);
}

// The most of that on the distances from .. to (a stretch of a smooth
// function of few turns: its ends and points between, and a margin).
double offsetStretch(const SpecKernel &k, double w0, double from, double to)
{
    constexpr int points = 8;
    double largest = 0.0;
    for (int p = 0; p <= points; ++p)
        largest = std::max(largest, offsetLeakage(k, w0, from + (to - from) * p / points));
    return 1.05 * largest;
}

// The offset envelope of a window with terms (SpecWindow::offsetEnvelope).
void fillOffsetEnvelope(SpecWindow *window, const SpecKernel &k)
{
    double w0 = k.c[0];
    for (int j = 1; j < k.terms; ++j)
        w0 += 2.0 * k.c[j];
    // No bin lies further than half the block from a tone, or from its image.
    const double half = static_cast<double>(k.N / 2);
    double raw[SPEC_ENVELOPE_BINS] = {};
    for (int d = k.terms; d < SPEC_ENVELOPE_BINS && d < half; ++d)
        raw[d] = offsetStretch(k, w0, d, std::min(d + 1.0, half));
    // Beyond the table, stretches growing by a constant ratio.
    double farRaw[SPEC_OFFSET_FAR_STRETCHES] = {};
    double farBins[SPEC_OFFSET_FAR_STRETCHES] = {};
    int farCount = 0;
    for (double from = SPEC_ENVELOPE_BINS; from < half && farCount < SPEC_OFFSET_FAR_STRETCHES;
         from *= SPEC_OFFSET_FAR_STEP) {
        const double to = std::min(from * SPEC_OFFSET_FAR_STEP, half);
        farRaw[farCount] = offsetStretch(k, w0, from, to);
        // The bins of one side of a tone whose distance lies in the stretch.
        farBins[farCount] = std::floor(to - from) + 1.0;
        ++farCount;
    }
    window->offsetFarCount = farCount;
    double largest = 0.0;
    double sum = 0.0;
    window->offsetFarTail[farCount] = 0.0;
    for (int i = farCount - 1; i >= 0; --i) {
        largest = std::max(largest, farRaw[i]);
        sum += farRaw[i] * farBins[i];
        window->offsetFar[i] = largest;
        window->offsetFarTail[i] = sum;
    }
    window->offsetEnvelope[SPEC_ENVELOPE_BINS] = largest;
    window->offsetEnvelopeTail[SPEC_ENVELOPE_BINS] = sum;
    for (int d = SPEC_ENVELOPE_BINS - 1; d >= 0; --d) {
        if (d < k.terms) {
            // Within the main lobe the closed form has its poles: no bound.
            window->offsetEnvelope[d] = 0.0;
            window->offsetEnvelopeTail[d] = 0.0;
            continue;
        }
        largest = std::max(largest, raw[d]);
        sum += raw[d];
        window->offsetEnvelope[d] = largest;
        window->offsetEnvelopeTail[d] = sum;
    }
}

// Where each stretch beyond the table starts: the table's end times the
// step to the i.
struct FarStarts
{
    double at[SPEC_OFFSET_FAR_STRETCHES + 1];
};

constexpr FarStarts farStartsOf()
{
    FarStarts s{};
    double from = SPEC_ENVELOPE_BINS;
    for (double &at : s.at) {
        at = from;
        from *= SPEC_OFFSET_FAR_STEP;
    }
    return s;
}

constexpr FarStarts farStarts = farStartsOf();

// A distance further than this (relative) from every start lies in the
// stretch the logarithm below finds: its rounding is some 1e-15 of a
// stretch.
constexpr double farStartMargin = 1e-9;

// The stretch beyond the table that holds the distance: by the starts
// where the distance lies clear of them, else by the logarithm.
int farStretch(const SpecWindow *window, double distance)
{
    const int last = window->offsetFarCount - 1;
    const double *starts = farStarts.at;
    const double *end = starts + SPEC_OFFSET_FAR_STRETCHES + 1;
    const int i = static_cast<int>(std::upper_bound(starts, end, distance) - starts) - 1;
    if (i >= 0 && distance > starts[i] * (1.0 + farStartMargin) && std::isfinite(distance)
        && (i >= last || distance < starts[i + 1] * (1.0 - farStartMargin)))
        return std::max(0, std::min(i, last));
    const int byLog = static_cast<int>(
            std::floor(std::log(distance / SPEC_ENVELOPE_BINS) / std::log(SPEC_OFFSET_FAR_STEP)));
    return std::max(0, std::min(byLog, last));
}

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
            window->offsetEnvelope[d] = 0.0;
            window->offsetEnvelopeTail[d] = 0.0;
        }
        window->offsetFarCount = 0;
        window->scalloping = 0.0;
        return SPEC_BAD_ARGUMENT;
    }
    const SpecKernel sq = spec_kernel_squared(k);
    for (int m = 0; m < sq.terms; ++m)
        window->square[m] = sq.c[m];
    window->squareTermCount = sq.terms;
    window->stepCos = k.stepCos;
    window->stepSin = k.stepSin;
    for (int m = 0; m < SPEC_TURNS; ++m) {
        const double angle = 3.14159265358979323846264338327950288 * m / window->N;
        window->turnCos[m] = std::cos(angle);
        window->turnSin[m] = std::sin(angle);
    }
    window->turnCount = SPEC_TURNS;
    std::copy(k.c, k.c + k.terms, window->kernel);
    fillOffsetEnvelope(window, k);
    SpecComplex on, off;
    spec_kernel_response(k, 0.0, 0, 1, &on, nullptr);
    spec_kernel_response(k, 0.5, 0, 1, &off, nullptr);
    window->scalloping = std::hypot(off.re, off.im) / std::hypot(on.re, on.im);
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

double spec_offset_sine2(double offset)
{
    const double s = std::sin(pi * offset);
    return s * s;
}

double spec_offset_leakage_at(const SpecWindow *window, double distance, double offset)
{
    return spec_offset_leakage_at_sine2(window, distance, offset, spec_offset_sine2(offset));
}

double spec_offset_leakage_tail(const SpecWindow *window, double distance, double offset)
{
    return spec_offset_leakage_tail_sine2(window, distance, offset, spec_offset_sine2(offset));
}

double spec_offset_leakage_span(const SpecWindow *window, double from, double to, double offset)
{
    return spec_offset_leakage_span_sine2(window, from, to, offset, spec_offset_sine2(offset));
}

double spec_offset_leakage_at_sine2(const SpecWindow *window, double distance, double offset,
                                    double sine2)
{
    const double plain = spec_envelope_at(window, distance);
    const double d = std::floor(distance);
    if (!(d >= 0.0) || !(std::fabs(offset) < 0.5))
        return plain;
    double reduced = 0.0;
    if (d < SPEC_ENVELOPE_BINS)
        reduced = window->offsetEnvelope[static_cast<int>(d)];
    else if (window->offsetFarCount > 0)
        reduced = window->offsetFar[farStretch(window, d)];
    if (!(reduced > 0.0))
        return plain;
    return std::min(plain, sine2 * reduced);
}

double spec_offset_leakage_tail_sine2(const SpecWindow *window, double distance, double offset,
                                      double sine2)
{
    const double plain = spec_envelope_tail(window, distance);
    const double d = std::floor(distance);
    if (!(d >= 0.0) || !(std::fabs(offset) < 0.5))
        return plain;
    double reduced = 0.0;
    if (d < SPEC_ENVELOPE_BINS) {
        reduced = window->offsetEnvelopeTail[static_cast<int>(d)];
    } else if (window->offsetFarCount > 0) {
        // The stretch that holds d counted whole.
        reduced = window->offsetFarTail[farStretch(window, d)];
    }
    if (!(reduced > 0.0))
        return plain;
    return std::min(plain, sine2 * reduced);
}

double spec_offset_leakage_span_sine2(const SpecWindow *window, double from, double to,
                                      double offset, double sine2)
{
    const double plain = spec_offset_leakage_tail_sine2(window, from, offset, sine2);
    const double d = std::floor(from);
    const double e = std::floor(to);
    if (!(d >= 0.0) || !(e >= d) || !(std::fabs(offset) < 0.5))
        return plain;
    // Within the window's terms the offset envelope has no bound.
    if (d < SPEC_ENVELOPE_BINS && !(window->offsetEnvelopeTail[static_cast<int>(d)] > 0.0))
        return plain;
    // The offset envelope's sums from the stretch of from on, less those
    // past the stretch of to.
    auto sumFrom = [window](double at, bool past) {
        if (at < SPEC_ENVELOPE_BINS) {
            const int i = static_cast<int>(at) + (past ? 1 : 0);
            return window->offsetEnvelopeTail[i];
        }
        if (window->offsetFarCount <= 0)
            return past ? 0.0 : window->offsetEnvelopeTail[SPEC_ENVELOPE_BINS];
        const int i = farStretch(window, at) + (past ? 1 : 0);
        return window->offsetFarTail[i];
    };
    const double reduced = sumFrom(d, false) - sumFrom(e, true);
    if (!(reduced >= 0.0))
        return plain;
    return std::min(plain, sine2 * reduced);
}
