#include "application/spectrum/spectone.h"

#include "application/spectrum/specfft.h"
#include "application/spectrum/specharmonics.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double pi = 3.14159265358979323846264338327950288;

// The windows' terms, and those of a window's square.
constexpr int maxTerms = 16;

// Plain, so that the scratch arrays of the per-block loops cost no clearing.
struct Complex
{
    double re;
    double im;
};

// A window as a sum of exp(i 2 pi j n / N) for j = -(terms - 1) .. terms - 1,
// with the coefficient c[|j|], already divided by the mean the block was
// normalised with.
struct Kernel
{
    long long N = 0;
    int terms = 0;
    double c[2 * maxTerms] = {};
    // cos and sin of pi / N, the step between the angles of a run.
    double stepCos = 1.0;
    double stepSin = 0.0;
};

void setStep(Kernel &k)
{
    k.stepCos = std::cos(3.14159265358979323846264338327950288 / static_cast<double>(k.N));
    k.stepSin = std::sin(3.14159265358979323846264338327950288 / static_cast<double>(k.N));
}

bool kernelOf(const SpecWindow *window, Kernel &kernel)
{
    if (!window || !window->terms || window->termCount < 1 || window->termCount > maxTerms
        || window->N < 2 || !(window->stats.mean > 0.0))
        return false;
    kernel.N = window->N;
    kernel.terms = window->termCount;
    // w = a0 - a1 cos x + a2 cos 2x ...: c0 = a0, c(+-j) = (-1)^j aj / 2.
    for (int j = 0; j < window->termCount; ++j) {
        const double a = window->terms[j] / window->stats.mean;
        kernel.c[j] = j == 0 ? a : (j % 2 ? -0.5 : 0.5) * a;
    }
    // Kept by the window where spec_tone_envelope filled it.
    if (window->squareTermCount > 0) {
        kernel.stepCos = window->stepCos;
        kernel.stepSin = window->stepSin;
    } else {
        setStep(kernel);
    }
    return true;
}

// The square of the window, which the closed form of a tone's total power
// and the noise of a fit's bins need: the coefficients convolved with
// themselves. The window keeps it (SpecWindow::square).
Kernel squared(const Kernel &k)
{
    Kernel s;
    s.N = k.N;
    s.terms = 2 * k.terms - 1;
    for (int a = -(k.terms - 1); a < k.terms; ++a) {
        for (int b = -(k.terms - 1); b < k.terms; ++b) {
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

// The Dirichlet kernel D(x) = sum over n < N of exp(i 2 pi x n / N) and its
// derivative, at x = n + e for the integers n of a run and one fraction e.
// With g = (exp(i 2 pi e) - 1) / 2i:
//   D(x)  = g (cot(pi x / N) - i),
//   D'(x) = pi exp(i 2 pi e) (cot(pi x / N) - i) - (pi / N) g / sin^2(pi x / N),
// both N-periodic in x, and finite where x is a multiple of N (D = N).
class Dirichlet
{
public:
    // The longest run: a chunk of bins and the terms either side of them.
    static constexpr int capacity = 64 + 2 * (2 * maxTerms);

    Dirichlet(const Kernel &k, double e, long long nFrom, int count)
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
                v.dd = {-(2.0 * pi * pi * e / 3.0) * (Nd - 1.0) * (2.0 * Nd - 1.0) / Nd,
                        pi * (Nd - 1.0)};
            } else {
                const double inv = 1.0 / s;
                const double cot = c * inv;
                const double inv2 = inv * inv;
                v.d = {gr * cot + gi, gi * cot - gr};
                v.dd = {pi * (c2 * cot + s2) - step * inv2 * gr,
                        pi * (s2 * cot - c2) - step * inv2 * gi};
            }
            const double sn = s * cs + c * ss;
            c = c * cs - s * ss;
            s = sn;
        }
    }

    struct Value
    {
        Complex d; // D(x)
        Complex dd; // D'(x)
    };
    const Value &at(long long n) const { return m_values[n - m_from]; }

private:
    long long m_from;
    Value m_values[capacity];
};

// The response to exp(i 2 pi f n / N) at the bins first .. first + count - 1
// (count at most 64), and its derivative by f.
void responseChunk(const Kernel &k, double f, long long first, int count, Complex *y, Complex *dy)
{
    const double whole = std::floor(f + 0.5);
    const double e = f - whole;
    const auto nf = static_cast<long long>(whole);
    const long long last = first + count - 1;
    // x = f + j - bin = (nf + j - bin) + e.
    const long long nFrom = nf - last - (k.terms - 1);
    const int runs = count + 2 * (k.terms - 1);
    const Dirichlet dirichlet(k, e, nFrom, runs);
    for (int i = 0; i < count; ++i) {
        const long long bin = first + i;
        Complex v{0.0, 0.0};
        Complex dv{0.0, 0.0};
        for (int j = -(k.terms - 1); j < k.terms; ++j) {
            const Dirichlet::Value &d = dirichlet.at(nf + j - bin);
            const double c = k.c[std::abs(j)];
            v.re += c * d.d.re;
            v.im += c * d.d.im;
            dv.re += c * d.dd.re;
            dv.im += c * d.dd.im;
        }
        y[i] = v;
        if (dy)
            dy[i] = dv;
    }
}

// The same for any count, and any f: the response repeats with every N, so
// f is taken modulo N, which keeps its whole part in range.
void response(const Kernel &k, double f, long long first, int count, Complex *y, Complex *dy)
{
    const double period = static_cast<double>(k.N);
    if (std::fabs(f) > period)
        f = std::fmod(f, period);
    // No number: none for any bin.
    if (!std::isfinite(f)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::fill(y, y + count, Complex{nan, nan});
        if (dy)
            std::fill(dy, dy + count, Complex{nan, nan});
        return;
    }
    for (int done = 0; done < count; done += 64) {
        const int n = std::min(64, count - done);
        responseChunk(k, f, first + done, n, y + done, dy ? dy + done : nullptr);
    }
}

bool isNumber(double v)
{
    return std::isfinite(v);
}

// A real tone's part of a bin, alpha Y + conj(alpha) Yi, from the responses
// to the tone (Y) and to its image (Yi) there.
Complex toneIn(const Complex &alpha, const Complex &y, const Complex &yi)
{
    return {alpha.re * (y.re + yi.re) - alpha.im * (y.im - yi.im),
            alpha.re * (y.im + yi.im) + alpha.im * (y.re - yi.re)};
}

