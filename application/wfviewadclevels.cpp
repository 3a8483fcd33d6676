#include "application/wfviewadclevels.h"

#include "application/spectrum/spectrum.h"
#include "application/wfviewadcchmathctx.h"
#include "application/wfviewadcchprocresult.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>

namespace {

using Level = WfViewAdcChProcResult::Level;
using LineState = WfViewAdcChProcResult::Line;

// A share below a tenth of what its level is held to is left in it: the
// window's estimate stands as it is.
constexpr double negligible = 0.1;
// What a fit's errors may take of a level's tolerance, as of the
// fundamental's: a third. The bounds on what lines no fit follows put
// there are bounds at any phase, and may take it all.
constexpr double errorMargin = 3.0;
// Power near DC or half the sample frequency beyond the tone counts as a
// line's once it is ten times what the block's noise puts there: noise
// alone hardly reaches twice that.
constexpr double noiseMargin = 10.0;
// A line and its mirror image closer than a bin (the line half a bin from
// half the sample frequency) merge: the window does not tell them apart.
constexpr double mergeBins = 0.5;
// What a line that no fit follows puts into DC (in amplitude) at most, and
// what its mirror image puts into the top bins, against the root of the power
// it leaves in the DC lobe beside DC's own: for the strongest line, which may
// lie half a bin from DC, ten times (8.8 for the 7-term Blackman-Harris
// window there, the widest lobe); for the others, which lie a bin or more
// from it (closer, a weaker line next to a stronger one is beyond what the
// block tells apart from DC), twice (2.04 for the 7-term window at a bin,
// below 0.8 for every window from a bin and a half on). The same bounds such
// a line's amplitude.
constexpr double unfollowedReach = 10.0;
constexpr double otherReach = 2.0;
// A line under half a bin from DC spans less than half a cycle: there DC and
// the line with harmonics of its own or a slight modulation, all within the
// DC lobe, look like DC and one line to within any noise, and the fit takes
// them for that. What the block leaves unseen is taken as at most as strong
// as the line itself, and to shift each level by at most twice what it puts
// there: DC by twice its amplitude, the AC level's square by twice its own
// power and its mixing with the line, 3 A^2 (a harmonic 40 dB below such a
// line shifts DC by one to two times its own amplitude).
constexpr double unresolvedBins = 0.5;
constexpr double unresolvedReach = 2.0;
// A line within a hundredth of a bin of half a bin, as its fit places it
// (what a fundamental's frequency is held to), lies at half a bin.
constexpr double binTolerance = 0.01;
// The transform and the closed forms leave some 1e-16 of the block's level
// in a bin by rounding; a hundred times that counts as noise.
constexpr double roundingShare = 1e-14;
// The harmonics of the strongest line that the levels reckon with, as the
// figures do: 2 to 7.
constexpr int harmonics = 7;

// A block's transform and spectrum of powers under its window, and its
// noise as a bin's power.
struct Block
{
    const SpecFft *fft;
    const SpecWindow *window;
    const double *power;
    double noise;
};

// x modulo N: fmod leaves a number below N in size as it is, without the
// call.
double modulo(double x, int N)
{
    return std::fabs(x) < N ? x : std::fmod(x, double(N));
}

// The power in the bins from .. to beyond the line's and DC's own, less
// what the noise puts there with its margin. The envelope's bound on it
// stands for it where it already stays below that margin (none), and
// where it lies within a tenth of what bins clear of DC's image hold, the
// line's share in them being that small: then it lies within a fifth of
// what the line's closed form, which it spares, would leave.
double linesPower(const Block &block, const SpecTone *line, int from, int to)
{
    const double floor = noiseMargin * (to - from + 1) * block.noise;
    double power = 0;
    if (spec_tone_residual_power_bound(block.fft, block.window, line, from, to, &power)
        == SPEC_OK) {
        if (power <= floor)
            return 0;
        if (from >= block.window->termCount) {
            double held = 0;
            for (int k = from; k <= to; ++k)
                held += block.power[k];
            if (power <= 1.1 * held)
                return power - floor;
        }
    }
    spec_tone_residual_power(block.fft, block.window, line, from, to, &power);
    return std::max(0.0, power - floor);
}

// The strongest line's harmonics 2 to 7: where they lie, folded into 0 ..
// N/2, and, worked out once asked for, their amplitude from what their bins
// hold beside the strongest line and the noise.
class Harmonics
{
public:
    static constexpr int count = harmonics - 1;

