#include "application/spectrum/specdirichlet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double pi = 3.14159265358979323846264338327950288;

// The bins of one run of the closed form.
constexpr int chunk = 64;

// The Dirichlet kernel D(x) = sum over n < N of exp(i 2 pi x n / N) and its
// derivative, at x = n + e for the integers n of a run and one fraction e.
// With g = (exp(i 2 pi e) - 1) / 2i:
//   D(x)  = g (cot(pi x / N) - i),
//   D'(x) = pi exp(i 2 pi e) (cot(pi x / N) - i) - (pi / N) g / sin^2(pi x / N),
// both N-periodic in x, and finite where x is a multiple of N (D = N).
// Without the derivative where it is not asked for: D alone, by the same
// steps.
template<bool derivative>
class Dirichlet
{
public:
    // The longest run: a chunk of bins and the terms either side of them.
    static constexpr int capacity = chunk + 2 * (2 * SPEC_MAX_TERMS);

    Dirichlet(const SpecKernel &k, double e, long long nFrom, int count)
        : m_from(nFrom)
    {
        const long long N = k.N;
        const double c2 = std::cos(2.0 * pi * e);
        const double s2 = std::sin(2.0 * pi * e);
        const double gr = 0.5 * s2;
        const double gi = 0.5 * (1.0 - c2);
        const double Nd = static_cast<double>(N);
        // sin and cos of pi (n + e) / N along the run, by rotation from the
        // first; cot and sin^2 repeat with every N, so only the entries at a
        // multiple of N, where sin is about 0, are taken afresh from e.
        const double step = pi / Nd;
        const double cs = k.stepCos;
        const double ss = k.stepSin;
        long long first = nFrom % N;
        if (2 * first > N)
            first -= N;
        else if (2 * first < -N)
            first += N;
        double s = std::sin(pi * (static_cast<double>(first) + e) / Nd);
        double c = std::cos(pi * (static_cast<double>(first) + e) / Nd);
        // The entries at multiples of N: from the first one on, every N.
        long long multiple = first <= 0 ? -first : N - first;
        for (int i = 0; i < count && i < capacity; ++i) {
            Value &v = m_values[i];
            const bool atMultiple = i == multiple;
            if (atMultiple) {
                multiple += N;
                s = std::sin(pi * e / Nd);
                c = std::cos(pi * e / Nd);
            }
            if (atMultiple && std::fabs(e) < 1e-9) {
                // D and D' near x = 0, to first order in e.
                v.d = {Nd, pi * e * (Nd - 1.0)};
                if (derivative) {
                    v.dd = {-(2.0 * pi * pi * e / 3.0) * (Nd - 1.0) * (2.0 * Nd - 1.0) / Nd,
                            pi * (Nd - 1.0)};
                }
            } else {
                const double inv = 1.0 / s;
                const double cot = c * inv;
                v.d = {gr * cot + gi, gi * cot - gr};
                if (derivative) {
                    const double inv2 = inv * inv;
                    v.dd = {pi * (c2 * cot + s2) - step * inv2 * gr,
                            pi * (s2 * cot - c2) - step * inv2 * gi};
                }
            }
            const double sn = s * cs + c * ss;
            c = c * cs - s * ss;
            s = sn;
        }
    }

    struct Value
    {
        SpecComplex d; // D(x)
        SpecComplex dd; // D'(x)
    };
    const Value &at(long long n) const { return m_values[n - m_from]; }

private:
    long long m_from;
    Value m_values[capacity];
};

