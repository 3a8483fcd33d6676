#include "application/spectrum/specwindow.h"

#include "application/spectrum/specdirichlet.h"
#include "application/spectrum/specenvelope.h"
#include "application/spectrum/spechot.h"
#include "application/spectrum/speckernel.h"
#include "application/spectrum/specnoise.h"
#include "application/spectrum/specstatus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr double twoPi = 6.283185307179586476925286766559;

double angle(int i, int N)
{
    return twoPi * i / N;
}

// a0 - a1 cos x + a2 cos 2x - a3 cos 3x ..., the sum form every window here
// takes.
template<int terms>
double cosineSum(const double (&a)[terms], int i, int N)
{
    const double x = angle(i, N);
    double sum = a[0];
    double sign = -1.0;
    for (int k = 1; k < terms; ++k) {
        sum += sign * a[k] * std::cos(k * x);
        sign = -sign;
    }
    return sum;
}

// The cosine-sum terms of each window, a0, a1, ... (signs alternate).
constexpr double rectTerms[] = {1.0};
constexpr double hannTerms[] = {0.5, 0.5};
constexpr double hammingTerms[] = {0.54, 0.46};
constexpr double blackmanExactTerms[]
        = {0.4265907136715391, 0.4965606190885641, 0.07684866723989682};
constexpr double blackmanTerms[] = {0.42, 0.5, 0.08};
constexpr double bh4Terms[] = {0.35875, 0.48829, 0.14128, 0.01168};
constexpr double bh7Terms[]
        = {0.27105140069342415,  0.43329793923448606,   0.21812299954311062,   0.0659254463880309,
           0.010811742098372268, 0.0007765848252250934, 1.3887217350903198e-05};
constexpr double blackmanNuttallTerms[] = {0.3635819, 0.4891775, 0.1365995, 0.0106411};

struct WindowSlot
{
    int lobeBins;
    double (*value)(int i, int N, int param);
    const double *terms;
    int termCount;
};

template<int n>
constexpr WindowSlot slot(int lobeBins, double (*value)(int, int, int), const double (&terms)[n])
{
    return {lobeBins, value, terms, n};
}

// Indexed by window code; the codes are shared with the window type catalogue.
constexpr WindowSlot windowTable[] = {
        {9, spec_win_rect, rectTerms, 1},
        slot(3, spec_win_hann, hannTerms),
        slot(3, spec_win_hamming, hammingTerms),
        {0, nullptr, nullptr, 0},
        slot(5, spec_win_blackman_exact, blackmanExactTerms),
        slot(5, spec_win_blackman, blackmanTerms),
        {0, nullptr, nullptr, 0},
        slot(7, spec_win_bh4, bh4Terms),
        slot(13, spec_win_bh7, bh7Terms),
        {0, nullptr, nullptr, 0},
        {0, nullptr, nullptr, 0},
        slot(7, spec_win_blackman_nuttall, blackmanNuttallTerms),
};
constexpr int windowCodes = sizeof(windowTable) / sizeof(windowTable[0]);

bool overlaps(const double *a, const double *b, int n)
{
    const auto pa = reinterpret_cast<std::uintptr_t>(a);
    const auto pb = reinterpret_cast<std::uintptr_t>(b);
    const auto bytes = static_cast<std::uintptr_t>(n) * sizeof(double);
    return pa < pb + bytes && pb < pa + bytes;
}

// Four doubles at a time (in two halves on the baseline): the compiler does
// not vectorise a running sum by itself, since that reorders it.
typedef double Vec4 __attribute__((vector_size(4 * sizeof(double))));

// Through a reference: a vector passed or returned by value would change
// with the target of the caller.
SPEC_INLINE void load4(Vec4 &v, const double *p)
{
    std::memcpy(&v, p, sizeof v);
}

// Running sums in sixteen parts, i mod 16, added pairwise at the end: four
// vectors, so a loop waits on none of them, and every pass that sums the
// same terms gets the same total to the last bit.
struct PartialSums
{
    static constexpr int parts = 16;
    Vec4 v[4] = {};

    // The tail of a block, from its sixteenth part j on.
    SPEC_INLINE void add(int j, double term) { v[j / 4][j % 4] += term; }
    SPEC_INLINE double total() const
    {
        double t[parts];
        std::memcpy(t, v, sizeof t);
        for (int n = parts / 2; n > 0; n /= 2) {
            for (int i = 0; i < n; ++i)
                t[i] += t[i + n];
        }
        return t[0];
    }
};