    Harmonics(const Block &block, const SpecTone &line)
        : m_block(block)
        , m_line(line)
    {
        const int N = spec_window_size(block.window);
        for (int i = 0; i < count; ++i) {
            const double at = modulo((i + 2) * line.bin, N);
            m_bins[i] = std::min(at, N - at);
            m_amplitudes[i] = -1; // not yet known
        }
    }

    double bin(int i) const { return m_bins[i]; }
    // The first bin of the harmonic's range, as the figures take it.
    int from(int i) const { return std::max(0, centre(i) - m_block.window->stats.lobeBins / 2); }
    double amplitude(int i)
    {
        if (m_amplitudes[i] < 0) {
            const int nbins = spec_fft_bin_count(m_block.fft);
            const int to = std::min(nbins - 1, centre(i) + m_block.window->stats.lobeBins / 2);
            m_amplitudes[i] = std::sqrt(linesPower(m_block, &m_line, from(i), to)
                                        / m_block.window->stats.enbw);
        }
        return m_amplitudes[i];
    }

private:
    int centre(int i) const { return int(std::floor(m_bins[i] + 0.5)); }

    const Block &m_block;
    const SpecTone &m_line;
    double m_bins[count];
    double m_amplitudes[count];
};

// What the strongest line's harmonics may put into the levels at any phase:
// into DC, and into the AC level's square by mixing with their mirror
// images, with DC, with the strongest line and with each other. Each share
// is taken from the window's leakage envelope first, with the harmonic as
// strong as the strongest line; only the shares that bound leaves above
// their part of what is negligible are worked out, with the harmonic's
// amplitude.
struct Shift
{
    double dc = 0; // in the channel's units
    double acSquare = 0; // in those units squared
};

Shift harmonicsShift(const Block &block, const SpecTone &line, Harmonics &harmonic, double dcLimit,
                     double acSquareLimit)
{
    const SpecWindow *window = block.window;
    const int N = spec_window_size(window);
    constexpr int count = Harmonics::count;
    // Each share's part of the limits: the harmonics' DC shares, and the
    // AC's terms: a harmonic with its image, with DC, with the line, and
    // with each other harmonic.
    constexpr int acTerms = 3 * count + count * (count - 1);
    const double dcPart = dcLimit / count;
    const double acPart = acSquareLimit / acTerms;
    const double A = line.amplitude;
    double bins[count];
    for (int i = 0; i < count; ++i)
        bins[i] = harmonic.bin(i);
    auto amplitude = [&harmonic](int i) {
        return harmonic.amplitude(i);
    };
    // a b times the mixing at the distance, where the bound there (bound)
    // leaves it above the part, with b as strong as the line first, then as
    // the harmonic j's.
    auto mixed = [&](double a, int j, double distance, double bound) {
        if (a * A * bound <= acPart)
            return 0.0;
        const double b = amplitude(j);
        if (a * b * bound <= acPart)
            return 0.0;
        return a * b * spec_window_mixing(window, distance, distance);
    };
    // The bound on the mixing at a distance, 0 from where it leaves even a
    // product as strong as the line's square below its part on: only the
    // nearer distances need it.
    const double clear = A > 0 ? spec_window_mixing_reach(window, acPart / (A * A)) : 0;
    auto boundAt = [window, N, clear](double distance) {
        double d = modulo(std::fabs(distance), N);
        d = std::min(d, N - d);
        return d >= clear ? 0.0 : spec_window_mixing_bound(window, distance);
    };

    Shift shift;
    for (int i = 0; i < count; ++i) {
        if (A * std::sqrt(spec_envelope_at(window, bins[i])) <= dcPart)
            continue;
        double re = 0;
        double im = 0;
        spec_window_response(window, bins[i], 0, 1, &re, &im);
        shift.dc += amplitude(i) * std::hypot(re, im) / N;
    }
    // The DC shares shift the DC that the AC level is taken around: by their
    // square, and by their mixing with each line.
    double withDc = 0;
    if (shift.dc > 0) {
        withDc = A * spec_window_mixing(window, line.bin, line.bin);
        for (int i = 0; i < count; ++i)
            withDc += amplitude(i) * spec_window_mixing(window, bins[i], bins[i]);
    }
    shift.acSquare = shift.dc * shift.dc + 2 * shift.dc * withDc;
    // The harmonics with each other, at the nearest of their distances
    // first: the bound falls with the distance.
    double nearest = N;
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j)
            nearest = std::min({nearest, std::fabs(bins[i] - bins[j]), bins[i] + bins[j],
                                N - bins[i] - bins[j]});
    }
    const bool pairs = A * A * boundAt(nearest) > acPart;
    for (int i = 0; i < count; ++i) {
        // With its image, the mixing of a tone with itself at twice its
        // frequency, half of it; with the line, at their difference and sum.
        if (A * A * boundAt(2 * bins[i]) > 2 * acPart) {
            const double a = amplitude(i);
            shift.acSquare += 0.5 * a * a * spec_window_mixing(window, 2 * bins[i], 2 * bins[i]);
        }
        const double below = line.bin - bins[i];
        const double above = line.bin + bins[i];
        shift.acSquare += mixed(A, i, below, boundAt(below)) + mixed(A, i, above, boundAt(above));
        for (int j = i + 1; pairs && j < count; ++j) {
            const double apart = bins[i] - bins[j];
            const double both = bins[i] + bins[j];
            const double boundApart = boundAt(apart);
            const double boundBoth = boundAt(both);
            if (A * A * boundApart <= acPart && A * A * boundBoth <= acPart)
                continue;
            const double a = amplitude(i);
            shift.acSquare += mixed(a, j, apart, boundApart) + mixed(a, j, both, boundBoth);
        }
    }
    return shift;
}

