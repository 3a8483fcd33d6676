#include "application/spectrum/spectonelevels.h"

#include "application/spectrum/specdirichlet.h"
#include "application/spectrum/specenvelope.h"
#include "application/spectrum/specfft.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/spectone.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

bool usableTone(const SpecTone *tone)
{
    return tone && std::isfinite(tone->bin) && std::isfinite(tone->amplitude)
            && std::isfinite(tone->phase);
}

// DC's own image in the transform of the block: DC d, windowed and
// normalised, is d D(k) in the bins k of the whole circle that the window's
// terms reach, and nothing elsewhere.
struct DcImage
{
    int count = 0;
    long long bin[2 * SPEC_MAX_TERMS] = {}; // on the circle, 0 .. N - 1
    double shape[2 * SPEC_MAX_TERMS] = {}; // D(k)
    SpecComplex x[2 * SPEC_MAX_TERMS] = {}; // the transform there

    DcImage(const SpecKernel &k, const fftw_complex *out)
    {
        const long long N = k.N;
        for (int j = -(k.terms - 1); j < k.terms; ++j) {
            const long long b = ((j % N) + N) % N;
            int at = 0;
            while (at < count && bin[at] != b)
                ++at;
            if (at == count) {
                bin[count] = b;
                // The bins past N/2 are the mirror of those below.
                const long long mirror = 2 * b > N ? N - b : b;
                x[count] = {out[mirror][0], mirror == b ? out[mirror][1] : -out[mirror][1]};
                ++count;
            }
            shape[at] += static_cast<double>(N) * k.c[std::abs(j)];
        }
    }

    // The block's windowed sum of squares without DC d there, as the AC
    // level's square has it (times enbw): sum |X(k) - d D(k)|^2 / N^2.
    double squares(double d, long long N) const
    {
        double sum = 0.0;
        for (int i = 0; i < count; ++i) {
            const double re = x[i].re - d * shape[i];
            const double im = x[i].im;
            sum += re * re + im * im;
        }
        const double Nd = static_cast<double>(N);
        return sum / (Nd * Nd);
    }
    // Its slope by d.
    double slope(double d, long long N) const
    {
        double sum = 0.0;
        for (int i = 0; i < count; ++i)
            sum += (x[i].re - d * shape[i]) * shape[i];
        const double Nd = static_cast<double>(N);
        return -2.0 * sum / (Nd * Nd);
    }
    double shapeSquares(long long N) const
    {
        double sum = 0.0;
        for (int i = 0; i < count; ++i)
            sum += shape[i] * shape[i];
        const double Nd = static_cast<double>(N);
        return sum / (Nd * Nd);
    }
};

// What the tone's errors leave in a value with these slopes by frequency,
// amplitude and phase: the part of frequency and phase together (their
// errors are bound by their covariance: a fit places the tone's phase at
// the block's middle better than at its start), and the amplitude's added
// at its full size, as its covariance with them is not kept. An error that
// is not known makes it unbounded.
double errorOf(const double (&slopes)[3], const SpecTone &tone)
{
    const double f = tone.binError;
    const double a = tone.amplitudeError * tone.amplitude;
    const double p = tone.phaseError;
    if (!std::isfinite(f) || !std::isfinite(a) || !std::isfinite(p)
        || !std::isfinite(tone.binPhaseCovariance))
        return std::numeric_limits<double>::infinity();
    const double together = slopes[0] * slopes[0] * f * f + slopes[2] * slopes[2] * p * p
            + 2.0 * slopes[0] * slopes[2] * tone.binPhaseCovariance;
    const double error = std::sqrt(std::max(0.0, together)) + std::fabs(slopes[1]) * a;
    return std::isnan(error) ? std::numeric_limits<double>::infinity() : error;
}

} // namespace