// The window-weighted mean of x; with checked, whether every sample is
// finite too (x * 0 is 0 for every finite sample, NaN for any other).
template<bool checked>
SPEC_INLINE double weightedMean(const double *x, const SpecWindow *window, bool *finite = nullptr)
{
    const int N = window->N;
    const double *w = window->coefficients;
    PartialSums sum;
    PartialSums nonFinite;
    int i = 0;
    for (; i + PartialSums::parts <= N; i += PartialSums::parts) {
        for (int k = 0; k < 4; ++k) {
            Vec4 wv, xv;
            load4(wv, w + i + 4 * k);
            load4(xv, x + i + 4 * k);
            sum.v[k] += wv * xv;
            if (checked)
                nonFinite.v[k] += xv * 0.0;
        }
    }
    for (int j = 0; i < N; ++i, ++j) {
        sum.add(j, w[i] * x[i]);
        if (checked)
            nonFinite.add(j, x[i] * 0.0);
    }
    if (checked)
        *finite = nonFinite.total() == 0.0;
    return sum.total() / (N * window->stats.mean);
}

} // namespace

double spec_win_rect(int, int, int)
{
    return 1.0;
}

double spec_win_hann(int i, int N, int)
{
    return cosineSum(hannTerms, i, N);
}

double spec_win_hamming(int i, int N, int)
{
    return cosineSum(hammingTerms, i, N);
}

double spec_win_blackman_exact(int i, int N, int)
{
    return cosineSum(blackmanExactTerms, i, N);
}

double spec_win_blackman(int i, int N, int)
{
    return cosineSum(blackmanTerms, i, N);
}

double spec_win_bh4(int i, int N, int)
{
    return cosineSum(bh4Terms, i, N);
}

double spec_win_bh7(int i, int N, int)
{
    return cosineSum(bh7Terms, i, N);
}

double spec_win_blackman_nuttall(int i, int N, int)
{
    return cosineSum(blackmanNuttallTerms, i, N);
}

SpecWindow *spec_window_create(int code, int param, int N)
{
    if (code < 0 || code >= windowCodes || !windowTable[code].value || N < 2)
        return nullptr;
    const WindowSlot &entry = windowTable[code];

    auto *window = new (std::nothrow) SpecWindow{};
    if (!window)
        return nullptr;
    window->coefficients = new (std::nothrow) double[N];
    if (!window->coefficients) {
        delete window;
        return nullptr;
    }
    window->N = N;

    double sum = 0.0;
    double sumSquares = 0.0;
    double timed = 0.0;
    double timed2 = 0.0;
    for (int i = 0; i < N; ++i) {
        const double w = entry.value(i, N, param);
        window->coefficients[i] = w;
        sum += w;
        sumSquares += w * w;
        const double t = static_cast<double>(i) / N;
        timed += w * w * t;
        timed2 += w * w * t * t;
    }
    SpecWindowStats &stats = window->stats;
    stats.mean = sum / N;
    stats.meanSquare = sumSquares / N;
    stats.squaredMean = stats.mean * stats.mean;
    stats.enbw = stats.meanSquare / stats.squaredMean;
    window->timeMoment1 = timed / (N * stats.squaredMean);
    window->timeMoment2 = timed2 / (N * stats.squaredMean);
    stats.lobeBins = entry.lobeBins;
    stats.length = N;
    window->terms = entry.terms;
    window->termCount = entry.termCount;
    spec_tone_envelope(window);
    // Every block's levels weigh what is left in those bins against them.
    const int nbins = N / 2 + 1;
    const int lobe = std::min(entry.lobeBins / 2 + 1, nbins - 1);
    window->dcLobeNoise[0] = window->dcLobeNoise[1] = 0.0;
    window->topNoise[0] = window->topNoise[1] = 0.0;
    spec_noise_moments(window, 1, lobe, &window->dcLobeNoise[0], &window->dcLobeNoise[1]);
    spec_noise_moments(window, nbins - 1 - lobe, nbins - 1, &window->topNoise[0],
                       &window->topNoise[1]);
    return window;
}

int spec_window_lobe_bins(int code)
{
    if (code < 0 || code >= windowCodes || !windowTable[code].value)
        return 0;
    return windowTable[code].lobeBins;
}