// Whether the line may reach the levels at all by the window's leakage
// envelope, which costs no closed form: its share in DC, and its mixing with
// its mirror image and with DC in the AC level's square.
bool reaches(const SpecWindow *window, const SpecTone &line, double ac)
{
    const double A = line.amplitude;
    const double dc = A * std::sqrt(spec_envelope_at(window, line.bin));
    const double mixing = 0.5 * A * A * spec_window_mixing_bound(window, 2 * line.bin)
            + dc * (dc + 2 * A * spec_window_mixing_bound(window, line.bin));
    return dc > negligible * WfViewAdcLevels::dcTolerance
            || !(mixing <= negligible * WfViewAdcLevels::acTolerance * 2 * ac * ac);
}

// The noise as a bin's power where the figures did not measure it: the
// median of the spectrum (of at most 1024 bins spread over it), which the
// few bins of the lines do not move, over ln 2, the median of a bin of noise
// against its mean.
constexpr int medianBins = 1024;

// The bins the median is taken of: their count, and the step from bin 1.
int medianCount(int nbins, int &step)
{
    step = std::max(1, (nbins - 2) / medianBins + 1);
    return nbins > 1 ? std::min(medianBins, (nbins - 2) / step + 1) : 0;
}

double noiseOf(const double *power, int nbins)
{
    int step = 1;
    const int count = medianCount(nbins, step);
    if (count == 0)
        return 0;
    double taken[medianBins];
    for (int i = 0; i < count; ++i)
        taken[i] = power[1 + i * step];
    double *middle = taken + count / 2;
    std::nth_element(taken, middle, taken + count);
    return *middle / std::log(2.0);
}

// Whether what the model (the line, where it is known, and DC) leaves in a
// few bins is more than the block's noise leaves there in all but one block
// in a million. The envelope's bound on it stands for it where that already
// stays below. The noise is the figures' where they measured it; where what
// is left goes beyond that, the noise next to the bins has its say too (the
// figures may have taken the noise near a line for the line's leakage), and
// so have the rounding of the transform and the converter's steps, which a
// coherent line gathers into a few bins.
class NoiseCheck
{
public:
    // figuresNoise: the figures' noise as a bin's power, 0 where they did
    // not measure it.
    NoiseCheck(const Block &block, int nbins, double figuresNoise, const QVector<double> &samples,
               double rounding)
        : m_block(block)
        , m_nbins(nbins)
        , m_figures(figuresNoise)
        , m_samples(samples)
        , m_rounding(rounding)
    { }

    // The power left there beyond the most the noise leaves, 0 for none.
    double excess(const SpecTone *line, int from, int to)
    {
        double power = 0;
        double noise = 0;
        return beyondNoise(line, from, to, power, noise) ? power - noise : 0;
    }

