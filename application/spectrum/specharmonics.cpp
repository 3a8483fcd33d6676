#include "application/spectrum/specharmonics.h"

#include "application/spectrum/spechot.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// A spectrum line below this fraction of the largest one is rounding noise of
// the transform: a block holding only DC still has such lines everywhere.
constexpr double roundingFloor = 1e-12;

bool usable(const SpecWindowStats *stats)
{
    return stats && stats->lobeBins >= 1 && std::isfinite(stats->enbw) && stats->enbw > 0.0;
}

bool usableBinWidth(double df)
{
    return std::isfinite(df) && df > 0.0;
}

// Half the summed width. The table's lobe widths count the bins that a tone
// centred on a bin fills; a tone between two bins reaches one bin further on
// either side, so the sums take one more bin each way.
long long lobeHalf(const SpecWindowStats *stats)
{
    return stats->lobeBins / 2 + 1;
}

// Four doubles at a time: left to itself, the compiler keeps the four
// running sums and maxima below in scalars. Lane j takes the elements j mod
// 4, as those did, so the totals are the same to the last bit.
typedef double Vec4 __attribute__((vector_size(4 * sizeof(double))));
typedef unsigned long long Bits4 __attribute__((vector_size(4 * sizeof(unsigned long long))));

// Through references: a vector passed or returned by value would change
// with the target of the caller.
SPEC_INLINE void load4(Vec4 &v, const double *p)
{
    std::memcpy(&v, p, sizeof v);
}

// The larger of a and b where b is a number, a where it is none: what
// std::max(a, b) gives.
SPEC_INLINE void maxInto(Vec4 &a, const Vec4 &b)
{
    a = a < b ? b : a;
}

SPEC_INLINE double largestMagnitude(const double *v, int count)
{
    // Four running maxima, so the loop does not wait on one.
    Vec4 m = {0.0, 0.0, 0.0, 0.0};
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        Vec4 x;
        load4(x, v + k);
        // std::fabs: the sign bit cleared.
        Bits4 bits;
        std::memcpy(&bits, &x, sizeof bits);
        bits &= ~(Bits4{} + 0x8000000000000000ULL);
        Vec4 magnitude;
        std::memcpy(&magnitude, &bits, sizeof magnitude);
        maxInto(m, magnitude);
    }
    double m0 = m[0];
    for (; k < count; ++k)
        m0 = std::max(m0, std::fabs(v[k]));
    return std::max(std::max(m0, m[1]), std::max(m[2], m[3]));
}

// A spectrum of peak amplitudes, as spec_fft_amp_phase gives it: the power
// of a bin is its square.
struct Amplitudes
{
    const double *v;
    SPEC_INLINE double power(long long k) const { return v[k] * v[k]; }
    static SPEC_INLINE void powers(const Vec4 &values, Vec4 &out) { out = values * values; }
    // The threshold on |v| of a line of at least the given share of the
    // power of the line of largest |v|.
    static double share(double largest, double fraction) { return largest * std::sqrt(fraction); }
    static double floorPower(double largest)
    {
        const double floorAmp = roundingFloor * largest;
        return floorAmp * floorAmp;
    }
    static double peakAmplitude(double peak) { return peak; }
};

// A spectrum of powers (squared peak amplitudes), as spec_fft_power gives it.
struct Powers
{
    const double *v;
    SPEC_INLINE double power(long long k) const { return v[k]; }
    static SPEC_INLINE void powers(const Vec4 &values, Vec4 &out) { out = values; }
    static double share(double largest, double fraction) { return largest * fraction; }
    static double floorPower(double largest) { return roundingFloor * roundingFloor * largest; }
    static double peakAmplitude(double peak) { return peak > 0.0 ? std::sqrt(peak) : peak; }
};

// The sum of the powers of the bins from .. to, both included.
template<typename Values>
SPEC_INLINE double lobePower(const Values &values, long long from, long long to)
{
    double power = 0.0;
    for (long long k = from; k <= to; ++k)
        power += values.power(k);
    return power;
}

// Power and peak (of the spectrum's own values) of the bins from .. to - 1.
struct Tally
{
    double power = 0.0;
    double peak = -std::numeric_limits<double>::infinity();
};

