#include "application/spectrum/specleakage.h"

#include "application/spectrum/specdirichlet.h"
#include "application/spectrum/specenvelope.h"
#include "application/spectrum/specharmonics.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/spectone.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A bound on the tone's power at bins lo .. hi, its image across DC and
// across Nyquist included (amplitudes add, so twice the sum of the squares).
struct ToneGeometry
{
    double f;
    double N;
    double amplitude2;
    double nearest(double lo, double hi) const { return f < lo ? lo - f : (f > hi ? f - hi : 0.0); }
    double nearestImage(double lo, double hi) const { return std::min(lo + f, N - f - hi); }
};

double rangeBound(const SpecWindow *window, const ToneGeometry &g, long long lo, long long hi)
{
    if (hi < lo)
        return 0.0;
    const double bins = static_cast<double>(hi - lo + 1);
    const double l = static_cast<double>(lo);
    const double h = static_cast<double>(hi);
    return 2.0 * g.amplitude2 * bins
            * (spec_envelope_at(window, g.nearest(l, h))
               + spec_envelope_at(window, g.nearestImage(l, h)));
}

// Shares of leakage below this fraction of what a figure measured stand as
// their bound: far below what any figure's tolerance takes.
constexpr double negligible = 1e-3;

// The fundamental's range of ranges as spec_harmonic_ranges_create makes
// them (inside the spectrum past the DC lobe), and the bins of all ranges;
// null for any other ranges.
const SpecHarmonicRange *fundamentalOf(const SpecHarmonicRanges &ranges, long long &rangeBins)
{
    if (ranges.firstBin < 0 || ranges.firstBin > ranges.nbins || ranges.H < 1)
        return nullptr;
    const SpecHarmonicRange *fundamental = nullptr;
    rangeBins = 0;
    for (int i = 0; i < ranges.count; ++i) {
        const SpecHarmonicRange &r = ranges.ranges[i];
        if (r.firstBin < ranges.firstBin || r.firstBin > r.lastBin || r.lastBin >= ranges.nbins)
            return nullptr;
        if (r.harmonicIndex == 0)
            fundamental = &r;
        rangeBins += r.lastBin - r.firstBin + 1;
    }
    return fundamental;
}

// What one reckoning of the leakage works with.
struct Leakage
{
    const SpecHarmonicRanges &ranges;
    const SpecWindow *window;
    const SpecTone *tone;
    const SpecKernel &k;
    const SpecHarmonicRange &fundamental;
    const SpecHarmonicsResult *measured;
    double enbw;
    long long nbins;
    long long firstBin;
    ToneGeometry g;

    // The tone's own power at bins lo .. hi.
    double exactPower(long long lo, long long hi) const
    {
        double sum = 0.0;
        if (lo <= hi)
            spec_tone_power(window, tone, static_cast<int>(lo), static_cast<int>(hi), &sum,
                            nullptr);
        return sum;
    }
};

// The tone's leakage into the harmonics' ranges.
double toneInHarmonics(const Leakage &l)
{
    double bound = 0.0;
    for (int i = 0; i < l.ranges.count; ++i) {
        const SpecHarmonicRange &r = l.ranges.ranges[i];
        if (r.harmonicIndex != 0)
            bound += rangeBound(l.window, l.g, r.firstBin, r.lastBin);
    }
    const double measured = l.measured ? l.measured->harmonicsPower : 0.0;
    if (bound / l.enbw <= negligible * measured)
        return bound / l.enbw;
    double sum = 0.0;
    for (int i = 0; i < l.ranges.count; ++i) {
        const SpecHarmonicRange &r = l.ranges.ranges[i];
        if (r.harmonicIndex != 0)
            sum += l.exactPower(r.firstBin, r.lastBin);
    }
    return std::min(sum, bound) / l.enbw;
}

