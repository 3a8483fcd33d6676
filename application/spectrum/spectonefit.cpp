#include "application/spectrum/spectonefit.h"

#include "application/spectrum/specdirichlet.h"
#include "application/spectrum/specenvelope.h"
#include "application/spectrum/specfft.h"
#include "application/spectrum/specsolve.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/spectone.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int maxUnknowns = SPEC_MAX_UNKNOWNS;

// The bins a fit takes: count of them around the tone, clear of DC's own.
struct FitBins
{
    long long first;
    int count;
};

FitBins fitBins(const SpecKernel &k, long long nbins, double f, int wanted)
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

// No fit takes more bins than DC's own and five past them.
constexpr int maxFitBins = SPEC_MAX_TERMS + 5;

// The least-squares fit of a real tone (with its image) and, with dc, of DC
// to the transform's bins: frequency, the tone's cosine and sine parts and
// DC as the unknowns.
struct Fit
{
    double f = 0.0;
    double p = 0.0; // alpha = p + i q, the tone's half amplitude and phase
    double q = 0.0;
    double d = 0.0;
    double cov[maxUnknowns][maxUnknowns] = {};
    double variance = 0.0; // the noise per sample the residual tells of
};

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

// One fit, step by step: the start, the responses at the frequency of the
// moment, the normal equations, a Gauss-Newton step, and at the end the
// noise and the covariance.
class ToneFitter
{
public:
    ToneFitter(const SpecKernel &k, const SpecWindow *window, const SpecFft *fft, bool withDc,
               const SpecTone *beside = nullptr, int besideCount = 0)
        : m_k(k)
        , m_window(window)
        , m_fft(fft)
        , m_beside(beside)
        , m_besideCount(besideCount)
        , m_withDc(withDc)
        , m_n(withDc ? 4 : 3)
        , m_nbins(fft->nbins)
        , m_top(static_cast<double>(fft->N) / 2.0)
    { }

    int run(double start, Fit &out)
    {
        if (!begin(start))
            return SPEC_NO_PEAK;
        bool converged = false;
        for (int iteration = 0; iteration < 16; ++iteration) {
            respond();
            double g[maxUnknowns];
            double a[maxUnknowns][maxUnknowns];
            normalEquations(g, a);
            if (iteration == 0) {
                if (!linearStart(g, a))
                    return SPEC_NO_PEAK;
                continue;
            }
            const Step step = gaussNewtonStep(g, a);
            if (step == Step::Failed)
                return SPEC_NO_PEAK;
            if (step == Step::Settled) {
                converged = true;
                break;
            }
        }
        if (!converged)
            return SPEC_NO_PEAK;
        settle(out);
        return SPEC_OK;
    }

private:
    enum class Step { Failed, Moved, Settled };

    // The start, the bins and whether the image is reckoned with.
    bool begin(double start)
    {
        if (!m_withDc && m_nbins - m_k.terms < 2)
            return false;
        // With DC: the bins from 0 on that hold DC's own and the tone next
        // to it.
        const FitBins dcBins{0, static_cast<int>(std::min<long long>(m_nbins, m_k.terms + 5))};
        if (m_withDc && dcBins.count < 3)
            return false;
        const double f = m_withDc
                ? std::max(0.05, std::min(start, m_top))
                : std::max(static_cast<double>(m_k.terms) - 0.5, std::min(start, m_top));
        m_theta[0] = f;
        // The bins stay those of the start while the fit moves within a bin
        // of it: bins that changed with every crossing of a half bin would
        // give each step another minimum to head for.
        m_bins = m_withDc ? dcBins : fitBins(m_k, m_nbins, f, fitBinCount);
        m_centre = std::floor(f + 0.5);
        // The fit moves a bin or two at most; the image is reckoned with
        // where it may reach that far.
        m_image = m_withDc || spec_image_reaches(m_window, f, fitBinCount + 2.0);
        if (!m_image) {
            const SpecComplex none{};
            std::fill(m_yi, m_yi + maxFitBins, none);
            std::fill(m_dyi, m_dyi + maxFitBins, none);
        }
        return true;
    }

