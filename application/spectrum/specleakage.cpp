#include "application/spectrum/specleakage.h"

#include "application/spectrum/specdirichlet.h"
#include "application/spectrum/specenvelope.h"
#include "application/spectrum/specfft.h"
#include "application/spectrum/specharmonics.h"
#include "application/spectrum/specharmonicspill.h"
#include "application/spectrum/specmodel.h"
#include "application/spectrum/specscan.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/spectone.h"
#include "application/spectrum/spectonepart.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double negligible = SPEC_LEAKAGE_NEGLIGIBLE;
constexpr int chunk = SPEC_TONE_PART_RUN;

// The bins past either end of the fundamental's range that are worked out
// bin by bin where the tone's part could matter; beyond, the offset
// envelope bounds a window's side lobes to within a few per cent.
constexpr long long nearBins = 16;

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
        if (i > 0 && r.firstBin <= ranges.ranges[i - 1].lastBin)
            return nullptr;
        if (r.harmonicIndex == 0)
            fundamental = &r;
        rangeBins += r.lastBin - r.firstBin + 1;
    }
    return fundamental;
}

// Sums over bins worked out one by one: what they hold with the tone's part
// less without it, and what the true tone's part may move that by.
struct Shift
{
    double shift = 0.0;
    double doubt = 0.0;
};

// The spur's bins worked out one by one: the largest with the tone's part
// and without it, and the most the true tone's part may move one, in power;
// and the most and the least the largest may be without the true tone's
// part, bin by bin, in amplitude.
struct SpurShift
{
    double with = 0.0;
    double without = 0.0;
    double doubt = 0.0;
    double upper = 0.0;
    double lower = 0.0;
};

// The sums of the bins worked out one by one: with their doubts as worked
// out, or with bounds on them, at or below (none) and at or above, when
// only what the doubts decide is wanted.
enum DoubtSet { doubtsAsWorked = 0, doubtsBelow = 0, doubtsAbove = 1, doubtSets = 2 };

// The bins of the near runs and of the harmonic ranges, in order: the
// tone's part bin by bin, summed by figure.
class BinByBin
{
public:
    BinByBin(const SpecLeakageContext &l, bool bounded)
        : m_l(l)
        , m_part(l.part())
        , m_bounded(bounded)
    { }

    // The bins lo .. hi (at most once each: those below the last done are
    // left out). A run whose sums no figure needs is passed over as if done,
    // so that the runs after it take the bins they would.
    void run(long long lo, long long hi, bool needed = true)
    {
        lo = std::max({lo, m_done + 1, m_l.firstBin});
        hi = std::min(hi, m_l.nbins - 1);
        for (long long b = lo; needed && b <= hi; b += chunk) {
            const int n = static_cast<int>(std::min<long long>(chunk, hi - b + 1));
            bins(b, n);
        }
        m_done = std::max(m_done, hi);
    }

    // By DoubtSet: doubtsAbove only where bounded.
    Shift harmonics[doubtSets];
    Shift noise[doubtSets];
    SpurShift spur[doubtSets];

private:
    // One bin into one set; amplitude is the root of without.
    static void add(Shift &figure, SpurShift &spur, double with, double without, double amplitude,
                    double d2)
    {
        figure.shift += with - without;
        figure.doubt += 2.0 * std::sqrt(without * d2) + d2;
        spur.with = std::max(spur.with, with);
        spur.without = std::max(spur.without, without);
        spur.doubt = std::max(spur.doubt, d2);
        const double moved = std::sqrt(d2);
        spur.upper = std::max(spur.upper, amplitude + moved);
        spur.lower = std::max(spur.lower, amplitude - moved);
    }

