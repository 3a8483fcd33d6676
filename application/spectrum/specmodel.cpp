#include "application/spectrum/specmodel.h"

#include "application/spectrum/specdirichlet.h"
#include "application/spectrum/specenvelope.h"
#include "application/spectrum/specfft.h"
#include "application/spectrum/specharmonics.h"
#include "application/spectrum/specleakage.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/spectone.h"
#include "application/spectrum/spectonefit.h"
#include "application/spectrum/spectonepart.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

constexpr int run = SPEC_TONE_PART_RUN;
constexpr double pi = 3.14159265358979323846;

// The closed form and the transform agree to about this share of the tone's
// amplitude in every bin: what is left below it is rounding, not a line.
constexpr double roundingShare = 1e-10;

// What windowed white noise does in a run of bins: the correlation of two
// bins m apart, q(m) / q(0) from the window's square (the real and the
// imaginary parts' covariance folded at DC and Nyquist).
class NoiseShape
{
public:
    NoiseShape(const SpecWindow *window, const SpecKernel &k)
        : m_N(k.N)
    {
        const SpecKernel square = spec_kernel_square_of(window, k);
        m_terms = square.terms;
        for (int m = 0; m < m_terms; ++m)
            m_rho[m] = square.c[m] / square.c[0];
    }

    // The variance of the sum of the powers of bins lo .. hi, in units of
    // a bin's noise power squared: the sum over pairs of the squared
    // covariance and, next to DC and Nyquist, of the squared
    // pseudo-covariance.
    double variance(long long lo, long long hi) const
    {
        const long long count = hi - lo + 1;
        double sum = static_cast<double>(count);
        for (long long m = 1; m < count && m < m_terms; ++m)
            sum += 2.0 * static_cast<double>(count - m) * m_rho[m] * m_rho[m];
        // Bins i and j see each other's mirror image i + j apart from DC,
        // 2 (N/2) - i - j from Nyquist.
        if (2 * lo >= m_terms && m_N - 2 * hi >= m_terms)
            return sum;
        // By the pairs' sum s = i + j: as many pairs as i can take.
        for (long long pairSum = 2 * lo; pairSum <= 2 * hi; ++pairSum) {
            const long long fromTop = m_N - pairSum;
            const long long m = std::min(pairSum, fromTop < 0 ? -fromTop : fromTop);
            if (m >= m_terms)
                continue;
            const long long pairs = std::min(hi, pairSum - lo) - std::max(lo, pairSum - hi) + 1;
            sum += static_cast<double>(pairs) * m_rho[m] * m_rho[m];
        }
        return sum;
    }

    int terms() const { return m_terms; }

    // The correlation of a line's bins with those of one x bins away (a
    // line and its mirror image), by the window's square: |sum over m of
    // rho(m) D(x - m)|, D the Dirichlet kernel with its phase.
    double correlation(double x) const
    {
        const double N = static_cast<double>(m_N);
        double re = 0.0;
        double im = 0.0;
        for (int m = 1 - m_terms; m < m_terms; ++m) {
            const double y = x - m;
            const double s = std::sin(pi * y / N);
            const double d = std::fabs(y) < 1e-12 ? 1.0 : std::sin(pi * y) / (N * s);
            const double angle = -pi * y * (N - 1.0) / N;
            re += m_rho[std::abs(m)] * d * std::cos(angle);
            im += m_rho[std::abs(m)] * d * std::sin(angle);
        }
        return std::hypot(re, im);
    }

private:
    long long m_N;
    int m_terms = 0;
    double m_rho[2 * SPEC_MAX_TERMS] = {};
};

// The test of one place: what its residual holds against what the noise
// (and the fit's errors, and rounding) leaves there.
struct Place
{
    double residual = 0.0; // bins' power
    double expected = 0.0;
    double variance = 0.0; // of the noise's part, in bins' power squared
    // What the fit's errors, as the noise makes them, leave there: a few
    // degrees of freedom, so its spread is its own size.
    double fit = 0.0;
    // The most the tone's part left in it may be (bins' power), where it
    // was not taken out.
    double tone = 0.0;
    // The bins, and the harmonic's range it is (null for none).
    long long lo = 0;
    long long hi = -1;
    const SpecHarmonicRange *own = nullptr;

