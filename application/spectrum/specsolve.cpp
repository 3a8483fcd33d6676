/*
 * Solves and inverts small dense systems held in fixed-size arrays, of which only the leading n by
 * n part is used. solve copies a and b into an augmented matrix, eliminates below each pivot and
 * substitutes back. invert works on a beside the identity and clears each pivot's column in every
 * row. Both choose their rows through pivot and return false on a zero pivot or on a result that
 * is not finite.
 */
#include "application/spectrum/specsolve.h"

#include <cmath>
#include <utility>

namespace {

constexpr int maxUnknowns = SPEC_MAX_UNKNOWNS;

// Partial pivoting at column col of an elimination over n rows: the row with
// the largest entry there from col down takes the place of row col (the
// first width entries of both); false where all of them are 0.
template<int rows, int columns>
bool pivot(double (&m)[rows][columns], int n, int col, int width)
{
    int largest = col;
    for (int r = col + 1; r < n; ++r) {
        if (std::fabs(m[r][col]) > std::fabs(m[largest][col]))
            largest = r;
    }
    // A NaN entry also fails this test, so a column of NaN counts as singular.
    if (!(std::fabs(m[largest][col]) > 0.0))
        return false;
    if (largest != col) {
        for (int c = 0; c < width; ++c)
            std::swap(m[largest][c], m[col][c]);
    }
    return true;
}

template<int size>
bool solve(int n, const double a[size][size], const double *b, double *x)
{
    double m[size][size + 1];
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            m[r][c] = a[r][c];
        m[r][n] = b[r];
    }
    for (int col = 0; col < n; ++col) {
        if (!pivot(m, n, col, n + 1))
            return false;
        for (int r = col + 1; r < n; ++r) {
            const double factor = m[r][col] / m[col][col];
            for (int c = col; c <= n; ++c)
                m[r][c] -= factor * m[col][c];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        double v = m[r][n];
        for (int c = r + 1; c < n; ++c)
            v -= m[r][c] * x[c];
        x[r] = v / m[r][r];
    }
    // A tiny pivot can leave inf or NaN without a zero pivot ever being met, and this check
    // catches it; x has already been written even when false is returned.
    for (int r = 0; r < n; ++r) {
        if (!std::isfinite(x[r]))
            return false;
    }
    return true;
}

template<int size>
bool invert(int n, const double a[size][size], double inv[size][size])
{
    double m[size][2 * size];
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            m[r][c] = a[r][c];
            m[r][n + c] = r == c ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < n; ++col) {
        if (!pivot(m, n, col, 2 * n))
            return false;
        // The pivot row is scaled to 1 and its column is cleared above as well as below it, so the
        // left half ends as the identity and the right half as the inverse.
        const double scale = 1.0 / m[col][col];
        for (int c = 0; c < 2 * n; ++c)
            m[col][c] *= scale;
        for (int r = 0; r < n; ++r) {
            if (r == col)
                continue;
            const double factor = m[r][col];
            for (int c = 0; c < 2 * n; ++c)
                m[r][c] -= factor * m[col][c];
        }
    }
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            inv[r][c] = m[r][n + c];
            if (!std::isfinite(inv[r][c]))
                return false;
        }
    }
    return true;
}

} // namespace

bool spec_solve(int n, const double a[maxUnknowns][maxUnknowns], const double *b, double *x)
{
    return solve<maxUnknowns>(n, a, b, x);
}

bool spec_invert(int n, const double a[maxUnknowns][maxUnknowns],
                 double inv[maxUnknowns][maxUnknowns])
{
    return invert<maxUnknowns>(n, a, inv);
}

bool spec_invert_lines(int n, const double a[SPEC_MAX_LINE_UNKNOWNS][SPEC_MAX_LINE_UNKNOWNS],
                       double inv[SPEC_MAX_LINE_UNKNOWNS][SPEC_MAX_LINE_UNKNOWNS])
{
    return invert<SPEC_MAX_LINE_UNKNOWNS>(n, a, inv);
}
