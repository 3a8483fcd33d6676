#pragma once

// Inside the spectrum library: a window's response to a complex tone in
// closed form, a sum of shifted Dirichlet kernels, one per term of the
// window (speckernel.h).

#include "application/spectrum/speckernel.h"

// The transform (as spec_fft's, of the block windowed and normalised to the
// window's mean) of exp(i 2 pi f n / N) at the bins first .. first + count -
// 1, and its derivative by f (dy may be null). The response repeats with
// every N, so f may be any number; one that is not finite gives NaN in every
// bin.
void spec_kernel_response(const SpecKernel &k, double f, long long first, int count, SpecComplex *y,
                          SpecComplex *dy);

// The same response in the form g(e) (C - i w0), with g(e) = (exp(i 2 pi e)
// - 1) / 2i for the offset e of f from its nearest whole number and w0 the
// window at its first sample (the sum of its coefficients): C[i] = the sum
// over j of c(|j|) cot(pi (f + j - bin) / N) at the bins first .. first +
// count - 1, and dC[i] its derivative by f. Every bin must lie further than
// the window's terms from f (modulo N), where the sum has no pole; the
// real sums take half the work of the complex ones above.
void spec_kernel_cot_run(const SpecKernel &k, double f, long long first, int count, double *C,
                         double *dC);

// A real tone's part of a bin, alpha Y + conj(alpha) Yi, from the responses
// to the tone (Y) and to its image (Yi) there.
inline SpecComplex spec_tone_in(const SpecComplex &alpha, const SpecComplex &y,
                                const SpecComplex &yi)
{
    return {alpha.re * (y.re + yi.re) - alpha.im * (y.im - yi.im),
            alpha.re * (y.im + yi.im) + alpha.im * (y.re - yi.re)};
}

// The power of a bin of a transform of N in the single-sided spectrum: all
// but DC and Nyquist doubled.
inline double spec_bin_power(double re, double im, long long bin, long long N)
{
    const bool single = bin == 0 || (N % 2 == 0 && bin == N / 2);
    const double scale = (single ? 1.0 : 2.0) / static_cast<double>(N);
    return scale * scale * (re * re + im * im);
}