    double margin() const
    {
        const double v = variance + 2.0 * fit * fit;
        return v > 0.0 ? SPEC_MODEL_SIGMAS * std::sqrt(v) : 0.0;
    }
    // What the residual may reach with the noise and the tone's part left
    // in it adding in phase.
    double threshold() const
    {
        const double most = std::sqrt(expected + fit + margin()) + std::sqrt(tone);
        return most * most;
    }
    double extra() const
    {
        const double least = std::max(0.0, std::sqrt(residual) - std::sqrt(tone));
        return std::max(0.0, least * least - expected - fit);
    }
};

// The tone's part below this share of a place's margin is left out of it.
constexpr double partNegligible = 1e-3;

// One harmonic of the tone: where it lies folded into 0 .. N/2, its range
// (null where it was dropped, falling on another's) and the most its line
// may be, from what its range holds.
struct Harmonic
{
    int index;
    double f;
    const SpecHarmonicRange *range;
    double held; // bins' power of its range
    double amplitude2;
};

class Checker
{
public:
    // part is the fitted tone's, bounds (may be null: made where needed)
    // its bounds; tone carries the fit's errors as the noise makes them.
    Checker(const SpecHarmonicRanges &ranges, const SpecFft &fft, const SpecWindow *window,
            const SpecKernel &k, const SpecTone &tone, const SpecTonePart &part,
            const SpecToneBounds *bounds, double noisePerBin)
        : m_ranges(ranges)
        , m_fft(fft)
        , m_window(window)
        , m_k(k)
        , m_tone(tone)
        , m_part(part)
        , m_givenBounds(bounds)
        , m_noise(window, k)
        , m_noisePerBin(noisePerBin)
        , m_scale(4.0 / (static_cast<double>(k.N) * static_cast<double>(k.N)))
        , m_singleScale(0.25 * m_scale)
        , m_rounding(spec_bin_power(roundingShare * tone.amplitude * static_cast<double>(k.N) / 2.0,
                                    0.0, 1, k.N))
    {
        const double N = static_cast<double>(k.N);
        for (int index = 1; index < ranges.H && m_harmonicCount < maxHarmonics; ++index) {
            // Folded without fmod: the harmonics lie within a few N.
            double at = (index + 1) * tone.bin;
            at -= N * std::floor(at / N);
            Harmonic h{index, at, nullptr, 0.0, 0.0};
            if (2.0 * h.f > N)
                h.f = N - h.f;
            for (int i = 0; i < ranges.count && !h.range; ++i) {
                if (ranges.ranges[i].harmonicIndex == index)
                    h.range = &ranges.ranges[i];
            }
            m_harmonics[m_harmonicCount++] = h;
        }
        m_unknownHarmonics = ranges.H - 1 > m_harmonicCount;
        // The fit's errors spread over the spectrum (its half, in bins'
        // power): amplitude, and phase and frequency through the window's
        // time moments.
        const double a = tone.amplitude;
        const double enbw = ranges.enbw;
        const double sa = tone.amplitudeError * a;
        m_fitSpread = enbw * sa * sa
                + a * a
                        * (enbw * tone.phaseError * tone.phaseError
                           + 4.0 * pi * window->timeMoment1 * tone.binPhaseCovariance
                           + 4.0 * pi * pi * window->timeMoment2 * tone.binError * tone.binError);
        m_fitSpread = std::max(0.0, m_fitSpread);
        m_centredMoment2 = std::max(
                0.0, window->timeMoment2 - window->timeMoment1 * window->timeMoment1 / enbw);
    }

    // Whether the place holds more than the model and the noise explain:
    // not where the harmonics' lines, which the check does not take out of
    // other places than their own, may reach it by a tenth of its margin.
    bool found(const Place &p) const
    {
        return p.residual > p.threshold()
                && !(harmonicsReach(p.lo, p.hi, p.own) > 0.1 * p.margin());
    }

    // The fundamental's range less the tone; the highest bin of what is
    // left in best.
    Place fundamental(const SpecHarmonicRange &r, long long &best) const
    {
        Place p = expectation(r.firstBin, r.lastBin, 3);
        p.fit = m_fitSpread;
        SpecComplex part[run];
        const int count = r.lastBin - r.firstBin + 1;
        ownPart(p, r.firstBin, count, part);
        const fftw_complex *x = m_fft.output;
        SpecComplex left[run];
        for (int i = 0; i < count; ++i) {
            const long long bin = r.firstBin + i;
            left[i] = {x[bin][0] - part[i].re, x[bin][1] - part[i].im};
        }
        double highest = -1.0;
        for (int i = 0; i < count; ++i) {
            const long long bin = r.firstBin + i;
            const double leftPower = power(bin, left[i].re, left[i].im);
            p.residual += leftPower;
            if (leftPower > highest) {
                highest = leftPower;
                best = bin;
            }
        }
        return p;
    }

