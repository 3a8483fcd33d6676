/*
 * Works out the fitted tone's part of a run of transform bins from its closed form, and bounds on
 * the true tone's power from the window's offset envelope. SpecTonePart passes the tone and its
 * mirror image (at minus the tone's bin) through the window kernel, weights them by half the
 * complex amplitude and its conjugate, and adds them. With the part it can give a doubt: how far
 * the fit's errors may move each bin, taken from first derivatives. Short runs are kept inside the
 * part, so a run asked for again comes back bit for bit. SpecLeakageContext makes its part on the
 * first call to part().
 */
#include "application/spectrum/spectonepart.h"

#include "application/spectrum/specdirichlet.h"
#include "application/spectrum/specenvelope.h"
#include "application/spectrum/specfft.h"
#include "application/spectrum/specleakage.h"
#include "application/spectrum/spectone.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double pi = 3.14159265358979323846264338327950288;

SpecComplex times(const SpecComplex &a, const SpecComplex &b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

double magnitude(const SpecComplex &a)
{
    return std::hypot(a.re, a.im);
}

// At or above magnitude(a): |re| + |im| is never below it, and the margin
// takes in the last place hypot may be off by.
double magnitudeBound(const SpecComplex &a)
{
    return (std::fabs(a.re) + std::fabs(a.im)) * (1.0 + 1e-14);
}

// f modulo N, in 0 .. N.
double modulo(double f, double N)
{
    // fmod keeps the sign of f, so a negative result is moved up by N. For example, f = -3 and N =
    // 16 give -3, then 13.
    double at = std::fmod(f, N);
    if (at < 0.0)
        at += N;
    return at;
}

// The distance from at (f modulo N) to the nearest of the bins lo .. hi.
double distanceFrom(double at, long long lo, long long hi, double N)
{
    double nearest = std::numeric_limits<double>::infinity();
    // Trying at - N as well counts a frequency just below N as close to bin 0. For example, at =
    // 15.8, N = 16 and bins 0..2 give a distance of 0.2, not 13.8.
    for (double x : {at, at - N}) {
        const double l = static_cast<double>(lo);
        const double h = static_cast<double>(hi);
        nearest = std::min(nearest, x < l ? l - x : (x > h ? x - h : 0.0));
    }
    return nearest;
}

} // namespace

double SpecToneBounds::at(double distance) const
{
    // The distance is shortened by slack, the fit's widened frequency error, so the bound holds
    // wherever within that error the true tone lies.
    return spec_offset_leakage_at_sine2(window, distance - slack, offset, sine2);
}

double SpecToneBounds::span(double from, double to) const
{
    return spec_offset_leakage_span_sine2(window, from - slack, to, offset, sine2);
}

double SpecToneBounds::imageDistance(long long lo, long long hi) const
{
    // The image sits at -f, which is lo + f below the run, or N - f modulo N, which is N - f - hi
    // above it.
    return std::min(static_cast<double>(lo) + f, N - f - static_cast<double>(hi));
}

double SpecToneBounds::range(long long lo, long long hi) const
{
    if (hi < lo)
        return 0.0;
    const double bins = static_cast<double>(hi - lo + 1);
    // Each bin is bounded at the nearest bin's distance, so the bound grows with the bin count.
    // The factor 2 holds because (a + b)^2 <= 2(a^2 + b^2) for the tone and its image.
    return 2.0 * amplitude2 * bins * (at(distanceFrom(fAt, lo, hi, N)) + at(imageDistance(lo, hi)));
}

double SpecToneBounds::peak(long long lo, long long hi) const
{
    if (hi < lo)
        return 0.0;
    return 2.0 * amplitude2 * (at(distanceFrom(fAt, lo, hi, N)) + at(imageDistance(lo, hi)));
}