template<typename Values>
SPEC_INLINE void tally(const Values &values, int from, int to, Tally &t)
{
    const double *v = values.v;
    Vec4 p = {0.0, 0.0, 0.0, 0.0};
    Vec4 m = {t.peak, t.peak, t.peak, t.peak};
    int k = from;
    for (; k + 4 <= to; k += 4) {
        Vec4 x, power;
        load4(x, v + k);
        Values::powers(x, power);
        p += power;
        maxInto(m, x);
    }
    double p0 = p[0];
    double m0 = m[0];
    for (; k < to; ++k) {
        p0 += values.power(k);
        m0 = std::max(m0, v[k]);
    }
    t.power += (p0 + p[1]) + (p[2] + p[3]);
    t.peak = std::max(std::max(m0, m[1]), std::max(m[2], m[3]));
}

// Folds a bin of the unfolded spectrum of a period-long block back into
// 0 .. period/2, where a real block's line at that frequency shows.
long long foldBin(long long bin, long long period)
{
    long long folded = bin % period;
    if (folded > period / 2)
        folded = period - folded;
    return folded;
}

// The strongest lobe, the lowest centre among equal ones, as direct sums at
// every centre would find it. Sliding sums screen the centres: a centre is
// only taken on its own direct sum, and the slack bounds how far a sliding
// sum may have strayed from it (by the largest square that entered it since
// its last direct sum). Four sliding sums over separate stretches run side
// by side, since one alone waits on its previous step for every bin.
template<typename Values>
struct LobeSearch
{
    static constexpr long long span = 64; // centres per stretch, then a direct sum

    LobeSearch(const Values &values, long long half)
        : values(values)
        , half(half)
        , slackPerSquare(4.0 * std::numeric_limits<double>::epsilon()
                         * static_cast<double>((span + 2 * half + 1) * (2 * half + 3)))
    { }

    Values values;
    long long half;
    double slackPerSquare;
    double best = 0.0;
    long long bestCentre = -1;

    // The centre's direct sum, which also refreshes a sliding sum; bins
    // below from are left out.
    SPEC_INLINE double consider(long long centre, long long from = 0)
    {
        const double p = lobePower(values, std::max(centre - half, from), centre + half);
        if (p > best || (p == best && bestCentre >= 0 && centre < bestCentre)) {
            best = p;
            bestCentre = centre;
        }
        return p;
    }

    // From the lobe at centre - 1 to the one at centre; NaN passes the
    // screen too, and a direct sum clears it again.
    SPEC_INLINE void advance(double &sum, double &bound, long long centre)
    {
        const double in = values.power(centre + half);
        const double out = values.power(centre - half - 1);
        sum += in - out;
        bound = std::max(bound, in);
        if (!(sum + slackPerSquare * bound < best))
            sum = consider(centre);
    }

    SPEC_INLINE void scan(long long first, long long end)
    {
        long long base = first;
        for (; base + 4 * span <= end; base += 4 * span) {
            // Spelled out per stretch, so the sums stay in registers.
            double s0 = consider(base), b0 = s0;
            double s1 = consider(base + span), b1 = s1;
            double s2 = consider(base + 2 * span), b2 = s2;
            double s3 = consider(base + 3 * span), b3 = s3;
            for (long long c = base + 1; c < base + span; ++c) {
                advance(s0, b0, c);
                advance(s1, b1, c + span);
                advance(s2, b2, c + 2 * span);
                advance(s3, b3, c + 3 * span);
            }
        }
        for (; base < end; base += span) {
            double sum = consider(base), bound = sum;
            for (long long c = base + 1; c < std::min(base + span, end); ++c)
                advance(sum, bound, c);
        }
    }