// The power of a bin of a transform of N in the single-sided spectrum: all
// but DC and Nyquist doubled.
double binPower(double re, double im, long long bin, long long N)
{
    const bool single = bin == 0 || (N % 2 == 0 && bin == N / 2);
    const double scale = (single ? 1.0 : 2.0) / static_cast<double>(N);
    return scale * scale * (re * re + im * im);
}

// The most unknowns a fit solves for: frequency, the tone's two parts, DC.
constexpr int maxUnknowns = 4;

// Partial pivoting at column col of an elimination over n rows: the row with
// the largest entry there from col down takes the place of row col (the
// first width entries of both); false where all of them are 0.
template<int columns>
bool pivot(double (&m)[maxUnknowns][columns], int n, int col, int width)
{
    int largest = col;
    for (int r = col + 1; r < n; ++r) {
        if (std::fabs(m[r][col]) > std::fabs(m[largest][col]))
            largest = r;
    }
    if (!(std::fabs(m[largest][col]) > 0.0))
        return false;
    if (largest != col) {
        for (int c = 0; c < width; ++c)
            std::swap(m[largest][c], m[col][c]);
    }
    return true;
}

// Solves the n x n system a x = b by Gaussian elimination with partial
// pivoting; false when it is singular.
bool solve(int n, const double a[maxUnknowns][maxUnknowns], const double *b, double *x)
{
    double m[maxUnknowns][maxUnknowns + 1];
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
    for (int r = 0; r < n; ++r) {
        if (!isNumber(x[r]))
            return false;
    }
    return true;
}

// The inverse of the n x n matrix a by Gauss-Jordan elimination with
// partial pivoting; false when it is singular.
bool invert(int n, const double a[maxUnknowns][maxUnknowns], double inv[maxUnknowns][maxUnknowns])
{
    double m[maxUnknowns][2 * maxUnknowns];
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            m[r][c] = a[r][c];
            m[r][n + c] = r == c ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < n; ++col) {
        if (!pivot(m, n, col, 2 * n))
            return false;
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
            if (!isNumber(inv[r][c]))
                return false;
        }
    }
    return true;
}

// The window's square as its own kernel, when spec_tone_envelope filled it.
Kernel squareOf(const SpecWindow *window, const Kernel &k)
{
    if (window->squareTermCount != 2 * k.terms - 1)
        return squared(k);
    Kernel s;
    s.N = k.N;
    s.terms = window->squareTermCount;
    for (int m = 0; m < s.terms; ++m)
        s.c[m] = window->square[m];
    s.stepCos = k.stepCos;
    s.stepSin = k.stepSin;
    return s;
}

// The bins a fit takes: count of them around the tone, clear of DC's own.
struct FitBins
{
    long long first;
    int count;
};

FitBins fitBins(const Kernel &k, long long nbins, double f, int wanted)
{
    const long long lowest = k.terms; // DC fills bins 0 .. terms - 1 exactly
    const long long highest = nbins - 1;
    const long long available = highest - lowest + 1;
    const int count = static_cast<int>(std::min<long long>(wanted, available));
    long long first = static_cast<long long>(std::floor(f + 0.5)) - count / 2;
    first = std::max(lowest, std::min(first, highest - count + 1));
    return {first, count};
}

// Bins of the fit around the tone: the three that hold most of its main
// lobe, for every window; more would take in more of other lines.
constexpr int fitBinCount = 3;

} // namespace

int spec_window_response(const SpecWindow *window, double f, int first, int count, double *re,
                         double *im)
{
    Kernel k;
    if (!kernelOf(window, k) || !re || !im || count < 1 || !isNumber(f))
        return SPEC_BAD_ARGUMENT;
    constexpr int chunk = 64;
    Complex y[chunk];
    for (int done = 0; done < count; done += chunk) {
        const int n = std::min(chunk, count - done);
        response(k, f, static_cast<long long>(first) + done, n, y, nullptr);
        for (int i = 0; i < n; ++i) {
            re[done + i] = y[i].re;
            im[done + i] = y[i].im;
        }
    }
    return SPEC_OK;
}

namespace {

double envelopeAt(const SpecWindow *window, double distance);

// Whether the tone's mirror image (at -f and N - f) can reach the bins
// around f at all: not where the window's envelope has it below a millionth
// of the tone in amplitude (which would move the tone's frequency by a
// millionth of a bin), far from DC and Nyquist.
bool imageReaches(const SpecWindow *window, double f, double reach)
{
    const double N = window->N;
    const double distance = std::min(2.0 * f, N - 2.0 * f) - reach;
    return !(envelopeAt(window, distance) < 1e-12);
}

// The least-squares fit of a real tone (with its image) and, with dc, of DC
// to the transform's bins: frequency, the tone's cosine and sine parts and
// DC as the unknowns, by Gauss-Newton steps from the start.
struct Fit
{
    double f = 0.0;
    double p = 0.0; // alpha = p + i q, the tone's half amplitude and phase
    double q = 0.0;
    double d = 0.0;
    double cov[maxUnknowns][maxUnknowns] = {};
    double variance = 0.0; // the noise per sample the residual tells of
};

// No fit takes more bins than DC's own and five past them.
constexpr int maxFitBins = maxTerms + 5;

// The noise the residual r of a fit tells of, and the covariance of its n
// unknowns, from the Jacobian J (real parts of the bins' rows, then their
// imaginary parts) and the inverse of J'J. With nFixed and mFixed the sizes
// are known where it is built, which the common fit (3 unknowns, 3 bins)
// is quicker for.
template<int nFixed, int mFixed, typename NoiseOf>
void fitNoise(int nRun, FitBins bins, const NoiseOf &q, const double (*J)[maxUnknowns],
              const double *r, const double (*inv)[maxUnknowns], Fit &out)
{
    const int n = nFixed ? nFixed : nRun;
    const int m = mFixed ? mFixed : bins.count;
    const int rows = 2 * m;
    // R in its two blocks, the real parts' and the imaginary parts'.
    double Rre[maxFitBins][maxFitBins];
    double Rim[maxFitBins][maxFitBins];
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) {
            const long long ki = bins.first + i;
            const long long kj = bins.first + j;
            Rre[i][j] = 0.5 * (q(kj - ki) + q(ki + kj));
            Rim[i][j] = 0.5 * (q(kj - ki) - q(ki + kj));
        }
    }
    double RJ[2 * maxFitBins][maxUnknowns];
    for (int i = 0; i < m; ++i) {
        for (int c = 0; c < n; ++c) {
            double re = 0.0;
            double im = 0.0;
            for (int j = 0; j < m; ++j) {
                re += Rre[i][j] * J[j][c];
                im += Rim[i][j] * J[m + j][c];
            }
            RJ[i][c] = re;
            RJ[m + i][c] = im;
        }
    }
    double JRJ[maxUnknowns][maxUnknowns];
    for (int s = 0; s < n; ++s) {
        for (int t = 0; t < n; ++t) {
            double sum = 0.0;
            for (int a = 0; a < rows; ++a)
                sum += J[a][s] * RJ[a][t];
            JRJ[s][t] = sum;
        }
    }
    double traceR = 0.0;
    double residual = 0.0;
    for (int i = 0; i < m; ++i)
        traceR += Rre[i][i] + Rim[i][i];
    for (int a = 0; a < rows; ++a)
        residual += r[a] * r[a];
    double traceHR = 0.0;
    for (int s = 0; s < n; ++s)
        for (int t = 0; t < n; ++t)
            traceHR += inv[s][t] * JRJ[t][s];
    const double freedom = traceR - traceHR;
    const double variance = freedom > 0.0 ? residual / freedom : 0.0;
    double left[maxUnknowns][maxUnknowns];
    for (int s = 0; s < n; ++s) {
        for (int b = 0; b < n; ++b) {
            double sum = 0.0;
            for (int a = 0; a < n; ++a)
                sum += inv[s][a] * JRJ[a][b];
            left[s][b] = sum;
        }
    }
    for (int s = 0; s < n; ++s) {
        for (int t = 0; t < n; ++t) {
            double sum = 0.0;
            for (int b = 0; b < n; ++b)
                sum += left[s][b] * inv[b][t];
            out.cov[s][t] = variance * sum;
        }
    }
    out.variance = variance;
}