    // add() with no doubt, without the roots of none: the same sums.
    static void addUndoubted(Shift &figure, SpurShift &spur, double with, double without,
                             double amplitude)
    {
        figure.shift += with - without;
        // The cross term is none but where without is no finite number.
        const double cross = without * 0.0;
        if (cross != 0.0)
            figure.doubt += 2.0 * std::sqrt(cross) + 0.0;
        spur.with = std::max(spur.with, with);
        spur.without = std::max(spur.without, without);
        spur.doubt = std::max(spur.doubt, 0.0);
        spur.upper = std::max(spur.upper, amplitude + 0.0);
        spur.lower = std::max(spur.lower, amplitude - 0.0);
    }

    void bins(long long first, int count)
    {
        SpecComplex part[chunk];
        double doubt[chunk];
        if (m_bounded)
            m_part.bounded(first, count, part, doubt);
        else
            m_part.at(first, count, part, doubt);
        const SpecHarmonicRanges &ranges = m_l.ranges;
        const fftw_complex *x = m_l.fft.output;
        for (int i = 0; i < count; ++i) {
            const long long k = first + i;
            while (m_range < ranges.count && ranges.ranges[m_range].lastBin < k)
                ++m_range;
            const bool inRange = m_range < ranges.count && ranges.ranges[m_range].firstBin <= k;
            if (inRange && ranges.ranges[m_range].harmonicIndex == 0)
                continue;
            const double with = m_l.binPower(k, x[k][0], x[k][1]);
            const double without = m_l.binPower(k, x[k][0] - part[i].re, x[k][1] - part[i].im);
            const double d2 = m_l.binPower(k, doubt[i], 0.0);
            const double amplitude = std::sqrt(without);
            Shift *figure = inRange ? harmonics : noise;
            // Bounded: no doubt at all below, the bound above.
            if (m_bounded) {
                addUndoubted(figure[doubtsBelow], spur[doubtsBelow], with, without, amplitude);
                add(figure[doubtsAbove], spur[doubtsAbove], with, without, amplitude, d2);
            } else {
                add(figure[doubtsAsWorked], spur[doubtsAsWorked], with, without, amplitude, d2);
            }
        }
    }

    const SpecLeakageContext &m_l;
    const SpecTonePart &m_part;
    const bool m_bounded;
    long long m_done = -1;
    int m_range = 0;
};

// The largest power of the spur's bins (past the DC lobe, outside the
// fundamental's range) outside lo .. hi.
double largestOutside(const SpecLeakageContext &l, const double *power, long long lo, long long hi)
{
    const fftw_complex *x = l.fft.output;
    double largest = 0.0;
    auto scan = [&](long long from, long long to) {
        from = std::max(from, l.firstBin);
        to = std::min(to, l.nbins - 1);
        // The fundamental's range lies within lo .. hi where the near runs
        // take it in (as tonePart's do): a stretch at a time.
        if (power && (to < l.fundamental.firstBin || from > l.fundamental.lastBin)) {
            largest = std::max(largest, spec_largest(power, from, to));
            return;
        }
        for (long long k = from; k <= to; ++k) {
            if (k >= l.fundamental.firstBin && k <= l.fundamental.lastBin)
                continue;
            largest = std::max(largest, power ? power[k] : l.binPower(k, x[k][0], x[k][1]));
        }
    };
    scan(l.firstBin, lo - 1);
    scan(hi + 1, l.nbins - 1);
    return largest;
}