SpecToneBounds spec_tone_bounds(const SpecWindow *window, const SpecTone &tone)
{
    const double m = SPEC_FIT_ERROR_MARGIN;
    // The offset from the nearest whole bin lies in -0.5..0.5: bin 10.3 gives 0.3, and bin 10.7
    // gives -0.3.
    const double offset = tone.bin - std::floor(tone.bin + 0.5);
    const double slack = m * tone.binError;
    // The amplitude error is taken as relative: it is widened by the margin and then applied as a
    // factor.
    const double amplitude = tone.amplitude * (1.0 + m * tone.amplitudeError);
    SpecToneBounds b{window,
                     tone.bin,
                     static_cast<double>(window->N),
                     amplitude * amplitude,
                     std::fabs(offset) + slack,
                     slack};
    // An error that is no number bounds nothing: the envelope at any offset.
    if (!(b.offset < 0.5) || !std::isfinite(b.amplitude2) || !(slack >= 0.0)) {
        b.offset = 0.5;
        // A slack that is not finite becomes N, which shortens every distance by the whole
        // transform.
        b.slack = std::isfinite(slack) ? slack : b.N;
        if (!std::isfinite(b.amplitude2))
            b.amplitude2 = std::numeric_limits<double>::infinity();
    }
    b.sine2 = spec_offset_sine2(b.offset);
    b.fAt = modulo(b.f, b.N);
    return b;
}

SpecTonePart::Side SpecTonePart::sideOf(double f, double N)
{
    // e is the offset from the nearest whole number. Its angle 2 pi e feeds g and turn in
    // response().
    const double e = f - std::floor(f + 0.5);
    return {f, modulo(f, N), std::cos(2.0 * pi * e), std::sin(2.0 * pi * e)};
}

SpecTonePart::SpecTonePart(const SpecKernel &k, const SpecWindow *window, const SpecTone &tone)
    : m_k(k)
    , m_window(window)
    , m_tone(sideOf(tone.bin, static_cast<double>(k.N)))
    , m_image(sideOf(-tone.bin, static_cast<double>(k.N)))
    , m_alpha{0.5 * tone.amplitude * std::cos(tone.phase),
              0.5 * tone.amplitude * std::sin(tone.phase)}
    , m_binError(SPEC_FIT_ERROR_MARGIN * tone.binError)
    , m_amplitudeError(SPEC_FIT_ERROR_MARGIN * tone.amplitudeError)
    , m_phaseError(SPEC_FIT_ERROR_MARGIN * tone.phaseError)
{
    // The kernel's first coefficient plus twice each further one. response() uses it as the
    // constant imaginary term -i w0.
    m_w0 = k.c[0];
    for (int j = 1; j < k.terms; ++j)
        m_w0 += 2.0 * k.c[j];
}

bool SpecTonePart::imageReaches(long long first, int count) const
{
    const double N = static_cast<double>(m_k.N);
    // The image is left out only where the envelope at its nearest distance is below 1e-30. A NaN
    // envelope counts as reaching.
    return !(spec_envelope_at(m_window, distanceFrom(m_image.at, first, first + count - 1, N))
             < 1e-30);
}

void SpecTonePart::at(long long first, int count, SpecComplex *part, double *doubt) const
{
    work<Doubt::Exact>(first, count, part, doubt);
}

void SpecTonePart::bounded(long long first, int count, SpecComplex *part, double *doubt) const
{
    work<Doubt::Bounded>(first, count, part, doubt);
}

bool SpecTonePart::kept(long long first, int count, SpecComplex *part) const
{
    for (int r = 0; r < m_keptCount; ++r) {
        const Kept &k = m_kept[r];
        if (k.first == first && k.count == count) {
            std::copy(k.part, k.part + count, part);
            return true;
        }
    }
    return false;
}

void SpecTonePart::at(long long first, int count, SpecComplex *part) const
{
    for (int r = 0; r < m_keptCount; ++r) {
        const Kept &k = m_kept[r];
        if (k.first == first && k.count == count) {
            std::copy(k.part, k.part + count, part);
            return;
        }
    }
    // A kept run of the same first and count is returned as it was worked out. Otherwise the part
    // is worked out without derivatives.
    work<Doubt::None>(first, count, part, nullptr);
}