    // The centres first .. end - 1; those below fullFrom sum from lowest up
    // only. The best lobe holds the largest line of the searched bins
    // (lowest .. searchedTo - 1), so it sums to at least that line's square,
    // and any lobe as large holds a line of at least 1 / (2 half + 1) of
    // it: only centres near such a line are summed, the rest cannot win.
    // The spectrum's values compare as the magnitudes they are.
    SPEC_INLINE void scanNear(long long first, long long end, long long lowest, long long fullFrom,
                              long long searchedTo)
    {
        // The largest line of each block of bins first, then of them all: one
        // pass over the spectrum. At most maxBlocks blocks, of 64 bins or more.
        constexpr long long maxBlocks = 1024;
        const long long bins = searchedTo - lowest;
        const long long block = std::max<long long>(64, (bins + maxBlocks - 1) / maxBlocks);
        double blockLargest[maxBlocks];
        long long blocks = 0;
        for (long long b = lowest; b < searchedTo; b += block)
            blockLargest[blocks++]
                    = largestMagnitude(values.v + b, int(std::min(block, searchedTo - b)));
        const double largest = largestMagnitude(blockLargest, int(blocks));
        // A margin for the rounding of the sums, and a plain scan of every
        // centre when the largest line is no usable number.
        const double width = static_cast<double>(2 * half + 1);
        const double margin = 1.0 - 4.0 * (width + 2.0) * std::numeric_limits<double>::epsilon();
        const double hot = Values::share(largest * margin, 1.0 / width);
        if (!std::isfinite(largest) || !(hot > 0.0)) {
            scanRun(first, end, lowest, fullFrom);
            return;
        }
        long long runFrom = 0;
        long long runTo = -1; // exclusive; none open yet
        for (long long n = 0; n < blocks; ++n) {
            if (!(blockLargest[n] >= hot))
                continue;
            const long long b = lowest + n * block;
            const long long bEnd = std::min(b + block, searchedTo);
            for (long long k = b; k < bEnd; ++k) {
                if (!(std::fabs(values.v[k]) >= hot))
                    continue;
                const long long from = std::max(k - half, first);
                const long long to = std::min(k + half + 1, end);
                if (from >= to)
                    continue;
                if (runTo >= 0 && from <= runTo) {
                    runTo = std::max(runTo, to);
                    continue;
                }
                if (runTo >= 0)
                    scanRun(runFrom, runTo, lowest, fullFrom);
                runFrom = from;
                runTo = to;
            }
        }
        if (runTo >= 0)
            scanRun(runFrom, runTo, lowest, fullFrom);
    }

    SPEC_INLINE void scanRun(long long from, long long to, long long lowest, long long fullFrom)
    {
        long long c = from;
        for (; c < std::min(to, fullFrom); ++c)
            consider(c, lowest);
        if (c < to)
            scan(c, to);
    }
};

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double minusInfinity = -std::numeric_limits<double>::infinity();

} // namespace