// The tone's leakage into the noise bins: all past the DC lobe outside the
// ranges.
double toneInNoise(const Leakage &l)
{
    const double lo = l.fundamental.firstBin;
    const double hi = l.fundamental.lastBin;
    const ToneGeometry &g = l.g;
    const double bound = 2.0 * g.amplitude2
            * (spec_envelope_tail(l.window, g.f - (lo - 1.0))
               + spec_envelope_tail(l.window, (hi + 1.0) - g.f)
               + spec_envelope_tail(l.window, static_cast<double>(l.firstBin) + g.f)
               + spec_envelope_tail(l.window, g.N - g.f - static_cast<double>(l.nbins - 1)));
    const double measured = l.measured ? l.measured->noisePower : 0.0;
    if (bound / l.enbw <= negligible * measured)
        return bound / l.enbw;
    double total = 0.0;
    spec_tone_total_power(l.window, l.tone, &total);
    double inRanges = 0.0;
    for (int i = 0; i < l.ranges.count; ++i)
        inRanges += l.exactPower(l.ranges.ranges[i].firstBin, l.ranges.ranges[i].lastBin);
    const double dcLobe = l.exactPower(0, l.firstBin - 1);
    const double rest = total - inRanges - dcLobe;
    return (rest < 0.0 ? 0.0 : std::min(rest, bound)) / l.enbw;
}

// The tone's largest line outside its range: the bins next to it and at the
// ends of the spectrum, where the tone and its images leak most, and a bound
// for the rest.
double toneSpurPeak(const Leakage &l)
{
    constexpr long long near = 16;
    const ToneGeometry &g = l.g;
    const SpecHarmonicRange &fundamental = l.fundamental;
    const long long firstBin = l.firstBin;
    const long long nbins = l.nbins;
    const double lo = fundamental.firstBin;
    const double hi = fundamental.lastBin;
    const double spurMeasured
            = l.measured ? std::max(l.measured->harmonicsPeak, l.measured->noisePeak) : 0.0;
    const double edgeDistance = std::min(g.f - (lo - 1.0), (hi + 1.0) - g.f);
    const double peakBound = 2.0 * g.amplitude2
            * (spec_envelope_at(l.window, edgeDistance)
               + spec_envelope_at(l.window,
                                  std::min(static_cast<double>(firstBin) + g.f,
                                           g.N - g.f - static_cast<double>(nbins - 1))));
    if (peakBound <= negligible * negligible * spurMeasured * spurMeasured)
        return std::sqrt(peakBound);
    double largest = 0.0;
    auto consider = [&](long long from, long long to) {
        from = std::max(from, firstBin);
        to = std::min(to, nbins - 1);
        // Outside the fundamental's own range.
        const long long parts[2][2] = {{from, std::min(to, fundamental.firstBin - 1LL)},
                                       {std::max(from, fundamental.lastBin + 1LL), to}};
        for (const auto &part : parts) {
            if (part[0] > part[1])
                continue;
            double p = 0.0;
            spec_tone_power(l.window, l.tone, static_cast<int>(part[0]), static_cast<int>(part[1]),
                            nullptr, &p);
            largest = std::max(largest, p);
        }
    };
    consider(fundamental.firstBin - near, fundamental.firstBin - 1);
    consider(fundamental.lastBin + 1, fundamental.lastBin + near);
    consider(firstBin, firstBin + near - 1);
    consider(nbins - near, nbins - 1);
    // Everything else lies further from the tone and from its images.
    const double far = 2.0 * g.amplitude2
            * (spec_envelope_at(l.window, edgeDistance + static_cast<double>(near))
               + spec_envelope_at(l.window,
                                  std::min(static_cast<double>(firstBin + near) + g.f,
                                           g.N - g.f - static_cast<double>(nbins - 1 - near))));
    return std::sqrt(std::max(largest, std::min(far, peakBound)));
}