// The far bins (outside lo .. hi) that may hold the largest spur once the
// tone's part, bounded by bound (an amplitude) in each, is out: those within
// twice the bound of the largest, worked out bin by bin into spur (by
// DoubtSet, as BinByBin's). False where there are too many of them to be
// worth it.
bool farSpur(const SpecLeakageContext &l, const double *power, long long lo, long long hi,
             double largest, double bound, bool bounded, SpurShift (&spur)[doubtSets])
{
    // A spur stands out of the noise, or the bound is far below it: a few
    // bins at most come this close to the largest.
    constexpr int most = 32;
    const double floor = std::sqrt(largest) - 2.0 * bound;
    const double floorPower = floor > 0.0 ? floor * floor : 0.0;
    const fftw_complex *x = l.fft.output;
    BinByBin exact(l, bounded);
    int count = 0;
    auto scan = [&](long long from, long long to) {
        from = std::max(from, l.firstBin);
        to = std::min(to, l.nbins - 1);
        for (long long k = from; k <= to; ++k) {
            // The next bin at the floor, a stretch at a time.
            if (power) {
                k = spec_first_at_least(power, k, to, floorPower);
                if (k > to)
                    break;
            }
            const double p = power ? power[k] : l.binPower(k, x[k][0], x[k][1]);
            if (!(p >= floorPower) || (k >= l.fundamental.firstBin && k <= l.fundamental.lastBin))
                continue;
            if (++count > most)
                return false;
            exact.run(k, k);
        }
        return true;
    };
    if (!scan(l.firstBin, lo - 1) || !scan(hi + 1, l.nbins - 1))
        return false;
    for (int set = 0; set < doubtSets; ++set) {
        spur[set] = exact.spur[set];
        // Every other far bin lies below the floor, and within the bound of
        // it.
        spur[set].upper = std::max(spur[set].upper, floor + bound);
    }
    return true;
}

// What the figures measured, in the bins' power: none without measured.
struct Measured
{
    double harmonics = 0.0;
    double noise = 0.0;
    double spurAmplitude = 0.0;
    double spurPower = 0.0;
    double noiseBins = 1.0;
};

Measured measuredOf(const SpecLeakageContext &l, int noiseBins)
{
    Measured m;
    const SpecHarmonicsResult *measured = l.measured;
    m.harmonics = measured ? measured->harmonicsPower * l.enbw : 0.0;
    m.noise = measured ? measured->noisePower * l.enbw : 0.0;
    m.spurAmplitude = measured ? std::max(measured->harmonicsPeak, measured->noisePeak) : 0.0;
    m.spurPower = m.spurAmplitude > 0.0 ? m.spurAmplitude * m.spurAmplitude : 0.0;
    m.noiseBins = std::max(1, noiseBins);
    return m;
}

// The runs next to the fundamental's range worked out bin by bin: lo ..
// its first bin - 1 and its last bin + 1 .. hi.
struct NearRuns
{
    long long lo = 0;
    long long hi = 0;
};

NearRuns nearRunsOf(const SpecLeakageContext &l)
{
    NearRuns near;
    near.lo = std::max(l.firstBin, l.fundamental.firstBin - nearBins);
    // Above it, as many noise bins: past the harmonics' ranges of a low
    // fundamental, packed next to it, where its leakage is still high.
    near.hi = l.fundamental.lastBin;
    for (long long noise = 0; noise < nearBins && near.hi < l.nbins - 1
         && near.hi - l.fundamental.lastBin < 4 * nearBins;) {
        ++near.hi;
        bool inRange = false;
        for (int i = 0; i < l.ranges.count && !inRange; ++i)
            inRange = l.ranges.ranges[i].firstBin <= near.hi
                    && near.hi <= l.ranges.ranges[i].lastBin;
        noise += inRange ? 0 : 1;
    }
    return near;
}

// The tone's part, at its bound, in the far bins (firstBin .. near.lo - 1
// and near.hi + 1 .. nbins - 1): summed, and in the largest.
struct FarPart
{
    double noise = 0.0;
    double peak = 0.0;
};

FarPart farPartOf(const SpecLeakageContext &l, const NearRuns &near)
{
    const SpecToneBounds &b = l.bounds;
    const long long farBelow = near.lo - 1;
    const long long farAbove = near.hi + 1;
    const bool below = farBelow >= l.firstBin;
    const bool above = farAbove <= l.nbins - 1;
    FarPart far;
    if (!below && !above)
        return far;
    const double lowest = static_cast<double>(below ? l.firstBin : farAbove);
    const double highest = static_cast<double>(above ? l.nbins - 1 : farBelow);
    const double tone = (below ? b.span(b.f - static_cast<double>(farBelow),
                                        b.f - static_cast<double>(l.firstBin))
                               : 0.0)
            + (above ? b.span(static_cast<double>(farAbove) - b.f,
                              static_cast<double>(l.nbins - 1) - b.f)
                     : 0.0);
    // The image lies at -f and N - f: the bins below N/2 - f are nearer
    // the one, those above it the other.
    const double image = b.span(lowest + b.f, b.N / 2.0) + b.span(b.N - b.f - highest, b.N / 2.0);
    far.noise = 2.0 * b.amplitude2 * (tone + image);
    const double toneNearest = std::min(below ? b.f - static_cast<double>(farBelow) : b.N,
                                        above ? static_cast<double>(farAbove) - b.f : b.N);
    far.peak = 2.0 * b.amplitude2
            * (b.at(toneNearest) + b.at(std::min(lowest + b.f, b.N - b.f - highest)));
    return far;
}