    // DC's own bins and the rest of the DC lobe, less the tone's part and
    // DC fitted to what is left.
    Place dcLobe() const
    {
        const long long last = std::min<long long>(m_ranges.firstBin, m_fft.nbins) - 1;
        if (last < 0)
            return {};
        Place p = expectation(0, last, 1);
        const int count = static_cast<int>(last + 1);
        SpecComplex part[run];
        tonePart(p, 0, count, part);
        const fftw_complex *x = m_fft.output;
        SpecComplex left[run];
        // DC's shape: N c(k) in its own bins, real.
        double gg = 0.0;
        double gx = 0.0;
        for (int i = 0; i < count; ++i)
            left[i] = {x[i][0] - part[i].re, x[i][1] - part[i].im};
        for (int i = 0; i < count; ++i) {
            const double g = i < m_k.terms ? static_cast<double>(m_k.N) * m_k.c[i] : 0.0;
            const double weight = weightOf(i);
            gg += weight * g * g;
            gx += weight * g * left[i].re;
        }
        const double d = gg > 0.0 ? gx / gg : 0.0;
        for (int i = 0; i < count; ++i) {
            const double g = i < m_k.terms ? static_cast<double>(m_k.N) * m_k.c[i] : 0.0;
            p.residual += power(i, left[i].re - d * g, left[i].im);
        }
        return p;
    }

    // The top bins past every range, less the tone's part (its image
    // included): noise bins, where a further line mixes with its own mirror
    // image. The highest bin of what is left in best.
    Place nyquist(long long &best) const
    {
        const long long last = m_fft.nbins - 1;
        long long lo = std::max<long long>(last - m_ranges.lobeBins / 2, m_ranges.firstBin);
        for (int i = 0; i < m_ranges.count; ++i)
            lo = std::max<long long>(lo, m_ranges.ranges[i].lastBin + 1);
        if (lo > last)
            return {};
        Place p = expectation(lo, last, 0);
        const int count = static_cast<int>(last - lo + 1);
        SpecComplex part[run];
        tonePart(p, lo, count, part);
        const fftw_complex *x = m_fft.output;
        SpecComplex left[run];
        for (int i = 0; i < count; ++i) {
            const long long bin = lo + i;
            left[i] = {x[bin][0] - part[i].re, x[bin][1] - part[i].im};
        }
        double highest = -1.0;
        for (int i = 0; i < count; ++i) {
            const double leftPower = power(lo + i, left[i].re, left[i].im);
            p.residual += leftPower;
            if (leftPower > highest) {
                highest = leftPower;
                best = lo + i;
            }
        }
        return p;
    }

    // The most a line at bin, give or take slack bins, and its mirror image
    // have in common over their bins, relative to the line's own power.
    double imageShareAt(double bin, double slack) const
    {
        const double apart = static_cast<double>(m_k.N) - 2.0 * bin;
        double most = m_noise.correlation(std::fabs(apart));
        const double step = std::max(2.0 * slack / 8.0, 1e-3);
        for (double x = apart - 2.0 * slack; x <= apart + 2.0 * slack; x += step)
            most = std::max(most, m_noise.correlation(std::fabs(x)));
        return most;
    }