// The tone against its image at the tone's own bin; 0 where the image
// cannot reach it.
double imageShareOf(const Leakage &l)
{
    if (!spec_image_reaches(l.window, l.g.f, 1.0))
        return 0.0;
    const long long own = std::max(
            l.firstBin,
            std::min<long long>(static_cast<long long>(std::floor(l.g.f + 0.5)), l.nbins - 1));
    SpecComplex y, yi;
    spec_kernel_response(l.k, l.g.f, own, 1, &y, nullptr);
    spec_kernel_response(l.k, -l.g.f, own, 1, &yi, nullptr);
    const double toneAmp = std::hypot(y.re, y.im);
    return toneAmp > 0.0 ? std::hypot(yi.re, yi.im) / toneAmp : 1.0;
}

// How the harmonics' own leakage is reckoned: the half width of a nominal
// range, the envelope summed past it, what counts as small, and whether
// every harmonic's side lobes at their bound are.
struct SpillRule
{
    long long half;
    double tail;
    double small;
    bool sidesSmall;
};

// One harmonic whose range is own, at the given multiple of the
// fundamental's frequency (in bins) and its folded centre bin: what its
// range holds, as a tone at that frequency, leaks past its nominal range
// (into harmonicsNoise), and what of that range went to the fundamental or
// the DC lobe (into harmonicsLost).
void harmonicSpill(const Leakage &l, const SpillRule &rule, const SpecHarmonicRange &own,
                   double multiple, long long centre, const double *power, SpecToneLeakage &out)
{
    const SpecHarmonicRange &fundamental = l.fundamental;
    const long long last = l.nbins - 1;
    const long long nominalLo = centre - rule.half;
    const long long nominalHi = std::min(centre + rule.half, last);
    const bool cut = own.firstBin > std::max(nominalLo, 0LL) || own.lastBin < nominalHi;
    if (!cut && rule.sidesSmall)
        return;
    double held = 0.0;
    for (long long b = own.firstBin; b <= own.lastBin; ++b)
        held += power[b];
    // Its side lobes past the nominal range, both sides, image and all:
    // bounded, or from a tone of the harmonic's (folded) frequency and of the
    // power its range holds where the bound is not small.
    double at = std::fmod(multiple, l.g.N);
    if (at > l.g.N / 2.0)
        at = l.g.N - at;
    const double sideBound = held / l.enbw * 4.0 * rule.tail;
    const SpecTone line{at, 1.0, 0.0, 0, 0, 0, 0, 0};
    double inOwn = 0.0;
    if (cut || sideBound > rule.small)
        spec_tone_power(l.window, &line, own.firstBin, own.lastBin, &inOwn, nullptr);
    if (sideBound <= rule.small || !(inOwn > 0.0)) {
        out.harmonicsNoise += sideBound;
    } else {
        double total = 0.0;
        double inNominal = 0.0;
        spec_tone_total_power(l.window, &line, &total);
        spec_tone_power(l.window, &line, static_cast<int>(std::max(nominalLo, 0LL)),
                        static_cast<int>(nominalHi), &inNominal, nullptr);
        const double side = held / inOwn * std::max(0.0, total - inNominal) / l.enbw;
        out.harmonicsNoise += std::min(side, sideBound);
    }
    if (!cut)
        return;
    // Cut: the share of a tone at the harmonic's frequency in the nominal
    // bins it lost to the fundamental or the DC lobe.
    double lost = 0.0;
    for (long long b = std::max(nominalLo, 0LL); b <= nominalHi; ++b) {
        if (b >= own.firstBin && b <= own.lastBin)
            continue;
        const bool toFundamental = b >= fundamental.firstBin && b <= fundamental.lastBin;
        if (!toFundamental && b >= l.firstBin)
            continue;
        double p = 0.0;
        spec_tone_power(l.window, &line, static_cast<int>(b), static_cast<int>(b), &p, nullptr);
        lost += p;
    }
    if (inOwn > 0.0)
        out.harmonicsLost += held * lost / inOwn / l.enbw;
    else if (lost > 0.0)
        out.harmonicUnmeasured = true;
}

