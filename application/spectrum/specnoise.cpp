#include "application/spectrum/specnoise.h"

#include "application/spectrum/specdirichlet.h"
#include "application/spectrum/speckernel.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The standard normal's point with a millionth above it.
constexpr double oneInAMillion = 4.753424308822899;

// The chi-square of h degrees of freedom that a sum of squares of that mean
// and variance is close to, scaled by g: its point by the cube-root
// (Wilson-Hilferty) approximation, in units of the sum.
double limitOf(double mean, double variance)
{
    if (!(mean > 0.0) || !(variance > 0.0))
        return 0.0;
    const double g = variance / (2.0 * mean);
    const double h = 2.0 * mean * mean / variance;
    const double c = 2.0 / (9.0 * h);
    const double root = 1.0 - c + oneInAMillion * std::sqrt(c);
    return g * h * root * root * root;
}

} // namespace

int spec_noise_moments(const SpecWindow *window, int from, int to, double *mean, double *variance)
{
    SpecKernel k;
    if (!mean || !variance || !spec_kernel_of(window, k) || window->squareTermCount < 1)
        return SPEC_BAD_ARGUMENT;
    const long long N = k.N;
    const long long lo = std::max(from, 1);
    const long long hi = std::min<long long>(to, N / 2);
    if (hi < lo)
        return SPEC_BAD_ARGUMENT;
    // Noise of s^2 a sample gives E[X_a conj(X_b)] = s^2 N q(a - b) and
    // E[X_a X_b] = s^2 N q(a + b), q the squared window's coefficients on the
    // circle; a bin clear of 0 and N/2 then holds 4 s^2 q(0) / N, which is 1
    // for s^2 N = N^2 / (4 q(0)).
    const double *square = window->square;
    const int squareTerms = window->squareTermCount;
    auto q = [square, squareTerms, N](long long m) {
        m = m < 0 ? -m : m;
        m %= N;
        if (2 * m > N)
            m = N - m;
        return m < squareTerms ? square[m] : 0.0;
    };
    const double s2N = static_cast<double>(N) * static_cast<double>(N) / (4.0 * square[0]);
    // The real parts covary with s^2 N (q(a - b) + q(a + b)) / 2, the
    // imaginary ones with s^2 N (q(a - b) - q(a + b)) / 2, the two not at all;
    // DC's image takes g(a) times bin 0, which is real, from the real part.
    auto re = [&](long long a, long long b) {
        return 0.5 * s2N * (q(a - b) + q(a + b));
    };
    auto im = [&](long long a, long long b) {
        return 0.5 * s2N * (q(a - b) - q(a + b));
    };
    auto g = [&k](long long a) {
        return a < k.terms ? k.c[a] / k.c[0] : 0.0;
    };
    auto reLeft = [&](long long a, long long b) {
        return re(a, b) - g(b) * re(a, 0) - g(a) * re(0, b) + g(a) * g(b) * re(0, 0);
    };
    // A bin's power is its scale times |X|^2; the sum's mean is the trace of
    // the scaled covariance, its variance twice the sum of its squares.
    double m = 0.0;
    double v = 0.0;
    for (long long a = lo; a <= hi; ++a) {
        const double sa = spec_bin_power(1.0, 0.0, a, N);
        m += sa * (reLeft(a, a) + im(a, a));
        for (long long b = lo; b <= hi; ++b) {
            const double sb = spec_bin_power(1.0, 0.0, b, N);
            const double r = reLeft(a, b);
            const double i = im(a, b);
            v += sa * sb * (r * r + i * i);
        }
    }
    *mean = m;
    *variance = 2.0 * v;
    return SPEC_OK;
}

double spec_noise_limit(double mean, double variance, double noisePerBin)
{
    if (!(noisePerBin > 0.0))
        return 0.0;
    return limitOf(mean, variance) * noisePerBin;
}

double spec_noise_limit_sigmas(double mean, double variance)
{
    if (!(variance > 0.0))
        return 0.0;
    return (limitOf(mean, variance) - mean) / std::sqrt(variance);
}

double spec_noise_step(const double *samples, int n)
{
    if (!samples || n < 2)
        return 0.0;
    double step = std::numeric_limits<double>::infinity();
    for (int i = 1; i < n; ++i) {
        const double d = std::fabs(samples[i] - samples[i - 1]);
        if (d > 0.0 && d < step)
            step = d;
    }
    if (!std::isfinite(step))
        return 0.0;
    const double first = samples[0];
    for (int i = 1; i < n; ++i) {
        const double r = (samples[i] - first) / step;
        if (!(std::fabs(r - std::nearbyint(r)) <= 1e-6))
            return 0.0;
    }
    return step;
}

double spec_noise_step_power(const SpecWindow *window, double step)
{
    if (!window || !(step > 0.0) || !std::isfinite(step) || !(window->stats.enbw > 0.0))
        return 0.0;
    // An error of s^2 a sample puts 4 s^2 enbw / N into each of N / 2 bins
    // in all; one within half a step has s^2 of step^2 / 4 at most (a third
    // of that where it spreads evenly over the step).
    return step * step * window->stats.enbw / 2.0;
}