    // A harmonic's range less the tone's part and a line at the
    // harmonic's frequency, its amplitude and phase fitted; not found where
    // all it holds is within what the noise leaves, or the other harmonics
    // may reach it.
    Place harmonic(const Harmonic &h) const
    {
        const SpecHarmonicRange &r = *h.range;
        const int count = r.lastBin - r.firstBin + 1;
        Place p = expectation(r.firstBin, r.lastBin, 2);
        SpecComplex part[run], y[run], yi[run], left[run];
        tonePart(p, r.firstBin, count, part);
        // The residual holds no more than the range less the tone's part.
        const fftw_complex *x = m_fft.output;
        double held = 0.0;
        for (int i = 0; i < count; ++i) {
            const long long bin = r.firstBin + i;
            left[i] = {x[bin][0] - part[i].re, x[bin][1] - part[i].im};
            held += power(bin, left[i].re, left[i].im);
        }
        if (held <= p.threshold())
            return {};
        p.own = &r;
        response(h.f, r.firstBin, count, y);
        if (spec_image_reaches(m_window, h.f, count + 1.0))
            response(-h.f, r.firstBin, count, yi);
        else
            std::fill(yi, yi + count, SpecComplex{0.0, 0.0});
        // The line: p (Y + Yi) + i q (Y - Yi), by least squares.
        double a00 = 0.0, a01 = 0.0, a11 = 0.0, g0 = 0.0, g1 = 0.0;
        SpecComplex u[run], v[run];
        for (int i = 0; i < count; ++i) {
            const long long bin = r.firstBin + i;
            u[i] = {y[i].re + yi[i].re, y[i].im + yi[i].im};
            v[i] = {-(y[i].im - yi[i].im), y[i].re - yi[i].re};
            const double w = weightOf(bin);
            a00 += w * (u[i].re * u[i].re + u[i].im * u[i].im);
            a01 += w * (u[i].re * v[i].re + u[i].im * v[i].im);
            a11 += w * (v[i].re * v[i].re + v[i].im * v[i].im);
            g0 += w * (u[i].re * left[i].re + u[i].im * left[i].im);
            g1 += w * (v[i].re * left[i].re + v[i].im * left[i].im);
        }
        const double det = a00 * a11 - a01 * a01;
        double lp = 0.0;
        double lq = 0.0;
        if (det > 0.0) {
            lp = (g0 * a11 - g1 * a01) / det;
            lq = (a00 * g1 - a01 * g0) / det;
        }
        for (int i = 0; i < count; ++i) {
            const long long bin = r.firstBin + i;
            p.residual += power(bin, left[i].re - lp * u[i].re - lq * v[i].re,
                                left[i].im - lp * u[i].im - lq * v[i].im);
        }
        // The harmonic lies where the tone's frequency, off by its fit's
        // error, puts it; its own phase is fitted.
        const double amplitude2 = 4.0 * (lp * lp + lq * lq);
        const double off = (h.index + 1) * m_tone.binError;
        p.fit += amplitude2 * 4.0 * pi * pi * m_centredMoment2 * off * off;
        return p;
    }

    const Harmonic *harmonics() const { return m_harmonics; }
    int harmonicCount() const { return m_harmonicCount; }

    // What the noise leaves in bins lo .. hi with unknowns fitted to them,
    // and its variance; rounding besides.
    Place expectation(long long lo, long long hi, int unknowns) const
    {
        Place p;
        p.lo = lo;
        p.hi = hi;
        const long long count = hi - lo + 1;
        double bins = static_cast<double>(count);
        const bool edge = lo == 0 || (m_k.N % 2 == 0 && hi >= m_k.N / 2);
        if (edge) {
            bins = 0.0;
            for (long long bin = lo; bin <= hi; ++bin)
                bins += weightOf(bin);
        }
        p.expected = m_noisePerBin * std::max(0.0, bins - 0.5 * unknowns)
                + m_rounding * static_cast<double>(count);
        // Runs of one length clear of DC and Nyquist alike share theirs.
        const bool clear = 2 * lo >= m_noise.terms() && m_k.N - 2 * hi >= m_noise.terms();
        double shape = 0.0;
        if (clear && count < maxRun && m_runVariance[count] > 0.0) {
            shape = m_runVariance[count];
        } else {
            shape = m_noise.variance(lo, hi);
            if (clear && count < maxRun)
                m_runVariance[count] = shape;
        }
        p.variance = m_noisePerBin * m_noisePerBin * shape;
        return p;
    }

private:
    static constexpr int maxHarmonics = 64;
    static constexpr int maxRun = run + 1;
    mutable double m_runVariance[maxRun] = {};