namespace {

// The strongest lobe of a search: its centre, its power and the
// power-weighted centre of its bins.
struct Lobe
{
    long long centre = -1;
    double power = 0.0;
    double centroid = 0.0; // in bins
    bool fixed = false;
};

template<typename Values>
SPEC_INLINE int strongestLobe(const Values &values, int nbins, const SpecWindowStats *stats,
                              int startBin, int endBin, Lobe &lobe)
{
    const long long half = lobeHalf(stats);
    // The lowest centre whose lobe stays clear of the DC lobe (bins 0 .. half).
    const long long clearOfDc = 2 * half + 1;
    const bool fixed = startBin > 0 && startBin == endBin;

    long long first;
    long long end; // exclusive
    if (fixed) {
        long long centre = startBin;
        if (centre >= nbins - half)
            centre = nbins - half - 1;
        if (centre < clearOfDc)
            centre = clearOfDc;
        if (centre + half > nbins - 1)
            return SPEC_NO_PEAK;
        first = centre;
        end = centre + 1;
    } else {
        // From the first bin past the DC lobe: a line there has to win the
        // search to be told apart from one further up that its lobe reaches.
        first = half + 1;
        if (startBin > 0 && startBin + half > first)
            first = startBin + half;
        end = nbins - half;
        if (endBin > 0 && 0 < endBin - half && endBin - half < nbins - half)
            end = static_cast<long long>(endBin) - half + 1;
    }
    if (first >= end)
        return SPEC_NO_PEAK;

    // The DC lobe is never summed: centres below lowest + half sum from
    // lowest up only.
    const long long lowest = std::max(first - half, half + 1);
    LobeSearch<Values> search(values, half);
    const long long fullFrom = std::min(std::max(first, lowest + half), end);
    const long long searchedTo = end + half; // exclusive
    search.scanNear(first, end, lowest, fullFrom, searchedTo);
    // A lobe at rounding level of the largest line is none. Every searched
    // bin lies in some lobe, so only lines outside the searched bins (the DC
    // lobe among them) can be larger than the best lobe.
    const double largestOutside
            = std::max(largestMagnitude(values.v, int(lowest)),
                       largestMagnitude(values.v + searchedTo, int(nbins - searchedTo)));
    if (!(search.best > Values::floorPower(largestOutside) * static_cast<double>(2 * half + 1)))
        return SPEC_NO_PEAK;
    if (search.bestCentre < 0)
        return SPEC_NO_PEAK;

    double moment = 0.0;
    for (long long k = std::max(search.bestCentre - half, lowest); k <= search.bestCentre + half;
         ++k)
        moment += values.power(k) * static_cast<double>(k);
    lobe.centre = search.bestCentre;
    lobe.power = search.best;
    lobe.centroid = moment / search.best;
    lobe.fixed = fixed;
    return SPEC_OK;
}

template<typename Values>
SPEC_INLINE int findFundamental(const Values &values, int nbins, double df,
                                const SpecWindowStats *stats, int startBin, int endBin,
                                double *freq, double *power)
{
    if (!values.v || !usable(stats) || (!freq && !power) || !usableBinWidth(df) || nbins <= 1)
        return SPEC_BAD_ARGUMENT;
    Lobe lobe;
    const int status = strongestLobe(values, nbins, stats, startBin, endBin, lobe);
    if (status != SPEC_OK)
        return status;
    // A line whose own lobe would reach into the DC lobe cannot be measured
    // apart from DC: its figures would be those of a mixture.
    const double clearOfDc = static_cast<double>(2 * lobeHalf(stats) + 1);
    if (!lobe.fixed && !(lobe.centroid + 0.5 >= clearOfDc))
        return SPEC_PEAK_UNRESOLVED;
    if (freq)
        *freq = lobe.centroid * df;
    if (power)
        *power = lobe.power / stats->enbw;
    return SPEC_OK;
}

} // namespace

SPEC_HOT
int spec_find_fundamental(const double *amp, int nbins, double df, const SpecWindowStats *stats,
                          int startBin, int endBin, double *freq, double *power)
{
    return findFundamental(Amplitudes{amp}, nbins, df, stats, startBin, endBin, freq, power);
}

SPEC_HOT
int spec_find_fundamental_power(const double *power, int nbins, double df,
                                const SpecWindowStats *stats, int startBin, int endBin,
                                double *freq, double *fundamentalPower)
{
    return findFundamental(Powers{power}, nbins, df, stats, startBin, endBin, freq,
                           fundamentalPower);
}

SPEC_HOT
int spec_find_line_power(const double *power, int nbins, const SpecWindowStats *stats,
                         double *centroidBin, double *lobePower)
{
    if (!power || !usable(stats) || (!centroidBin && !lobePower) || nbins <= 1)
        return SPEC_BAD_ARGUMENT;
    Lobe lobe;
    const int status = strongestLobe(Powers{power}, nbins, stats, -1, -1, lobe);
    if (status != SPEC_OK)
        return status;
    if (centroidBin)
        *centroidBin = lobe.centroid;
    if (lobePower)
        *lobePower = lobe.power;
    return SPEC_OK;
}

int spec_fundamental_first_bin(const SpecWindowStats *stats)
{
    if (!usable(stats) || stats->lobeBins / 2 > (std::numeric_limits<int>::max() - 3) / 2)
        return 0;
    return static_cast<int>(2 * lobeHalf(stats) + 1);
}

