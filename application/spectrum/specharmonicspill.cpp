#include "application/spectrum/specharmonicspill.h"

#include "application/spectrum/specdirichlet.h"
#include "application/spectrum/specenvelope.h"
#include "application/spectrum/specfft.h"
#include "application/spectrum/specharmonics.h"
#include "application/spectrum/specleakage.h"
#include "application/spectrum/specsolve.h"
#include "application/spectrum/spectone.h"
#include "application/spectrum/spectonepart.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>

namespace {

// How the harmonics' own leakage is reckoned: the half width of a nominal
// range, the envelope summed past it, what counts as small, whether every
// harmonic's side lobes at their bound are, and the noise per bin.
struct SpillRule
{
    long long half;
    double tail;
    double small;
    bool sidesSmall;
    double noisePerBin; // in the bins' power
};

// What a harmonic's range holds of its line, in the bins' power: what it
// holds less the tone's part there and less the noise its bins hold, none
// where that is noise; and how far the noise in its bins may move that.
struct LineInRange
{
    double power;
    double doubt;
};

LineInRange lineIn(const SpecLeakageContext &l, const SpillRule &rule, const SpecHarmonicRange &own,
                   const double *power)
{
    double held = 0.0;
    for (long long b = own.firstBin; b <= own.lastBin; ++b)
        held += power[b];
    // The fundamental's part of the range, where it may be more than a
    // hair of it.
    const long long lo = own.firstBin;
    const long long hi = own.lastBin;
    if (l.bounds.range(lo, hi) > SPEC_LEAKAGE_NEGLIGIBLE * SPEC_LEAKAGE_NEGLIGIBLE * held) {
        const SpecTonePart &tone = l.part();
        const fftw_complex *x = l.fft.output;
        for (long long b = lo; b <= hi; b += SPEC_TONE_PART_RUN) {
            const int n = static_cast<int>(std::min<long long>(SPEC_TONE_PART_RUN, hi - b + 1));
            SpecComplex part[SPEC_TONE_PART_RUN];
            tone.at(b, n, part);
            for (int i = 0; i < n; ++i) {
                const long long k = b + i;
                held -= l.binPower(k, x[k][0], x[k][1])
                        - l.binPower(k, x[k][0] - part[i].re, x[k][1] - part[i].im);
            }
        }
    }
    const double bins = static_cast<double>(hi - lo + 1);
    const double noise = rule.noisePerBin * bins;
    const double line = std::max(0.0, held - noise);
    // The noise of bins that the window ties together, a few at a time: its
    // sum and its beat with the line spread as a sum of bins / enbw
    // independent ones.
    const double independent = std::max(1.0, bins / l.enbw);
    const double doubt = 2.0 * std::sqrt((noise + 2.0 * line) * noise / independent);
    return {line, doubt};
}

// One harmonic with a range of its own: where it lies, the bins a range of
// its own would take, and what its range holds of lines.
struct Harmonic
{
    const SpecHarmonicRange *own; // null where the others' ranges took its bins
    SpecTone line; // of amplitude 1 at the harmonic's folded frequency
    long long nominalLo;
    long long nominalHi;
    bool cut; // the range is short of those bins
    LineInRange held;
    double inOwn; // the power of the line in its range
    double power; // of its line, in the bins' power
};

// The harmonics' lines next to a low fundamental (members of harmonics, all
// but those past the last whose nominal range reaches the fundamental's
// range, the DC lobe, a member's or has no range of its own): their lobes
// overlap one another's ranges, so that what each range holds is no measure
// of its own line. Their amplitudes are fitted together instead, at their
// known frequencies, to the bins of the harmonic ranges they span less the
// fundamental's part (linear least squares, as the tone fit is at its
// frequency): each line's power, less what the noise adds to it, and the
// noise's spread of that (in the bins' power, as Harmonic::power). False
// where the bins are too few for the lines or the system is singular.
bool packedLines(const SpecLeakageContext &l, const SpillRule &rule, Harmonic *members, int count)
{
    constexpr int most = SPEC_MAX_LINE_UNKNOWNS / 2;
    if (count < 1 || count > most)
        return false;
    long long lo = l.nbins;
    long long hi = 0;
    for (int j = 0; j < count; ++j) {
        lo = std::min(lo, std::max<long long>(members[j].nominalLo, l.firstBin));
        hi = std::max(hi, members[j].nominalHi);
    }
    hi = std::min(hi, l.nbins - 1);
    // The harmonic ranges' bins in that span.
    constexpr int maxBins = 4 * SPEC_TONE_PART_RUN;
    long long bins[maxBins];
    int n = 0;
    for (int i = 0; i < l.ranges.count; ++i) {
        const SpecHarmonicRange &r = l.ranges.ranges[i];
        if (r.harmonicIndex == 0)
            continue;
        for (long long k = std::max<long long>(r.firstBin, lo);
             k <= std::min<long long>(r.lastBin, hi) && n < maxBins; ++k)
            bins[n++] = k;
    }
    const int unknowns = 2 * count;
    if (n < count + 1)
        return false;
    // The bins less the fundamental's part.
    const SpecTonePart &tone = l.part();
    double M[SPEC_MAX_LINE_UNKNOWNS][SPEC_MAX_LINE_UNKNOWNS] = {};
    double g[SPEC_MAX_LINE_UNKNOWNS] = {};
    const fftw_complex *x = l.fft.output;
    for (int start = 0; start < n;) {
        // A run of consecutive bins at a time.
        int run = 1;
        while (start + run < n && run < SPEC_TONE_PART_RUN
               && bins[start + run] == bins[start] + run)
            ++run;
        SpecComplex part[SPEC_TONE_PART_RUN];
        tone.at(bins[start], run, part);
        SpecComplex y[most][SPEC_TONE_PART_RUN], yi[most][SPEC_TONE_PART_RUN];
        for (int j = 0; j < count; ++j) {
            spec_kernel_response(l.k, members[j].line.bin, bins[start], run, y[j], nullptr);
            spec_kernel_response(l.k, -members[j].line.bin, bins[start], run, yi[j], nullptr);
        }
        for (int i = 0; i < run; ++i) {
            const long long k = bins[start + i];
            const SpecComplex left{x[k][0] - part[i].re, x[k][1] - part[i].im};
            // Columns: p_j (Y + Yi), q_j i (Y - Yi), for alpha_j = p_j + i q_j.
            SpecComplex J[SPEC_MAX_LINE_UNKNOWNS];
            for (int j = 0; j < count; ++j) {
                J[2 * j] = {y[j][i].re + yi[j][i].re, y[j][i].im + yi[j][i].im};
                J[2 * j + 1] = {-(y[j][i].im - yi[j][i].im), y[j][i].re - yi[j][i].re};
            }
            for (int s = 0; s < unknowns; ++s) {
                g[s] += J[s].re * left.re + J[s].im * left.im;
                for (int t = 0; t < unknowns; ++t)
                    M[s][t] += J[s].re * J[t].re + J[s].im * J[t].im;
            }
        }
        start += run;
    }
    double inverse[SPEC_MAX_LINE_UNKNOWNS][SPEC_MAX_LINE_UNKNOWNS];
    if (!spec_invert_lines(unknowns, M, inverse))
        return false;
    // The noise of a bin's real or imaginary part, in the transform's units
    // (a bin's power is (2 / N)^2 |X|^2), taken as if the bins' were
    // independent.
    const double N = static_cast<double>(l.k.N);
    const double variance = 0.5 * rule.noisePerBin * (N / 2.0) * (N / 2.0);
    for (int j = 0; j < count; ++j) {
        double p = 0.0;
        double q = 0.0;
        for (int t = 0; t < unknowns; ++t) {
            p += inverse[2 * j][t] * g[t];
            q += inverse[2 * j + 1][t] * g[t];
        }
        // A = 2 |alpha|: A^2 = 4 (p^2 + q^2), which the noise raises by
        // 4 (var p + var q) on average. Noise alone seldom reaches the
        // square of the fit's error margin times that; below it there is no
        // line to speak of, but there may be one as large. Above it the
        // noise in 2 alpha, at most the margin times its spread, moves A^2
        // by twice its product with A plus its square at most.
        const double spread
                = 4.0 * variance * (inverse[2 * j][2 * j] + inverse[2 * j + 1][2 * j + 1]);
        const double raw = 4.0 * (p * p + q * q);
        const double significant = SPEC_FIT_ERROR_MARGIN * SPEC_FIT_ERROR_MARGIN * spread;
        if (!std::isfinite(raw) || !std::isfinite(spread))
            return false;
        if (raw > significant) {
            members[j].power = raw - spread;
            members[j].held.doubt = 2.0 * std::sqrt(members[j].power * significant) + significant;
        } else {
            members[j].power = 0.0;
            members[j].held.doubt = significant;
        }
    }
    return true;
}

// What a harmonic's line next to a low fundamental (fitted by packedLines)
// lost to the fundamental's range and the DC lobe, and what it leaks into
// the noise bins: its shares there, from the window's closed form.
void packedSpill(const SpecLeakageContext &l, const Harmonic &one, SpecToneLeakage &out)
{
    const SpecTone &line = one.line;
    double total = 0.0;
    spec_tone_total_power(l.window, &line, &total);
    double lost = 0.0;
    double inRanges = 0.0;
    double p = 0.0;
    if (l.firstBin > 0) {
        spec_tone_power(l.window, &line, 0, static_cast<int>(l.firstBin - 1), &p, nullptr);
        lost += p;
    }
    for (int i = 0; i < l.ranges.count; ++i) {
        const SpecHarmonicRange &r = l.ranges.ranges[i];
        spec_tone_power(l.window, &line, r.firstBin, r.lastBin, &p, nullptr);
        (r.harmonicIndex == 0 ? lost : inRanges) += p;
    }
    const double noise = std::max(0.0, total - inRanges - lost);
    out.harmonicsLost += one.power * lost / l.enbw;
    out.harmonicsLostDoubt += one.held.doubt * lost / l.enbw;
    out.harmonicsNoise += (one.power + one.held.doubt) * noise / l.enbw;
}

// What the harmonic's line leaks past its nominal range (into
// harmonicsNoise), and what of that range it lost to the fundamental or the
// DC lobe (into harmonicsLost).
void harmonicSpill(const SpecLeakageContext &l, const SpillRule &rule, Harmonic &one,
                   SpecToneLeakage &out)
{
    const SpecHarmonicRange &fundamental = l.fundamental;
    const SpecHarmonicRange &own = *one.own;
    const long long nominalLo = one.nominalLo;
    const long long nominalHi = one.nominalHi;
    // Its side lobes past the nominal range, both sides, image and all:
    // bounded, or from a tone of the harmonic's (folded) frequency and of the
    // power of its line where the bound is not small.
    const double sideBound = one.held.power / l.enbw * 4.0 * rule.tail;
    const SpecTone &line = one.line;
    // The line's power in its range, and from it the line's, where they are
    // wanted.
    bool known = false;
    auto inOwnOf = [&]() {
        if (!known) {
            spec_tone_power(l.window, &line, own.firstBin, own.lastBin, &one.inOwn, nullptr);
            one.power = one.inOwn > 0.0 ? one.held.power / one.inOwn : 0.0;
            known = true;
        }
        return one.inOwn;
    };
    if (sideBound <= rule.small || !(inOwnOf() > 0.0)) {
        out.harmonicsNoise += sideBound;
    } else {
        double total = 0.0;
        double inNominal = 0.0;
        spec_tone_total_power(l.window, &line, &total);
        spec_tone_power(l.window, &line, static_cast<int>(std::max(nominalLo, 0LL)),
                        static_cast<int>(nominalHi), &inNominal, nullptr);
        const double side = one.power * std::max(0.0, total - inNominal) / l.enbw;
        out.harmonicsNoise += std::min(side, sideBound);
    }
    if (!one.cut)
        return;
    // Cut: the share of a tone at the harmonic's frequency in the nominal
    // bins it lost to the fundamental or the DC lobe (those bins lie in one
    // stretch below the range and one above it).
    double lost = 0.0;
    auto lostIn = [&](long long from, long long to) {
        from = std::max(from, 0LL);
        if (from > to)
            return;
        // Only the bins of the fundamental's range or the DC lobe.
        const long long parts[2][2]
                = {{from, std::min(to, l.firstBin - 1)},
                   {std::max(from, static_cast<long long>(fundamental.firstBin)),
                    std::min(to, static_cast<long long>(fundamental.lastBin))}};
        for (const auto &part : parts) {
            if (part[0] > part[1])
                continue;
            double p = 0.0;
            spec_tone_power(l.window, &line, static_cast<int>(part[0]), static_cast<int>(part[1]),
                            &p, nullptr);
            lost += p;
        }
    };
    const long long below = std::min(nominalHi, static_cast<long long>(own.firstBin) - 1);
    lostIn(std::max(nominalLo, 0LL), below);
    const long long aboveFrom = std::max(std::max(nominalLo, 0LL), own.lastBin + 1LL);
    // The stretch below may reach the fundamental's range too, as the one
    // above may: counted once each.
    lostIn(std::max(aboveFrom, below + 1), nominalHi);
    // Nothing lost adds nothing.
    if (lost == 0.0)
        return;
    const double inOwn = inOwnOf();
    if (inOwn > 0.0) {
        out.harmonicsLost += one.power * lost / l.enbw;
        out.harmonicsLostDoubt += one.held.doubt * lost / inOwn / l.enbw;
    } else if (lost > 0.0) {
        out.harmonicUnmeasured = true;
    }
}

// The bin nearest the folded frequency of harmonic index h (h + 1 times
// the fundamental f) in a transform of period bins.
long long harmonicCentre(double f, int h, long long period)
{
    const double multiple = (h + 1) * f;
    const auto unfolded = static_cast<long long>(multiple + 0.5);
    long long centre = unfolded % period;
    if (centre > period / 2)
        centre = period - centre;
    return centre;
}

bool onFundamentalOrDc(const SpecLeakageContext &l, long long centre)
{
    const bool onFundamental = centre >= l.fundamental.firstBin && centre <= l.fundamental.lastBin;
    return centre < l.firstBin || onFundamental;
}

} // namespace