int fitTone(const Kernel &k, const SpecWindow *window, const SpecFft *fft, double start,
            bool withDc, Fit &out)
{
    const long long nbins = fft->nbins;
    const double top = static_cast<double>(fft->N) / 2.0;
    const int n = withDc ? 4 : 3;
    constexpr int maxBins = maxFitBins;
    const int wanted = fitBinCount;
    if (!withDc && nbins - k.terms < 2)
        return SPEC_NO_PEAK;
    // With DC: the bins from 0 on that hold DC's own and the tone next to it.
    const FitBins dcBins{0, static_cast<int>(std::min<long long>(nbins, k.terms + 5))};
    if (withDc && dcBins.count < 3)
        return SPEC_NO_PEAK;

    const fftw_complex *x = fft->output;
    double f = withDc ? std::max(0.05, std::min(start, top))
                      : std::max(static_cast<double>(k.terms) - 0.5, std::min(start, top));
    double theta[maxUnknowns] = {f, 0.0, 0.0, 0.0};
    Complex y[maxBins], dy[maxBins], yi[maxBins], dyi[maxBins];
    double normalInverse[maxUnknowns][maxUnknowns];
    // The bins stay those of the start while the fit moves within a bin of
    // it: bins that changed with every crossing of a half bin would give
    // each step another minimum to head for.
    FitBins bins = withDc ? dcBins : fitBins(k, nbins, f, wanted);
    double centre = std::floor(f + 0.5);
    // The fit moves a bin or two at most; the image is reckoned with where it
    // may reach that far.
    const bool image = withDc || imageReaches(window, f, wanted + 2.0);
    const Complex none{};
    if (!image) {
        std::fill(yi, yi + maxBins, none);
        std::fill(dyi, dyi + maxBins, none);
    }
    bool converged = false;
    // The responses are taken afresh only where the frequency moved.
    double respondedAt = std::numeric_limits<double>::quiet_NaN();
    // The last step's Jacobian and residual, bin by bin, and the step.
    Complex lastJ[maxBins][maxUnknowns];
    Complex lastR[maxBins];
    double delta[maxUnknowns] = {};
    for (int iteration = 0; iteration < 16; ++iteration) {
        f = theta[0];
        if (!withDc && std::fabs(f - centre) > 1.0) {
            centre = std::floor(f + 0.5);
            bins = fitBins(k, nbins, f, wanted);
            respondedAt = std::numeric_limits<double>::quiet_NaN();
        }
        if (!(f == respondedAt)) {
            response(k, f, bins.first, bins.count, y, dy);
            if (image)
                response(k, -f, bins.first, bins.count, yi, dyi);
            respondedAt = f;
        }
        const double p = theta[1];
        const double q = theta[2];
        const double d = theta[3];
        // model = p (Y + Yi) + i q (Y - Yi) + d G, Yi the image's response
        // and G DC's: N c(|bin|) in the bins below the window's terms.
        double g[maxUnknowns];
        double a[maxUnknowns][maxUnknowns];
        for (int s = 0; s < n; ++s) {
            g[s] = 0.0;
            for (int t = 0; t < n; ++t)
                a[s][t] = 0.0;
        }
        for (int i = 0; i < bins.count; ++i) {
            const long long bin = bins.first + i;
            const Complex u{y[i].re + yi[i].re, y[i].im + yi[i].im};
            const Complex v{-(y[i].im - yi[i].im), y[i].re - yi[i].re};
            const Complex dcShape{bin < k.terms ? static_cast<double>(k.N) * k.c[bin] : 0.0, 0.0};
            // d model / d f = p (Y' - Yi') + i q (Y' + Yi').
            const Complex dm{p * (dy[i].re - dyi[i].re) - q * (dy[i].im + dyi[i].im),
                             p * (dy[i].im - dyi[i].im) + q * (dy[i].re + dyi[i].re)};
            const Complex J[maxUnknowns] = {dm, u, v, dcShape};
            const double *b = x[bin];
            const Complex r{b[0] - (p * u.re + q * v.re + d * dcShape.re),
                            b[1] - (p * u.im + q * v.im + d * dcShape.im)};
            std::copy(J, J + maxUnknowns, lastJ[i]);
            lastR[i] = r;
            for (int s = 0; s < n; ++s) {
                g[s] += J[s].re * r.re + J[s].im * r.im;
                for (int t = 0; t < n; ++t)
                    a[s][t] += J[s].re * J[t].re + J[s].im * J[t].im;
            }
        }
        if (iteration == 0) {
            // The linear parts at the starting frequency first: with no
            // tone, the frequency has no slope to follow.
            double sub[maxUnknowns][maxUnknowns];
            for (int s = 1; s < n; ++s)
                for (int t = 1; t < n; ++t)
                    sub[s - 1][t - 1] = a[s][t];
            double linear[maxUnknowns];
            if (!solve(n - 1, sub, g + 1, linear))
                return SPEC_NO_PEAK;
            for (int s = 1; s < n; ++s)
                theta[s] += linear[s - 1];
            continue;
        }
        // The step from the inverse of the normal matrix, which the last step
        // leaves for the covariance.
        if (!invert(n, a, normalInverse))
            return SPEC_NO_PEAK;
        for (int s = 0; s < n; ++s) {
            delta[s] = 0.0;
            for (int t = 0; t < n; ++t)
                delta[s] += normalInverse[s][t] * g[t];
        }
        // A step of more than a bin leaves the model's neighbourhood.
        delta[0] = std::max(-1.0, std::min(1.0, delta[0]));
        for (int s = 0; s < n; ++s)
            theta[s] += delta[s];
        if (!isNumber(theta[0]) || theta[0] < 0.0 || theta[0] > top)
            return SPEC_NO_PEAK;
        // From a ten-thousandth of a bin on the steps shrink as their square
        // does (or, with other lines in the bins, by their share): what the
        // next would move is far below what any figure can tell. With DC the
        // fit is slower to settle, and cheap: to a millionth.
        if (std::fabs(delta[0]) < (withDc ? 1e-6 : 1e-4)) {
            converged = true;
            break;
        }
    }
    if (!converged)
        return SPEC_NO_PEAK;

    // At the tone found: the residual, and the errors it implies. The
    // window correlates the noise of neighbouring bins: white noise of
    // variance s^2 per sample gives E[X_k conj(X_l)] = s^2 N q(l - k) and
    // E[X_k X_l] = s^2 N q(k + l), q the squared window's coefficients, so
    // the real parts covary with N (q(l - k) + q(k + l)) / 2, the imaginary
    // ones with N (q(l - k) - q(k + l)) / 2, and the two not at all. The
    // residual then holds s^2 tr((I - H) R), H the fit's hat matrix, and the
    // unknowns' covariance is s^2 (J'J)^-1 J'RJ (J'J)^-1.
    // The last step's Jacobian serves for the tone found, a ten-thousandth of
    // a bin from where it was taken at most, and its residual moved on by
    // the step (exactly so in the model's linear parts).
    f = theta[0];
    double J[2 * maxBins][maxUnknowns];
    double r[2 * maxBins];
    for (int i = 0; i < bins.count; ++i) {
        Complex moved = lastR[i];
        for (int s2 = 0; s2 < n; ++s2) {
            moved.re -= lastJ[i][s2].re * delta[s2];
            moved.im -= lastJ[i][s2].im * delta[s2];
            J[i][s2] = lastJ[i][s2].re;
            J[bins.count + i][s2] = lastJ[i][s2].im;
        }
        r[i] = moved.re;
        r[bins.count + i] = moved.im;
    }
    // The squared window's coefficients: the window's own where
    // spec_tone_envelope kept them, else worked out here.
    double worked[2 * maxTerms];
    const double *square = window->square;
    int squareTerms = window->squareTermCount;
    if (squareTerms != 2 * k.terms - 1) {
        const Kernel s = squared(k);
        std::copy(s.c, s.c + s.terms, worked);
        square = worked;
        squareTerms = s.terms;
    }
    // The bins lie within 0 .. N/2: their differences and sums within N.
    const long long N = k.N;
    auto q = [square, squareTerms, N](long long m) {
        m = m < 0 ? -m : m;
        if (2 * m > N)
            m = N - m;
        return m < squareTerms ? static_cast<double>(N) * square[m] : 0.0;
    };
    if (n == 3 && bins.count == 3)
        fitNoise<3, 3>(n, bins, q, J, r, normalInverse, out);
    else
        fitNoise<0, 0>(n, bins, q, J, r, normalInverse, out);
    out.f = f;
    out.p = theta[1];
    out.q = theta[2];
    out.d = theta[3];
    return SPEC_OK;
}