// The figures whose tone's part is worked out bin by bin: those it may move
// by more than a negligible share (need), less those withheld anyway
// (work).
struct Work
{
    bool needHarmonics = false;
    bool needNoise = false;
    bool needSpur = false;
    bool workHarmonics = false;
    bool workSpur = false;

    bool any() const { return workHarmonics || needNoise || workSpur; }
};

// The tone's part of every figure at its bound into out, and which figures
// it may move.
Work boundedPart(const SpecLeakageContext &l, const Measured &m, const NearRuns &near,
                 const FarPart &far, SpecToneLeakage &out)
{
    const SpecToneBounds &b = l.bounds;
    const SpecHarmonicsResult *measured = l.measured;
    double harmonicsBound = 0.0;
    for (int i = 0; i < l.ranges.count; ++i) {
        const SpecHarmonicRange &r = l.ranges.ranges[i];
        if (r.harmonicIndex != 0)
            harmonicsBound += b.range(r.firstBin, r.lastBin);
    }
    const double nearNoise = b.range(near.lo, l.fundamental.firstBin - 1)
            + b.range(l.fundamental.lastBin + 1, near.hi);
    const double nearPeak = std::max(b.peak(near.lo, l.fundamental.firstBin - 1),
                                     b.peak(l.fundamental.lastBin + 1, near.hi));
    const double noiseBound = nearNoise + far.noise;
    // A bound adds to the lines in phase at worst, and to the noise as noise
    // does.
    const double harmonicsAtWorst = 2.0 * std::sqrt(m.harmonics * harmonicsBound) + harmonicsBound;
    const double noiseCross = 2.0 * std::sqrt(noiseBound * m.noise / m.noiseBins);
    Work w;
    w.needHarmonics = !(measured && harmonicsAtWorst <= negligible * m.harmonics);
    w.needNoise = !(measured && noiseBound + noiseCross <= negligible * m.noise);
    w.needSpur
            = !(measured && std::max(nearPeak, far.peak) <= negligible * negligible * m.spurPower);

    out.harmonics = harmonicsAtWorst / l.enbw;
    out.noise = noiseBound / l.enbw;
    out.noiseDoubt = noiseCross / l.enbw;
    out.spur = m.spurAmplitude > 0.0 ? std::sqrt(std::max(nearPeak, far.peak)) / m.spurAmplitude
                                     : 0.0;
    // A harmonic that cannot be measured withholds every figure of the
    // harmonics and SFDR, as a peak mixed with its image withholds SFDR:
    // the tone's part there moves no figure that is shown, and stays at its
    // bound.
    const bool harmonicsWithheld = measured && spec_harmonic_on_fundamental(l);
    const bool spurWithheld
            = harmonicsWithheld || (measured && out.imageShare > SPEC_PEAK_IMAGE_LIMIT);
    w.workHarmonics = w.needHarmonics && !harmonicsWithheld;
    w.workSpur = w.needSpur && !spurWithheld;
    return w;
}

