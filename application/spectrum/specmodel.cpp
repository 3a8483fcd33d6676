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
#include <limits>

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
        : m_square(spec_kernel_square_of(window, k))
    { }

    double rho(long long m) const
    {
        m = m < 0 ? -m : m;
        m %= m_square.N;
        if (2 * m > m_square.N)
            m = m_square.N - m;
        return m < m_square.terms ? m_square.c[m] / m_square.c[0] : 0.0;
    }

    // The variance of the sum of the powers of bins lo .. hi, in units of
    // a bin's noise power squared: the sum over pairs of the squared
    // covariance and, next to DC and Nyquist, of the squared
    // pseudo-covariance.
    double variance(long long lo, long long hi) const
    {
        const long long count = hi - lo + 1;
        double sum = static_cast<double>(count);
        for (long long m = 1; m < count && m < m_square.terms; ++m) {
            const double r = rho(m);
            sum += 2.0 * static_cast<double>(count - m) * r * r;
        }
        const long long N = m_square.N;
        const long long reach = m_square.terms;
        if (2 * lo < reach || 2 * hi > N - reach) {
            for (long long i = lo; i <= hi; ++i) {
                for (long long j = lo; j <= hi; ++j) {
                    const double r = rho(i + j);
                    sum += r * r;
                }
            }
        }
        return sum;
    }

private:
    SpecKernel m_square;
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
    // The harmonics' lines, which the check does not take out of other
    // places than their own, leak into this one by up to this much.
    double others = 0.0;

    double margin() const { return SPEC_MODEL_SIGMAS * std::sqrt(variance + 2.0 * fit * fit); }
    double threshold() const { return expected + fit + margin(); }
    // A place the harmonics may reach by a tenth of the margin tells
    // nothing.
    bool found() const { return residual > threshold() && !(others > 0.1 * margin()); }
    double extra() const { return std::max(0.0, residual - expected - fit); }
};