int spec_tone_levels(const SpecFft *fft, const SpecWindow *window, const SpecTone *tone, double dc,
                     double ac, SpecToneLevels *levels)
{
    SpecKernel k;
    if (!fft || !levels || !spec_kernel_of(window, k) || window->N != fft->N || !usableTone(tone)
        || !std::isfinite(dc) || !std::isfinite(ac))
        return SPEC_BAD_ARGUMENT;
    const long long N = k.N;
    const double Nd = static_cast<double>(N);
    const double enbw = window->stats.enbw;
    const double A = tone->amplitude;
    const double half = 0.5 * A;
    const double c1 = std::cos(tone->phase);
    const double s1 = std::sin(tone->phase);
    const SpecComplex alpha{half * c1, half * s1};
    const SpecComplex turned{-alpha.im, alpha.re}; // alpha by i: the slope by the phase

    // The tone's part of bin 0, N times its share in the weighted mean, and
    // its slopes by frequency, amplitude and phase.
    SpecComplex y, dy, yi, dyi;
    spec_kernel_response(k, tone->bin, 0, 1, &y, &dy);
    spec_kernel_response(k, -tone->bin, 0, 1, &yi, &dyi);
    const double t0 = spec_tone_in(alpha, y, yi).re;
    const double t0Slopes[3]
            = {spec_tone_in(alpha, dy, {-dyi.re, -dyi.im}).re,
               A > 0.0 ? t0 / A : std::hypot(y.re, y.im), spec_tone_in(turned, y, yi).re};

    // The tone with its mirror image in the windowed sum of squares:
    // sum v^2 x^2 = A^2 / 2 (N enbw + Re(exp(2 i phase) S(2f))), S the
    // window's square's response, of which the part with S is the mixing.
    const SpecKernel sq = spec_kernel_square_of(window, k);
    SpecComplex s, ds;
    spec_kernel_response(sq, 2.0 * std::fmod(tone->bin, Nd), 0, 1, &s, &ds);
    const double c2 = c1 * c1 - s1 * s1;
    const double s2 = 2.0 * s1 * c1;
    const double A2 = A * A;
    const double mixing = 0.5 * A2 * (c2 * s.re - s2 * s.im) / Nd;
    const double mixingSlopes[3] = {A2 * (c2 * ds.re - s2 * ds.im) / Nd, 2.0 * mixing / A,
                                    -A2 * (s2 * s.re + c2 * s.im) / Nd};

    // The AC level's square (times enbw) around the DC without the tone,
    // less the mixing.
    const DcImage image(k, fft->output);
    const double estimated = fft->output[0][0] / Nd;
    const double level = dc - t0 / Nd;
    const double around = image.squares(level, N) - image.squares(estimated, N);
    const double q = ac * ac * enbw + around - mixing;

    SpecToneLevels out{};
    out.dc = level;
    out.ac = std::sqrt(std::max(0.0, q) / enbw);
    out.dcReach = A * std::hypot(y.re, y.im) / Nd;
    const double moved = out.dcReach * std::fabs(image.slope(estimated, N))
            + out.dcReach * out.dcReach * image.shapeSquares(N);
    out.dcError = errorOf(t0Slopes, *tone) / Nd;
    // The AC level moves by half its square's share.
    const double slope = image.slope(level, N);
    double qSlopes[3];
    for (int i = 0; i < 3; ++i)
        qSlopes[i] = -slope * t0Slopes[i] / Nd - mixingSlopes[i];
    if (q > 0.0) {
        out.acReach = (0.5 * A2 * std::hypot(s.re, s.im) / Nd + moved) / (2.0 * q);
        out.acError = errorOf(qSlopes, *tone) / (2.0 * q);
    } else {
        out.acReach = std::numeric_limits<double>::infinity();
        out.acError = std::numeric_limits<double>::infinity();
    }
    if (!std::isfinite(out.dc) || !std::isfinite(out.ac))
        return SPEC_BAD_ARGUMENT;
    *levels = out;
    return SPEC_OK;
}