// Bin by bin, in order: the near run below the fundamental, the ranges, the
// near run above it.
void workBins(const SpecLeakageContext &l, const NearRuns &near, const Work &w, BinByBin &exact)
{
    bool belowDone = !(w.needNoise || w.needSpur);
    bool aboveDone = belowDone;
    const bool nearWork = w.any();
    for (int i = 0; i < l.ranges.count; ++i) {
        const SpecHarmonicRange &r = l.ranges.ranges[i];
        if (!belowDone && near.lo <= r.firstBin) {
            exact.run(near.lo, l.fundamental.firstBin - 1, nearWork);
            belowDone = true;
        }
        if (!aboveDone && r.harmonicIndex != 0 && l.fundamental.lastBin + 1 <= r.firstBin) {
            exact.run(l.fundamental.lastBin + 1, near.hi, nearWork);
            aboveDone = true;
        }
        if (w.needHarmonics && r.harmonicIndex != 0)
            exact.run(r.firstBin, r.lastBin, w.workHarmonics);
    }
    if (!belowDone)
        exact.run(near.lo, l.fundamental.firstBin - 1, nearWork);
    if (!aboveDone)
        exact.run(l.fundamental.lastBin + 1, near.hi, nearWork);
}

// The spur and its doubt of one set of doubts: the largest without the
// tone's part of the near bins (exact) and of the far ones, worked out
// (farWorked: f) or as they are (far) and moved by their bound.
void spurOf(const SpurShift &s, double with, double far, double farBound, bool farWorked,
            const SpurShift &f, double &spur, double &doubt)
{
    double without = std::max(s.without, far);
    double upper = std::max(s.upper, std::sqrt(far) + farBound);
    double lower = std::max(s.lower, std::sqrt(far) - farBound);
    if (farWorked) {
        without = std::max(s.without, f.without);
        upper = std::max(s.upper, f.upper);
        lower = std::max(s.lower, f.lower);
    }
    // A spur read above every bin (a line between bins, read as its fit)
    // stands as read, moved by the most any near bin is. (The spectrum of
    // powers and the bins' own may differ in their last bits.)
    if (std::max(s.with, far) < with * (1.0 - 1e-9)) {
        without = with;
        const double moved = std::sqrt(s.doubt) + farBound;
        upper = std::max(upper, std::sqrt(with) + moved);
        lower = std::max(lower, std::sqrt(with) - moved);
    }
    if (with > 0.0) {
        const double read = std::sqrt(without);
        spur = std::sqrt(with / without) - 1.0;
        doubt = std::max(upper / read - 1.0, 1.0 - lower / read);
    } else {
        spur = 0.0;
        doubt = 0.0;
    }
    if (!std::isfinite(spur))
        spur = std::numeric_limits<double>::infinity();
}

// The spur's part from the bins worked out: the largest spur with the
// tone's part is what was measured; without it the largest of the near bins
// without the fitted tone's part and of the others as they are, whose part
// is bounded. The true tone's part moves each bin by its doubt, the others
// by their bound.
void spurPart(const SpecLeakageContext &l, const double *power, const Measured &m,
              const NearRuns &near, const FarPart &farPart, const BinByBin &exact, bool bounded,
              SpecToneLeakage &out, SpecToneLeakage *upperDoubts)
{
    double with = m.spurPower;
    const double far = largestOutside(l, power, near.lo, near.hi);
    if (!l.measured)
        with = std::max(exact.spur[doubtsAsWorked].with, far);
    const double farBound = std::sqrt(farPart.peak);
    SpurShift f[doubtSets];
    const bool farWorked = farBound > negligible * std::sqrt(far)
            && farSpur(l, power, near.lo, near.hi, far, farBound, bounded, f);
    spurOf(exact.spur[doubtsAsWorked], with, far, farBound, farWorked, f[doubtsAsWorked], out.spur,
           out.spurDoubt);
    if (bounded) {
        double spur = 0.0;
        spurOf(exact.spur[doubtsAbove], with, far, farBound, farWorked, f[doubtsAbove], spur,
               upperDoubts->spurDoubt);
    }
}