    // Whether the DC lobe (bins 1 .. lobe) holds more than the noise and the
    // strongest line's harmonics (where known) leave there: those whose own
    // bins lie past it, at any phase, as strong as their bins have them.
    bool dcLobeLine(const SpecTone *line, int lobe, Harmonics *harmonics)
    {
        double power = 0;
        double noise = 0;
        if (!beyondNoise(line, 1, lobe, power, noise))
            return false;
        if (!harmonics)
            return true;
        double known = 0;
        for (int i = 0; i < Harmonics::count; ++i) {
            if (harmonics->from(i) > lobe) {
                known += spec_tone_reach_root(m_block.window, harmonics->bin(i),
                                              harmonics->amplitude(i), 1, lobe);
            }
        }
        return !(std::sqrt(power) <= std::sqrt(noise) + known);
    }

    // Whether the line differs from the one at half the sample frequency
    // that comes closest to it by no more than the noise leaves in the bins.
    bool withinNoise(const SpecTone *line, int from, int to)
    {
        double mean = 0;
        double variance = 0;
        double power = 0;
        if (!moments(from, to, mean, variance)
            || spec_tone_nyquist_difference(m_block.window, line, from, to, &power) != SPEC_OK)
            return false;
        Near &near = nearNoise(line, from, to);
        if (power <= spec_noise_limit(mean, variance, std::max(m_figures, near.least)))
            return true;
        return power <= spec_noise_limit(mean, variance,
                                         std::max(m_figures, near.worked(m_block, line)));
    }

private:
    // Whether what is left in the bins (power) goes beyond the most the
    // noise leaves there (noise).
    bool beyondNoise(const SpecTone *line, int from, int to, double &power, double &noise)
    {
        double mean = 0;
        double variance = 0;
        if (!moments(from, to, mean, variance))
            return false;
        // The bound first, which stays at or above what is left.
        const bool bounded = spec_tone_residual_power_bound(m_block.fft, m_block.window, line, from,
                                                            to, &power)
                == SPEC_OK;
        if (bounded && power <= spec_noise_limit(mean, variance, m_figures))
            return false;
        noise = spec_noise_limit(mean, variance, std::max(m_figures, m_rounding));
        if (bounded && power <= noise)
            return false;
        Near &near = nearNoise(line, from, to);
        if (bounded && power <= spec_noise_limit(mean, variance, near.least))
            return false;
        // Where the figures have no noise, the noise next to the bins is
        // what decides: both are worked out in one run where they adjoin.
        double left[2 * Near::span];
        const int bins = to - from + 1;
        if (!(m_figures > 0) && !near.exact && line && near.a == to + 1
            && near.b - from + 1 <= int(std::size(left))
            && spec_tone_residual_powers(m_block.fft, m_block.window, line, from, near.b, left)
                    == SPEC_OK) {
            power = std::accumulate(left, left + bins, 0.0);
            near.take(left + bins, near.b - near.a + 1);
        } else {
            spec_tone_residual_power(m_block.fft, m_block.window, line, from, to, &power);
        }
        if (power <= noise || power <= spec_noise_limit(mean, variance, near.least))
            return false;
        noise = std::max(spec_noise_limit(mean, variance, near.worked(m_block, line)), noise);
        if (power <= noise)
            return false;
        noise = std::max(noise, stepPower());
        return power > noise;
    }

    // The window keeps those of the DC lobe and the top bins.
    bool moments(int from, int to, double &mean, double &variance) const
    {
        const SpecWindow *w = m_block.window;
        const int lobe = std::min(w->stats.lobeBins / 2 + 1, m_nbins - 1);
        const double *kept = from == 1 && to == lobe              ? w->dcLobeNoise
                : from == m_nbins - 1 - lobe && to == m_nbins - 1 ? w->topNoise
                                                                  : nullptr;
        if (kept && kept[0] > 0) {
            mean = kept[0];
            variance = kept[1];
            return true;
        }
        return spec_noise_moments(w, from, to, &mean, &variance) == SPEC_OK;
    }

    // The noise as a bin's power in the bins next to a few (a .. b, on the
    // side away from the block's end they touch, past the DC lobe): the
    // median of what the model leaves in them over ln 2, which a harmonic or
    // another line among them does not move much; what the line leaks into
    // every bin, as the spectrum's median has it, cannot stand for the
    // noise. Bounded below (least) by the median of the bins as they are
    // less the most the line adds to a bin's root, and worked out only where
    // that does not decide.
    struct Near
    {
        static constexpr int span = 32;
        int a = 0;
        int b = -1;
        double least = -1;
        bool exact = false;

