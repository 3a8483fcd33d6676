/*
 * Takes the lines next to a fitted tone out of its bins and fits the tone again without them, and
 * bounds how much such lines may put into its fit. Residual holds the bins around the line and,
 * after leave, what the tones fitted so far leave of them; highest picks the next line from that.
 * spec_tone_separate repeats leave, highest and spec_tone_fit_beside until three lines are found
 * or none stands out, then refits every tone beside the rest twice through fitAgain.
 * spec_tone_crowding works from the power spectrum alone and fits nothing.
 */
#include "application/spectrum/specseparate.h"

#include "application/spectrum/specdirichlet.h"
#include "application/spectrum/specenvelope.h"
#include "application/spectrum/specfft.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/spectone.h"
#include "application/spectrum/spectonefit.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>

namespace {

// The most bins Residual holds: the line's own bin and SPEC_SEPARATE_REACH on each side, 129 for a
// reach of 64.
constexpr int reachBins = 2 * SPEC_SEPARATE_REACH + 1;

// The bins around the line, and what the fitted tones leave of them.
class Residual
{
public:
    // Keeps references to fft and k, so it must not outlive them. For centre 10.4 and a kernel of
    // 4 terms: at is 10, first is max(4, -54) = 4, last is 74, giving 71 bins; first is never
    // below at - REACH and last never above at + REACH, so the count always fits m_left.
    Residual(const SpecFft &fft, const SpecKernel &k, double centre)
        : m_fft(fft)
        , m_k(k)
    {
        const long long lowest = k.terms; // DC's own bins hold no line's fit
        const long long highest = fft.nbins - 1;
        const auto at = static_cast<long long>(std::floor(centre + 0.5));
        m_first = std::max(lowest, at - SPEC_SEPARATE_REACH);
        const long long last = std::min(highest, at + SPEC_SEPARATE_REACH);
        m_count = static_cast<int>(std::max(0LL, last - m_first + 1));
    }

    // The bins less the tones' parts.
    void leave(const SpecTone *tones, int count)
    {
        // Starts again from the transform on each call, so a call made after a line is added
        // leaves out every tone, not only the new one.
        const fftw_complex *x = m_fft.output;
        for (int i = 0; i < m_count; ++i)
            m_left[i] = {x[m_first + i][0], x[m_first + i][1]};
        SpecComplex y[reachBins], yi[reachBins];
        for (int t = 0; t < count; ++t) {
            const SpecTone &tone = tones[t];
            // a is half the tone's amplitude as a phasor; the kernel's response at bin and at -bin
            // gives the tone's part together with its image on the far side of DC.
            const SpecComplex a{0.5 * tone.amplitude * std::cos(tone.phase),
                                0.5 * tone.amplitude * std::sin(tone.phase)};
            spec_kernel_response(m_k, tone.bin, m_first, m_count, y, nullptr);
            spec_kernel_response(m_k, -tone.bin, m_first, m_count, yi, nullptr);
            for (int i = 0; i < m_count; ++i) {
                const SpecComplex part = spec_tone_in(a, y[i], yi[i]);
                m_left[i].re -= part.re;
                m_left[i].im -= part.im;
            }
        }
    }

    // The highest bin of what is left, a local peak at least three bins
    // from every tone, and its power; -1 where none is.
    long long highest(const SpecTone *tones, int count, double &power) const
    {
        long long best = -1;
        power = 0.0;
        for (int i = 0; i < m_count; ++i) {
            const long long bin = m_first + i;
            const double p = powerAt(i);
            // The strict comparison keeps the earliest of equal powers and skips empty bins; the
            // ends of the held stretch count as peaks on their open side.
            if (!(p > power))
                continue;
            if ((i > 0 && powerAt(i - 1) > p) || (i + 1 < m_count && powerAt(i + 1) > p))
                continue;
            bool clear = true;
            // Measured from each tone's fractional bin: bin 13 lies 2.9 from a tone at 10.1 and is
            // skipped.
            for (int t = 0; t < count; ++t)
                clear = clear && std::fabs(static_cast<double>(bin) - tones[t].bin) >= 3.0;
            if (!clear)
                continue;
            best = bin;
            power = p;
        }
        return best;
    }

private:
    double powerAt(int i) const
    {
        return spec_bin_power(m_left[i].re, m_left[i].im, m_first + i, m_k.N);
    }