    // The tone's part of a place away from the tone's range, and what its
    // fit's errors leave there (a share of all they spread, as the tone's
    // own is, ten times over); none where the tone cannot reach it.
    void tonePart(Place &p, long long first, int count, SpecComplex *part) const
    {
        std::fill(part, part + count, SpecComplex{0.0, 0.0});
        const double bound = reachOfTone(first, first + count - 1, p.margin());
        if (!(bound > partNegligible * p.margin()))
            return;
        const double own = m_tone.amplitude * m_tone.amplitude * m_ranges.enbw;
        p.fit += m_fitSpread * std::min(1.0, own > 0.0 ? 10.0 * bound / own : 1.0);
        // Taken out where the leakage worked it out already; else allowed
        // for at its bound, which is cheaper than working it out and costs
        // the test only where the tone leaks more than the noise there.
        if (!m_part.kept(first, count, part))
            p.tone = bound;
    }

    // The most the harmonics' lines (other than the one of skip) put into
    // the bins lo .. hi by the window's envelope, their amplitudes taken
    // from what their ranges hold, twice over; without bound where a
    // harmonic's range was dropped (it fell on another's), or its main lobe
    // reaches them and its range lost the line's own bin.
    double harmonicsReach(long long lo, long long hi, const SpecHarmonicRange *skip) const
    {
        if (m_unknownHarmonics)
            return std::numeric_limits<double>::infinity();
        // What their ranges hold, taken where first asked for.
        if (!m_heldTaken) {
            const fftw_complex *x = m_fft.output;
            for (int i = 0; i < m_harmonicCount; ++i) {
                Harmonic &h = m_harmonics[i];
                if (!h.range)
                    continue;
                for (long long bin = h.range->firstBin; bin <= h.range->lastBin; ++bin)
                    h.held += power(bin, x[bin][0], x[bin][1]);
                h.amplitude2 = 2.0 * h.held / m_ranges.enbw;
            }
            m_heldTaken = true;
        }
        const double bins = static_cast<double>(hi - lo + 1);
        const double lobe = m_ranges.lobeBins / 2 + 1;
        const double l = static_cast<double>(lo);
        const double top = static_cast<double>(hi);
        double reach = 0.0;
        for (int i = 0; i < m_harmonicCount; ++i) {
            const Harmonic &h = m_harmonics[i];
            if (h.range && h.range == skip)
                continue;
            const double distance = h.f < l ? l - h.f : (h.f > top ? h.f - top : 0.0);
            // A main lobe that reaches the place is bounded by what its
            // range holds where that holds the line's own bin, and so at
            // least half its lobe.
            const double own = std::floor(h.f + 0.5);
            if (!h.range
                || (distance < lobe && !(own >= h.range->firstBin && own <= h.range->lastBin)))
                return std::numeric_limits<double>::infinity();
            reach += h.amplitude2 * bins * (envelopeAt(distance) + envelopeAt(l + h.f));
        }
        return reach;
    }

    // spec_kernel_cot_run without the derivative, each angle of the run
    // turned from the first by the window's table rather than from the one
    // before: no step waits on the last.
    void cotRun(double f, long long first, int count, double *C) const
    {
        const int reach = m_k.terms - 1;
        const int runs = count + 2 * reach;
        if (m_window->turnCount < runs) {
            spec_kernel_cot_run(m_k, f, first, count, C, nullptr);
            return;
        }
        const double Nd = static_cast<double>(m_k.N);
        double u = f - static_cast<double>(first) + reach;
        u -= Nd * std::floor(u / Nd + 0.5);
        const double s0 = std::sin(pi * u / Nd);
        const double c0 = std::cos(pi * u / Nd);
        double cot[run + 2 * SPEC_MAX_TERMS];
        const double *tc = m_window->turnCos;
        const double *ts = m_window->turnSin;
        for (int m = 0; m < runs; ++m)
            cot[m] = (c0 * tc[m] + s0 * ts[m]) / (s0 * tc[m] - c0 * ts[m]);
        std::fill(C, C + count, 0.0);
        for (int j = -reach; j <= reach; ++j) {
            const double cj = m_k.c[std::abs(j)];
            const double *from = cot + reach - j;
            for (int i = 0; i < count; ++i)
                C[i] += cj * from[i];
        }
    }