namespace {

// What spec_tone_residual_power sums, bin by bin into powers where it is not
// null (from lo on).
int residualPower(const SpecFft *fft, const SpecWindow *window, const SpecTone *tone, int from,
                  int to, double *power, double *powers)
{
    SpecKernel k;
    if (!fft || !power || !spec_kernel_of(window, k) || window->N != fft->N
        || (tone && !usableTone(tone)))
        return SPEC_BAD_ARGUMENT;
    const long long lo = std::max(from, 0);
    const long long hi = std::min(to, fft->nbins - 1);
    // A tone whose leakage the window's envelope puts below a millionth of
    // its amplitude in every bin there (and in bin 0) is left in: it holds
    // nothing that the power could tell.
    if (tone) {
        const double f = tone->bin;
        const double Nd = static_cast<double>(k.N);
        const double nearest = std::min({std::fabs(f), std::fabs(f - static_cast<double>(lo)),
                                         std::fabs(f - static_cast<double>(hi)),
                                         Nd - f - static_cast<double>(hi)});
        const bool inside = f >= static_cast<double>(lo) && f <= static_cast<double>(hi);
        if (!inside && spec_envelope_at(window, nearest) * static_cast<double>(hi - lo + 2) < 1e-12)
            tone = nullptr;
    }
    const fftw_complex *out = fft->output;
    const double half = tone ? 0.5 * tone->amplitude : 0.0;
    const SpecComplex alpha{tone ? half * std::cos(tone->phase) : 0.0,
                            tone ? half * std::sin(tone->phase) : 0.0};
    constexpr int chunk = 64;
    // Without a tone its part is none; with one, the responses fill them.
    SpecComplex y[chunk], yi[chunk];
    if (!tone) {
        std::fill(y, y + chunk, SpecComplex{0.0, 0.0});
        std::fill(yi, yi + chunk, SpecComplex{0.0, 0.0});
    }
    auto toneAt = [&](long long first, int count) {
        if (!tone)
            return;
        spec_kernel_response(k, tone->bin, first, count, y, nullptr);
        spec_kernel_response(k, -tone->bin, first, count, yi, nullptr);
    };
    // DC: bin 0 without the tone, for the bins its image reaches.
    double dc = 0.0;
    if (lo < k.terms) {
        toneAt(0, 1);
        dc = out[0][0] - spec_tone_in(alpha, y[0], yi[0]).re;
    }
    double sum = 0.0;
    for (long long b = lo; b <= hi; b += chunk) {
        const int n = static_cast<int>(std::min<long long>(chunk, hi - b + 1));
        toneAt(b, n);
        for (int i = 0; i < n; ++i) {
            const long long bin = b + i;
            const SpecComplex line = spec_tone_in(alpha, y[i], yi[i]);
            double re = out[bin][0] - line.re;
            const double im = out[bin][1] - line.im;
            if (bin < k.terms)
                re -= dc * k.c[bin] / k.c[0];
            const double p = spec_bin_power(re, im, bin, k.N);
            sum += p;
            if (powers)
                powers[bin - lo] = p;
        }
    }
    *power = sum;
    return SPEC_OK;
}

} // namespace

int spec_tone_residual_power(const SpecFft *fft, const SpecWindow *window, const SpecTone *tone,
                             int from, int to, double *power)
{
    return residualPower(fft, window, tone, from, to, power, nullptr);
}

int spec_tone_residual_powers(const SpecFft *fft, const SpecWindow *window, const SpecTone *tone,
                              int from, int to, double *powers)
{
    double sum = 0.0;
    if (!powers)
        return SPEC_BAD_ARGUMENT;
    return residualPower(fft, window, tone, from, to, &sum, powers);
}

namespace {

// The most a tone adds to the root of what is left in bins lo .. hi (within
// 1 .. N/2), or in any one of them (oneBin), at any phase, by the window's
// leakage envelope, or with its offset from its nearest bin taken out of it
// (offset).
double reachRoot(const SpecWindow *window, const SpecKernel &k, double bin, double amplitude,
                 long long lo, long long hi, bool offset, bool oneBin = false)
{
    // The tone's two parts leak into a bin at most A sqrt(envelope) each, in
    // the units of the root of a bin's power, at their nearest to the bins
    // (f and the bins lie within 0 .. N/2: the image is b + f across DC or
    // N - b - f across Nyquist). Its share in bin 0 moves DC's own image in
    // the bins below the window's terms by that share (at most A
    // sqrt(envelope(f)) twice, at full scale) times c(k) / c(0), doubled as
    // a bin's power is.
    double ratios = 0.0; // of DC's image in the bins, squared
    for (long long b = lo; b <= hi && b < k.terms; ++b) {
        const double ratio = k.c[b] / k.c[0];
        ratios += ratio * ratio;
    }
    const double N = static_cast<double>(k.N);
    const double A = std::fabs(amplitude);
    // remainder leaves a tone within half the block as it is.
    const double f = std::fabs(std::fabs(bin) <= N / 2.0 ? bin : std::remainder(bin, N));
    // The image lies as far from its nearest bin as the tone.
    const double e = f - std::nearbyint(f);
    const double sine2 = spec_offset_sine2(e);
    auto leak = [&](double d) {
        return std::sqrt(offset ? spec_offset_leakage_at_sine2(window, d, e, sine2)
                                : spec_envelope_at(window, d));
    };
    const double l = static_cast<double>(lo);
    const double h = static_cast<double>(hi);
    const double toTone = f < l ? l - f : f > h ? f - h : 0.0;
    const double toImage = std::min(l + f, N - h - f);
    const double count = oneBin ? 1.0 : h - l + 1.0;
    const double tone = std::sqrt(count) * A * (leak(toTone) + leak(toImage));
    return ratios > 0.0 ? tone + 2.0 * A * leak(f) * std::sqrt(ratios) : tone;
}

// reachRoot, offset taken out, over from .. to as the callers give them.
double reachOf(const SpecWindow *window, double bin, double amplitude, int from, int to,
               bool oneBin)
{
    SpecKernel k;
    if (!spec_kernel_of(window, k) || !std::isfinite(bin) || !std::isfinite(amplitude))
        return std::numeric_limits<double>::infinity();
    const long long lo = std::max(from, 1);
    const long long hi = std::min<long long>(to, k.N / 2);
    if (hi < lo)
        return 0.0;
    return reachRoot(window, k, bin, amplitude, lo, hi, true, oneBin);
}

} // namespace