// The tone's part below this share of a place's margin is left out of it.
constexpr double partNegligible = 1e-4;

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
    Checker(const SpecHarmonicRanges &ranges, const SpecFft &fft, const SpecWindow *window,
            const SpecKernel &k, const SpecTone &tone, double noisePerBin)
        : m_ranges(ranges)
        , m_fft(fft)
        , m_window(window)
        , m_k(k)
        , m_tone(tone)
        , m_part(k, window, tone)
        , m_bounds(spec_tone_bounds(window, tone))
        , m_noise(window, k)
        , m_noisePerBin(noisePerBin)
        , m_rounding(spec_bin_power(roundingShare * tone.amplitude * static_cast<double>(k.N) / 2.0,
                                    0.0, 1, k.N))
    {
        const double N = static_cast<double>(k.N);
        const fftw_complex *x = fft.output;
        for (int index = 1; index < ranges.H && m_harmonicCount < maxHarmonics; ++index) {
            Harmonic h{index, std::fmod((index + 1) * tone.bin, N), nullptr, 0.0, 0.0};
            if (2.0 * h.f > N)
                h.f = N - h.f;
            for (int i = 0; i < ranges.count && !h.range; ++i) {
                if (ranges.ranges[i].harmonicIndex == index)
                    h.range = &ranges.ranges[i];
            }
            if (h.range) {
                for (long long bin = h.range->firstBin; bin <= h.range->lastBin; ++bin)
                    h.held += power(bin, x[bin][0], x[bin][1]);
                h.amplitude2 = 2.0 * h.held / ranges.enbw;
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

    // The fundamental's range less the tone; the highest bin of what is
    // left in best.
    Place fundamental(const SpecHarmonicRange &r, long long &best) const
    {
        Place p = expectation(r.firstBin, r.lastBin, 3);
        p.others = harmonicsReach(r.firstBin, r.lastBin, nullptr);
        p.fit = m_fitSpread;
        SpecComplex part[run];
        const int count = r.lastBin - r.firstBin + 1;
        m_part.at(r.firstBin, count, part);
        const fftw_complex *x = m_fft.output;
        double highest = -1.0;
        for (int i = 0; i < count; ++i) {
            const long long bin = r.firstBin + i;
            const double left = power(bin, x[bin][0] - part[i].re, x[bin][1] - part[i].im);
            p.residual += left;
            if (left > highest) {
                highest = left;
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
        p.others = harmonicsReach(0, last, nullptr);
        const int count = static_cast<int>(last + 1);
        SpecComplex part[run];
        tonePart(p, 0, count, part);
        const fftw_complex *x = m_fft.output;
        SpecComplex left[run];
        // DC's shape: N c(k) in its own bins, real.
        double gg = 0.0;
        double gx = 0.0;
        for (int i = 0; i < count; ++i) {
            left[i] = {x[i][0] - part[i].re, x[i][1] - part[i].im};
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

    // A harmonic's range less the tone's part and a line at the
    // harmonic's frequency, its amplitude and phase fitted; not found where
    // all it holds is within what the noise leaves, or the other harmonics
    // may reach it.
    Place harmonic(const Harmonic &h) const
    {
        const SpecHarmonicRange &r = *h.range;
        const int count = r.lastBin - r.firstBin + 1;
        Place p = expectation(r.firstBin, r.lastBin, 2);
        const double toneBound = m_bounds.range(r.firstBin, r.lastBin);
        const double most = std::sqrt(h.held) + std::sqrt(toneBound);
        if (most * most <= p.threshold())
            return {};
        p.others = harmonicsReach(r.firstBin, r.lastBin, &r);
        if (p.others > 0.1 * p.margin())
            return {};
        SpecComplex part[run], y[run], yi[run];
        tonePart(p, r.firstBin, count, part);
        spec_kernel_response(m_k, h.f, r.firstBin, count, y, nullptr);
        if (spec_image_reaches(m_window, h.f, count + 1.0))
            spec_kernel_response(m_k, -h.f, r.firstBin, count, yi, nullptr);
        else
            std::fill(yi, yi + count, SpecComplex{0.0, 0.0});
        const fftw_complex *x = m_fft.output;
        // The line: p (Y + Yi) + i q (Y - Yi), by least squares.
        double a00 = 0.0, a01 = 0.0, a11 = 0.0, g0 = 0.0, g1 = 0.0;
        SpecComplex left[run], u[run], v[run];
        for (int i = 0; i < count; ++i) {
            const long long bin = r.firstBin + i;
            left[i] = {x[bin][0] - part[i].re, x[bin][1] - part[i].im};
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
        double bins = 0.0;
        for (long long bin = lo; bin <= hi; ++bin)
            bins += weightOf(bin);
        p.expected = m_noisePerBin * std::max(0.0, bins - 0.5 * unknowns)
                + m_rounding * static_cast<double>(hi - lo + 1);
        p.variance = m_noisePerBin * m_noisePerBin * m_noise.variance(lo, hi);
        return p;
    }

private:
    static constexpr int maxHarmonics = 64;

    // The tone's part of a place away from the tone's range, and what its
    // fit's errors leave there (a share of all they spread, as the tone's
    // own is, ten times over); none where the tone cannot reach it.
    void tonePart(Place &p, long long first, int count, SpecComplex *part) const
    {
        const double bound = m_bounds.range(first, first + count - 1);
        if (!(bound > partNegligible * p.margin())) {
            std::fill(part, part + count, SpecComplex{0.0, 0.0});
            return;
        }
        m_part.at(first, count, part);
        const double own = m_tone.amplitude * m_tone.amplitude * m_ranges.enbw;
        p.fit += m_fitSpread * std::min(1.0, own > 0.0 ? 10.0 * bound / own : 1.0);
    }

    // The most the harmonics' lines (other than the one of skip) put into
    // the bins lo .. hi by the window's envelope, their amplitudes taken
    // from what their ranges hold, twice over; without bound where a
    // harmonic's main lobe reaches them, or its range was dropped (it fell
    // on another's).
    double harmonicsReach(long long lo, long long hi, const SpecHarmonicRange *skip) const
    {
        if (m_unknownHarmonics)
            return std::numeric_limits<double>::infinity();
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
            if (!h.range || distance < lobe)
                return std::numeric_limits<double>::infinity();
            reach += h.amplitude2 * bins
                    * (spec_envelope_at(m_window, distance) + spec_envelope_at(m_window, l + h.f));
        }
        return reach;
    }

    double power(long long bin, double re, double im) const
    {
        return spec_bin_power(re, im, bin, m_k.N);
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
    SpecTonePart m_part;
    SpecToneBounds m_bounds;
    NoiseShape m_noise;
    double m_noisePerBin;
    double m_rounding;
    double m_fitSpread = 0.0;
    double m_centredMoment2 = 0.0;
    Harmonic m_harmonics[maxHarmonics];
    int m_harmonicCount = 0;
    bool m_unknownHarmonics = false;
};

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
    const SpecHarmonicRange *fundamental = nullptr;
    for (int i = 0; i < ranges->count; ++i) {
        const SpecHarmonicRange &r = ranges->ranges[i];
        if (r.firstBin < 0 || r.lastBin < r.firstBin || r.lastBin >= ranges->nbins
            || r.lastBin - r.firstBin >= run)
            return SPEC_BAD_ARGUMENT;
        if (r.harmonicIndex == 0)
            fundamental = &r;
    }
    if (!fundamental || ranges->firstBin < 0 || ranges->firstBin > run)
        return SPEC_BAD_ARGUMENT;
    SpecModelCheck out{};
    // Without the noise apart from the lines' leakage there is nothing to
    // hold the model to.
    if (!(noisePerBin > 0.0)) {
        *check = out;
        return SPEC_OK;
    }
    // The fit's errors as the noise alone would make them: a further line
    // in the fit's bins swells them, and must not widen what the check
    // allows.
    SpecTone quiet = *tone;
    const double noiseVariance = noisePerBin * static_cast<double>(k.N) / (4.0 * ranges->enbw);
    if (tone->residualVariance > noiseVariance) {
        const double share = std::sqrt(noiseVariance / tone->residualVariance);
        quiet.binError *= share;
        quiet.amplitudeError *= share;
        quiet.phaseError *= share;
        quiet.binPhaseCovariance *= share * share;
    }
    Checker checker(*ranges, *fft, window, k, quiet, noisePerBin);
    const double enbw = ranges->enbw;
    double variance = 0.0;

    long long best = fundamental->firstBin;
    const Place near = checker.fundamental(*fundamental, best);
    if (near.found()) {
        out.places |= SPEC_MODEL_NEAR_FUNDAMENTAL;
        out.nearFundamental = near.extra() / enbw;
        variance += near.variance;
        // The strongest further line as a line, the tone taken out of its
        // bins; a fit that tells it less well than a bin would is none.
        SpecTone line{};
        if (spec_tone_fit_beside(fft, window, static_cast<double>(best), tone, 1, &line) == SPEC_OK
            && std::fabs(line.bin - static_cast<double>(best)) <= 1.0
            && SPEC_FIT_ERROR_MARGIN * line.amplitudeError < 1.0 / window->scalloping - 1.0) {
            out.lineAmplitude = line.amplitude;
            out.lineDistance = std::fabs(line.bin - tone->bin);
            out.lineDoubt = SPEC_FIT_ERROR_MARGIN * line.amplitudeError;
        }
    }
    const Place dc = checker.dcLobe();
    if (dc.found()) {
        out.places |= SPEC_MODEL_DC_LOBE;
        out.dcLobe = dc.extra() / enbw;
        variance += dc.variance;
    }
    // Each harmonic's range on its own, its line fitted where it holds
    // more than the noise.
    for (int i = 0; i < checker.harmonicCount(); ++i) {
        const Harmonic &h = checker.harmonics()[i];
        if (!h.range)
            continue;
        const Place p = checker.harmonic(h);
        if (p.found()) {
            out.places |= SPEC_MODEL_NEAR_HARMONIC;
            out.nearHarmonics += p.extra() / enbw;
            variance += p.variance;
        }
    }
    out.spread = std::sqrt(variance) / enbw;
    *check = out;
    return SPEC_OK;
}