int toneOf(const Fit &fit, SpecTone *tone)
{
    const double p = fit.p;
    const double q = fit.q;
    const double rho = std::hypot(p, q);
    if (!(rho > 0.0))
        return SPEC_NO_PEAK;
    // A = 2 |alpha|, phase = arg alpha, with alpha = p + i q.
    const double gA[maxUnknowns] = {0.0, 2.0 * p / rho, 2.0 * q / rho, 0.0};
    const double gP[maxUnknowns] = {0.0, -q / (rho * rho), p / (rho * rho), 0.0};
    const double gF[maxUnknowns] = {1.0, 0.0, 0.0, 0.0};
    auto form = [&fit](const double *u, const double *v) {
        double s = 0.0;
        for (int r = 0; r < maxUnknowns; ++r)
            for (int c = 0; c < maxUnknowns; ++c)
                s += u[r] * fit.cov[r][c] * v[c];
        return s;
    };
    tone->bin = fit.f;
    tone->amplitude = 2.0 * rho;
    tone->phase = std::atan2(q, p);
    // A variance rounding left a hair below 0 is none; one that is no number
    // tells nothing, an unbounded error.
    auto root = [](double variance) {
        return std::isnan(variance) ? std::numeric_limits<double>::infinity()
                                    : std::sqrt(std::max(0.0, variance));
    };
    tone->binError = root(fit.cov[0][0]);
    tone->amplitudeError = root(form(gA, gA)) / tone->amplitude;
    tone->phaseError = root(form(gP, gP));
    tone->binPhaseCovariance = form(gF, gP);
    tone->residualVariance = fit.variance;
    return SPEC_OK;
}

} // namespace

int spec_tone_fit(const SpecFft *fft, const SpecWindow *window, double startBin, SpecTone *tone)
{
    Kernel k;
    if (!fft || !tone || !kernelOf(window, k) || window->N != fft->N || !isNumber(startBin))
        return SPEC_BAD_ARGUMENT;
    Fit fit;
    const int status = fitTone(k, window, fft, startBin, false, fit);
    return status == SPEC_OK ? toneOf(fit, tone) : status;
}

int spec_tone_fit_with_dc(const SpecFft *fft, const SpecWindow *window, double startBin,
                          SpecTone *tone, double *dc)
{
    Kernel k;
    if (!fft || !tone || !kernelOf(window, k) || window->N != fft->N || !isNumber(startBin))
        return SPEC_BAD_ARGUMENT;
    Fit fit;
    int status = fitTone(k, window, fft, startBin, true, fit);
    if (status == SPEC_OK)
        status = toneOf(fit, tone);
    if (status == SPEC_OK && dc)
        *dc = fit.d;
    return status;
}