    const SpecFft &m_fft;
    const SpecKernel &m_k;
    long long m_first = 0;
    int m_count = 0;
    SpecComplex m_left[reachBins];
};

// Tone i of tones fitted again beside the others.
bool fitAgain(const SpecFft *fft, const SpecWindow *window, SpecTone *tones, int count, int i)
{
    SpecTone others[SPEC_SEPARATE_LINES + 1];
    int n = 0;
    for (int t = 0; t < count; ++t) {
        if (t != i)
            others[n++] = tones[t];
    }
    SpecTone again{};
    // A refit that fails, or moves more than a bin from where the tone stood (a NaN bin included),
    // leaves tones[i] unchanged and reports failure.
    if (spec_tone_fit_beside(fft, window, tones[i].bin, others, n, &again) != SPEC_OK
        || !(std::fabs(again.bin - tones[i].bin) <= 1.0))
        return false;
    tones[i] = again;
    return true;
}

} // namespace

int spec_tone_separate(const SpecFft *fft, const SpecWindow *window, const SpecTone *tone,
                       double lineFloor, SpecTone *separated, int *lines)
{
    SpecKernel k;
    if (!fft || !fft->output || !tone || !separated || !spec_kernel_of(window, k) || fft->N != k.N
        || !(tone->bin >= 0.0 && tone->bin <= static_cast<double>(k.N) / 2.0)
        || !std::isfinite(tone->amplitude) || !std::isfinite(tone->phase) || std::isnan(lineFloor))
        return SPEC_BAD_ARGUMENT;
    // The tone first, then the lines found.
    SpecTone tones[SPEC_SEPARATE_LINES + 1] = {*tone};
    int count = 1;
    Residual residual(*fft, k, tone->bin);
    while (count < SPEC_SEPARATE_LINES + 1) {
        residual.leave(tones, count);
        double power = 0.0;
        const long long bin = residual.highest(tones, count, power);
        if (bin < 0 || !(power > lineFloor))
            break;
        SpecTone line{};
        if (spec_tone_fit_beside(fft, window, static_cast<double>(bin), tones, count, &line)
                    != SPEC_OK
            || !(std::fabs(line.bin - static_cast<double>(bin)) <= 1.0))
            break;
        tones[count++] = line;
    }
    // Written before the refits, so it holds the count even where a refit then returns
    // SPEC_NO_PEAK.
    if (lines)
        *lines = count - 1;
    if (count == 1) {
        *separated = *tone;
        return SPEC_OK;
    }
    // Each refit sees the others as they stand so far in this pass, so tone i's new fit feeds the
    // fits of the tones after it.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < count; ++i) {
            if (!fitAgain(fft, window, tones, count, i))
                return SPEC_NO_PEAK;
        }
    }
    *separated = tones[0];
    return SPEC_OK;
}

int spec_tone_crowding(const double *power, int nbins, const SpecWindow *window,
                       const SpecTone *tone, double lineFloor, double *reach)
{
    if (!power || !window || !tone || !reach || nbins != window->N / 2 + 1
        || !(tone->bin >= 0.0 && tone->bin <= static_cast<double>(window->N) / 2.0)
        || !(tone->amplitude > 0.0) || !std::isfinite(tone->amplitude) || std::isnan(lineFloor)
        || !(window->scalloping > 0.0))
        return SPEC_BAD_ARGUMENT;
    // The fit's bins lie within a bin and a half of the tone, a line's peak
    // within half a bin of it. A peak is another line where it stands above
    // the most the tone itself (and its image) may put there.
    constexpr double fitReach = 2.0;
    const double A2 = tone->amplitude * tone->amplitude;
    const auto at = static_cast<long long>(std::floor(tone->bin + 0.5));
    // These bounds keep k - 1 and k + 1 inside the spectrum for the local-peak test, so bin 0 and
    // the last bin are never looked at.
    const long long first = std::max(1LL, at - SPEC_SEPARATE_REACH);
    const long long last = std::min<long long>(nbins - 2, at + SPEC_SEPARATE_REACH);
    double sum = 0.0;
    for (long long k = first; k <= last; ++k) {
        const double distance = std::fabs(static_cast<double>(k) - tone->bin);
        if (distance < fitReach || !(power[k] > lineFloor) || power[k - 1] > power[k]
            || power[k + 1] > power[k])
            continue;
        // A peak no higher than 4 A^2 times the window's envelope at its distance may be the
        // tone's own leakage, so it is not counted.
        if (!(power[k] > 4.0 * A2 * spec_envelope_at(window, distance)))
            continue;
        // Dividing by the scalloping loss squared raises the bin's power to the most a line there
        // may have; the square root then takes that line at the envelope two bins closer, at the
        // fit's nearest bin. For example, power 0.01 and scalloping 0.5 give a line of 0.04, and
        // an envelope of 0.25 there adds 0.1.
        const double line = power[k] / (window->scalloping * window->scalloping);
        sum += std::sqrt(line * spec_envelope_at(window, distance - fitReach));
    }
    *reach = sum / tone->amplitude;
    return SPEC_OK;
}
