#pragma once

// Inside the spectrum library: a window as the sum of complex exponentials
// that its cosine terms are, on which the closed forms of a tone through the
// window (specdirichlet.h) are built.

struct SpecWindow;

// The most terms of a window, and of a window's square.
constexpr int SPEC_MAX_TERMS = 16;

// Plain, so that the scratch arrays of the per-block loops cost no clearing.
struct SpecComplex
{
    double re;
    double im;
};

// A window as a sum of exp(i 2 pi j n / N) for j = -(terms - 1) .. terms - 1,
// with the coefficient c[|j|], already divided by the mean the block was
// normalised with. Only the coefficients below terms are set and read, so
// that a kernel made for each call costs no clearing of the rest.
struct SpecKernel
{
    long long N = 0;
    int terms = 0;
    double c[2 * SPEC_MAX_TERMS];
    // cos and sin of pi / N, the step between the angles of a run.
    double stepCos = 1.0;
    double stepSin = 0.0;
};

// The kernel of a window of at least two samples with its terms and a mean
// above 0; false for any other.
bool spec_kernel_of(const SpecWindow *window, SpecKernel &kernel);
// The square of the window, which the closed form of a tone's total power
// and the noise of a fit's bins need: the coefficients convolved with
// themselves. The window keeps it (SpecWindow::square).
SpecKernel spec_kernel_squared(const SpecKernel &k);
// The window's square as its own kernel: the one the window keeps where
// spec_tone_envelope filled it, else worked out.
SpecKernel spec_kernel_square_of(const SpecWindow *window, const SpecKernel &k);