// The response to exp(i 2 pi f n / N) at the bins first .. first + count - 1
// (count at most a chunk), and its derivative by f where dy is not null.
template<bool derivative>
void responseChunk(const SpecKernel &k, double f, long long first, int count, SpecComplex *y,
                   SpecComplex *dy)
{
    const double whole = std::floor(f + 0.5);
    const double e = f - whole;
    const auto nf = static_cast<long long>(whole);
    const long long last = first + count - 1;
    // x = f + j - bin = (nf + j - bin) + e.
    const long long nFrom = nf - last - (k.terms - 1);
    const int runs = count + 2 * (k.terms - 1);
    const Dirichlet<derivative> dirichlet(k, e, nFrom, runs);
    for (int i = 0; i < count; ++i) {
        const long long bin = first + i;
        SpecComplex v{0.0, 0.0};
        SpecComplex dv{0.0, 0.0};
        for (int j = -(k.terms - 1); j < k.terms; ++j) {
            const auto &d = dirichlet.at(nf + j - bin);
            const double c = k.c[std::abs(j)];
            v.re += c * d.d.re;
            v.im += c * d.d.im;
            if (derivative) {
                dv.re += c * d.dd.re;
                dv.im += c * d.dd.im;
            }
        }
        y[i] = v;
        if (derivative)
            dy[i] = dv;
    }
}

} // namespace

void spec_kernel_response(const SpecKernel &k, double f, long long first, int count, SpecComplex *y,
                          SpecComplex *dy)
{
    // f modulo N keeps its whole part in range.
    const double period = static_cast<double>(k.N);
    if (std::fabs(f) > period)
        f = std::fmod(f, period);
    // No number: none for any bin.
    if (!std::isfinite(f)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::fill(y, y + count, SpecComplex{nan, nan});
        if (dy)
            std::fill(dy, dy + count, SpecComplex{nan, nan});
        return;
    }
    for (int done = 0; done < count; done += chunk) {
        const int n = std::min(chunk, count - done);
        if (dy)
            responseChunk<true>(k, f, first + done, n, y + done, dy + done);
        else
            responseChunk<false>(k, f, first + done, n, y + done, nullptr);
    }
}

void spec_kernel_cot_run(const SpecKernel &k, double f, long long first, int count, double *C,
                         double *dC)
{
    const long long N = k.N;
    const double Nd = static_cast<double>(N);
    const int reach = k.terms - 1;
    const double step = pi / Nd;
    // cot and csc^2 of pi u / N along u = f - first + reach - m, m = 0, 1,
    // ...: bin first + i with term j takes m = reach + i - j. The angle
    // starts within half a turn of 0 (cot repeats with every N) and steps
    // back by pi / N.
    constexpr int capacity = chunk + 2 * SPEC_MAX_TERMS;
    double cot[capacity];
    double csc2[capacity];
    for (int done = 0; done < count; done += chunk) {
        const int n = std::min(chunk, count - done);
        const int runs = n + 2 * reach;
        // fmod leaves a number below N in size as it is, without the call.
        double u = f - static_cast<double>(first + done) + reach;
        if (!(std::fabs(u) < Nd))
            u = std::fmod(u, Nd);
        if (u > Nd / 2.0)
            u -= Nd;
        else if (u < -Nd / 2.0)
            u += Nd;
        double s = std::sin(pi * u / Nd);
        double c = std::cos(pi * u / Nd);
        for (int m = 0; m < runs; ++m) {
            const double inv = 1.0 / s;
            cot[m] = c * inv;
            if (dC)
                csc2[m] = inv * inv;
            const double sn = s * k.stepCos - c * k.stepSin;
            c = c * k.stepCos + s * k.stepSin;
            s = sn;
        }
        // Term by term over the bins of the run: the same sums, each in the
        // order of the terms, that the compiler can take a row at a time.
        double *row = C + done;
        std::fill(row, row + n, 0.0);
        for (int j = -reach; j <= reach; ++j) {
            const double cj = k.c[std::abs(j)];
            const double *from = cot + reach - j;
            for (int i = 0; i < n; ++i)
                row[i] += cj * from[i];
        }
        if (dC) {
            double *drow = dC + done;
            std::fill(drow, drow + n, 0.0);
            for (int j = -reach; j <= reach; ++j) {
                const double cj = k.c[std::abs(j)];
                const double *from = csc2 + reach - j;
                for (int i = 0; i < n; ++i)
                    drow[i] += cj * from[i];
            }
            for (int i = 0; i < n; ++i)
                drow[i] *= -step;
        }
    }
}