    // The responses at the frequency of the moment, taken afresh only where
    // it moved; the bins follow it once it is a bin away from where they
    // were chosen.
    void respond()
    {
        const double f = m_theta[0];
        if (!m_withDc && std::fabs(f - m_centre) > 1.0) {
            m_centre = std::floor(f + 0.5);
            m_bins = fitBins(m_k, m_nbins, f, fitBinCount);
            m_respondedAt = std::numeric_limits<double>::quiet_NaN();
        }
        if (m_besideCount > 0 && !(m_bins.first == m_besideFirst)) {
            besideModel();
            m_besideFirst = m_bins.first;
        }
        if (!(f == m_respondedAt)) {
            spec_kernel_response(m_k, f, m_bins.first, m_bins.count, m_y, m_dy);
            if (m_image)
                spec_kernel_response(m_k, -f, m_bins.first, m_bins.count, m_yi, m_dyi);
            m_respondedAt = f;
        }
    }

    // J'r and J'J of the model at the unknowns of the moment; the Jacobian
    // and the residual are kept bin by bin.
    void normalEquations(double *g, double (*a)[maxUnknowns])
    {
        const int n = m_n;
        const double p = m_theta[1];
        const double q = m_theta[2];
        const double d = m_theta[3];
        const fftw_complex *x = m_fft->output;
        // model = p (Y + Yi) + i q (Y - Yi) + d G, Yi the image's response
        // and G DC's: N c(|bin|) in the bins below the window's terms.
        for (int s = 0; s < n; ++s) {
            g[s] = 0.0;
            for (int t = 0; t < n; ++t)
                a[s][t] = 0.0;
        }
        for (int i = 0; i < m_bins.count; ++i) {
            const long long bin = m_bins.first + i;
            const SpecComplex &y = m_y[i];
            const SpecComplex &yi = m_yi[i];
            const SpecComplex &dy = m_dy[i];
            const SpecComplex &dyi = m_dyi[i];
            const SpecComplex u{y.re + yi.re, y.im + yi.im};
            const SpecComplex v{-(y.im - yi.im), y.re - yi.re};
            const SpecComplex dcShape{
                    bin < m_k.terms ? static_cast<double>(m_k.N) * m_k.c[bin] : 0.0, 0.0};
            // d model / d f = p (Y' - Yi') + i q (Y' + Yi').
            const SpecComplex dm{p * (dy.re - dyi.re) - q * (dy.im + dyi.im),
                                 p * (dy.im - dyi.im) + q * (dy.re + dyi.re)};
            const SpecComplex J[maxUnknowns] = {dm, u, v, dcShape};
            double b[2] = {x[bin][0], x[bin][1]};
            if (m_besideCount > 0) {
                b[0] -= m_besideY[i].re;
                b[1] -= m_besideY[i].im;
            }
            const SpecComplex r{b[0] - (p * u.re + q * v.re + d * dcShape.re),
                                b[1] - (p * u.im + q * v.im + d * dcShape.im)};
            std::copy(J, J + maxUnknowns, m_lastJ[i]);
            m_lastR[i] = r;
            for (int s = 0; s < n; ++s) {
                g[s] += J[s].re * r.re + J[s].im * r.im;
                for (int t = 0; t < n; ++t)
                    a[s][t] += J[s].re * J[t].re + J[s].im * J[t].im;
            }
        }
    }

    // The other lines' part of the fit's bins, with their images.
    void besideModel()
    {
        SpecComplex y[maxFitBins], yi[maxFitBins];
        std::fill(m_besideY, m_besideY + maxFitBins, SpecComplex{});
        for (int l = 0; l < m_besideCount; ++l) {
            const SpecTone &t = m_beside[l];
            const SpecComplex a{0.5 * t.amplitude * std::cos(t.phase),
                                0.5 * t.amplitude * std::sin(t.phase)};
            spec_kernel_response(m_k, t.bin, m_bins.first, m_bins.count, y, nullptr);
            spec_kernel_response(m_k, -t.bin, m_bins.first, m_bins.count, yi, nullptr);
            for (int i = 0; i < m_bins.count; ++i) {
                const SpecComplex part = spec_tone_in(a, y[i], yi[i]);
                m_besideY[i].re += part.re;
                m_besideY[i].im += part.im;
            }
        }
    }

