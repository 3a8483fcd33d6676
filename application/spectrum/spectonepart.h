#pragma once

// Inside the spectrum library: the fitted tone's part of a transform's bins,
// worked out bin by bin with what the fit's errors may move it by, or bounded
// by the window's offset envelope (specenvelope.h); for the leakage into the
// figures' bins (specleakage.h) and the harmonics' own spill
// (specharmonicspill.h).

#include "application/spectrum/specdirichlet.h"
#include "application/spectrum/speckernel.h"

#include <optional>

struct SpecFft;
struct SpecHarmonicRange;
struct SpecHarmonicRanges;
struct SpecHarmonicsResult;
struct SpecTone;
struct SpecWindow;

// The bins of one run of the closed form.
constexpr int SPEC_TONE_PART_RUN = 64;

// Shares of leakage below this fraction of what a figure measured stand as
// their bound: far below what any figure's tolerance takes.
constexpr double SPEC_LEAKAGE_NEGLIGIBLE = 1e-3;

// Bounds on the true tone's power in bins, its image included (amplitudes
// add, so twice the sum of the squares): its amplitude and its offset from
// the nearest bin widened by the fit's errors, and its distances shortened.
struct SpecToneBounds
{
    const SpecWindow *window;
    double f;
    double N;
    double amplitude2;
    double offset;
    double slack; // bins
    double sine2 = 0.0; // sin^2(pi offset)
    double fAt = 0.0; // f modulo N

    // A bin at distance, per unit of amplitude2.
    double at(double distance) const;
    // Summed over the distances from .. to.
    double span(double from, double to) const;
    double imageDistance(long long lo, long long hi) const;
    // Every bin of lo .. hi at the bound of the nearest.
    double range(long long lo, long long hi) const;
    // The largest of one bin of lo .. hi.
    double peak(long long lo, long long hi) const;
};

// The bounds of the tone as fitted, its errors SPEC_FIT_ERROR_MARGIN times
// over (specleakage.h).
SpecToneBounds spec_tone_bounds(const SpecWindow *window, const SpecTone &tone);

// The fitted tone's part of bins, bin by bin: what it puts there, and the
// most that the true tone's part may differ from it by the fit's errors, in
// the transform's units.
class SpecTonePart
{
public:
    SpecTonePart(const SpecKernel &k, const SpecWindow *window, const SpecTone &tone);

    // At the bins first .. first + count - 1 (count at most
    // SPEC_TONE_PART_RUN).
    void at(long long first, int count, SpecComplex *part, double *doubt) const;
    // The same part, with a doubt at or above at()'s: the magnitudes it sums
    // taken by the sum of their parts' sizes, which needs no root.
    void bounded(long long first, int count, SpecComplex *part, double *doubt) const;
    // The part alone, the same to the last bit. A short run asked for
    // before (a harmonic's range, for its figures and then for its line) is
    // taken as it was worked out.
    void at(long long first, int count, SpecComplex *part) const;
    // The part of a short run worked out before, as it was; false (part
    // left as it is) where none was.
    bool kept(long long first, int count, SpecComplex *part) const;

private:
    // The short runs worked out so far, kept for that.
    static constexpr int keptRuns = 16;
    static constexpr int keptBins = 16;
    struct Kept
    {
        long long first;
        int count;
        SpecComplex part[keptBins];
    };
    void keep(long long first, int count, const SpecComplex *part) const;
    // The part, and with it a doubt worked out or bounded (or none).
    enum class Doubt { None, Exact, Bounded };
    template<Doubt kind>
    void work(long long first, int count, SpecComplex *part, double *doubt) const;

    // The tone or its image: its frequency, that modulo N, and the cosine
    // and sine of 2 pi times its offset from the nearest whole number.
    struct Side
    {
        double f;
        double at;
        double c2;
        double s2;
    };
    static Side sideOf(double f, double N);
    bool imageReaches(long long first, int count) const;
    template<bool derivative>
    void response(const Side &side, long long first, int count, SpecComplex *y,
                  SpecComplex *dy) const;

    const SpecKernel &m_k;
    const SpecWindow *m_window;
    Side m_tone;
    Side m_image;
    SpecComplex m_alpha;
    double m_binError;
    double m_amplitudeError;
    double m_phaseError;
    double m_w0 = 0.0;
    mutable Kept m_kept[keptRuns];
    mutable int m_keptCount = 0;
};

// What one reckoning of a tone's leakage works with: the ranges and the
// transform the figures were measured from, the tone as fitted and its
// bounds, and what the figures measured (may be null).
struct SpecLeakageContext
{
    const SpecHarmonicRanges &ranges;
    const SpecFft &fft;
    const SpecWindow *window;
    const SpecTone &tone;
    const SpecKernel &k;
    const SpecHarmonicRange &fundamental;
    const SpecHarmonicsResult *measured;
    double enbw;
    long long nbins;
    long long firstBin;
    SpecToneBounds bounds;

    // The fitted tone's part, made where first asked for: its angles are
    // the same wherever it is worked out.
    const SpecTonePart &part() const;
    // Inline, for the bins' sums that take it three times a bin. The
    // transform's N is the kernel's.
    double binPower(long long bin, double re, double im) const
    {
        return spec_bin_power(re, im, bin, k.N);
    }

    // Made by part() alone.
    mutable std::optional<SpecTonePart> madePart{};
};

struct SpecModelCheck;

// spec_model_check (specmodel.h) of the tone of l, with its part and
// bounds: the runs its leakage worked out are not worked out again. Nothing
// found where the ranges are not the check's to take.
void spec_model_check_of(const SpecLeakageContext &l, double noisePerBin, SpecModelCheck &check);