// The tone's part of every figure: bounded where the bound is far below what
// the figure measured, else bin by bin next to the tone and in the harmonic
// ranges, and bounded beyond. With upperDoubts, the doubts worked out bin
// by bin are bounded instead: out takes them at a bound below, upperDoubts
// at one above (its other fields are left alone).
void tonePart(const SpecLeakageContext &l, const double *power, SpecToneLeakage &out,
              SpecToneLeakage *upperDoubts)
{
    const Measured m = measuredOf(l, out.noiseBins);
    const NearRuns near = nearRunsOf(l);
    const FarPart far = farPartOf(l, near);
    const Work w = boundedPart(l, m, near, far, out);
    if (upperDoubts) {
        upperDoubts->harmonicsDoubt = out.harmonicsDoubt;
        upperDoubts->noiseDoubt = out.noiseDoubt;
        upperDoubts->spurDoubt = out.spurDoubt;
    }
    if (!w.any())
        return;

    const bool bounded = upperDoubts != nullptr;
    BinByBin exact(l, bounded);
    workBins(l, near, w, exact);
    if (w.workHarmonics) {
        out.harmonics = exact.harmonics[doubtsAsWorked].shift / l.enbw;
        out.harmonicsDoubt = exact.harmonics[doubtsAsWorked].doubt / l.enbw;
        if (bounded)
            upperDoubts->harmonicsDoubt = exact.harmonics[doubtsAbove].doubt / l.enbw;
    }
    if (w.needNoise) {
        const double farCross = 2.0 * std::sqrt(far.noise * m.noise / m.noiseBins);
        out.noise = (exact.noise[doubtsAsWorked].shift + far.noise) / l.enbw;
        out.noiseDoubt = (exact.noise[doubtsAsWorked].doubt + farCross) / l.enbw;
        if (bounded)
            upperDoubts->noiseDoubt = (exact.noise[doubtsAbove].doubt + farCross) / l.enbw;
    }
    if (w.workSpur)
        spurPart(l, power, m, near, far, exact, bounded, out, upperDoubts);
}

// The tone against its image at the tone's own bin; 0 where the image
// cannot reach it.
double imageShareOf(const SpecLeakageContext &l)
{
    const double f = l.tone.bin;
    if (!spec_image_reaches(l.window, f, 1.0))
        return 0.0;
    const long long own = std::max(
            l.firstBin,
            std::min<long long>(static_cast<long long>(std::floor(f + 0.5)), l.nbins - 1));
    SpecComplex y, yi;
    spec_kernel_response(l.k, f, own, 1, &y, nullptr);
    spec_kernel_response(l.k, -f, own, 1, &yi, nullptr);
    const double toneAmp = std::hypot(y.re, y.im);
    return toneAmp > 0.0 ? std::hypot(yi.re, yi.im) / toneAmp : 1.0;
}

} // namespace