bool spec_harmonic_on_fundamental(const SpecLeakageContext &l)
{
    for (int h = 1; h < l.ranges.H; ++h) {
        if (onFundamentalOrDc(l, harmonicCentre(l.tone.bin, h, l.k.N)))
            return true;
    }
    return false;
}

void spec_harmonic_spill(const SpecLeakageContext &l, const double *power, SpecToneLeakage &out)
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
    rule.small = measured
            ? SPEC_LEAKAGE_NEGLIGIBLE * std::min(measured->noisePower, measured->harmonicsPower)
            : 0.0;
    const double sidesBound = measured ? measured->harmonicsPower * 4.0 * rule.tail : 0.0;
    rule.sidesSmall = measured && sidesBound <= rule.small;
    if (rule.sidesSmall)
        out.harmonicsNoise = sidesBound;
    // The noise per bin without the tone's part.
    if (measured && out.noiseBins > 0) {
        rule.noisePerBin = std::max(0.0, measured->noisePower - out.noise) * l.enbw
                / static_cast<double>(out.noiseBins);
    }
    // Each harmonic's range by its index, for the few the figures take.
    constexpr int indexed = 16;
    const SpecHarmonicRange *byIndex[indexed] = {};
    for (int i = 0; i < ranges.count; ++i) {
        const int h = ranges.ranges[i].harmonicIndex;
        if (h >= 0 && h < indexed)
            byIndex[h] = &ranges.ranges[i];
    }
    const double f = l.tone.bin;
    const double N = static_cast<double>(period);
    const long long last = l.nbins - 1;
    Harmonic harmonics[indexed];
    int count = 0;
    for (int h = 1; h < ranges.H; ++h) {
        const double multiple = (h + 1) * f;
        const long long centre = harmonicCentre(f, h, period);
        const SpecHarmonicRange *own = nullptr;
        if (h < indexed) {
            own = byIndex[h];
        } else {
            for (int i = 0; i < ranges.count; ++i) {
                if (ranges.ranges[i].harmonicIndex == h)
                    own = &ranges.ranges[i];
            }
        }
        const bool unmeasured = onFundamentalOrDc(l, centre);
        if (unmeasured)
            out.harmonicUnmeasured = true;
        if (count == indexed || (!own && unmeasured))
            continue;
        double at = std::fmod(multiple, N);
        if (at > N / 2.0)
            at = N - at;
        Harmonic one{};
        one.own = own;
        one.line = SpecTone{at, 1.0, 0.0, 0, 0, 0, 0, 0};
        one.nominalLo = centre - rule.half;
        one.nominalHi = std::min(centre + rule.half, last);
        one.cut = !own || own->firstBin > std::max(one.nominalLo, 0LL)
                || own->lastBin < one.nominalHi;
        harmonics[count++] = one;
    }
    // The lines next to a low fundamental, fitted together: from the first
    // harmonic on, while each reaches the fundamental's range, the DC lobe or
    // the one before, or has no range of its own.
    int packed = 0;
    bool reachesFundamental = false;
    for (int i = 0; i < count && packed < SPEC_MAX_LINE_UNKNOWNS / 2; ++i) {
        const Harmonic &one = harmonics[i];
        const bool nearFundamental = one.nominalLo <= l.fundamental.lastBin;
        const bool nearLast = i > 0 && one.nominalLo <= harmonics[i - 1].nominalHi;
        if (!(nearFundamental || !one.own || nearLast))
            break;
        reachesFundamental = reachesFundamental || nearFundamental;
        ++packed;
    }
    if (!reachesFundamental)
        packed = 0;
    bool anyCut = packed > 0;
    for (int i = packed; i < count; ++i)
        anyCut = anyCut || (harmonics[i].cut && harmonics[i].own);
    if (!anyCut && rule.sidesSmall)
        return;
    if (packed > 0 && !packedLines(l, rule, harmonics, packed))
        packed = 0;
    for (int i = 0; i < count; ++i) {
        Harmonic &one = harmonics[i];
        if (i < packed) {
            packedSpill(l, one, out);
            continue;
        }
        // One whose side lobes are small and whose range is whole adds
        // nothing.
        if (!one.own || !(one.cut || !rule.sidesSmall))
            continue;
        one.held = lineIn(l, rule, *one.own, power);
        harmonicSpill(l, rule, one, out);
    }
}