double spec_tone_reach_root(const SpecWindow *window, double bin, double amplitude, int from,
                            int to)
{
    return reachOf(window, bin, amplitude, from, to, false);
}

double spec_tone_reach_bin(const SpecWindow *window, double bin, double amplitude, int from, int to)
{
    return reachOf(window, bin, amplitude, from, to, true);
}

int spec_tone_residual_power_bound(const SpecFft *fft, const SpecWindow *window,
                                   const SpecTone *tone, int from, int to, double *bound)
{
    SpecKernel k;
    if (!fft || !bound || !spec_kernel_of(window, k) || window->N != fft->N
        || (tone && !usableTone(tone)))
        return SPEC_BAD_ARGUMENT;
    // Bin 0 holds nothing beyond DC and the tone.
    const long long lo = std::max(from, 1);
    const long long hi = std::min(to, fft->nbins - 1);
    if (hi < lo) {
        *bound = 0.0;
        return SPEC_OK;
    }
    const fftw_complex *out = fft->output;
    double held = 0.0;
    for (long long bin = lo; bin <= hi; ++bin) {
        double re = out[bin][0];
        if (bin < k.terms)
            re -= out[0][0] * (k.c[bin] / k.c[0]);
        held += spec_bin_power(re, out[bin][1], bin, k.N);
    }
    double moved = 0.0;
    if (tone)
        moved = reachRoot(window, k, tone->bin, tone->amplitude, lo, hi, false);
    const double root = std::sqrt(held) + moved;
    *bound = root * root;
    return SPEC_OK;
}

int spec_tone_nyquist_difference(const SpecWindow *window, const SpecTone *tone, int from, int to,
                                 double *power)
{
    SpecKernel k;
    if (!power || !spec_kernel_of(window, k) || !usableTone(tone))
        return SPEC_BAD_ARGUMENT;
    const long long lo = std::max(from, 0);
    const long long hi = std::min<long long>(to, k.N / 2);
    if (hi < lo) {
        *power = 0.0;
        return SPEC_OK;
    }
    constexpr int chunk = 64;
    const double half = 0.5 * tone->amplitude;
    const SpecComplex alpha{half * std::cos(tone->phase), half * std::sin(tone->phase)};
    const SpecComplex unit{0.5, 0.0}; // cos(pi n): a line at N/2 of amplitude 1 and phase 0
    const double top = 0.5 * static_cast<double>(k.N);
    // The tone's part t and the unit line's g, real (the line at N/2 is its
    // own image), bin by bin: the closest line is c g with c = sum t g /
    // sum g^2 (the bins' scales as weights), and what is left of t the
    // difference.
    double tt = 0.0;
    double tg = 0.0;
    double gg = 0.0;
    SpecComplex y[chunk], yi[chunk], g[chunk], gi[chunk];
    for (long long b = lo; b <= hi; b += chunk) {
        const int n = static_cast<int>(std::min<long long>(chunk, hi - b + 1));
        spec_kernel_response(k, tone->bin, b, n, y, nullptr);
        spec_kernel_response(k, -tone->bin, b, n, yi, nullptr);
        spec_kernel_response(k, top, b, n, g, nullptr);
        spec_kernel_response(k, -top, b, n, gi, nullptr);
        for (int i = 0; i < n; ++i) {
            const SpecComplex t = spec_tone_in(alpha, y[i], yi[i]);
            const SpecComplex l = spec_tone_in(unit, g[i], gi[i]);
            const double scale = spec_bin_power(1.0, 0.0, b + i, k.N);
            tt += scale * (t.re * t.re + t.im * t.im);
            tg += scale * (t.re * l.re + t.im * l.im);
            gg += scale * (l.re * l.re + l.im * l.im);
        }
    }
    *power = std::max(0.0, gg > 0.0 ? tt - tg * tg / gg : tt);
    return SPEC_OK;
}