// The harmonics: what each range holds leaks past its nominal range, and
// what of that range went to the fundamental or the DC lobe. A harmonic
// whose centre lies there has no measure at all.
void harmonicsSpill(const Leakage &l, const double *power, SpecToneLeakage &out)
{
    const SpecHarmonicsResult *measured = l.measured;
    const SpecHarmonicRanges &ranges = l.ranges;
    SpillRule rule{};
    rule.half = ranges.lobeBins / 2 + 1;
    const long long period = l.k.N;
    // Where the harmonics' side lobes, all of them at their bound, fall far
    // below the noise and the harmonics themselves, only ranges cut short
    // need a look.
    rule.tail = spec_envelope_tail(l.window, static_cast<double>(rule.half));
    rule.small = measured ? negligible * std::min(measured->noisePower, measured->harmonicsPower)
                          : 0.0;
    const double sidesBound = measured ? measured->harmonicsPower * 4.0 * rule.tail : 0.0;
    rule.sidesSmall = measured && sidesBound <= rule.small;
    if (rule.sidesSmall)
        out.harmonicsNoise = sidesBound;
    // Each harmonic's range by its index, for the few the figures take.
    constexpr int indexed = 16;
    const SpecHarmonicRange *byIndex[indexed] = {};
    for (int i = 0; i < ranges.count; ++i) {
        const int h = ranges.ranges[i].harmonicIndex;
        if (h >= 0 && h < indexed)
            byIndex[h] = &ranges.ranges[i];
    }
    for (int h = 1; h < ranges.H; ++h) {
        const double multiple = (h + 1) * l.g.f;
        const auto unfolded = static_cast<long long>(multiple + 0.5);
        long long centre = unfolded % period;
        if (centre > period / 2)
            centre = period - centre;
        const SpecHarmonicRange *own = nullptr;
        if (h < indexed) {
            own = byIndex[h];
        } else {
            for (int i = 0; i < ranges.count; ++i) {
                if (ranges.ranges[i].harmonicIndex == h)
                    own = &ranges.ranges[i];
            }
        }
        const bool onFundamental
                = centre >= l.fundamental.firstBin && centre <= l.fundamental.lastBin;
        if (centre < l.firstBin || onFundamental)
            out.harmonicUnmeasured = true;
        if (own)
            harmonicSpill(l, rule, *own, multiple, centre, power, out);
    }
}

} // namespace

int spec_tone_leakage(const SpecHarmonicRanges *ranges, const SpecWindow *window,
                      const SpecTone *tone, const double *power,
                      const SpecHarmonicsResult *measured, SpecToneLeakage *leakage)
{
    SpecKernel k;
    if (!ranges || !ranges->ranges || ranges->count < 1 || !leakage || !tone
        || !spec_kernel_of(window, k) || ranges->nbins != k.N / 2 + 1 || !(ranges->enbw > 0.0)
        || !std::isfinite(tone->bin) || !std::isfinite(tone->amplitude)
        || !std::isfinite(tone->phase))
        return SPEC_BAD_ARGUMENT;
    // A tone of the spectrum, and ranges as spec_harmonic_ranges_create makes
    // them.
    if (!(tone->bin >= 0.0 && tone->bin <= static_cast<double>(k.N) / 2.0))
        return SPEC_BAD_ARGUMENT;
    long long rangeBins = 0;
    const SpecHarmonicRange *fundamental = fundamentalOf(*ranges, rangeBins);
    if (!fundamental)
        return SPEC_BAD_ARGUMENT;
    const Leakage l{*ranges,
                    window,
                    tone,
                    k,
                    *fundamental,
                    measured,
                    ranges->enbw,
                    ranges->nbins,
                    ranges->firstBin,
                    {tone->bin, static_cast<double>(k.N), tone->amplitude * tone->amplitude}};
    SpecToneLeakage out{};
    out.noiseBins = static_cast<int>(std::max<long long>(0, l.nbins - l.firstBin - rangeBins));
    out.harmonics = toneInHarmonics(l);
    out.noise = toneInNoise(l);
    out.spurPeak = toneSpurPeak(l);
    out.imageShare = imageShareOf(l);
    if (power)
        harmonicsSpill(l, power, out);
    // A share that came out no number (powers beyond the range of a double)
    // is taken as leaking all.
    const double all = std::numeric_limits<double>::infinity();
    for (double *v :
         {&out.harmonics, &out.noise, &out.spurPeak, &out.harmonicsNoise, &out.harmonicsLost}) {
        if (!(*v >= 0.0))
            *v = all;
    }
    *leakage = out;
    return SPEC_OK;
}