SpecHarmonicRanges *spec_harmonic_ranges_create(int nbins, double df, const SpecWindowStats *stats,
                                                double f0, int H, int flags)
{
    if (!usable(stats) || nbins <= 1 || H <= 0 || H > SPEC_MAX_HARMONICS || !usableBinWidth(df)
        || !std::isfinite(f0))
        return nullptr;
    // Lines fold with the period of the block, which is odd for an odd block:
    // the last bin of an odd block is no Nyquist bin.
    long long period = 2LL * (nbins - 1);
    if (stats->length > 0) {
        if (stats->length / 2 + 1 != nbins)
            return nullptr;
        period = stats->length;
    }
    const long long lastBin = nbins - 1;
    const long long half = lobeHalf(stats);
    const long long firstBin = half + 1;

    const double ratio = f0 / df;
    if (!std::isfinite(ratio) || !(ratio + 0.5 < static_cast<double>(lastBin + 1)))
        return nullptr;
    if (!(ratio + 0.5 >= static_cast<double>(firstBin)))
        return nullptr;

    // Disjoint ranges of at least one bin each: never more than the free bins.
    const long long freeBins = lastBin - firstBin + 1;
    const long long capacity = std::min<long long>(H, freeBins);
    auto *ranges = new (std::nothrow) SpecHarmonicRanges{};
    if (!ranges)
        return nullptr;
    ranges->ranges = new (std::nothrow) SpecHarmonicRange[capacity];
    if (!ranges->ranges) {
        delete ranges;
        return nullptr;
    }
    ranges->nbins = nbins;
    ranges->lobeBins = stats->lobeBins;
    ranges->firstBin = static_cast<int>(firstBin);
    ranges->enbw = stats->enbw;
    ranges->H = H;
    ranges->flags = flags;

    SpecHarmonicRange *r = ranges->ranges;
    int count = 0;
    long long covered = 0;
    for (int k = 0; k < H && covered < freeBins; ++k) {
        const auto unfolded = static_cast<long long>(static_cast<double>(k + 1) * ratio + 0.5);
        const long long bin = foldBin(unfolded, period);
        long long lo = std::max(bin - half, firstBin);
        long long hi = std::min(bin + half, lastBin);
        // A harmonic folded into the DC lobe has no bins of its own.
        if (lo > hi)
            continue;
        int n = count;
        if (count > 0 && lo <= r[count - 1].lastBin) {
            n = static_cast<int>(std::lower_bound(r, r + count, lo,
                                                  [](const SpecHarmonicRange &range, long long b) {
                                                      return range.firstBin < b;
                                                  })
                                 - r);
            if (n > 0 && r[n - 1].lastBin >= lo)
                lo = r[n - 1].lastBin + 1;
            if (n < count && r[n].firstBin <= hi)
                hi = r[n].firstBin - 1;
            if (lo > hi)
                continue;
            std::move_backward(r + n, r + count, r + count + 1);
        }
        r[n] = {k, static_cast<int>(lo), static_cast<int>(hi)};
        ++count;
        covered += hi - lo + 1;
    }
    ranges->count = count;
    return ranges;
}

void spec_harmonic_ranges_free(SpecHarmonicRanges *ranges)
{
    if (!ranges)
        return;
    delete[] ranges->ranges;
    delete ranges;
}

