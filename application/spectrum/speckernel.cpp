/*
 * Turns a window's cosine terms into coefficients of symmetric complex exponentials, divided by
 * the window's mean, and squares such a kernel by convolving the coefficients with themselves.
 * spec_kernel_of reuses the coefficients and steps the window already keeps once its square term
 * count is set. spec_kernel_square_of takes the window's stored square only when its count is 2
 * terms - 1. Both pass the pi / N step on unchanged.
 */
#include "application/spectrum/speckernel.h"

#include "application/spectrum/specwindow.h"

#include <cmath>
#include <cstdlib>

static_assert(sizeof(SpecWindow::kernel) / sizeof(double) == SPEC_MAX_TERMS,
              "a window keeps a term for each the kernel may have");

namespace {

void setStep(SpecKernel &k)
{
    k.stepCos = std::cos(3.14159265358979323846264338327950288 / static_cast<double>(k.N));
    k.stepSin = std::sin(3.14159265358979323846264338327950288 / static_cast<double>(k.N));
}

} // namespace

bool spec_kernel_of(const SpecWindow *window, SpecKernel &kernel)
{
    // A window with no terms, under two samples, or a mean that is not above 0 (NaN included)
    // yields no kernel.
    if (!window || !window->terms || window->termCount < 1 || window->termCount > SPEC_MAX_TERMS
        || window->N < 2 || !(window->stats.mean > 0.0))
        return false;
    kernel.N = window->N;
    kernel.terms = window->termCount;
    // Kept by the window where spec_tone_envelope filled it.
    if (window->squareTermCount > 0) {
        for (int j = 0; j < window->termCount; ++j)
            kernel.c[j] = window->kernel[j];
        kernel.stepCos = window->stepCos;
        kernel.stepSin = window->stepSin;
        return true;
    }
    // w = a0 - a1 cos x + a2 cos 2x ...: c0 = a0, c(+-j) = (-1)^j aj / 2.
    for (int j = 0; j < window->termCount; ++j) {
        // Dividing by the mean gives c0 = 1, so a bin's response is relative to the normalised
        // block.
        const double a = window->terms[j] / window->stats.mean;
        kernel.c[j] = j == 0 ? a : (j % 2 ? -0.5 : 0.5) * a;
    }
    setStep(kernel);
    return true;
}

SpecKernel spec_kernel_squared(const SpecKernel &k)
{
    SpecKernel s;
    s.N = k.N;
    s.terms = 2 * k.terms - 1;
    for (int m = 0; m < s.terms; ++m)
        s.c[m] = 0.0;
    for (int a = -(k.terms - 1); a < k.terms; ++a) {
        for (int b = -(k.terms - 1); b < k.terms; ++b) {
            // Since c[-j] = c[j], only |a + b| is kept. For two terms this gives m = 0: c0^2 + 2
            // c1^2, m = 1: 4 c0 c1, m = 2: 2 c1^2, before halving.
            const int m = std::abs(a + b);
            s.c[m] += k.c[std::abs(a)] * k.c[std::abs(b)];
        }
    }
    // Each |m| > 0 was summed for m and -m alike.
    for (int m = 1; m < s.terms; ++m)
        s.c[m] *= 0.5;
    s.stepCos = k.stepCos;
    s.stepSin = k.stepSin;
    return s;
}

SpecKernel spec_kernel_square_of(const SpecWindow *window, const SpecKernel &k)
{
    if (window->squareTermCount != 2 * k.terms - 1)
        return spec_kernel_squared(k);
    SpecKernel s;
    s.N = k.N;
    s.terms = window->squareTermCount;
    for (int m = 0; m < s.terms; ++m)
        s.c[m] = window->square[m];
    s.stepCos = k.stepCos;
    s.stepSin = k.stepSin;
    return s;
}