int spec_tone_power(const SpecWindow *window, const SpecTone *tone, int from, int to, double *sum,
                    double *largest)
{
    Kernel k;
    if (!kernelOf(window, k) || !tone || (!sum && !largest) || !isNumber(tone->bin)
        || !isNumber(tone->amplitude) || !isNumber(tone->phase))
        return SPEC_BAD_ARGUMENT;
    const long long nbins = k.N / 2 + 1;
    const long long lo = std::max<long long>(from, 0);
    const long long hi = std::min<long long>(to, nbins - 1);
    double total = 0.0;
    double peak = 0.0;
    const double half = 0.5 * tone->amplitude;
    const Complex alpha{half * std::cos(tone->phase), half * std::sin(tone->phase)};
    constexpr int chunk = 64;
    Complex y[chunk], yi[chunk];
    for (long long b = lo; b <= hi; b += chunk) {
        const int n = static_cast<int>(std::min<long long>(chunk, hi - b + 1));
        response(k, tone->bin, b, n, y, nullptr);
        response(k, -tone->bin, b, n, yi, nullptr);
        for (int i = 0; i < n; ++i) {
            const Complex line = toneIn(alpha, y[i], yi[i]);
            const double power = binPower(line.re, line.im, b + i, k.N);
            total += power;
            peak = std::max(peak, power);
        }
    }
    if (sum)
        *sum = total;
    if (largest)
        *largest = peak;
    return SPEC_OK;
}

int spec_tone_total_power(const SpecWindow *window, const SpecTone *tone, double *sum)
{
    Kernel k;
    if (!kernelOf(window, k) || !tone || !sum || !isNumber(tone->bin) || !isNumber(tone->amplitude)
        || !isNumber(tone->phase))
        return SPEC_BAD_ARGUMENT;
    // sum of P = (2 / N) sum v^2 x^2 - (|X0|^2 + |X(N/2)|^2) / N^2, with
    // sum v^2 x^2 = A^2 / 2 (N enbw + Re(exp(2 i phase) S)) and S the
    // transform of v^2 at 2f.
    const Kernel sq = squareOf(window, k);
    // At twice the frequency, taken modulo N first, where doubling cannot
    // overflow.
    Complex s;
    response(sq, 2.0 * std::fmod(tone->bin, static_cast<double>(k.N)), 0, 1, &s, nullptr);
    const double Nd = static_cast<double>(k.N);
    const double A2 = tone->amplitude * tone->amplitude;
    const double c2 = std::cos(2.0 * tone->phase);
    const double s2 = std::sin(2.0 * tone->phase);
    const double sumV2 = Nd * window->stats.enbw;
    double total = A2 * (sumV2 + (c2 * s.re - s2 * s.im)) / Nd;
    double edge = 0.0;
    spec_tone_power(window, tone, 0, 0, &edge, nullptr);
    total -= edge;
    if (k.N % 2 == 0) {
        spec_tone_power(window, tone, static_cast<int>(k.N / 2), static_cast<int>(k.N / 2), &edge,
                        nullptr);
        total -= edge;
    }
    // Rounding may leave a hair below 0; a value that is no number stays one.
    *sum = total < 0.0 ? 0.0 : total;
    return SPEC_OK;
}

namespace {

// Beyond the table, what the envelope's last entry bounds: every window's
// side lobes fall at least as 1/d in amplitude where the block is long, and
// the shorter transform's own rise towards half the block (pi/2 at most in
// amplitude) is taken in by a factor of 2.5 on the power.
constexpr double farRise = 2.5;

double envelopeAt(const SpecWindow *window, double distance)
{
    if (!(distance > 0.0))
        return window->envelope[0];
    const double d = std::floor(distance);
    if (d <= SPEC_ENVELOPE_BINS)
        return window->envelope[static_cast<int>(d)];
    const double last = SPEC_ENVELOPE_BINS;
    return window->envelope[SPEC_ENVELOPE_BINS] * (last / d) * (last / d);
}

// The envelope summed over the bins at distance d, d + 1, ... on one side.
double tailAt(const SpecWindow *window, double distance)
{
    if (!(distance > 0.0))
        return window->envelopeTail[0];
    const double d = std::floor(distance);
    if (d <= SPEC_ENVELOPE_BINS)
        return window->envelopeTail[static_cast<int>(d)];
    const double last = SPEC_ENVELOPE_BINS;
    return window->envelope[SPEC_ENVELOPE_BINS] * last * last / (d - 1.0);
}

// A bound on the tone's power at bins lo .. hi, its image across DC and
// across Nyquist included (amplitudes add, so twice the sum of the squares).
struct ToneGeometry
{
    double f;
    double N;
    double amplitude2;
    double nearest(double lo, double hi) const { return f < lo ? lo - f : (f > hi ? f - hi : 0.0); }
    double nearestImage(double lo, double hi) const { return std::min(lo + f, N - f - hi); }
};

double rangeBound(const SpecWindow *window, const ToneGeometry &g, long long lo, long long hi)
{
    if (hi < lo)
        return 0.0;
    const double bins = static_cast<double>(hi - lo + 1);
    const double l = static_cast<double>(lo);
    const double h = static_cast<double>(hi);
    return 2.0 * g.amplitude2 * bins
            * (envelopeAt(window, g.nearest(l, h)) + envelopeAt(window, g.nearestImage(l, h)));
}

// Shares of leakage below this fraction of what a figure measured stand as
// their bound: far below what any figure's tolerance takes.
constexpr double negligible = 1e-3;

// What bins 1 .. count of the transform hold beyond DC's own lobe, DC being
// dc in bin 0 and the window's share of it in the bins below its terms; bin(j)
// gives bin j, less what the caller takes out of it first. Their power, and
// its power-weighted centre bin.
template<typename Bin>
void dcLobeExcess(const SpecFft *fft, const Kernel &k, long long count, const Complex &dc,
                  const Bin &bin, double *power, double *centreBin)
{
    double sum = 0.0;
    double moment = 0.0;
    for (long long j = 1; j <= count; ++j) {
        const Complex b = bin(j);
        double re = b.re;
        double im = b.im;
        if (j < k.terms) {
            const double share = k.c[j] / k.c[0];
            re -= share * dc.re;
            im -= share * dc.im;
        }
        const double p = binPower(re, im, j, fft->N);
        sum += p;
        moment += p * static_cast<double>(j);
    }
    if (power)
        *power = sum;
    if (centreBin)
        *centreBin = sum > 0.0 ? moment / sum : 0.0;
}

} // namespace

int spec_tone_first_bin(const SpecWindowStats *stats)
{
    if (!stats || stats->lobeBins < 1 || stats->lobeBins > 1000000)
        return 0;
    return stats->lobeBins / 2 + 2;
}