template<SpecTonePart::Doubt kind>
void SpecTonePart::work(long long first, int count, SpecComplex *part, double *doubt) const
{
    constexpr bool derivative = kind != Doubt::None;
    SpecComplex y[SPEC_TONE_PART_RUN], dy[SPEC_TONE_PART_RUN], yi[SPEC_TONE_PART_RUN],
            dyi[SPEC_TONE_PART_RUN];
    response<derivative>(m_tone, first, count, y, derivative ? dy : nullptr);
    // The image, where the window lets it reach these bins at all.
    if (imageReaches(first, count)) {
        response<derivative>(m_image, first, count, yi, derivative ? dyi : nullptr);
    } else {
        std::fill(yi, yi + count, SpecComplex{0.0, 0.0});
        if (derivative)
            std::fill(dyi, dyi + count, SpecComplex{0.0, 0.0});
    }
    const SpecComplex a = m_alpha;
    // The image is weighted by the conjugate of alpha, so that tone plus image make the real
    // sinusoid A cos(2 pi f n / N + phase).
    const SpecComplex ac{a.re, -a.im};
    for (int i = 0; i < count; ++i) {
        const SpecComplex t = times(a, y[i]);
        const SpecComplex ti = times(ac, yi[i]);
        const SpecComplex L{t.re + ti.re, t.im + ti.im};
        part[i] = L;
        if constexpr (derivative) {
            // d/df: the image moves the other way; d/dphase: i (t - ti).
            const SpecComplex dt = times(a, dy[i]);
            const SpecComplex dti = times(ac, dyi[i]);
            const SpecComplex byBin{dt.re - dti.re, dt.im - dti.im};
            // A change of phase multiplies alpha by i and its conjugate by -i. So the change is i
            // (t - ti), whose real part is -(t - ti).im.
            const SpecComplex byPhase{-(t.im - ti.im), t.re - ti.re};
            if constexpr (kind == Doubt::Bounded) {
                // First-order bound: the bin error times |dL/df|, plus the relative amplitude
                // error times |L|, plus the phase error times |dL/dphase|.
                doubt[i] = m_binError * magnitudeBound(byBin) + m_amplitudeError * magnitudeBound(L)
                        + m_phaseError * magnitudeBound(byPhase);
            } else {
                doubt[i] = m_binError * magnitude(byBin) + m_amplitudeError * magnitude(L)
                        + m_phaseError * magnitude(byPhase);
            }
            // A NaN doubt becomes infinite, so that it bounds nothing rather than comparing as
            // small.
            if (!(doubt[i] >= 0.0))
                doubt[i] = std::numeric_limits<double>::infinity();
        }
    }
    keep(first, count, part);
}

void SpecTonePart::keep(long long first, int count, const SpecComplex *part) const
{
    // Runs longer than keptBins are not kept. Once keptRuns are kept, no more are added and
    // nothing is replaced.
    if (count > keptBins || m_keptCount == keptRuns)
        return;
    Kept &k = m_kept[m_keptCount++];
    k.first = first;
    k.count = count;
    std::copy(part, part + count, k.part);
}

// The response to exp(i 2 pi f n / N) and its derivative: by the real
// sums of the cot form where every bin lies clear of the poles, else by
// the Dirichlet kernels.
template<bool derivative>
void SpecTonePart::response(const Side &side, long long first, int count, SpecComplex *y,
                            SpecComplex *dy) const
{
    const double N = static_cast<double>(m_k.N);
    // Near a pole the cot form's sums do not serve, so the Dirichlet kernels are used. For
    // example, with terms = 4, a tone at 10.3 and bins 12..20, the distance is 1.7, which is not
    // above 3 + 1e-6.
    if (!(distanceFrom(side.at, first, first + count - 1, N) > m_k.terms - 1 + 1e-6)) {
        spec_kernel_response(m_k, side.f, first, count, y, dy);
        return;
    }
    double C[SPEC_TONE_PART_RUN], dC[SPEC_TONE_PART_RUN];
    spec_kernel_cot_run(m_k, side.f, first, count, C, derivative ? dC : nullptr);
    const double c2 = side.c2;
    const double s2 = side.s2;
    // g = (exp(i 2 pi e) - 1) / 2i; Y = g (C - i w0), Y' = pi exp(i 2 pi
    // e) (C - i w0) + g C'.
    const SpecComplex g{0.5 * s2, 0.5 * (1.0 - c2)};
    // pi exp(i 2 pi e), the derivative of g with respect to the frequency.
    const SpecComplex turn{pi * c2, pi * s2};
    for (int i = 0; i < count; ++i) {
        const SpecComplex u{C[i], -m_w0};
        y[i] = times(g, u);
        if (derivative) {
            const SpecComplex tu = times(turn, u);
            dy[i] = {tu.re + g.re * dC[i], tu.im + g.im * dC[i]};
        }
    }
}

const SpecTonePart &SpecLeakageContext::part() const
{
    // madePart is mutable, so a const context can build it once. Later calls return that same
    // part, and the runs kept in it stay available.
    if (!madePart)
        madePart.emplace(k, window, tone);
    return *madePart;
}