    // The linear parts at the starting frequency first: with no tone, the
    // frequency has no slope to follow.
    bool linearStart(const double *g, const double (*a)[maxUnknowns])
    {
        const int n = m_n;
        double sub[maxUnknowns][maxUnknowns];
        for (int s = 1; s < n; ++s)
            for (int t = 1; t < n; ++t)
                sub[s - 1][t - 1] = a[s][t];
        double linear[maxUnknowns];
        if (!spec_solve(n - 1, sub, g + 1, linear))
            return false;
        for (int s = 1; s < n; ++s)
            m_theta[s] += linear[s - 1];
        return true;
    }

    // The step from the inverse of the normal matrix, which the last step
    // leaves for the covariance.
    Step gaussNewtonStep(const double *g, const double (*a)[maxUnknowns])
    {
        const int n = m_n;
        if (!spec_invert(n, a, m_normalInverse))
            return Step::Failed;
        for (int s = 0; s < n; ++s) {
            m_delta[s] = 0.0;
            for (int t = 0; t < n; ++t)
                m_delta[s] += m_normalInverse[s][t] * g[t];
        }
        // A step of more than a bin leaves the model's neighbourhood.
        m_delta[0] = std::max(-1.0, std::min(1.0, m_delta[0]));
        for (int s = 0; s < n; ++s)
            m_theta[s] += m_delta[s];
        if (!std::isfinite(m_theta[0]) || m_theta[0] < 0.0 || m_theta[0] > m_top)
            return Step::Failed;
        // From a ten-thousandth of a bin on the steps shrink as their square
        // does (or, with other lines in the bins, by their share): what the
        // next would move is far below what any figure can tell. With DC the
        // fit is slower to settle, and cheap: to a millionth.
        if (std::fabs(m_delta[0]) < (m_withDc ? 1e-6 : 1e-4))
            return Step::Settled;
        return Step::Moved;
    }

    // At the tone found: the residual, and the errors it implies. The
    // window correlates the noise of neighbouring bins: white noise of
    // variance s^2 per sample gives E[X_k conj(X_l)] = s^2 N q(l - k) and
    // E[X_k X_l] = s^2 N q(k + l), q the squared window's coefficients, so
    // the real parts covary with N (q(l - k) + q(k + l)) / 2, the imaginary
    // ones with N (q(l - k) - q(k + l)) / 2, and the two not at all. The
    // residual then holds s^2 tr((I - H) R), H the fit's hat matrix, and the
    // unknowns' covariance is s^2 (J'J)^-1 J'RJ (J'J)^-1.
    void settle(Fit &out) const
    {
        const int n = m_n;
        // The last step's Jacobian serves for the tone found, a
        // ten-thousandth of a bin from where it was taken at most, and its
        // residual moved on by the step (exactly so in the model's linear
        // parts).
        double J[2 * maxFitBins][maxUnknowns];
        double r[2 * maxFitBins];
        for (int i = 0; i < m_bins.count; ++i) {
            SpecComplex moved = m_lastR[i];
            for (int s2 = 0; s2 < n; ++s2) {
                moved.re -= m_lastJ[i][s2].re * m_delta[s2];
                moved.im -= m_lastJ[i][s2].im * m_delta[s2];
                J[i][s2] = m_lastJ[i][s2].re;
                J[m_bins.count + i][s2] = m_lastJ[i][s2].im;
            }
            r[i] = moved.re;
            r[m_bins.count + i] = moved.im;
        }
        // The squared window's coefficients: the window's own where
        // spec_tone_envelope kept them, else worked out here.
        double worked[2 * SPEC_MAX_TERMS];
        const double *square = m_window->square;
        int squareTerms = m_window->squareTermCount;
        if (squareTerms != 2 * m_k.terms - 1) {
            const SpecKernel s = spec_kernel_squared(m_k);
            std::copy(s.c, s.c + s.terms, worked);
            square = worked;
            squareTerms = s.terms;
        }
        // The bins lie within 0 .. N/2: their differences and sums within N.
        const long long N = m_k.N;
        auto q = [square, squareTerms, N](long long m) {
            m = m < 0 ? -m : m;
            if (2 * m > N)
                m = N - m;
            return m < squareTerms ? static_cast<double>(N) * square[m] : 0.0;
        };
        if (n == 3 && m_bins.count == 3)
            fitNoise<3, 3>(n, m_bins, q, J, r, m_normalInverse, out);
        else
            fitNoise<0, 0>(n, m_bins, q, J, r, m_normalInverse, out);
        out.f = m_theta[0];
        out.p = m_theta[1];
        out.q = m_theta[2];
        out.d = m_theta[3];
    }