int spec_tone_envelope(SpecWindow *window)
{
    if (!window)
        return SPEC_BAD_ARGUMENT;
    Kernel k;
    window->squareTermCount = 0;
    if (!kernelOf(window, k)) {
        for (int d = 0; d <= SPEC_ENVELOPE_BINS; ++d) {
            window->envelope[d] = 1.0;
            window->envelopeTail[d] = 1e300;
        }
        return SPEC_BAD_ARGUMENT;
    }
    const Kernel sq = squared(k);
    for (int m = 0; m < sq.terms; ++m)
        window->square[m] = sq.c[m];
    window->squareTermCount = sq.terms;
    window->stepCos = k.stepCos;
    window->stepSin = k.stepSin;
    // The largest power on each bin's stretch [d, d + 1] of distances, from
    // 16 points a bin (a side lobe's top lies within 1/32 bin of one, some
    // 1 % above it: taken in by 10 %), for a tone of amplitude 1 (alpha =
    // 1/2, doubled bins: |Y|^2 / N^2).
    constexpr int grid = 16;
    const double Nd = static_cast<double>(k.N);
    const int reach = static_cast<int>(std::min<long long>(SPEC_ENVELOPE_BINS, k.N / 2));
    double raw[SPEC_ENVELOPE_BINS + 2] = {};
    for (int d = 0; d <= reach; ++d) {
        double largest = 0.0;
        for (int g = 0; g <= grid; ++g) {
            Complex y;
            response(k, d + static_cast<double>(g) / grid, 0, 1, &y, nullptr);
            largest = std::max(largest, (y.re * y.re + y.im * y.im) / (Nd * Nd));
        }
        raw[d] = 1.1 * largest;
    }
    // Past half the block no bin lies further away.
    for (int d = reach + 1; d <= SPEC_ENVELOPE_BINS; ++d)
        raw[d] = raw[reach];
    // The largest at d or further, the far part (beyond the table) included.
    double beyond = farRise * raw[SPEC_ENVELOPE_BINS];
    for (int d = SPEC_ENVELOPE_BINS; d >= 0; --d) {
        beyond = std::max(beyond, raw[d]);
        window->envelope[d] = beyond;
    }
    const double last = SPEC_ENVELOPE_BINS;
    double sum = window->envelope[SPEC_ENVELOPE_BINS] * last * last / (last - 0.5);
    for (int d = SPEC_ENVELOPE_BINS; d >= 0; --d) {
        sum += window->envelope[d];
        window->envelopeTail[d] = sum;
    }
    return SPEC_OK;
}