namespace {

// spec_tone_leakage, and with upper its doubts bounded (spec_tone_leakage_bounds).
int toneLeakage(const SpecHarmonicRanges *ranges, const SpecFft *fft, const SpecWindow *window,
                const SpecTone *tone, const double *power, const SpecHarmonicsResult *measured,
                SpecToneLeakage *leakage, SpecToneLeakage *upper, SpecModelCheck *model)
{
    SpecKernel k;
    if (!ranges || !ranges->ranges || ranges->count < 1 || !fft || !fft->output || !leakage || !tone
        || !spec_kernel_of(window, k) || fft->N != k.N || ranges->nbins != k.N / 2 + 1
        || !(ranges->enbw > 0.0) || !std::isfinite(tone->bin) || !std::isfinite(tone->amplitude)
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
    const SpecLeakageContext l{*ranges,
                               *fft,
                               window,
                               *tone,
                               k,
                               *fundamental,
                               measured,
                               ranges->enbw,
                               ranges->nbins,
                               ranges->firstBin,
                               spec_tone_bounds(window, *tone)};
    SpecToneLeakage out{};
    out.noiseBins = static_cast<int>(std::max<long long>(0, l.nbins - l.firstBin - rangeBins));
    out.imageShare = imageShareOf(l);
    SpecToneLeakage above{};
    tonePart(l, power, out, upper ? &above : nullptr);
    if (power)
        spec_harmonic_spill(l, power, out);
    if (model) {
        const double noisePerBin = measured && out.noiseBins > 0
                ? measured->noisePower * l.enbw / out.noiseBins
                : 0.0;
        spec_model_check_of(l, noisePerBin, *model);
    }
    // A share that came out no number (powers beyond the range of a double)
    // is taken as leaking all.
    const double all = std::numeric_limits<double>::infinity();
    auto sane = [all](SpecToneLeakage &o) {
        for (double *v : {&o.harmonics, &o.noise, &o.spur, &o.harmonicsNoise, &o.harmonicsLost}) {
            if (!std::isfinite(*v) && !(*v == all))
                *v = all;
        }
        for (double *v : {&o.harmonicsDoubt, &o.noiseDoubt, &o.spurDoubt, &o.harmonicsLostDoubt}) {
            if (!(*v >= 0.0))
                *v = all;
        }
    };
    if (upper) {
        SpecToneLeakage u = out;
        u.harmonicsDoubt = above.harmonicsDoubt;
        u.noiseDoubt = above.noiseDoubt;
        u.spurDoubt = above.spurDoubt;
        sane(u);
        *upper = u;
    }
    sane(out);
    *leakage = out;
    return SPEC_OK;
}

} // namespace

int spec_tone_leakage(const SpecHarmonicRanges *ranges, const SpecFft *fft,
                      const SpecWindow *window, const SpecTone *tone, const double *power,
                      const SpecHarmonicsResult *measured, SpecToneLeakage *leakage)
{
    return toneLeakage(ranges, fft, window, tone, power, measured, leakage, nullptr, nullptr);
}

int spec_tone_leakage_bounds(const SpecHarmonicRanges *ranges, const SpecFft *fft,
                             const SpecWindow *window, const SpecTone *tone, const double *power,
                             const SpecHarmonicsResult *measured, SpecToneLeakage *lower,
                             SpecToneLeakage *upper, SpecModelCheck *model)
{
    if (!upper)
        return SPEC_BAD_ARGUMENT;
    return toneLeakage(ranges, fft, window, tone, power, measured, lower, upper, model);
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
    // The tone's part with its doubt; the harmonics' side lobes past their
    // ranges are missing from them and land in the noise, and what they lost
    // to the fundamental's range is added back with its doubt.
    const double lines = std::max(0.0, leakage->harmonicsNoise);
    const double harmonicsShift = std::fabs(leakage->harmonics) + leakage->harmonicsDoubt
            + leakage->harmonicsLostDoubt + lines;
    const double noiseShift = std::fabs(leakage->noise) + leakage->noiseDoubt + lines;
    int unresolved = 0;
    const bool thdLost = leakage->harmonicUnmeasured;
    const bool peakMixed = leakage->imageShare > SPEC_PEAK_IMAGE_LIMIT;
    if ((flags & SPEC_FIGURE_THD) && (thdLost || !(share(harmonicsShift, h) <= budget)))
        unresolved |= SPEC_FIGURE_THD;
    if ((flags & SPEC_FIGURE_SNR) && !(share(noiseShift, n) <= budget))
        unresolved |= SPEC_FIGURE_SNR;
    const double distortion = share(harmonicsShift + noiseShift, h + n);
    if ((flags & SPEC_FIGURE_SINAD) && (thdLost || !(distortion <= budget)))
        unresolved |= SPEC_FIGURE_SINAD;
    if ((flags & SPEC_FIGURE_ENOB) && (thdLost || !(distortion <= bitBudget)))
        unresolved |= SPEC_FIGURE_ENOB;
    const double spur = std::fabs(leakage->spur) + leakage->spurDoubt;
    if ((flags & SPEC_FIGURE_SFDR) && (thdLost || peakMixed || !(spur <= amplitudeBudget)))
        unresolved |= SPEC_FIGURE_SFDR;
    return unresolved;
}