void spec_window_free(SpecWindow *window)
{
    if (!window)
        return;
    delete[] window->coefficients;
    delete window;
}

int spec_window_size(const SpecWindow *window)
{
    return window ? window->N : 0;
}

double spec_window_mean(const SpecWindow *window)
{
    return window ? window->stats.mean : 0.0;
}

double spec_window_mean_square(const SpecWindow *window)
{
    return window ? window->stats.meanSquare : 0.0;
}

const SpecWindowStats *spec_window_params(const SpecWindow *window)
{
    return window ? &window->stats : nullptr;
}

SPEC_HOT
int spec_window_apply(const double *src, const SpecWindow *window, double *dst)
{
    if (!src || !window || !dst)
        return SPEC_BAD_ARGUMENT;
    const double *w = window->coefficients;
    for (int i = 0; i < window->N; ++i)
        dst[i] = w[i] * src[i];
    return SPEC_OK;
}

SPEC_HOT
int spec_window_apply_norm(const double *src, const SpecWindow *window, double *dst)
{
    if (!src || !window || !dst)
        return SPEC_BAD_ARGUMENT;
    const double *w = window->coefficients;
    const double gain = 1.0 / window->stats.mean;
    for (int i = 0; i < window->N; ++i)
        dst[i] = w[i] * gain * src[i];
    return SPEC_OK;
}

SPEC_HOT
int spec_acdc_estimate(const double *x, const SpecWindow *window, double *work, double *dc,
                       double *ac)
{
    if (!x || !window || !work)
        return SPEC_BAD_ARGUMENT;
    const int N = window->N;
    // The scratch pass writes work, so with ac asked for it must not be x.
    if (ac && overlaps(x, work, N))
        return SPEC_BAD_ARGUMENT;
    const double *w = window->coefficients;

    // The DC sum reads x directly: a caller may pass work == x for dc alone.
    const double level = weightedMean<false>(x, window);
    if (dc)
        *dc = level;
    if (!ac)
        return SPEC_OK;

    PartialSums squares;
    int i = 0;
    for (; i + PartialSums::parts <= N; i += PartialSums::parts) {
        for (int k = 0; k < 4; ++k) {
            Vec4 wv, xv;
            load4(wv, w + i + 4 * k);
            load4(xv, x + i + 4 * k);
            const Vec4 v = wv * (xv - level);
            std::memcpy(work + i + 4 * k, &v, sizeof v);
            squares.v[k] += v * v;
        }
    }
    for (int j = 0; i < N; ++i, ++j) {
        work[i] = w[i] * (x[i] - level);
        squares.add(j, work[i] * work[i]);
    }
    *ac = std::sqrt(squares.total() / (N * window->stats.meanSquare));
    return SPEC_OK;
}

SPEC_HOT
int spec_acdc_apply_norm(const double *x, const SpecWindow *window, double *dst, double *dc,
                         double *ac)
{
    if (!x || !window || !dst)
        return SPEC_BAD_ARGUMENT;
    const int N = window->N;
    if (overlaps(x, dst, N))
        return SPEC_BAD_ARGUMENT;
    const double *w = window->coefficients;

    // The sums of spec_acdc_estimate in the same order: the same levels to
    // the last bit.
    bool finite = false;
    const double level = weightedMean<true>(x, window, &finite);
    if (!finite)
        return SPEC_BAD_ARGUMENT;

    // The AC pass and the windowed input in one.
    double *__restrict out = dst;
    const double gain = 1.0 / window->stats.mean;
    PartialSums squares;
    int i = 0;
    for (; i + PartialSums::parts <= N; i += PartialSums::parts) {
        for (int k = 0; k < 4; ++k) {
            Vec4 wv, xv;
            load4(wv, w + i + 4 * k);
            load4(xv, x + i + 4 * k);
            const Vec4 v = wv * (xv - level);
            squares.v[k] += v * v;
            const Vec4 o = wv * gain * xv;
            std::memcpy(out + i + 4 * k, &o, sizeof o);
        }
    }
    for (int j = 0; i < N; ++i, ++j) {
        const double v = w[i] * (x[i] - level);
        squares.add(j, v * v);
        out[i] = w[i] * gain * x[i];
    }
    if (dc)
        *dc = level;
    if (ac)
        *ac = std::sqrt(squares.total() / (N * window->stats.meanSquare));
    return SPEC_OK;
}