int spec_figures_unresolved(const SpecHarmonicsResult *measured, const SpecToneLeakage *leakage,
                            int flags)
{
    if (!measured || !leakage)
        return 0;
    // A share e of a measured power that is not the figure's own moves the
    // figure by 10 log10(1 / (1 - e)) dB at most; the leakage may take 0.4 dB
    // of the 0.5 dB (0.08 of the 0.1 bit).
    const double budget = 1.0 - std::pow(10.0, -0.04);
    const double bitBudget = 1.0 - std::pow(10.0, -0.08 * 6.02 / 10.0);
    const double amplitudeBudget = 1.0 - std::pow(10.0, -0.4 / 20.0);
    auto share = [](double part, double measuredPower) {
        if (!(measuredPower > 0.0))
            return 0.0; // nothing measured, nothing leaked
        return part / measuredPower;
    };
    const double h = measured->harmonicsPower;
    const double n = measured->noisePower;
    // The fundamental's leakage adds to the harmonics' own lines in phase at
    // worst; what the harmonics lost to the fundamental's range (which the
    // caller may add back from their shape) and past their own ranges is
    // as much in doubt.
    const double lh = leakage->harmonics;
    const double harmonicsShift = 2.0 * std::sqrt(std::max(0.0, lh * h))
            + std::max(lh, leakage->harmonicsLost + leakage->harmonicsNoise);
    // The lines' leakage in the noise bins: the fundamental's next to it, the
    // harmonics' next to them, so the two hardly meet; to the noise it adds
    // as noise does, with a cross term of about 2 sqrt(l n / bins).
    const double lines = std::max(0.0, leakage->noise) + std::max(0.0, leakage->harmonicsNoise);
    const double noiseShift
            = lines + 2.0 * std::sqrt(std::max(0.0, lines * n) / std::max(1, leakage->noiseBins));
    int unresolved = 0;
    const bool thdLost = leakage->harmonicUnmeasured;
    const bool peakMixed = leakage->imageShare > SPEC_PEAK_IMAGE_LIMIT;
    if ((flags & SPEC_FIGURE_THD) && (thdLost || share(harmonicsShift, h) > budget))
        unresolved |= SPEC_FIGURE_THD;
    if ((flags & SPEC_FIGURE_SNR) && share(noiseShift, n) > budget)
        unresolved |= SPEC_FIGURE_SNR;
    const double distortion = share(harmonicsShift + noiseShift, h + n);
    if ((flags & SPEC_FIGURE_SINAD) && (thdLost || distortion > budget))
        unresolved |= SPEC_FIGURE_SINAD;
    if ((flags & SPEC_FIGURE_ENOB) && (thdLost || distortion > bitBudget))
        unresolved |= SPEC_FIGURE_ENOB;
    const double spur = std::max(measured->harmonicsPeak, measured->noisePeak);
    if ((flags & SPEC_FIGURE_SFDR)
        && (thdLost || peakMixed || (spur > 0.0 && leakage->spurPeak / spur > amplitudeBudget)))
        unresolved |= SPEC_FIGURE_SFDR;
    return unresolved;
}