int spec_tone_leakage(const SpecHarmonicRanges *ranges, const SpecWindow *window,
                      const SpecTone *tone, const double *power,
                      const SpecHarmonicsResult *measured, SpecToneLeakage *leakage)
{
    Kernel k;
    if (!ranges || !ranges->ranges || ranges->count < 1 || !leakage || !tone || !kernelOf(window, k)
        || ranges->nbins != k.N / 2 + 1 || !(ranges->enbw > 0.0) || !isNumber(tone->bin)
        || !isNumber(tone->amplitude) || !isNumber(tone->phase))
        return SPEC_BAD_ARGUMENT;
    // A tone of the spectrum, and ranges as spec_harmonic_ranges_create makes
    // them: inside the spectrum past the DC lobe.
    if (!(tone->bin >= 0.0 && tone->bin <= static_cast<double>(k.N) / 2.0))
        return SPEC_BAD_ARGUMENT;
    if (ranges->firstBin < 0 || ranges->firstBin > ranges->nbins || ranges->H < 1)
        return SPEC_BAD_ARGUMENT;
    const SpecHarmonicRange *fundamental = nullptr;
    long long rangeBins = 0;
    for (int i = 0; i < ranges->count; ++i) {
        const SpecHarmonicRange &r = ranges->ranges[i];
        if (r.firstBin < ranges->firstBin || r.firstBin > r.lastBin || r.lastBin >= ranges->nbins)
            return SPEC_BAD_ARGUMENT;
        if (r.harmonicIndex == 0)
            fundamental = &r;
        rangeBins += r.lastBin - r.firstBin + 1;
    }
    if (!fundamental)
        return SPEC_BAD_ARGUMENT;
    const double enbw = ranges->enbw;
    const long long nbins = ranges->nbins;
    const long long firstBin = ranges->firstBin;
    const ToneGeometry g{tone->bin, static_cast<double>(k.N), tone->amplitude * tone->amplitude};
    auto exactPower = [&](long long lo, long long hi) {
        double sum = 0.0;
        if (lo <= hi)
            spec_tone_power(window, tone, static_cast<int>(lo), static_cast<int>(hi), &sum,
                            nullptr);
        return sum;
    };
    SpecToneLeakage out{};
    out.noiseBins = static_cast<int>(std::max<long long>(0, nbins - firstBin - rangeBins));

    // The tone's leakage into the harmonics' ranges.
    double harmonicsBound = 0.0;
    for (int i = 0; i < ranges->count; ++i) {
        const SpecHarmonicRange &r = ranges->ranges[i];
        if (r.harmonicIndex != 0)
            harmonicsBound += rangeBound(window, g, r.firstBin, r.lastBin);
    }
    const double harmonicsMeasured = measured ? measured->harmonicsPower : 0.0;
    if (harmonicsBound / enbw <= negligible * harmonicsMeasured) {
        out.harmonics = harmonicsBound / enbw;
    } else {
        double sum = 0.0;
        for (int i = 0; i < ranges->count; ++i) {
            const SpecHarmonicRange &r = ranges->ranges[i];
            if (r.harmonicIndex != 0)
                sum += exactPower(r.firstBin, r.lastBin);
        }
        out.harmonics = std::min(sum, harmonicsBound) / enbw;
    }

    // The tone's leakage into the noise bins: all past the DC lobe outside
    // the ranges.
    const double lo = fundamental->firstBin;
    const double hi = fundamental->lastBin;
    const double noiseBound = 2.0 * g.amplitude2
            * (tailAt(window, g.f - (lo - 1.0)) + tailAt(window, (hi + 1.0) - g.f)
               + tailAt(window, static_cast<double>(firstBin) + g.f)
               + tailAt(window, g.N - g.f - static_cast<double>(nbins - 1)));
    const double noiseMeasured = measured ? measured->noisePower : 0.0;
    if (noiseBound / enbw <= negligible * noiseMeasured) {
        out.noise = noiseBound / enbw;
    } else {
        double total = 0.0;
        spec_tone_total_power(window, tone, &total);
        double inRanges = 0.0;
        for (int i = 0; i < ranges->count; ++i)
            inRanges += exactPower(ranges->ranges[i].firstBin, ranges->ranges[i].lastBin);
        const double dcLobe = exactPower(0, firstBin - 1);
        const double rest = total - inRanges - dcLobe;
        out.noise = (rest < 0.0 ? 0.0 : std::min(rest, noiseBound)) / enbw;
    }

    // The tone's largest line outside its range: the bins next to it and at
    // the ends of the spectrum, where the tone and its images leak most, and
    // a bound for the rest.
    constexpr long long near = 16;
    const double spurMeasured
            = measured ? std::max(measured->harmonicsPeak, measured->noisePeak) : 0.0;
    const double edgeDistance = std::min(g.f - (lo - 1.0), (hi + 1.0) - g.f);
    const double peakBound = 2.0 * g.amplitude2
            * (envelopeAt(window, edgeDistance)
               + envelopeAt(window,
                            std::min(static_cast<double>(firstBin) + g.f,
                                     g.N - g.f - static_cast<double>(nbins - 1))));
    if (peakBound <= negligible * negligible * spurMeasured * spurMeasured) {
        out.spurPeak = std::sqrt(peakBound);
    } else {
        double largest = 0.0;
        auto consider = [&](long long from, long long to) {
            from = std::max(from, firstBin);
            to = std::min(to, nbins - 1);
            // Outside the fundamental's own range.
            const long long parts[2][2] = {{from, std::min(to, fundamental->firstBin - 1LL)},
                                           {std::max(from, fundamental->lastBin + 1LL), to}};
            for (const auto &part : parts) {
                if (part[0] > part[1])
                    continue;
                double p = 0.0;
                spec_tone_power(window, tone, static_cast<int>(part[0]), static_cast<int>(part[1]),
                                nullptr, &p);
                largest = std::max(largest, p);
            }
        };
        consider(fundamental->firstBin - near, fundamental->firstBin - 1);
        consider(fundamental->lastBin + 1, fundamental->lastBin + near);
        consider(firstBin, firstBin + near - 1);
        consider(nbins - near, nbins - 1);
        // Everything else lies further from the tone and from its images.
        const double far = 2.0 * g.amplitude2
                * (envelopeAt(window, edgeDistance + static_cast<double>(near))
                   + envelopeAt(window,
                                std::min(static_cast<double>(firstBin + near) + g.f,
                                         g.N - g.f - static_cast<double>(nbins - 1 - near))));
        out.spurPeak = std::sqrt(std::max(largest, std::min(far, peakBound)));
    }

    // The tone against its image at the tone's own bin.
    if (imageReaches(window, g.f, 1.0)) {
        const long long own = std::max(
                firstBin,
                std::min<long long>(static_cast<long long>(std::floor(g.f + 0.5)), nbins - 1));
        Complex y, yi;
        response(k, g.f, own, 1, &y, nullptr);
        response(k, -g.f, own, 1, &yi, nullptr);
        const double toneAmp = std::hypot(y.re, y.im);
        out.imageShare = toneAmp > 0.0 ? std::hypot(yi.re, yi.im) / toneAmp : 1.0;
    }

    // The harmonics: what each range holds, as a tone at the harmonic's
    // (folded) frequency, leaks past its nominal range, and what of that
    // range went to the fundamental or the DC lobe. A harmonic whose centre
    // lies there has no measure at all.
    if (power) {
        const long long half = ranges->lobeBins / 2 + 1;
        const long long period = k.N;
        const long long last = nbins - 1;
        // Where the harmonics' side lobes, all of them at their bound, fall
        // far below the noise and the harmonics themselves, only ranges cut
        // short need a look.
        const double tail = tailAt(window, static_cast<double>(half));
        const double small = measured
                ? negligible * std::min(measured->noisePower, measured->harmonicsPower)
                : 0.0;
        const double sidesBound = measured ? measured->harmonicsPower * 4.0 * tail : 0.0;
        const bool sidesSmall = measured && sidesBound <= small;
        if (sidesSmall)
            out.harmonicsNoise = sidesBound;
        // Each harmonic's range by its index, for the few the figures take.
        constexpr int indexed = 16;
        const SpecHarmonicRange *byIndex[indexed] = {};
        for (int i = 0; i < ranges->count; ++i) {
            const int h = ranges->ranges[i].harmonicIndex;
            if (h >= 0 && h < indexed)
                byIndex[h] = &ranges->ranges[i];
        }
        for (int h = 1; h < ranges->H; ++h) {
            const double multiple = (h + 1) * g.f;
            const auto unfolded = static_cast<long long>(multiple + 0.5);
            long long centre = unfolded % period;
            if (centre > period / 2)
                centre = period - centre;
            const SpecHarmonicRange *own = nullptr;
            if (h < indexed) {
                own = byIndex[h];
            } else {
                for (int i = 0; i < ranges->count; ++i) {
                    if (ranges->ranges[i].harmonicIndex == h)
                        own = &ranges->ranges[i];
                }
            }
            const bool onFundamental
                    = centre >= fundamental->firstBin && centre <= fundamental->lastBin;
            if (centre < firstBin || onFundamental)
                out.harmonicUnmeasured = true;
            if (!own)
                continue;
            const long long nominalLo = centre - half;
            const long long nominalHi = std::min(centre + half, last);
            const bool cut = own->firstBin > std::max(nominalLo, 0LL) || own->lastBin < nominalHi;
            if (!cut && sidesSmall)
                continue;
            double held = 0.0;
            for (long long b = own->firstBin; b <= own->lastBin; ++b)
                held += power[b];
            // Its side lobes past the nominal range, both sides, image and
            // all: bounded, or from a tone of the harmonic's (folded)
            // frequency and of the power its range holds where the bound is
            // not small.
            double at = std::fmod(multiple, g.N);
            if (at > g.N / 2.0)
                at = g.N - at;
            const double sideBound = held / enbw * 4.0 * tail;
            const SpecTone line{at, 1.0, 0.0, 0, 0, 0, 0, 0};
            double inOwn = 0.0;
            if (cut || sideBound > small)
                spec_tone_power(window, &line, own->firstBin, own->lastBin, &inOwn, nullptr);
            if (sideBound <= small || !(inOwn > 0.0)) {
                out.harmonicsNoise += sideBound;
            } else {
                double total = 0.0;
                double inNominal = 0.0;
                spec_tone_total_power(window, &line, &total);
                spec_tone_power(window, &line, static_cast<int>(std::max(nominalLo, 0LL)),
                                static_cast<int>(nominalHi), &inNominal, nullptr);
                const double side = held / inOwn * std::max(0.0, total - inNominal) / enbw;
                out.harmonicsNoise += std::min(side, sideBound);
            }
            if (!cut)
                continue;
            // Cut: the share of a tone at the harmonic's frequency in the
            // nominal bins it lost to the fundamental or the DC lobe.
            double lost = 0.0;
            for (long long b = std::max(nominalLo, 0LL); b <= nominalHi; ++b) {
                if (b >= own->firstBin && b <= own->lastBin)
                    continue;
                const bool toFundamental = b >= fundamental->firstBin && b <= fundamental->lastBin;
                if (!toFundamental && b >= firstBin)
                    continue;
                double p = 0.0;
                spec_tone_power(window, &line, static_cast<int>(b), static_cast<int>(b), &p,
                                nullptr);
                lost += p;
            }
            if (inOwn > 0.0)
                out.harmonicsLost += held * lost / inOwn / enbw;
            else if (lost > 0.0)
                out.harmonicUnmeasured = true;
        }
    }
    // A share that came out no number (powers beyond the range of a double)
    // is taken as leaking all.
    const double all = std::numeric_limits<double>::infinity();
    for (double *v :
         {&out.harmonics, &out.noise, &out.spurPeak, &out.harmonicsNoise, &out.harmonicsLost}) {
        if (!(*v >= 0.0))
            *v = all;
    }
    *leakage = out;
    return SPEC_OK;
}