    // The response to exp(i 2 pi f n / N) at the bins first ..: by the
    // real sums of the cot form, g(e) (C - i w0), where f lies far enough
    // from a whole bin for them (a tone within a thousandth of a bin of one
    // takes the Dirichlet kernels).
    void response(double f, long long first, int count, SpecComplex *y) const
    {
        const double e = f - std::floor(f + 0.5);
        if (!(std::fabs(e) > 1e-3)) {
            spec_kernel_response(m_k, f, first, count, y, nullptr);
            return;
        }
        double C[run];
        cotRun(f, first, count, C);
        const SpecComplex g{0.5 * std::sin(2.0 * pi * e), 0.5 * (1.0 - std::cos(2.0 * pi * e))};
        double w0 = m_k.c[0];
        for (int j = 1; j < m_k.terms; ++j)
            w0 += 2.0 * m_k.c[j];
        for (int i = 0; i < count; ++i)
            y[i] = {g.re * C[i] + g.im * w0, g.im * C[i] - g.re * w0};
    }

    // The tone's part of bins within its own lobe: its image left out
    // where the window's envelope puts it below what the place can tell.
    void ownPart(const Place &p, long long first, int count, SpecComplex *part) const
    {
        const double N = static_cast<double>(m_k.N);
        const double f = m_tone.bin;
        const double image = std::max(
                0.0, std::min(static_cast<double>(first) + f, N - f - (first + count - 1)) - 1.0);
        const double a = m_tone.amplitude * (1.0 + SPEC_FIT_ERROR_MARGIN * m_tone.amplitudeError);
        if (!(2.0 * a * a * count * envelopeAt(image) <= partNegligible * p.margin())) {
            m_part.at(first, count, part);
            return;
        }
        SpecComplex y[run];
        response(f, first, count, y);
        const SpecComplex alpha{0.5 * m_tone.amplitude * std::cos(m_tone.phase),
                                0.5 * m_tone.amplitude * std::sin(m_tone.phase)};
        const SpecComplex none{0.0, 0.0};
        for (int i = 0; i < count; ++i)
            part[i] = spec_tone_in(alpha, y[i], none);
    }

    // The most the tone (its image included) puts into the bins lo .. hi:
    // by the window's envelope where that already shows it negligible
    // against margin, else by the finer bound that takes its offset from a
    // bin into account.
    double reachOfTone(long long lo, long long hi, double margin) const
    {
        const double N = static_cast<double>(m_k.N);
        const double f = m_tone.bin;
        const double l = static_cast<double>(lo);
        const double h = static_cast<double>(hi);
        // A bin of slack for the fit's frequency, the amplitude widened.
        const double toward = std::max(0.0, (f < l ? l - f : (f > h ? f - h : 0.0)) - 1.0);
        const double image = std::max(0.0, std::min(l + f, N - f - h) - 1.0);
        const double a = m_tone.amplitude * (1.0 + SPEC_FIT_ERROR_MARGIN * m_tone.amplitudeError);
        const double coarse
                = 2.0 * a * a * (h - l + 1.0) * (envelopeAt(toward) + envelopeAt(image));
        if (coarse <= partNegligible * margin)
            return coarse;
        return bounds().range(lo, hi);
    }

    const SpecToneBounds &bounds() const
    {
        if (m_givenBounds)
            return *m_givenBounds;
        if (!m_bounds)
            m_bounds.emplace(spec_tone_bounds(m_window, m_tone));
        return *m_bounds;
    }
    // spec_bin_power with its scale worked out once.
    double power(long long bin, double re, double im) const
    {
        const bool single = bin == 0 || (m_k.N % 2 == 0 && bin == m_k.N / 2);
        return (single ? m_singleScale : m_scale) * (re * re + im * im);
    }
    // spec_envelope_at, inline for the few distances a place takes.
    double envelopeAt(double distance) const
    {
        if (!(distance > 0.0))
            return m_window->envelope[0];
        const double d = std::floor(distance);
        if (d <= SPEC_ENVELOPE_BINS)
            return m_window->envelope[static_cast<int>(d)];
        const double last = SPEC_ENVELOPE_BINS;
        return m_window->envelope[SPEC_ENVELOPE_BINS] * (last / d) * (last / d);
    }
    // A bin of the single-sided spectrum that is not doubled (DC, Nyquist)
    // holds a quarter of a bin's noise.
    double weightOf(long long bin) const
    {
        return bin == 0 || (m_k.N % 2 == 0 && bin == m_k.N / 2) ? 0.25 : 1.0;
    }