        double worked(const Block &block, const SpecTone *line)
        {
            double held[span];
            if (!exact && line
                && spec_tone_residual_powers(block.fft, block.window, line, a, b, held) == SPEC_OK)
                take(held, b - a + 1);
            exact = true;
            return least;
        }

        // From what the model leaves in a .. b (count values, reordered).
        void take(double *left, int count)
        {
            double *middle = left + count / 2;
            std::nth_element(left, middle, left + count);
            least = *middle / std::log(2.0);
            exact = true;
        }
    };

    // The noise next to from .. to, for the line where it is known (Near);
    // the spectrum's median where the block has too few bins there.
    Near &nearNoise(const SpecTone *line, int from, int to)
    {
        constexpr int fewest = 8;
        const bool low = from <= 1;
        Near &near = m_near[low][line != nullptr];
        if (near.least >= 0)
            return near;
        const SpecWindow *w = m_block.window;
        const int lobe = std::min(w->stats.lobeBins / 2 + 1, m_nbins - 1);
        near.a = low ? to + 1 : std::max(lobe + 1, from - Near::span);
        near.b = low ? std::min(m_nbins - 2, to + Near::span) : from - 1;
        const int count = near.b - near.a + 1;
        if (count < fewest) {
            near.least = noiseOf(m_block.power, m_nbins);
            near.exact = true;
            return near;
        }
        double held[Near::span];
        std::copy(m_block.power + near.a, m_block.power + near.b + 1, held);
        double *middle = held + count / 2;
        std::nth_element(held, middle, held + count);
        const double root = std::sqrt(*middle);
        const double leak
                = line ? spec_tone_reach_bin(w, line->bin, line->amplitude, near.a, near.b) : 0.0;
        const double least = std::max(0.0, root - leak);
        near.least = least * least / std::log(2.0);
        near.exact = !(leak > 0);
        return near;
    }

    // The most the converter's steps leave in any bins.
    double stepPower()
    {
        if (m_step < 0) {
            m_step = spec_noise_step_power(
                    m_block.window, spec_noise_step(m_samples.constData(), m_samples.size()));
        }
        return m_step;
    }

    const Block &m_block;
    int m_nbins;
    double m_figures;
    const QVector<double> &m_samples;
    double m_rounding;
    Near m_near[2][2]; // at the top and near DC, without and with the line
    double m_step = -1;
};

} // namespace