int spec_figures_unresolved(const SpecHarmonicsResult *measured, const SpecToneLeakage *leakage,
                            int flags)
{
    if (!measured || !leakage)
        return 0;
    // A share e of a measured power that is not the figure's own moves the
    // figure by 10 log10(1 / (1 - e)) dB at most; the leakage may take 0.4 dB
    // of the 0.5 dB (0.08 of the 0.1 bit).
    const double budget = 1.0 - std::pow(10.0, -0.04);
    const double bitBudget = 1.0 - std::pow(10.0, -0.08 * 6.02 / 10.0);
    const double amplitudeBudget = 1.0 - std::pow(10.0, -0.4 / 20.0);
    auto share = [](double part, double measuredPower) {
        if (!(measuredPower > 0.0))
            return 0.0; // nothing measured, nothing leaked
        return part / measuredPower;
    };
    const double h = measured->harmonicsPower;
    const double n = measured->noisePower;
    // The fundamental's leakage adds to the harmonics' own lines in phase at
    // worst; what the harmonics lost to the fundamental's range (which the
    // caller may add back from their shape) and past their own ranges is
    // as much in doubt.
    const double lh = leakage->harmonics;
    const double harmonicsShift = 2.0 * std::sqrt(std::max(0.0, lh * h))
            + std::max(lh, leakage->harmonicsLost + leakage->harmonicsNoise);
    // The lines' leakage in the noise bins: the fundamental's next to it, the
    // harmonics' next to them, so the two hardly meet; to the noise it adds
    // as noise does, with a cross term of about 2 sqrt(l n / bins).
    const double lines = std::max(0.0, leakage->noise) + std::max(0.0, leakage->harmonicsNoise);
    const double noiseShift
            = lines + 2.0 * std::sqrt(std::max(0.0, lines * n) / std::max(1, leakage->noiseBins));
    int unresolved = 0;
    const bool thdLost = leakage->harmonicUnmeasured;
    const bool peakMixed = leakage->imageShare > SPEC_PEAK_IMAGE_LIMIT;
    if ((flags & SPEC_FIGURE_THD) && (thdLost || share(harmonicsShift, h) > budget))
        unresolved |= SPEC_FIGURE_THD;
    if ((flags & SPEC_FIGURE_SNR) && share(noiseShift, n) > budget)
        unresolved |= SPEC_FIGURE_SNR;
    const double distortion = share(harmonicsShift + noiseShift, h + n);
    if ((flags & SPEC_FIGURE_SINAD) && (thdLost || distortion > budget))
        unresolved |= SPEC_FIGURE_SINAD;
    if ((flags & SPEC_FIGURE_ENOB) && (thdLost || distortion > bitBudget))
        unresolved |= SPEC_FIGURE_ENOB;
    const double spur = std::max(measured->harmonicsPeak, measured->noisePeak);
    if ((flags & SPEC_FIGURE_SFDR)
        && (thdLost || peakMixed || (spur > 0.0 && leakage->spurPeak / spur > amplitudeBudget)))
        unresolved |= SPEC_FIGURE_SFDR;
    return unresolved;
}

int spec_tone_dc_lobe_line(const SpecFft *fft, const SpecWindow *window, const SpecTone *tone,
                           double *power, double *centreBin)
{
    Kernel k;
    if (!fft || !kernelOf(window, k) || window->N != fft->N || (!power && !centreBin)
        || (tone && (!isNumber(tone->bin) || !isNumber(tone->amplitude) || !isNumber(tone->phase))))
        return SPEC_BAD_ARGUMENT;
    // DC d, windowed and normalised, is N d in bin 0 and N d c(j) / c(0) in
    // bin j < terms: real, with no other bins.
    const fftw_complex *out = fft->output;
    const long long last = std::min<long long>(window->stats.lobeBins / 2 + 1, fft->nbins - 1);
    if (last < 1) {
        if (power)
            *power = 0.0;
        if (centreBin)
            *centreBin = 0.0;
        return SPEC_OK;
    }
    // A tone far from DC, whose window leaves nothing of it there: what the
    // DC lobe holds beyond DC's own.
    if (!tone
        || envelopeAt(window, tone->bin - static_cast<double>(last)) * static_cast<double>(last)
                < 1e-9) {
        auto asIs = [out](long long j) {
            return Complex{out[j][0], out[j][1]};
        };
        dcLobeExcess(fft, k, last, asIs(0), asIs, power, centreBin);
        return SPEC_OK;
    }
    // The tone's own part of bins 0 .. last, image and all (those bins lie
    // next to DC): bin 0 without it gives DC, the others their excess.
    Complex y[64 + 1] = {}, yi[64 + 1] = {};
    const int count = static_cast<int>(std::min<long long>(last, 64));
    const double half = tone ? 0.5 * tone->amplitude : 0.0;
    const Complex alpha{tone ? half * std::cos(tone->phase) : 0.0,
                        tone ? half * std::sin(tone->phase) : 0.0};
    if (tone) {
        response(k, tone->bin, 0, count + 1, y, nullptr);
        response(k, -tone->bin, 0, count + 1, yi, nullptr);
    }
    auto without = [&](long long j) {
        const Complex line = toneIn(alpha, y[j], yi[j]);
        return Complex{out[j][0] - line.re, out[j][1] - line.im};
    };
    dcLobeExcess(fft, k, count, without(0), without, power, centreBin);
    return SPEC_OK;
}