    const SpecKernel &m_k;
    const SpecWindow *m_window;
    const SpecFft *m_fft;
    const SpecTone *m_beside;
    const int m_besideCount;
    const bool m_withDc;
    const int m_n;
    const long long m_nbins;
    const double m_top;

    double m_theta[maxUnknowns] = {};
    FitBins m_bins{0, 0};
    double m_centre = 0.0;
    bool m_image = false;
    double m_respondedAt = std::numeric_limits<double>::quiet_NaN();
    long long m_besideFirst = -1;
    SpecComplex m_besideY[maxFitBins];
    SpecComplex m_y[maxFitBins], m_dy[maxFitBins], m_yi[maxFitBins], m_dyi[maxFitBins];
    double m_normalInverse[maxUnknowns][maxUnknowns];
    // The last step's Jacobian and residual, bin by bin, and the step.
    SpecComplex m_lastJ[maxFitBins][maxUnknowns];
    SpecComplex m_lastR[maxFitBins];
    double m_delta[maxUnknowns] = {};
};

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
    SpecKernel k;
    if (!fft || !tone || !spec_kernel_of(window, k) || window->N != fft->N
        || !std::isfinite(startBin))
        return SPEC_BAD_ARGUMENT;
    Fit fit;
    const int status = ToneFitter(k, window, fft, false).run(startBin, fit);
    return status == SPEC_OK ? toneOf(fit, tone) : status;
}

int spec_tone_fit_beside(const SpecFft *fft, const SpecWindow *window, double startBin,
                         const SpecTone *beside, int besideCount, SpecTone *tone)
{
    SpecKernel k;
    if (!fft || !tone || besideCount < 0 || (besideCount > 0 && !beside)
        || !spec_kernel_of(window, k) || window->N != fft->N || !std::isfinite(startBin))
        return SPEC_BAD_ARGUMENT;
    for (int l = 0; l < besideCount; ++l) {
        if (!std::isfinite(beside[l].bin) || !std::isfinite(beside[l].amplitude)
            || !std::isfinite(beside[l].phase))
            return SPEC_BAD_ARGUMENT;
    }
    Fit fit;
    const int status = ToneFitter(k, window, fft, false, beside, besideCount).run(startBin, fit);
    return status == SPEC_OK ? toneOf(fit, tone) : status;
}

int spec_tone_fit_with_dc(const SpecFft *fft, const SpecWindow *window, double startBin,
                          SpecTone *tone, double *dc)
{
    SpecKernel k;
    if (!fft || !tone || !spec_kernel_of(window, k) || window->N != fft->N
        || !std::isfinite(startBin))
        return SPEC_BAD_ARGUMENT;
    Fit fit;
    int status = ToneFitter(k, window, fft, true).run(startBin, fit);
    if (status == SPEC_OK)
        status = toneOf(fit, tone);
    if (status == SPEC_OK && dc)
        *dc = fit.d;
    return status;
}