    const SpecHarmonicRanges &m_ranges;
    const SpecFft &m_fft;
    const SpecWindow *m_window;
    const SpecKernel &m_k;
    const SpecTone &m_tone;
    const SpecTonePart &m_part;
    const SpecToneBounds *m_givenBounds;
    // Made where first asked for.
    mutable std::optional<SpecToneBounds> m_bounds;
    NoiseShape m_noise;
    double m_noisePerBin;
    double m_scale; // (2 / N)^2
    double m_singleScale; // (1 / N)^2
    double m_rounding;
    double m_fitSpread = 0.0;
    double m_centredMoment2 = 0.0;
    mutable Harmonic m_harmonics[maxHarmonics];
    mutable bool m_heldTaken = false;
    int m_harmonicCount = 0;
    bool m_unknownHarmonics = false;
};

// The ranges the check takes: each within a run, the DC lobe too; the
// fundamental's among them.
const SpecHarmonicRange *checkedFundamental(const SpecHarmonicRanges &ranges)
{
    const SpecHarmonicRange *fundamental = nullptr;
    for (int i = 0; i < ranges.count; ++i) {
        const SpecHarmonicRange &r = ranges.ranges[i];
        if (r.firstBin < 0 || r.lastBin < r.firstBin || r.lastBin >= ranges.nbins
            || r.lastBin - r.firstBin >= run)
            return nullptr;
        if (r.harmonicIndex == 0)
            fundamental = &r;
    }
    if (ranges.firstBin < 0 || ranges.firstBin > run)
        return nullptr;
    return fundamental;
}

// Whether a line fitted from the bin best is the one that put the most
// past the model there: within a bin of it, or past the range's edge when
// best is the edge bin, as far as a line whose lobe reaches in (the
// range's half width: lobeBins / 2 + 1).
bool nearBest(double bin, long long best, const SpecHarmonicRange &range, int lobeBins)
{
    const double at = static_cast<double>(best);
    if (std::fabs(bin - at) <= 1.0)
        return true;
    const double reach = lobeBins / 2 + 1;
    if (best == range.lastBin && bin > at)
        return bin - at <= reach;
    if (best == range.firstBin && bin < at)
        return at - bin <= reach;
    return false;
}