double spec_window_mixing(const SpecWindow *window, double from, double to)
{
    SpecKernel k;
    if (!spec_kernel_of(window, k) || !std::isfinite(from) || !std::isfinite(to))
        return 1.0;
    const SpecKernel sq = spec_kernel_square_of(window, k);
    double lo = std::min(std::fabs(from), std::fabs(to));
    const double hi = std::max(std::fabs(from), std::fabs(to));
    if ((from < 0.0) != (to < 0.0))
        lo = 0.0; // the range holds no distance at all
    // 16 points a bin, as the leakage envelope takes them, with its 10 % for
    // a top between two of them; a range too wide for that is taken whole.
    constexpr int grid = 16;
    constexpr double widest = 64.0;
    if (hi - lo > widest)
        return 1.0;
    // The window's square sums to N enbw.
    const double whole = static_cast<double>(k.N) * window->stats.enbw;
    if (!(whole > 0.0))
        return 1.0;
    const int points = static_cast<int>(std::ceil((hi - lo) * grid)) + 1;
    double largest = 0.0;
    for (int i = 0; i < points; ++i) {
        const double d = std::min(hi, lo + static_cast<double>(i) / grid);
        SpecComplex s;
        spec_kernel_response(sq, d, 0, 1, &s, nullptr);
        largest = std::max(largest, std::hypot(s.re, s.im));
    }
    const double between = points > 1 ? 1.1 : 1.0;
    return std::min(1.0, between * largest / whole);
}

double spec_window_mixing_bound(const SpecWindow *window, double distance)
{
    // Read from the window's terms as the kernel has them (c0 = a0, c(+-j)
    // = +-aj / 2), without making the kernel: this runs for every pair of
    // lines a block's levels reckon with.
    if (!window || !window->terms || window->termCount < 1 || window->termCount > SPEC_MAX_TERMS
        || window->N < 2 || !(window->stats.mean > 0.0) || !std::isfinite(distance)
        || !(window->stats.enbw > 0.0))
        return 1.0;
    // sum v^2 exp(i 2 pi d n / N) = (1 / N) sum over bins of the transform of
    // v exp(i 2 pi d n / N) times that of v, which is N c(|j|) at the bins j
    // within the window's terms: at most sum |c| N sqrt(envelope) there, the
    // tone being at least d - (terms - 1) bins from each.
    const double period = static_cast<double>(window->N);
    double d = std::fabs(distance);
    if (d > 0.5 * period) {
        d = std::fmod(d, period);
        d = std::min(d, period - d);
    }
    double sum = std::fabs(window->terms[0]);
    for (int j = 1; j < window->termCount; ++j)
        sum += std::fabs(window->terms[j]);
    sum /= window->stats.mean;
    const double nearest = d - static_cast<double>(window->termCount - 1);
    return std::min(1.0, sum * std::sqrt(spec_envelope_at(window, nearest)) / window->stats.enbw);
}

double spec_window_mixing_reach(const SpecWindow *window, double limit)
{
    constexpr double never = std::numeric_limits<double>::infinity();
    if (!window || !window->terms || window->termCount < 1 || window->termCount > SPEC_MAX_TERMS
        || window->N < 2 || !(window->stats.mean > 0.0) || !(window->stats.enbw > 0.0)
        || !(limit > 0.0))
        return never;
    if (limit >= 1.0)
        return 0.0;
    double sum = std::fabs(window->terms[0]);
    for (int j = 1; j < window->termCount; ++j)
        sum += std::fabs(window->terms[j]);
    sum /= window->stats.mean;
    // The bound is sum sqrt(envelope(d - (terms - 1))) / enbw: the envelope
    // must come down to this, which it does at a whole bin in its table
    // (it falls from bin to bin) or past it, where it falls with the square
    // of the distance.
    const double root = limit * window->stats.enbw / sum;
    const double target = root * root;
    double at = -1.0;
    for (int d = 0; d <= SPEC_ENVELOPE_BINS; ++d) {
        if (window->envelope[d] <= target) {
            at = d;
            break;
        }
    }
    if (at < 0.0) {
        const double last = SPEC_ENVELOPE_BINS;
        at = std::ceil(last * std::sqrt(window->envelope[SPEC_ENVELOPE_BINS] / target));
    }
    const double distance = at == 0.0 ? 0.0 : at + static_cast<double>(window->termCount - 1);
    return distance <= 0.5 * window->N ? distance : never;
}