void WfViewAdcLevels::settle(const WfViewAdcChMathCtx &math, const double *power, const Line &line,
                             WfViewAdcChProcResult &result)
{
    // A block of DC alone has no line that shifts its levels.
    if (result.line == LineState::None)
        return;
    const SpecFft *fft = math.fft();
    const SpecWindow *window = math.window();
    const SpecWindowStats *stats = spec_window_params(window);
    const int nbins = math.binCount();
    if (!fft || !stats || nbins < 2)
        return;
    double dc = result.dc;
    double ac = result.ac;
    // What may be wrong in each level beyond the block's own noise: in DC
    // (in the channel's units) and in AC (relative), by the strongest
    // line's fit and by the other lines.
    double dcLine = 0;
    double acLine = 0;
    double dcOthers = 0;
    double acOthers = 0;

    // The strongest line's own share, taken out by its fit; a line that does
    // not stand above the noise has none, and what it puts near DC or half
    // the sample frequency is bounded below as no fit's.
    SpecToneLevels own{};
    const bool followed = line.fitted && result.line != LineState::BelowNoise
            && (!reaches(window, line.tone, result.ac)
                || spec_tone_levels(fft, window, &line.tone, result.dc, result.ac, &own)
                        == SPEC_OK);
    if (followed && own.dcReach > negligible * dcTolerance) {
        dc = own.dc;
        dcLine = errorMargin * own.dcError;
    }
    if (followed && own.acReach > negligible * acTolerance) {
        ac = own.ac;
        acLine = errorMargin * own.acError;
    }

    // The noise per bin: as the figures measured it, else from the spectrum.
    const Block block{fft, window, power,
                      line.noisePerBin >= 0 ? line.noisePerBin : noiseOf(power, nbins)};
    const double acSquare = 2.0 * ac * ac; // the AC level's square, twice

    // The strongest line's harmonics, wherever they lie.
    Harmonics harmonic(block, line.tone);
    if (followed) {
        const Shift shift = harmonicsShift(block, line.tone, harmonic, negligible * dcTolerance,
                                           negligible * acTolerance * acSquare);
        dcOthers += shift.dc;
        acOthers += shift.acSquare / acSquare;
    }

    // What lines that no fit follows put near DC and near half the sample
    // frequency: what the model leaves in the DC lobe beside DC's own and in
    // as many bins and the last at the top beyond the most the block's noise
    // leaves there (NoiseCheck). Where the strongest line is not followed, it
    // is among them.
    const SpecTone *known = followed ? &line.tone : nullptr;
    const int lobe = std::min(stats->lobeBins / 2 + 1, nbins - 1);
    NoiseCheck check(block, nbins, std::max(0.0, line.noisePerBin), result.samples,
                     roundingShare * roundingShare * (dc * dc + acSquare));
    // In the DC lobe such a line may lie under half a bin from DC, where
    // what it leaves beside DC bounds nothing of what it puts into DC: the
    // levels are withheld. Near the top a line shifts the AC level's
    // square by its own power and its mixing with its mirror image and with
    // DC (1.5 times its square at most), and by its mixing with the
    // strongest line (twice their product at most; the window's mixing at
    // their distance where that bound is not negligible).
    const bool dcLobeLine = check.dcLobeLine(known, lobe, followed ? &harmonic : nullptr);
    const double reach = followed ? otherReach : unfollowedReach;
    const double topOther = reach * std::sqrt(check.excess(known, nbins - 1 - lobe, nbins - 1));
    if (topOther > 0) {
        const double own = 1.5 * topOther * topOther;
        double shift = own + 2 * line.amplitude * topOther;
        if (!(shift <= negligible * acTolerance * acSquare)) {
            const double df = result.frequency.size() > 1 ? result.frequency.at(1) : 0;
            const double bin = line.fitted ? line.tone.bin : df > 0 ? result.lineFrequency / df : 0;
            const double near = lobe + 0.5;
            const double toTop = spec_window_size(window) / 2.0 - bin;
            shift = own
                    + 2 * line.amplitude * topOther
                            * spec_window_mixing(window, toTop - near, toTop + near);
        }
        // Without the strongest line's fit, what lies there is its own.
        (followed ? acOthers : acLine)
                += acSquare > 0 ? shift / acSquare : std::numeric_limits<double>::infinity();
    }

    // What the block cannot show next to DC: a further line in the DC lobe,
    // or, with the strongest line under half a bin from DC, content of its
    // own there (unresolvedReach).
    constexpr double unknown = std::numeric_limits<double>::infinity();
    const bool underHalfABin = result.line == LineState::NearDc && line.fitted
            && line.tone.bin + binTolerance < unresolvedBins;
    double dcUnresolved = 0;
    double acUnresolved = 0;
    if (underHalfABin) {
        const double A = line.amplitude;
        dcUnresolved = unresolvedReach * A;
        acUnresolved = acSquare > 0 ? unresolvedReach * 1.5 * A * A / acSquare : unknown;
    }
    if (dcLobeLine) {
        const bool other = followed && !underHalfABin;
        (other ? dcOthers : dcUnresolved) = unknown;
        (other ? acOthers : acUnresolved) = unknown;
    }

    // At half the sample frequency only the part of a line in phase with the
    // samples shows: its amplitude, and with it its RMS, is not known where
    // the top bins cannot tell the fitted line from one there.
    const bool atNyquist = line.fitted && spec_window_size(window) / 2.0 - line.tone.bin < mergeBins
            && check.withinNoise(&line.tone, nbins - 1 - lobe, nbins - 1);

    // A level is shown where all that stays within what it is held to; not
    // shown, the larger part says why.
    auto level = [](double fromLine, double fromOthers, double unresolved, double tolerance) {
        if (fromLine + fromOthers + unresolved <= tolerance)
            return Level::Shown;
        if (unresolved >= fromLine && unresolved >= fromOthers)
            return Level::InDcLobe;
        return fromLine >= fromOthers ? Level::LineShare : Level::OtherLines;
    };
    result.dcLevel = level(dcLine, dcOthers, dcUnresolved, dcTolerance);
    result.acLevel = level(acLine, acOthers, acUnresolved, acTolerance);
    if (atNyquist)
        result.acLevel = Level::AtNyquist;
    if (result.dcLevel == Level::Shown)
        result.dc = dc;
    if (result.acLevel == Level::Shown)
        result.ac = ac;
}