SpecModelCheck checkModel(const SpecHarmonicRanges &ranges, const SpecFft &fft,
                          const SpecWindow *window, const SpecKernel &k, const SpecTone &tone,
                          const SpecHarmonicRange &fundamental, const SpecTonePart &part,
                          const SpecToneBounds *bounds, double noisePerBin)
{
    SpecModelCheck out{};
    // Without the noise apart from the lines' leakage there is nothing to
    // hold the model to.
    if (!(noisePerBin > 0.0) || !std::isfinite(noisePerBin))
        return out;
    // The fit's errors as the noise alone would make them: a further line
    // in the fit's bins swells them, and must not widen what the check
    // allows.
    SpecTone quiet = tone;
    const double noiseVariance = noisePerBin * static_cast<double>(k.N) / (4.0 * ranges.enbw);
    if (tone.residualVariance > noiseVariance) {
        const double share = std::sqrt(noiseVariance / tone.residualVariance);
        quiet.binError *= share;
        quiet.amplitudeError *= share;
        quiet.phaseError *= share;
        quiet.binPhaseCovariance *= share * share;
    }
    Checker checker(ranges, fft, window, k, quiet, part, bounds, noisePerBin);
    const double enbw = ranges.enbw;
    double variance = 0.0;

    long long best = fundamental.firstBin;
    const Place near = checker.fundamental(fundamental, best);
    if (checker.found(near)) {
        out.places |= SPEC_MODEL_NEAR_FUNDAMENTAL;
        out.nearFundamental = near.extra() / enbw;
        variance += near.variance;
        // The strongest further line as a line, the tone taken out of its
        // bins; a fit that tells it less well than a bin would is none.
        SpecTone line{};
        if (spec_tone_fit_beside(&fft, window, static_cast<double>(best), &tone, 1, &line)
                    == SPEC_OK
            && nearBest(line.bin, best, fundamental, ranges.lobeBins)
            && SPEC_FIT_ERROR_MARGIN * line.amplitudeError < 1.0 / window->scalloping - 1.0) {
            out.lineAmplitude = line.amplitude;
            out.lineDistance = std::fabs(line.bin - tone.bin);
            out.lineDoubt = SPEC_FIT_ERROR_MARGIN * line.amplitudeError;
            // What it puts into the range by its own shape: the tone's fit
            // takes in part of a line this close, which the residual then
            // lacks.
            double held = 0.0;
            double largestBin = 0.0;
            if (spec_tone_power(window, &line, fundamental.firstBin, fundamental.lastBin, &held,
                                &largestBin)
                == SPEC_OK)
                out.lineInRange = held / enbw;
        }
    }
    const Place dc = checker.dcLobe();
    if (checker.found(dc)) {
        out.places |= SPEC_MODEL_DC_LOBE;
        out.dcLobe = dc.extra() / enbw;
        variance += dc.variance;
    }
    // A line in the top bins is noise already; its mirror image moves what
    // its bins hold by their cross term: over the single-sided bins at most
    // their correlation times the line's power.
    long long top = 0;
    const Place nyquist = checker.nyquist(top);
    if (checker.found(nyquist)) {
        out.places |= SPEC_MODEL_NEAR_NYQUIST;
        out.nearNyquist = nyquist.extra() / enbw;
        // Where the line lies: fitted (its image with it), in the place or
        // below it as far as a lobe that reaches in, else within half a bin
        // of the place's highest bin. Its power: fitted, else what the place
        // holds of it and as much beside.
        double at = static_cast<double>(top);
        double slack = 0.5;
        double linePower = 2.0 * out.nearNyquist;
        SpecTone line{};
        const bool read = spec_tone_fit_beside(&fft, window, at, &tone, 1, &line) == SPEC_OK
                && line.bin >= static_cast<double>(nyquist.lo - (ranges.lobeBins / 2 + 1))
                && line.bin <= static_cast<double>(k.N) / 2.0
                && SPEC_FIT_ERROR_MARGIN * line.amplitudeError < 0.5;
        if (read) {
            at = line.bin;
            slack = std::min(0.5, SPEC_FIT_ERROR_MARGIN * line.binError + 0.01);
            const double most
                    = line.amplitude * (1.0 + SPEC_FIT_ERROR_MARGIN * line.amplitudeError);
            linePower = std::max(out.nearNyquist, most * most);
        }
        const double share = checker.imageShareAt(at, slack);
        out.nyquistDoubt = share * linePower;
        if (read)
            out.nyquistShare = share;
    }
    // Each harmonic's range on its own, its line fitted where it holds
    // more than the noise.
    for (int i = 0; i < checker.harmonicCount(); ++i) {
        const Harmonic &h = checker.harmonics()[i];
        if (!h.range)
            continue;
        const Place p = checker.harmonic(h);
        if (checker.found(p)) {
            out.places |= SPEC_MODEL_NEAR_HARMONIC;
            out.nearHarmonics += p.extra() / enbw;
            variance += p.variance;
        }
    }
    out.spread = std::sqrt(variance) / enbw;
    return out;
}

} // namespace

int spec_model_check(const SpecHarmonicRanges *ranges, const SpecFft *fft, const SpecWindow *window,
                     const SpecTone *tone, double noisePerBin, SpecModelCheck *check)
{
    SpecKernel k;
    if (!ranges || !ranges->ranges || ranges->count < 1 || !fft || !fft->output || !tone || !check
        || !spec_kernel_of(window, k) || fft->N != k.N || ranges->nbins != fft->nbins
        || !(ranges->enbw > 0.0) || !(tone->bin >= 0.0 && tone->bin <= k.N / 2.0)
        || !std::isfinite(tone->amplitude) || !std::isfinite(tone->phase) || !(noisePerBin >= 0.0)
        || !std::isfinite(noisePerBin))
        return SPEC_BAD_ARGUMENT;
    const SpecHarmonicRange *fundamental = checkedFundamental(*ranges);
    if (!fundamental)
        return SPEC_BAD_ARGUMENT;
    const SpecTonePart part(k, window, *tone);
    *check = checkModel(*ranges, *fft, window, k, *tone, *fundamental, part, nullptr, noisePerBin);
    return SPEC_OK;
}

void spec_model_check_of(const SpecLeakageContext &l, double noisePerBin, SpecModelCheck &check)
{
    const SpecHarmonicRange *fundamental = checkedFundamental(l.ranges);
    check = fundamental ? checkModel(l.ranges, l.fft, l.window, l.k, l.tone, *fundamental, l.part(),
                                     &l.bounds, noisePerBin)
                        : SpecModelCheck{};
}
