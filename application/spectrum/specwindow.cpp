#include "application/spectrum/specwindow.h"

#include "application/spectrum/specstatus.h"

#include <cmath>
#include <cstdint>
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

struct WindowSlot
{
    int lobeBins;
    double (*value)(int i, int N, int param);
};

// Indexed by window code; the codes are shared with the window type catalogue.
constexpr WindowSlot windowTable[] = {
        {9, spec_win_rect},
        {3, spec_win_hann},
        {3, spec_win_hamming},
        {0, nullptr},
        {5, spec_win_blackman_exact},
        {5, spec_win_blackman},
        {0, nullptr},
        {7, spec_win_bh4},
        {13, spec_win_bh7},
        {0, nullptr},
        {0, nullptr},
        {7, spec_win_blackman_nuttall},
};
constexpr int windowCodes = sizeof(windowTable) / sizeof(windowTable[0]);

bool overlaps(const double *a, const double *b, int n)
{
    const auto pa = reinterpret_cast<std::uintptr_t>(a);
    const auto pb = reinterpret_cast<std::uintptr_t>(b);
    const auto bytes = static_cast<std::uintptr_t>(n) * sizeof(double);
    return pa < pb + bytes && pb < pa + bytes;
}

} // namespace

double spec_win_rect(int, int, int)
{
    return 1.0;
}

double spec_win_hann(int i, int N, int)
{
    static constexpr double a[] = {0.5, 0.5};
    return cosineSum(a, i, N);
}

double spec_win_hamming(int i, int N, int)
{
    static constexpr double a[] = {0.54, 0.46};
    return cosineSum(a, i, N);
}

double spec_win_blackman_exact(int i, int N, int)
{
    static constexpr double a[] = {0.4265907136715391, 0.4965606190885641, 0.07684866723989682};
    return cosineSum(a, i, N);
}

double spec_win_blackman(int i, int N, int)
{
    static constexpr double a[] = {0.42, 0.5, 0.08};
    return cosineSum(a, i, N);
}

double spec_win_bh4(int i, int N, int)
{
    static constexpr double a[] = {0.35875, 0.48829, 0.14128, 0.01168};
    return cosineSum(a, i, N);
}

double spec_win_bh7(int i, int N, int)
{
    static constexpr double a[] = {
            0.27105140069342415,  0.43329793923448606,   0.21812299954311062,   0.0659254463880309,
            0.010811742098372268, 0.0007765848252250934, 1.3887217350903198e-05};
    return cosineSum(a, i, N);
}

double spec_win_blackman_nuttall(int i, int N, int)
{
    static constexpr double a[] = {0.3635819, 0.4891775, 0.1365995, 0.0106411};
    return cosineSum(a, i, N);
}

SpecWindow *spec_window_create(int code, int param, int N)
{
    if (code < 0 || code >= windowCodes || !windowTable[code].value || N < 2)
        return nullptr;
    const WindowSlot &slot = windowTable[code];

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
    for (int i = 0; i < N; ++i) {
        const double w = slot.value(i, N, param);
        window->coefficients[i] = w;
        sum += w;
        sumSquares += w * w;
    }
    SpecWindowStats &stats = window->stats;
    stats.mean = sum / N;
    stats.meanSquare = sumSquares / N;
    stats.squaredMean = stats.mean * stats.mean;
    stats.enbw = stats.meanSquare / stats.squaredMean;
    stats.lobeBins = slot.lobeBins;
    stats.length = N;
    return window;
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

int spec_window_apply(const double *src, const SpecWindow *window, double *dst)
{
    if (!src || !window || !dst)
        return SPEC_BAD_ARGUMENT;
    const double *w = window->coefficients;
    for (int i = 0; i < window->N; ++i)
        dst[i] = w[i] * src[i];
    return SPEC_OK;
}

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
    // Four partial sums, so the loop does not wait on one.
    double weighted[4] = {0.0, 0.0, 0.0, 0.0};
    int i = 0;
    for (; i + 4 <= N; i += 4) {
        for (int j = 0; j < 4; ++j)
            weighted[j] += w[i + j] * x[i + j];
    }
    for (; i < N; ++i)
        weighted[0] += w[i] * x[i];
    const double level = ((weighted[0] + weighted[1]) + (weighted[2] + weighted[3]))
            / (N * window->stats.mean);
    if (dc)
        *dc = level;
    if (!ac)
        return SPEC_OK;

    double squares[4] = {0.0, 0.0, 0.0, 0.0};
    for (i = 0; i + 4 <= N; i += 4) {
        for (int j = 0; j < 4; ++j) {
            const double v = w[i + j] * (x[i + j] - level);
            work[i + j] = v;
            squares[j] += v * v;
        }
    }
    for (; i < N; ++i) {
        work[i] = w[i] * (x[i] - level);
        squares[0] += work[i] * work[i];
    }
    const double sumSquares = (squares[0] + squares[1]) + (squares[2] + squares[3]);
    *ac = std::sqrt(sumSquares / (N * window->stats.meanSquare));
    return SPEC_OK;
}
