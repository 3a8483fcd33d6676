#pragma once

// Inside the spectrum library: the small dense systems of the tone fit
// (spectonefit.h) and of the harmonics' lines (specleakage.h), by
// elimination with partial pivoting.

// The most unknowns a fit solves for: frequency, the tone's two parts, DC.
constexpr int SPEC_MAX_UNKNOWNS = 4;

// Solves the n x n system a x = b by Gaussian elimination; false when it is
// singular or the solution holds a value that is not finite.
bool spec_solve(int n, const double a[SPEC_MAX_UNKNOWNS][SPEC_MAX_UNKNOWNS], const double *b,
                double *x);
// The inverse of the n x n matrix a by Gauss-Jordan elimination; false when
// it is singular or the inverse holds a value that is not finite.
bool spec_invert(int n, const double a[SPEC_MAX_UNKNOWNS][SPEC_MAX_UNKNOWNS],
                 double inv[SPEC_MAX_UNKNOWNS][SPEC_MAX_UNKNOWNS]);

// The most unknowns the harmonics' lines next to a low fundamental take: the
// two parts of six lines.
constexpr int SPEC_MAX_LINE_UNKNOWNS = 12;
// spec_invert for up to that many.
bool spec_invert_lines(int n, const double a[SPEC_MAX_LINE_UNKNOWNS][SPEC_MAX_LINE_UNKNOWNS],
                       double inv[SPEC_MAX_LINE_UNKNOWNS][SPEC_MAX_LINE_UNKNOWNS]);