namespace {

// The figures of the flags from the powers and peaks; THD needs a range of
// harmonics to have been summed.
void figures(SpecHarmonicsResult &r, int flags, bool harmonicRanges)
{
    const bool hasFundamental = r.fundamentalPower > 0.0;
    if (flags & SPEC_FIGURE_SFDR) {
        const double spur = std::max(r.harmonicsPeak, r.noisePeak);
        r.sfdr = hasFundamental && spur > 0.0 ? 20.0 * std::log10(r.fundamentalPeak / spur)
                                              : notANumber;
    }
    if (flags & SPEC_FIGURE_SNR) {
        r.snr = hasFundamental && r.noisePower > 0.0
                ? 10.0 * std::log10(r.fundamentalPower / r.noisePower)
                : notANumber;
    }
    if (flags & SPEC_FIGURE_THD) {
        if (!hasFundamental || !harmonicRanges)
            r.thd = notANumber;
        else if (r.harmonicsPower > 0.0)
            r.thd = 10.0 * std::log10(r.harmonicsPower / r.fundamentalPower);
        else
            r.thd = minusInfinity;
    }
    if (flags & (SPEC_FIGURE_SINAD | SPEC_FIGURE_ENOB)) {
        const double distortion = r.harmonicsPower + r.noisePower;
        if (hasFundamental && distortion > 0.0) {
            r.sinad = 10.0 * std::log10(r.fundamentalPower / distortion);
            r.enob = (r.sinad - 1.76) / 6.02;
        } else {
            r.sinad = notANumber;
            r.enob = notANumber;
        }
    }
}

template<typename Values>
SPEC_INLINE int harmonicsCompute(const SpecHarmonicRanges *ranges, const Values &values,
                                 SpecHarmonicsResult *result)
{
    if (!ranges || !values.v || !ranges->ranges || !result || ranges->count < 1
        || ranges->firstBin < 0 || !std::isfinite(ranges->enbw) || ranges->enbw <= 0.0)
        return SPEC_BAD_ARGUMENT;

    // Bins between the ranges are noise, bins of the DC lobe are neither.
    Tally fundamental;
    Tally harmonics;
    Tally noise;
    int i = ranges->firstBin;
    for (int j = 0; j < ranges->count; ++j) {
        const SpecHarmonicRange &range = ranges->ranges[j];
        const int lo = std::max(range.firstBin, i);
        const int hi = std::min(range.lastBin, ranges->nbins - 1);
        if (lo > hi)
            continue;
        tally(values, i, lo, noise);
        tally(values, lo, hi + 1, range.harmonicIndex == 0 ? fundamental : harmonics);
        i = hi + 1;
    }
    tally(values, i, ranges->nbins, noise);

    SpecHarmonicsResult r{};
    r.fundamentalPower = fundamental.power;
    r.fundamentalPeak = Values::peakAmplitude(fundamental.peak);
    r.harmonicsPower = harmonics.power;
    r.harmonicsPeak = Values::peakAmplitude(harmonics.peak);
    r.noisePower = noise.power;
    r.noisePeak = Values::peakAmplitude(noise.peak);
    r.fundamentalPower /= ranges->enbw;
    r.harmonicsPower /= ranges->enbw;
    r.noisePower /= ranges->enbw;

    figures(r, ranges->flags, ranges->count > 1);
    *result = r;
    return SPEC_OK;
}

} // namespace

SPEC_HOT
int spec_harmonics_compute(const SpecHarmonicRanges *ranges, const double *amp,
                           SpecHarmonicsResult *result)
{
    return harmonicsCompute(ranges, Amplitudes{amp}, result);
}

SPEC_HOT
int spec_harmonics_compute_power(const SpecHarmonicRanges *ranges, const double *power,
                                 SpecHarmonicsResult *result)
{
    return harmonicsCompute(ranges, Powers{power}, result);
}

int spec_harmonics_analyze(const double *amp, int nbins, double df, const SpecWindowStats *stats,
                           double f0, int H, int flags, SpecHarmonicsResult *result)
{
    if (!amp || !result)
        return SPEC_BAD_ARGUMENT;
    SpecHarmonicRanges *ranges = spec_harmonic_ranges_create(nbins, df, stats, f0, H, flags);
    if (!ranges)
        return SPEC_BAD_ARGUMENT;
    const int status = spec_harmonics_compute(ranges, amp, result);
    spec_harmonic_ranges_free(ranges);
    return status;
}

int spec_harmonics_analyze_power(const double *power, int nbins, double df,
                                 const SpecWindowStats *stats, double f0, int H, int flags,
                                 SpecHarmonicsResult *result)
{
    if (!power || !result)
        return SPEC_BAD_ARGUMENT;
    SpecHarmonicRanges *ranges = spec_harmonic_ranges_create(nbins, df, stats, f0, H, flags);
    if (!ranges)
        return SPEC_BAD_ARGUMENT;
    const int status = spec_harmonics_compute_power(ranges, power, result);
    spec_harmonic_ranges_free(ranges);
    return status;
}

int spec_harmonics_set_fundamental(SpecHarmonicsResult *result, double power, int flags)
{
    if (!result || !std::isfinite(power) || power < 0.0)
        return SPEC_BAD_ARGUMENT;
    result->fundamentalPower = power;
    // Harmonic bins were summed where their peak is a number.
    figures(*result, flags, result->harmonicsPeak > minusInfinity);
    return SPEC_OK;
}
