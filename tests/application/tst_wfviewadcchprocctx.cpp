// The figures of one channel's block against first-principles truth: each is
// right within what an engineer can act on, or not shown, with its reason.
#include "application/spectrum/spectrum.h"
#include "application/wfviewadcchprocctx.h"

#include <QtTest>

#include <cmath>
#include <map>
#include <random>
#include <vector>

using namespace TkMeas;

namespace {

constexpr double pi = 3.14159265358979323846;
using Line = WfViewAdcChProcResult::Line;
using Level = WfViewAdcChProcResult::Level;

// What "right" means for a figure of the waveform window. The harmonic
// figures' truth takes in the block's own noise, measured in the bins the
// figure is defined over, so that their tolerance needs no widening for it;
// the quantisation noise of these blocks moves frequency, amplitude and
// phase by less than a tenth of theirs.
constexpr double binTolerance = 0.01;
constexpr double amplitudeTolerance = 0.002; // relative
constexpr double phaseTolerance = 0.5; // degrees
constexpr double levelTolerance = 0.5; // dB: SNR, THD, SINAD, SFDR
constexpr double enobTolerance = 0.1; // bits
// The levels: DC absolute, in V; AC relative.
constexpr double dcTolerance = 1e-3;
constexpr double acTolerance = 0.002;

struct Tone
{
    double amplitude; // V
    double cycles; // per block: the frequency in bins
    double phase; // rad, against a cosine at the first sample
};

// A module's capture: DC, a fundamental and harmonics of it, through an ADC
// of the given bits over +-10 V, and a mark.
struct Capture
{
    int N = 32768;
    double fs = 128000;
    double dc = 0.5;
    Tone fundamental{0.8, 6, 0.5};
    QVector<Tone> harmonics; // cycles: the order of the harmonic
    QVector<Tone> others; // lines that are no harmonic, cycles as the fundamental's
    int bits = 16;
    int mark = 1000;
    double noise = 0; // V, Gaussian, before the ADC
    unsigned seed = 1;

    double harmonicCycles(const Tone &h) const { return h.cycles * fundamental.cycles; }
    // The fundamental and harmonics, sample by sample: what the block holds
    // besides DC, the converter's steps and the noise.
    std::vector<double> lines() const
    {
        std::vector<double> v(static_cast<size_t>(N));
        for (int i = 0; i < N; ++i) {
            double x = fundamental.amplitude
                    * std::cos(2 * pi * fundamental.cycles * i / N + fundamental.phase);
            for (const Tone &h : harmonics)
                x += h.amplitude * std::cos(2 * pi * harmonicCycles(h) * i / N + h.phase);
            v[size_t(i)] = x;
        }
        return v;
    }
};

// A block of N samples (all 0) as a channel delivers it at fs (precise,
// where not 0, the rate the module measured).
QSharedPointer<KaDeviceWfChData> channelBlock(int N, double fs, double precise = 0)
{
    auto info = QSharedPointer<KaWfInfo>::create();
    info->freq = fs;
    info->freqPrecise = precise > 0 ? precise : fs;
    info->samplesPerCh = quint32(N);
    auto chInfo = QSharedPointer<KaWfChInfo>::create();
    chInfo->scale1 = 1e-8;
    auto data = QSharedPointer<KaDeviceWfChData>::create(info, chInfo);
    data->samples.resize(N);
    return data;
}

QSharedPointer<KaDeviceWfChData> block(const Capture &c, const std::vector<double> &lines,
                                       double precise = 0)
{
    auto data = channelBlock(c.N, c.fs, precise);
    const double lsb = c.bits > 0 ? 20.0 / std::ldexp(1.0, c.bits) : 0;
    std::mt19937_64 random(c.seed);
    std::normal_distribution<double> gauss(0.0, c.noise > 0 ? c.noise : 1.0);
    for (int i = 0; i < c.N; ++i) {
        double v = c.dc + lines[size_t(i)];
        for (const Tone &o : c.others)
            v += o.amplitude * std::cos(2 * pi * o.cycles * i / c.N + o.phase);
        if (c.noise > 0)
            v += gauss(random);
        data->samples[i] = lsb > 0 ? std::round(v / lsb) * lsb : v;
    }
    data->marks = {c.mark};
    return data;
}

// The windows and transforms of the block shapes the tests take, made once
// each: making a window of 32768 samples costs more than analysing a block.
class Shapes
{
public:
    Shapes() = default;
    Shapes(const Shapes &) = delete;
    Shapes &operator=(const Shapes &) = delete;
    ~Shapes()
    {
        for (const auto &r : m_references) {
            spec_fft_free(r.second.fft);
            spec_window_free(r.second.window);
        }
    }

    // For the chain: shapes it finds made, as a processor's channels do.
    QSharedPointer<WfViewAdcShapeCache> cache(int window, int N, double fs)
    {
        const auto shape = m_cache->shape(N, 1.0 / fs, window);
        if (shape && !m_kept.contains(shape))
            m_kept << shape;
        return m_cache;
    }

    // For the truth: the window (as its coefficients define it) and a
    // transform.
    struct Reference
    {
        SpecWindow *window;
        SpecFft *fft;
    };
    const Reference &reference(int window, int N)
    {
        auto it = m_references.find({window, N});
        if (it != m_references.end())
            return it->second;
        Reference r{spec_window_create(window, 0, N), spec_fft_create(N)};
        return m_references.emplace(std::make_pair(window, N), r).first->second;
    }

private:
    QSharedPointer<WfViewAdcShapeCache> m_cache = QSharedPointer<WfViewAdcShapeCache>::create();
    QList<QSharedPointer<WfViewAdcShape>> m_kept;
    std::map<std::pair<int, int>, Reference> m_references;
};

QSharedPointer<WfViewAdcChProcResult> analyse(const QSharedPointer<KaDeviceWfChData> &data,
                                              int window, Shapes &shapes)
{
    WfViewAdcChProcCtx ctx(nullptr, nullptr,
                           shapes.cache(window, data->samples.size(), data->wfInfo->freqPrecise));
    ctx.math()->setWindowCode(window);
    ctx.setData(data);
    return ctx.process();
}

// The harmonic figures of the capture as they are: its fundamental and
// harmonics from their amplitudes, the rest (DC, other lines, quantisation
// and noise) as the block minus both, measured in the bins each figure takes
// in (the ranges of the fundamental f0, in Hz); the largest spur of the
// lines by their amplitudes and of the rest without them by its bins.
struct Truth
{
    double snr, thd, sinad, sfdr, enob;
};

// The figures from the fundamental's amplitude, the harmonics' power, the
// noise's and the largest spur's amplitude.
Truth truthFrom(double amplitude, double h2, double o2, double spur)
{
    const double a2 = amplitude * amplitude;
    Truth t;
    t.thd = 10 * std::log10(h2 / a2);
    t.snr = 10 * std::log10(a2 / o2);
    t.sinad = 10 * std::log10(a2 / (h2 + o2));
    t.enob = (t.sinad - 1.76) / 6.02;
    t.sfdr = 20 * std::log10(amplitude / spur);
    return t;
}

// The bins each figure takes in about f0 (in Hz), and what they hold of a
// block windowed and transformed as the chain does it.
class FigureBins
{
public:
    FigureBins(const Capture &c, const Shapes::Reference &shape, double f0)
        : m_shape(shape)
        , m_power(size_t(spec_fft_bin_count(shape.fft)))
        , m_ranges(spec_harmonic_ranges_create(int(m_power.size()), c.fs / c.N,
                                               spec_window_params(shape.window), f0, 7,
                                               SPEC_FIGURE_ALL))
    { }
    ~FigureBins() { spec_harmonic_ranges_free(m_ranges); }
    FigureBins(const FigureBins &) = delete;
    FigureBins &operator=(const FigureBins &) = delete;

    SpecHarmonicsResult of(std::vector<double> x)
    {
        spec_window_apply_norm(x.data(), m_shape.window, spec_fft_input(m_shape.fft));
        spec_fft_power(m_shape.fft, m_power.data());
        SpecHarmonicsResult r{};
        spec_harmonics_compute_power(m_ranges, m_power.data(), &r);
        return r;
    }

private:
    const Shapes::Reference &m_shape;
    std::vector<double> m_power;
    SpecHarmonicRanges *m_ranges;
};

Truth truthOf(const Capture &c, const std::vector<double> &lines, const KaDeviceWfChData &data,
              const Shapes::Reference &shape, double f0)
{
    FigureBins bins(c, shape, f0);
    auto measure = [&](bool withOthers) {
        std::vector<double> rest(size_t(c.N));
        for (int i = 0; i < c.N; ++i) {
            rest[size_t(i)] = data.samples[i] - lines[size_t(i)];
            for (const Tone &o : c.others) {
                if (!withOthers)
                    rest[size_t(i)]
                            -= o.amplitude * std::cos(2 * pi * o.cycles * i / c.N + o.phase);
            }
        }
        return bins.of(std::move(rest));
    };
    const SpecHarmonicsResult noise = measure(true);
    const SpecHarmonicsResult quiet = measure(false);
    double harmonics = 0, largest = 0;
    for (const Tone &h : c.harmonics) {
        harmonics += h.amplitude * h.amplitude;
        largest = std::max(largest, h.amplitude);
    }
    for (const Tone &o : c.others)
        largest = std::max(largest, o.amplitude);
    const double spur = std::max({largest, quiet.harmonicsPeak, quiet.noisePeak});
    return truthFrom(c.fundamental.amplitude, harmonics + noise.harmonicsPower, noise.noisePower,
                     spur);
}

// The figures of a capture whose other lines are no harmonic, as their
// definitions have them: those lines whole as noise and as spurs, wherever
// they lie (even within the fundamental's range); the block's own noise as
// the figures' bins hold it, with what it adds to the lines' bins there.
Truth truthWithOtherLines(const Capture &c, const KaDeviceWfChData &data,
                          const Shapes::Reference &shape)
{
    FigureBins bins(c, shape, c.fundamental.cycles * (c.fs / c.N));
    Capture lines = c;
    lines.fundamental.amplitude = 0;
    const std::vector<double> others = lines.lines();
    auto measure = [&](bool withNoise) {
        std::vector<double> x(size_t(c.N));
        for (int i = 0; i < c.N; ++i) {
            double v = others[size_t(i)];
            for (const Tone &o : c.others)
                v += o.amplitude * std::cos(2 * pi * o.cycles * i / c.N + o.phase);
            const double f = c.fundamental.amplitude
                    * std::cos(2 * pi * c.fundamental.cycles * i / c.N + c.fundamental.phase);
            x[size_t(i)] = withNoise ? data.samples[i] - c.dc - f : v;
        }
        return bins.of(std::move(x));
    };
    const SpecHarmonicsResult quiet = measure(false);
    const SpecHarmonicsResult noisy = measure(true);
    double h2 = noisy.harmonicsPower - quiet.harmonicsPower;
    double o2 = noisy.noisePower - quiet.noisePower;
    double largest = 0;
    for (const Tone &h : c.harmonics) {
        h2 += h.amplitude * h.amplitude;
        largest = std::max(largest, h.amplitude);
    }
    for (const Tone &o : c.others) {
        o2 += o.amplitude * o.amplitude;
        largest = std::max(largest, o.amplitude);
    }
    return truthFrom(c.fundamental.amplitude, h2, o2, largest);
}

// The truth as a failure's message tells it.
QString truthText(const Truth &t)
{
    return QStringLiteral("; truth SNR %1 THD %2 SINAD %3 SFDR %4 ENOB %5")
            .arg(t.snr, 0, 'f', 2)
            .arg(t.thd, 0, 'f', 2)
            .arg(t.sinad, 0, 'f', 2)
            .arg(t.sfdr, 0, 'f', 2)
            .arg(t.enob, 0, 'f', 3);
}

// Each harmonic figure of a result against its truth, and how near it must
// be.
struct FigureAgainst
{
    int figure;
    double got, want, tolerance;
};

std::vector<FigureAgainst> figuresAgainst(const WfViewAdcChProcResult &r, const Truth &t)
{
    return {{SPEC_FIGURE_SNR, r.harmonics.snr, t.snr, levelTolerance},
            {SPEC_FIGURE_THD, r.harmonics.thd, t.thd, levelTolerance},
            {SPEC_FIGURE_SINAD, r.harmonics.sinad, t.sinad, levelTolerance},
            {SPEC_FIGURE_SFDR, r.harmonics.sfdr, t.sfdr, levelTolerance},
            {SPEC_FIGURE_ENOB, r.harmonics.enob, t.enob, enobTolerance}};
}

// The levels of a capture as they are: its DC and the RMS of its lines,
// with what its own noise and converter steps put into the window's
// estimates (their weighted mean, and their weighted mean square around it
// with their weighted product with the lines), which every estimate of the
// block carries.
struct Levels
{
    double dc, ac;
};

Levels levelsOf(const Capture &c, const std::vector<double> &lines, const KaDeviceWfChData &data,
                const Shapes::Reference &shape)
{
    const double *w = shape.window->coefficients;
    std::vector<double> rest(size_t(c.N));
    double sum = 0;
    for (int i = 0; i < c.N; ++i) {
        rest[size_t(i)] = data.samples[i] - c.dc - lines[size_t(i)];
        sum += w[i] * rest[size_t(i)];
    }
    const double mean = sum / (c.N * spec_window_mean(shape.window));
    double squares = 0;
    for (int i = 0; i < c.N; ++i) {
        const double around = rest[size_t(i)] - mean;
        squares += w[i] * w[i] * around * (around + 2 * lines[size_t(i)]);
    }
    double power = c.fundamental.amplitude * c.fundamental.amplitude / 2;
    for (const Tone &h : c.harmonics)
        power += h.amplitude * h.amplitude / 2;
    return {c.dc + mean,
            std::sqrt(power + squares / (c.N * spec_window_mean_square(shape.window)))};
}

// Whether the levels a result shows are a capture's to within the tolerances
// the results table holds them to; a level not shown is right by itself.
bool shownLevelsRight(const WfViewAdcChProcResult &r, const Levels &t)
{
    return (r.dcLevel != Level::Shown || qAbs(r.dc - t.dc) <= dcTolerance)
            && (r.acLevel != Level::Shown || qAbs(r.ac / t.ac - 1) <= acTolerance);
}

// A result's levels against a capture's, for a failure's message.
QString levelsSeen(const WfViewAdcChProcResult &r, const Levels &t)
{
    return QStringLiteral("; DC %1 V (%2) against %3 V, AC %4 V (%5) against %6 V")
            .arg(r.dc, 0, 'f', 6)
            .arg(QLatin1String(r.dcLevel == Level::Shown ? "shown" : "withheld"))
            .arg(t.dc, 0, 'f', 6)
            .arg(r.ac, 0, 'f', 6)
            .arg(QLatin1String(r.acLevel == Level::Shown ? "shown" : "withheld"))
            .arg(t.ac, 0, 'f', 6);
}

double phaseAtMark(const Capture &c)
{
    const double rad = c.fundamental.phase + 2 * pi * c.fundamental.cycles * (c.mark - 0.5) / c.N;
    return std::remainder(rad * 180 / pi, 360.0);
}

QString describe(const WfViewAdcChProcResult &r, const Capture &c)
{
    const double df = c.fs / c.N;
    return QStringLiteral("line %1: f %2 bins, A %3 V, phase %4; SNR %5 THD %6 SINAD %7 SFDR %8 "
                          "ENOB %9; leakage bits %10")
            .arg(int(r.line))
            .arg(r.fundamentalFrequency / df, 0, 'f', 5)
            .arg(r.fundamentalAmplitude, 0, 'f', 6)
            .arg(r.phase, 0, 'f', 3)
            .arg(r.harmonics.snr, 0, 'f', 2)
            .arg(r.harmonics.thd, 0, 'f', 2)
            .arg(r.harmonics.sinad, 0, 'f', 2)
            .arg(r.harmonics.sfdr, 0, 'f', 2)
            .arg(r.harmonics.enob, 0, 'f', 3)
            .arg(r.leakageFigures);
}

// A capture analysed under a window: its lines, its block, the result, and
// what the result says for a failure's message.
struct Analysed
{
    std::vector<double> lines;
    QSharedPointer<KaDeviceWfChData> data;
    QSharedPointer<WfViewAdcChProcResult> result;
    QString seen;
};

Analysed analysed(const Capture &c, int window, Shapes &shapes)
{
    Analysed a;
    a.lines = c.lines();
    a.data = block(c, a.lines);
    a.result = analyse(a.data, window, shapes);
    a.seen = describe(*a.result, c);
    return a;
}

// The fundamental as the capture has it: its frequency, its amplitude and
// its phase at the mark.
void verifyFundamental(const WfViewAdcChProcResult &r, const Capture &c, const QString &seen)
{
    const double df = c.fs / c.N;
    QVERIFY2(qAbs(r.fundamentalFrequency / df - c.fundamental.cycles) <= binTolerance,
             qPrintable(seen));
    QVERIFY2(qAbs(r.fundamentalAmplitude / c.fundamental.amplitude - 1) <= amplitudeTolerance,
             qPrintable(seen));
    QVERIFY2(qAbs(std::remainder(r.phase - phaseAtMark(c), 360.0)) <= phaseTolerance,
             qPrintable(seen));
}

bool shown(const WfViewAdcChProcResult &r, int figure)
{
    return r.harmonicsValid && !(r.leakageFigures & figure);
}

// A result with further lines against its truth, as a failure's message
// tells it: what it shows, the truth, and which figures further lines
// withheld and where those lie.
QString againstOtherLines(const Analysed &a, const Truth &t)
{
    const WfViewAdcChProcResult &r = *a.result;
    return a.seen + truthText(t)
            + QStringLiteral("; further %1/%2").arg(r.furtherFigures).arg(r.furtherLines);
}

// Every figure a result shows is right within its tolerance.
void verifyShownFigures(const WfViewAdcChProcResult &r, const Truth &t, const QString &against)
{
    for (const auto &f : figuresAgainst(r, t)) {
        if (shown(r, f.figure))
            QVERIFY2(qAbs(f.got - f.want) <= f.tolerance,
                     qPrintable(QStringLiteral("figure %1: ").arg(f.figure) + against));
    }
}

const int windows[] = {0, 1, 2, 4, 5, 7, 8, 11};

// The lowest bin of a window's searchable range, from its main lobe: the
// first past the DC lobe, which reaches lobeBins / 2 + 1 bins.
int firstBinOf(int window)
{
    return spec_window_lobe_bins(window) / 2 + 2;
}

// A block of samples as a channel delivers it, with a mark.
QSharedPointer<KaDeviceWfChData> blockOf(const std::vector<double> &samples, double fs)
{
    const int N = int(samples.size());
    auto data = channelBlock(N, fs);
    std::copy(samples.begin(), samples.end(), data->samples.begin());
    data->marks = {N / 30};
    return data;
}

// The levels of a block of DC, lines and noise as they are: DC and the
// lines' power, with what the noise puts into the window's estimates.
Levels levelsWithNoise(double dc, const std::vector<double> &lines, double linesPower,
                       const std::vector<double> &noise, const SpecWindow *window)
{
    const size_t n = noise.size();
    const double *w = window->coefficients;
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += w[i] * noise[i];
    const double mean = sum / (double(n) * spec_window_mean(window));
    double squares = 0;
    for (size_t i = 0; i < n; ++i) {
        const double around = noise[i] - mean;
        squares += w[i] * w[i] * around * (around + 2 * lines[i]);
    }
    return {dc + mean,
            std::sqrt(linesPower + squares / (double(n) * spec_window_mean_square(window)))};
}

// DC and one line, dc + a cos(2 pi f n / N) + b sin(2 pi f n / N), closest
// to x in the window's weighted sum of squares, which is the sum of squares
// of the difference of their windowed transforms over every bin: its
// frequency by golden sections within half a bin of a start, the rest by
// least squares.
struct LineFit
{
    double dc, a, b, f;
};

LineFit closestLine(const std::vector<double> &x, const double *w, double start)
{
    const int N = int(x.size());
    auto solve = [&](double f, LineFit &fit) {
        // The normal equations of the basis 1, cos, sin, weighted by w^2.
        double m[3][4] = {};
        for (int n = 0; n < N; ++n) {
            const double u[3] = {1.0, std::cos(2 * pi * f * n / N), std::sin(2 * pi * f * n / N)};
            const double w2 = w[n] * w[n];
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j)
                    m[i][j] += w2 * u[i] * u[j];
                m[i][3] += w2 * u[i] * x[size_t(n)];
            }
        }
        for (int i = 0; i < 3; ++i) {
            for (int r = i + 1; r < 3; ++r) {
                const double q = m[r][i] / m[i][i];
                for (int c = i; c < 4; ++c)
                    m[r][c] -= q * m[i][c];
            }
        }
        double v[3];
        for (int i = 2; i >= 0; --i) {
            double sum = m[i][3];
            for (int j = i + 1; j < 3; ++j)
                sum -= m[i][j] * v[j];
            v[i] = sum / m[i][i];
        }
        fit = {v[0], v[1], v[2], f};
        double squares = 0;
        for (int n = 0; n < N; ++n) {
            const double e = x[size_t(n)] - v[0] - v[1] * std::cos(2 * pi * f * n / N)
                    - v[2] * std::sin(2 * pi * f * n / N);
            squares += w[n] * w[n] * e * e;
        }
        return squares;
    };
    const double golden = (std::sqrt(5.0) - 1) / 2;
    double lo = start - 0.5 * std::min(start, 1.0), hi = start + 0.5 * std::min(start, 1.0);
    LineFit fit{};
    for (int i = 0; i < 60; ++i) {
        const double l = hi - golden * (hi - lo), h = lo + golden * (hi - lo);
        LineFit a{}, b{};
        if (solve(l, a) < solve(h, b))
            hi = h;
        else
            lo = l;
    }
    solve(0.5 * (lo + hi), fit);
    return fit;
}
} // namespace

class tst_WfViewAdcChProcCtx : public QObject
{
    Q_OBJECT

private slots:
    void figuresRightOrNotShown_data();
    void figuresRightOrNotShown();
    void figuresShownOrWithheld_data();
    void figuresShownOrWithheld();
    void firstSearchableBin_data();
    void firstSearchableBin();
    void lastSearchableBin_data();
    void lastSearchableBin();
    void moduleCaptures_data();
    void moduleCaptures();
    void noLineAboveTheNoise_data();
    void noLineAboveTheNoise();
    void levelsRightOrNotShown_data();
    void levelsRightOrNotShown();
    void levelsAsEstimated_data();
    void levelsAsEstimated();
    void levelsWithheldSayWhy_data();
    void levelsWithheldSayWhy();
    void levelAtItsTolerance_data();
    void levelAtItsTolerance();
    void harmonicsThatMix_data();
    void harmonicsThatMix();
    void furtherLineBesideTheFundamental_data();
    void furtherLineBesideTheFundamental();
    void furtherLineNextToNyquist_data();
    void furtherLineNextToNyquist();
    void furtherLineBesideALowFundamental_data();
    void furtherLineBesideALowFundamental();
    void levelsAtHalfTheSampleRate_data();
    void levelsAtHalfTheSampleRate();
    void levelsOfLookAlikes_data();
    void levelsOfLookAlikes();
    void levelsBesideALineTakenForDc_data();
    void levelsBesideALineTakenForDc();
    void dcLobeLineAtTheNoise_data();
    void dcLobeLineAtTheNoise();

private:
    Shapes m_shapes;
};

void tst_WfViewAdcChProcCtx::figuresRightOrNotShown_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<bool>("withHarmonics");

    // Every window, a short and a long block (12 and 16 bits), a tone 2 to
    // 40 bins above DC on a bin, a quarter and half a bin off it and at an
    // irrational fraction; the same 200 bins up, where no window is limited
    // by DC; and 0.1 to 3 bins below half the sample frequency: closer than
    // half a bin the tone merges with its mirror image, and the 3rd harmonic
    // folds back into its lobe, which would make its figures wrong. Each with
    // DC alone and with a 2nd harmonic at -20 dB and a 3rd at -30 dB.
    QVector<double> bases;
    for (int b = 2; b <= 16; ++b)
        bases << b;
    bases << 20 << 25 << 30 << 35 << 40 << 240;
    for (int window : windows) {
        for (int N : {4096, 32768}) {
            QVector<double> tones;
            for (double b : bases) {
                for (double off : {0.0, 0.25, 0.5, std::sqrt(2.0) - 1})
                    tones << b + off;
            }
            for (double below :
                 {0.1, 0.3, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.0 - (std::sqrt(2.0) - 1)})
                tones << N / 2 - below;
            for (double cycles : tones) {
                for (bool harmonics : {false, true}) {
                    QTest::addRow("window %d, N %d, %.4f bins%s", window, N, cycles,
                                  harmonics ? ", harmonics" : "")
                            << window << N << cycles << harmonics;
                }
            }
        }
    }
}

void tst_WfViewAdcChProcCtx::figuresRightOrNotShown()
{
    QFETCH(int, window);
    QFETCH(int, N);
    QFETCH(double, cycles);
    QFETCH(bool, withHarmonics);

    Capture c;
    c.N = N;
    c.bits = N == 4096 ? 12 : 16;
    c.fundamental = {0.8, cycles, 0.5};
    c.mark = N / 30;
    if (withHarmonics)
        c.harmonics = {{0.08, 2, -1.1}, {0.8 * std::pow(10.0, -1.5), 3, 0.4}};
    const Analysed a = analysed(c, window, m_shapes);
    const WfViewAdcChProcResult &r = *a.result;
    QVERIFY2(r.error.isSuccess(), qPrintable(r.error.text()));
    const QString &seen = a.seen;
    const double df = c.fs / N;
    const Levels levels = levelsOf(c, a.lines, *a.data, m_shapes.reference(window, N));
    QVERIFY2(shownLevelsRight(r, levels), qPrintable(seen + levelsSeen(r, levels)));

    // What must be shown: the fundamental from (a hair past) half a bin below
    // the window's first searchable bin up to (a hair short of) half a bin
    // below Nyquist, under the Blackman-Harris, Blackman and Nuttall windows;
    // Hann's from 5 bins up with the harmonics, whose side lobes crowd the
    // lobe below; a pure tone's under every window. Near Nyquist a tone's
    // 3rd harmonic folds back next to it, 2 bins for every bin it is short:
    // with harmonics, from 4 bins below only. Under the 7-term window (the
    // processor's first) every figure with it from a bin past the first on,
    // where the DC lobe is clear, up to 8 bins below Nyquist, where the 2nd
    // harmonic folds past it; those that sum the harmonics once their lobes
    // clear the fundamental's (15 bins).
    const double first = firstBinOf(window);
    const double top = withHarmonics ? N / 2 - 4 : N / 2 - 0.55;
    const bool inRange = cycles + 0.45 >= first && cycles <= top;
    const bool clean = window == 4 || window == 5 || window == 7 || window == 8 || window == 11;
    const bool mustShow = inRange && (clean || !withHarmonics || (window == 1 && cycles >= 5));
    QVERIFY2(!mustShow || (r.fundamentalValid && r.phaseValid), qPrintable(seen));
    if (window == 8 && mustShow && cycles >= first + 1 && cycles <= N / 2 - 8) {
        QVERIFY2(r.harmonicsValid && shown(r, SPEC_FIGURE_SNR) && shown(r, SPEC_FIGURE_SFDR),
                 qPrintable(seen));
        if (cycles >= 15) {
            QVERIFY2(shown(r, SPEC_FIGURE_THD) && shown(r, SPEC_FIGURE_SINAD)
                             && shown(r, SPEC_FIGURE_ENOB),
                     qPrintable(seen));
        }
    }
    // A line too close to DC or to half the sample frequency for the window,
    // or crowded by other lines, shows none of its figures.
    if (!r.fundamentalValid) {
        QVERIFY2(r.line != Line::Measured, qPrintable(seen));
        QVERIFY(!r.phaseValid && !r.harmonicsValid);
        return;
    }
    QCOMPARE(r.line, Line::Measured);
    QVERIFY2(qAbs(r.fundamentalFrequency / df - cycles) <= binTolerance, qPrintable(seen));
    QVERIFY2(qAbs(r.fundamentalAmplitude / c.fundamental.amplitude - 1) <= amplitudeTolerance,
             qPrintable(seen));
    if (r.phaseValid) {
        QVERIFY2(qAbs(std::remainder(r.phase - phaseAtMark(c), 360.0)) <= phaseTolerance,
                 qPrintable(seen + QStringLiteral(" against %1").arg(phaseAtMark(c))));
    }
    if (!r.harmonicsValid)
        return;
    const Shapes::Reference &reference = m_shapes.reference(window, c.N);
    const Truth t = truthOf(c, a.lines, *a.data, reference, r.fundamentalFrequency);
    const QString against = seen + truthText(t);
    if (shown(r, SPEC_FIGURE_SNR))
        QVERIFY2(qAbs(r.harmonics.snr - t.snr) <= levelTolerance, qPrintable(against));
    if (shown(r, SPEC_FIGURE_THD))
        QVERIFY2(qAbs(r.harmonics.thd - t.thd) <= levelTolerance, qPrintable(against));
    if (shown(r, SPEC_FIGURE_SINAD))
        QVERIFY2(qAbs(r.harmonics.sinad - t.sinad) <= levelTolerance, qPrintable(against));
    if (shown(r, SPEC_FIGURE_ENOB))
        QVERIFY2(qAbs(r.harmonics.enob - t.enob) <= enobTolerance, qPrintable(against));
    // The largest spur read as its line, not as its highest bin.
    if (shown(r, SPEC_FIGURE_SFDR))
        QVERIFY2(qAbs(r.harmonics.sfdr - t.sfdr) <= levelTolerance, qPrintable(against));
}

void tst_WfViewAdcChProcCtx::figuresShownOrWithheld_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<double>("snr"); // dB, of Gaussian noise; 0 for none
    QTest::addColumn<int>("bits"); // of the converter; 0 for none
    QTest::addColumn<double>("harmonic"); // dB, of a 2nd harmonic; 0 for none
    QTest::addColumn<double>("otherCycles"); // of a line that is no harmonic; 0 for none
    QTest::addColumn<double>("otherDb");
    QTest::addColumn<int>("mustShow"); // figures shown and right
    QTest::addColumn<int>("mustWithhold");

    const int all = SPEC_FIGURE_SNR | SPEC_FIGURE_THD | SPEC_FIGURE_SINAD | SPEC_FIGURE_SFDR
            | SPEC_FIGURE_ENOB;
    const int clean[] = {4, 5, 7, 8, 11};
    for (int window : windows) {
        const double first = firstBinOf(window);
        // A tone on a bin (coherent sampling) leaks nothing past its lobe:
        // every figure, with a 2nd harmonic at -60 dB through a 16-bit
        // converter, low and higher up.
        for (int N : {1024, 4096}) {
            for (double cycles : {first + 3, 100.0}) {
                QTest::addRow("window %d, N %d, %g bins, on the bin", window, N, cycles)
                        << window << N << cycles << 0.0 << 16 << -60.0 << 0.0 << 0.0 << all << 0;
            }
        }
        // A coherent sine far above the noise: its fit is as good as
        // exact, and so is every figure.
        for (int N : {1024, 4096}) {
            for (double snr : {97.0, 137.0}) {
                QTest::addRow("window %d, N %d, coherent, SNR %g dB", window, N, snr)
                        << window << N << (N == 1024 ? 100.0 : 311.0) << snr << 0 << 0.0 << 0.0
                        << 0.0 << all << 0;
            }
        }
        // A spur between two bins, 70 dB down, next to a tone on a bin: SFDR
        // from the spur's line.
        for (double off : {0.25, 0.5}) {
            QTest::addRow("window %d, spur %g bins off", window, off)
                    << window << 4096 << 311.0 << 130.0 << 0 << 0.0 << 700 + off << -70.0
                    << int(SPEC_FIGURE_SFDR) << 0;
        }
    }
    for (int window : clean) {
        // A second line 30 bins from the fundamental, 20 dB down, in a short
        // block: the fit tells them apart, and the figures take the second
        // line as the noise and the spur it is.
        QTest::addRow("window %d, two lines", window)
                << window << 1024 << 100.3 << 110.0 << 0 << 0.0 << 130.7 << -20.0
                << int(SPEC_FIGURE_SNR | SPEC_FIGURE_SINAD | SPEC_FIGURE_SFDR | SPEC_FIGURE_ENOB)
                << 0;
    }
    // Under the rectangle, whose side lobes reach every bin, a line 5 bins
    // below and 23 dB down leaves the fit's residual above the noise, and
    // one 18 bins above and 3 dB down moves the fit unseen: fitted beside
    // the tone, each is taken out of its bins, and the tone is measured
    // right.
    QTest::newRow("window 0, a line 5 bins below")
            << 0 << 1024 << 20.957 << 97.0 << 0 << 0.0 << 15.8974 << -22.8 << 0 << 0;
    QTest::newRow("window 0, a line 18 bins above")
            << 0 << 1024 << 64.0424 << 97.0 << 0 << 0.0 << 82.2857 << -3.02 << 0 << 0;
    for (int window : {7, 8, 11}) {
        // A low tone in a short block whose harmonics' ranges hold noise
        // only, next to the fundamental's range and the DC lobe, where the
        // windows' side lobes lie below the noise: THD is that noise,
        // nothing added back for it.
        const double first = firstBinOf(window);
        for (double above : {1.3, 2.6}) {
            QTest::addRow("window %d, %g bins, noise in the harmonics' ranges", window,
                          first + above)
                    << window << 1024 << first + above << 60.0 << 0 << 0.0 << 0.0 << 0.0
                    << int(SPEC_FIGURE_THD) << 0;
        }
    }
    // What must stay withheld: a tone half a bin off under the rectangle and
    // under Hann far above the noise, whose side lobes are what the noise
    // bins and the spur hold; a tone whose 3rd harmonic falls on DC.
    QTest::newRow("window 0, half a bin off")
            << 0 << 4096 << 40.5 << 120.0 << 0 << 0.0 << 0.0 << 0.0 << 0
            << int(SPEC_FIGURE_SNR | SPEC_FIGURE_SINAD | SPEC_FIGURE_ENOB | SPEC_FIGURE_SFDR);
    QTest::newRow("window 1, half a bin off")
            << 1 << 4096 << 100.5 << 140.0 << 0 << 0.0 << 0.0 << 0.0 << 0
            << int(SPEC_FIGURE_SNR | SPEC_FIGURE_SINAD | SPEC_FIGURE_ENOB);
    // A tone in noise 27 dB below it, in a long block, where the noise
    // hides the tone's side lobes from most figures: what the fit may be off
    // by, bin by bin, still leaves one in doubt, and the others are shown.
    // Under the rectangle 16 bins up, THD; under Hamming 13 bins up, THD and
    // SFDR, and 30 bins up, all but THD.
    QTest::newRow("window 0, 15.99 bins, noise 27 dB below")
            << 0 << 4096 << 15.99 << 27.0 << 0 << 0.0 << 0.0 << 0.0
            << int(SPEC_FIGURE_SNR | SPEC_FIGURE_SINAD | SPEC_FIGURE_SFDR | SPEC_FIGURE_ENOB)
            << int(SPEC_FIGURE_THD);
    QTest::newRow("window 2, 12.91 bins, noise 27 dB below")
            << 2 << 4096 << 12.91 << 27.0 << 0 << 0.0 << 0.0 << 0.0
            << int(SPEC_FIGURE_SNR | SPEC_FIGURE_SINAD | SPEC_FIGURE_ENOB)
            << int(SPEC_FIGURE_THD | SPEC_FIGURE_SFDR);
    QTest::newRow("window 2, 29.85 bins, noise 27 dB below")
            << 2 << 4096 << 29.85 << 27.0 << 0 << 0.0 << 0.0 << 0.0 << int(SPEC_FIGURE_THD)
            << int(SPEC_FIGURE_SNR | SPEC_FIGURE_SINAD | SPEC_FIGURE_SFDR | SPEC_FIGURE_ENOB);
    QTest::newRow("window 8, 3rd harmonic on DC")
            << 8 << 4096 << 4096 / 3.0 << 100.0 << 0 << 0.0 << 0.0 << 0.0 << 0
            << int(SPEC_FIGURE_THD | SPEC_FIGURE_SINAD | SPEC_FIGURE_ENOB | SPEC_FIGURE_SFDR);
}

void tst_WfViewAdcChProcCtx::figuresShownOrWithheld()
{
    QFETCH(int, window);
    QFETCH(int, N);
    QFETCH(double, cycles);
    QFETCH(double, snr);
    QFETCH(int, bits);
    QFETCH(double, harmonic);
    QFETCH(double, otherCycles);
    QFETCH(double, otherDb);
    QFETCH(int, mustShow);
    QFETCH(int, mustWithhold);

    Capture c;
    c.N = N;
    c.fs = 51200;
    c.bits = bits;
    c.dc = 0.1;
    c.fundamental = {0.8, cycles, 0.5};
    c.mark = N / 30;
    if (snr > 0)
        c.noise = c.fundamental.amplitude / std::sqrt(2.0) * std::pow(10.0, -snr / 20);
    if (harmonic < 0)
        c.harmonics = {{c.fundamental.amplitude * std::pow(10.0, harmonic / 20), 2, -1.1}};
    if (otherCycles > 0)
        c.others = {{c.fundamental.amplitude * std::pow(10.0, otherDb / 20), otherCycles, 2.0}};
    c.seed = unsigned(window * 1000 + N + int(cycles));
    const Analysed a = analysed(c, window, m_shapes);
    const WfViewAdcChProcResult &r = *a.result;
    QVERIFY2(r.error.isSuccess(), qPrintable(r.error.text()));
    QVERIFY2(r.line == Line::Measured && r.fundamentalValid && r.harmonicsValid,
             qPrintable(a.seen));
    const double df = c.fs / N;
    QVERIFY2(qAbs(r.fundamentalFrequency / df - cycles) <= binTolerance, qPrintable(a.seen));
    QVERIFY2(qAbs(r.fundamentalAmplitude / c.fundamental.amplitude - 1) <= amplitudeTolerance,
             qPrintable(a.seen));
    const Truth t
            = truthOf(c, a.lines, *a.data, m_shapes.reference(window, N), r.fundamentalFrequency);
    const QString against = a.seen + truthText(t);
    const std::vector<FigureAgainst> figures = figuresAgainst(r, t);
    for (const auto &f : figures) {
        if (mustShow & f.figure) {
            QVERIFY2(shown(r, f.figure) && qAbs(f.got - f.want) <= f.tolerance,
                     qPrintable(QStringLiteral("figure %1: ").arg(f.figure) + against));
        }
        if (mustWithhold & f.figure)
            QVERIFY2(!shown(r, f.figure),
                     qPrintable(QStringLiteral("figure %1: ").arg(f.figure) + against));
        // Whatever else is shown is right.
        if (shown(r, f.figure))
            QVERIFY2(qAbs(f.got - f.want) <= f.tolerance,
                     qPrintable(QStringLiteral("figure %1: ").arg(f.figure) + against));
    }
}

void tst_WfViewAdcChProcCtx::firstSearchableBin_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<bool>("resolved");

    // A module's event capture (32768 samples at 128 kHz) with DC and one
    // tone: measured from the window's first searchable bin on, half a bin
    // below it too, and never one bin below it.
    for (int window : windows) {
        const int first = firstBinOf(window);
        QTest::addRow("window %d, at %d bins", window, first) << window << double(first) << true;
        QTest::addRow("window %d, %.2f bins", window, first - 0.45)
                << window << first - 0.45 << true;
        QTest::addRow("window %d, %d bins", window, first - 1)
                << window << double(first - 1) << false;
    }
}

void tst_WfViewAdcChProcCtx::firstSearchableBin()
{
    QFETCH(int, window);
    QFETCH(double, cycles);
    QFETCH(bool, resolved);

    Capture c;
    c.fundamental = {0.8, cycles, 30 * pi / 180};
    const Analysed a = analysed(c, window, m_shapes);
    const WfViewAdcChProcResult &r = *a.result;
    const QString &seen = a.seen;
    const double df = c.fs / c.N;
    QCOMPARE(r.lowestFundamental, firstBinOf(window) * df);
    if (!resolved) {
        QVERIFY2(r.line == Line::NearDc, qPrintable(seen));
        QVERIFY(!r.fundamentalValid && !r.phaseValid && !r.harmonicsValid);
        // Where the line lies, for the tips to say what would resolve it.
        QVERIFY2(qAbs(r.lineFrequency / df - cycles) < 0.5, qPrintable(seen));
        // DC is measured all the same.
        QVERIFY2(qAbs(r.dc - c.dc) < 1e-3, qPrintable(QString::number(r.dc)));
        return;
    }
    QVERIFY2(r.fundamentalValid && r.phaseValid && r.harmonicsValid, qPrintable(seen));
    verifyFundamental(r, c, seen);
}

void tst_WfViewAdcChProcCtx::lastSearchableBin_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<double>("below");
    QTest::addColumn<bool>("resolved");

    // The mirror of the first bin: a tone a bin below half the sample
    // frequency, or half a bin, is told apart from its mirror image and
    // measured; closer it merges with it.
    for (int window : windows) {
        QTest::addRow("window %d, 1 bin below", window) << window << 1.0 << true;
        QTest::addRow("window %d, 0.55 bins below", window) << window << 0.55 << true;
        QTest::addRow("window %d, 0.3 bins below", window) << window << 0.3 << false;
        QTest::addRow("window %d, 0.1 bins below", window) << window << 0.1 << false;
    }
}

void tst_WfViewAdcChProcCtx::lastSearchableBin()
{
    QFETCH(int, window);
    QFETCH(double, below);
    QFETCH(bool, resolved);

    Capture c;
    c.N = 4096;
    c.fundamental = {0.8, c.N / 2 - below, 0.7};
    const Analysed a = analysed(c, window, m_shapes);
    const WfViewAdcChProcResult &r = *a.result;
    const QString &seen = a.seen;
    const double df = c.fs / c.N;
    QCOMPARE(r.highestFundamental, (c.N / 2 - 1) * df);
    if (!resolved) {
        QVERIFY2(r.line == Line::NearNyquist, qPrintable(seen));
        QVERIFY(!r.fundamentalValid && !r.phaseValid && !r.harmonicsValid);
        QVERIFY2(qAbs(r.lineFrequency / df - c.fundamental.cycles) < 0.5, qPrintable(seen));
        return;
    }
    QVERIFY2(r.fundamentalValid && r.phaseValid, qPrintable(seen));
    verifyFundamental(r, c, seen);
}

void tst_WfViewAdcChProcCtx::moduleCaptures_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("fs");
    QTest::addColumn<bool>("harmonicFigures");

    // A motor's 23.4 Hz line in an event capture (32768 samples at 128 kHz,
    // bin 6) with its 2nd harmonic, under the settings' default window, both
    // Blackman windows and the Nuttall window; a 50.8 Hz line (bin 13) of a
    // 256 ms capture under the 7-term Blackman-Harris window. Hann's and
    // Hamming's side lobes leak the fundamental onto its harmonic's peak:
    // their line is measured, its SFDR not always.
    for (int window : {7, 4, 5, 11, 1, 2}) {
        const bool figures = window != 1 && window != 2;
        QTest::addRow("window %d, 23.4375 Hz", window)
                << window << 32768 << 23.4375 << 128000.0 << figures;
        QTest::addRow("window %d, 23.4 Hz", window)
                << window << 32768 << 23.4 << 128000.0 << figures;
    }
    QTest::newRow("window 8, 50.8 Hz") << 8 << 32768 << 50.8 << 128000.0 << true;
}

void tst_WfViewAdcChProcCtx::moduleCaptures()
{
    QFETCH(int, window);
    QFETCH(int, N);
    QFETCH(double, hz);
    QFETCH(double, fs);
    QFETCH(bool, harmonicFigures);

    Capture c;
    c.N = N;
    c.fs = fs;
    c.fundamental = {0.8, hz * N / fs, 30 * pi / 180};
    c.harmonics = {{0.08, 2, -1.1}};
    const Analysed a = analysed(c, window, m_shapes);
    const WfViewAdcChProcResult &r = *a.result;
    const QString &seen = a.seen;
    QVERIFY2(r.fundamentalValid && r.phaseValid && r.harmonicsValid, qPrintable(seen));
    verifyFundamental(r, c, seen);
    if (QTest::currentTestFailed() || !harmonicFigures)
        return;
    // The harmonic's own figures, which its -20 dB decide.
    const Shapes::Reference &reference = m_shapes.reference(window, c.N);
    const Truth t = truthOf(c, a.lines, *a.data, reference, r.fundamentalFrequency);
    QVERIFY2(shown(r, SPEC_FIGURE_THD) && qAbs(r.harmonics.thd - t.thd) <= levelTolerance,
             qPrintable(seen));
    QVERIFY2(shown(r, SPEC_FIGURE_SFDR) && qAbs(r.harmonics.sfdr - t.sfdr) <= levelTolerance,
             qPrintable(seen));
}

void tst_WfViewAdcChProcCtx::noLineAboveTheNoise_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<int>("line");

    // 100 ms frames at 51.2 kHz of a channel with nothing but noise: no
    // line is a fundamental, in frame after frame. A slow tone that stays
    // within the DC lobe of such a frame lies too close to DC.
    for (int window : windows) {
        for (unsigned seed = 1; seed <= 4; ++seed)
            QTest::addRow("window %d, noise %u", window, seed)
                    << window << seed << 0.0 << int(Line::BelowNoise);
        QTest::addRow("window %d, 3 Hz", window) << window << 1u << 0.3 << int(Line::NearDc);
    }
}

void tst_WfViewAdcChProcCtx::noLineAboveTheNoise()
{
    QFETCH(int, window);
    QFETCH(unsigned, seed);
    QFETCH(double, cycles);
    QFETCH(int, line);

    Capture c;
    c.N = 5120;
    c.fs = 51200;
    c.dc = 0.2;
    c.fundamental = {cycles > 0 ? 0.5 : 0.0, cycles, 0.3};
    c.noise = 1e-3;
    c.seed = seed;
    const auto result = analyse(block(c, c.lines()), window, m_shapes);
    const WfViewAdcChProcResult &r = *result;
    QVERIFY2(int(r.line) == line, qPrintable(describe(r, c)));
    QVERIFY(!r.fundamentalValid && !r.phaseValid && !r.harmonicsValid);
    // DC is measured all the same where no line shares its lobe.
    if (cycles == 0)
        QVERIFY2(qAbs(r.dc - c.dc) < 2e-3, qPrintable(QString::number(r.dc)));
}

void tst_WfViewAdcChProcCtx::levelsRightOrNotShown_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("fs");
    QTest::addColumn<int>("bits");
    QTest::addColumn<double>("dc");
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<bool>("dcShown"); // must be shown
    QTest::addColumn<bool>("acShown");
    QTest::addColumn<bool>("inDcLobe"); // both must be withheld for a line in the DC lobe

    // Every window, a short and a long block (12 and 16 bits), DC and a tone
    // from a fifth of a bin to 8 bins above DC, in and next to the window's
    // DC lobe, and from a tenth of a bin to 4 bins below half the sample
    // frequency, where its mirror image is. The long block shows both levels
    // but the AC level of a tone closer than half a bin to its image; the
    // short one's converter steps leave the fit of a tone within a bin of
    // DC, or half a bin of its image, too loose for the levels. A tone under
    // half a bin from DC shows neither: the same tone with a harmonic or a
    // slight modulation looks the same and has other levels
    // (levelsOfLookAlikes).
    for (int window : windows) {
        for (int N : {4096, 32768}) {
            QVector<double> tones = {0.2,  0.3, 0.5, 0.75, 1,   1.25, 1.5, 2,    2.5, 3,
                                     3.35, 4,   4.5, 5,    5.7, 6,    6.5, 7.25, 8};
            for (double below : {0.1, 0.3, 0.5, 0.75, 1.0, 1.5, 2.0, 2.5, 3.0, 3.35, 4.0})
                tones << N / 2 - below;
            const bool longBlock = N == 32768;
            for (double cycles : tones) {
                const bool clear = cycles <= N / 2 - 0.5;
                const bool inDcLobe = cycles < 0.5;
                const bool shown = !inDcLobe && (longBlock || cycles >= 1);
                QTest::addRow("window %d, N %d, %.2f bins", window, N, cycles)
                        << window << N << 128000.0 << (longBlock ? 16 : 12) << 0.5 << 0.8 << cycles
                        << shown << (clear && shown) << inDcLobe;
            }
        }
    }
    // What the program showed wrong: a Tessal capture of 3000 ms at 25.6 kHz
    // with a 0.67 Hz, 0.8 V tone under the default 4-term Blackman-Harris
    // window (DC 137 mV high, AC 9.8 % low); 0.17 cycles of a slow tone in a
    // 256 ms event capture (AC 64 % low); a tone a bin below half the sample
    // frequency (AC 11.6 %, 39 % and 4 % low under the 4-term and 7-term
    // Blackman-Harris and Hann windows); 2 cycles of 8 V with 0.5 V DC in
    // 32768 samples under the 7-term window (DC -2.41 V, AC 4.13 V); under the
    // rectangle, 8 V at 6.5 bins with 0.5 V DC (DC 0.88 V).
    QTest::newRow("3000 ms, 0.67 Hz, window 7")
            << 7 << 76800 << 25600.0 << 24 << 0.1 << 0.8 << 2.01 << true << true << false;
    QTest::newRow("256 ms, 0.17 cycles, window 7")
            << 7 << 32768 << 128000.0 << 24 << 0.1 << 0.8 << 0.17 << false << false << true;
    for (int window : {7, 8, 1})
        QTest::addRow("a bin below half the sample frequency, window %d", window)
                << window << 4096 << 25600.0 << 24 << 0.1 << 0.8 << 2047.0 << true << true << false;
    QTest::newRow("2 cycles of 8 V, window 8")
            << 8 << 32768 << 128000.0 << 0 << 0.5 << 8.0 << 2.0 << true << true << false;
    QTest::newRow("8 V at 6.5 bins, window 0")
            << 0 << 32768 << 128000.0 << 0 << 0.5 << 8.0 << 6.5 << true << true << false;
}

void tst_WfViewAdcChProcCtx::levelsRightOrNotShown()
{
    QFETCH(int, window);
    QFETCH(int, N);
    QFETCH(double, fs);
    QFETCH(int, bits);
    QFETCH(double, dc);
    QFETCH(double, amplitude);
    QFETCH(double, cycles);
    QFETCH(bool, dcShown);
    QFETCH(bool, acShown);
    QFETCH(bool, inDcLobe);

    Capture c;
    c.N = N;
    c.fs = fs;
    c.bits = bits;
    c.dc = dc;
    c.fundamental = {amplitude, cycles, 0.5 + 0.7 * cycles};
    c.mark = N / 30;
    const Analysed a = analysed(c, window, m_shapes);
    const WfViewAdcChProcResult &r = *a.result;
    QVERIFY2(r.error.isSuccess(), qPrintable(r.error.text()));
    const Levels t = levelsOf(c, a.lines, *a.data, m_shapes.reference(window, N));
    const QString seen = a.seen + levelsSeen(r, t);
    QVERIFY2(!dcShown || r.dcLevel == Level::Shown, qPrintable(seen));
    QVERIFY2(!acShown || r.acLevel == Level::Shown, qPrintable(seen));
    QVERIFY2(!inDcLobe || r.dcLevel == Level::InDcLobe, qPrintable(seen));
    QVERIFY2(!inDcLobe || r.acLevel == Level::InDcLobe, qPrintable(seen));
    QVERIFY2(shownLevelsRight(r, t), qPrintable(seen));
}

void tst_WfViewAdcChProcCtx::levelsAsEstimated_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<double>("cycles");

    // A constant block, and a sine between two bins in the middle of the
    // band, far from DC and from its mirror image, under every window.
    for (int window : windows) {
        QTest::addRow("window %d, constant", window) << window << 0.0 << 0.0;
        QTest::addRow("window %d, sine mid-band", window) << window << 0.8 << 1024.37;
    }
}

void tst_WfViewAdcChProcCtx::levelsAsEstimated()
{
    QFETCH(int, window);
    QFETCH(double, amplitude);
    QFETCH(double, cycles);

    // Without converter steps: the levels as they are.
    Capture c;
    c.N = 4096;
    c.bits = 0;
    c.fundamental = {amplitude, cycles, 0.5};
    const Analysed a = analysed(c, window, m_shapes);
    const WfViewAdcChProcResult &r = *a.result;
    QCOMPARE(r.dcLevel, Level::Shown);
    QCOMPARE(r.acLevel, Level::Shown);
    // A constant block has dc = c and ac = 0 (to rounding), a sine of
    // amplitude A an AC level of A / sqrt(2) and its DC.
    const double rounding = 1e-12;
    QVERIFY2(qAbs(r.dc - c.dc) <= (amplitude > 0 ? dcTolerance : rounding),
             qPrintable(QString::number(r.dc - c.dc)));
    QVERIFY2(qAbs(r.ac - amplitude / std::sqrt(2.0)) <= rounding + acTolerance * amplitude,
             qPrintable(QString::number(r.ac)));
    // The window's estimates stand to the last bit where no line reaches DC
    // or the top bins: all but the rectangle's, whose side lobes reach DC
    // from everywhere.
    if (window == 0)
        return;
    const Shapes::Reference &reference = m_shapes.reference(window, c.N);
    spec_window_apply_norm(a.data->samples.constData(), reference.window,
                           spec_fft_input(reference.fft));
    std::vector<double> power(size_t(spec_fft_bin_count(reference.fft)));
    double dc = 0, ac = 0;
    QCOMPARE(spec_fft_power_acdc(reference.fft, reference.window, power.data(), &dc, &ac),
             int(SPEC_OK));
    QVERIFY2(r.dc == dc,
             qPrintable(QStringLiteral("%1 against %2").arg(r.dc, 0, 'g', 17).arg(dc, 0, 'g', 17)));
    QVERIFY2(r.ac == ac,
             qPrintable(QStringLiteral("%1 against %2").arg(r.ac, 0, 'g', 17).arg(ac, 0, 'g', 17)));
}

void tst_WfViewAdcChProcCtx::levelsWithheldSayWhy_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("N");
    QTest::addColumn<int>("bits");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<double>("other"); // bins of a second line, 0 for none
    QTest::addColumn<double>("otherAmplitude"); // V
    QTest::addColumn<double>("noise"); // V
    QTest::addColumn<int>("dcLevel");
    QTest::addColumn<int>("acLevel");

    // A tone a fifth of a bin from DC in a short 12-bit block: a line in
    // the DC lobe, which the block cannot tell from the same line with a
    // harmonic or a slight modulation. Three quarters of a bin from DC its
    // fit's errors leave more than 1 mV in DC, the strongest line's own
    // share.
    for (int window : {1, 7, 8}) {
        QTest::addRow("a fifth of a bin, window %d", window)
                << window << 4096 << 12 << 0.2 << 0.0 << 0.0 << 0.0 << int(Level::InDcLobe)
                << int(Level::InDcLobe);
        QTest::addRow("three quarters of a bin, window %d", window)
                << window << 4096 << 12 << 0.75 << 0.0 << 0.0 << 0.0 << int(Level::LineShare)
                << int(Level::LineShare);
    }
    // A tone mid-band and a weaker line a bin and a half from DC, which no
    // fit follows: other lines.
    for (int window : {1, 7, 8})
        QTest::addRow("a weaker line next to DC, window %d", window)
                << window << 32768 << 16 << 600.37 << 1.5 << 0.05 << 0.0 << int(Level::OtherLines)
                << int(Level::OtherLines);
    // A tone 10.25 bins below half the sample frequency whose strong 2nd
    // harmonic folds back to 20.5 bins, where the rectangle's side lobes
    // put 4.7 mV of it into DC, in noise that hides what it leaks next to
    // DC: other lines all the same. The AC level, held to its 0.2 %, is
    // shown: each level is settled on its own.
    QTest::newRow("a strong harmonic in noise, window 0")
            << 0 << 32768 << 16 << 32768 / 2 - 10.25 << 20.5 << 0.3 << 0.3 << int(Level::OtherLines)
            << int(Level::Shown);
}

void tst_WfViewAdcChProcCtx::levelsWithheldSayWhy()
{
    QFETCH(int, window);
    QFETCH(int, N);
    QFETCH(int, bits);
    QFETCH(double, cycles);
    QFETCH(double, other);
    QFETCH(double, otherAmplitude);
    QFETCH(double, noise);
    QFETCH(int, dcLevel);
    QFETCH(int, acLevel);

    Capture c;
    c.N = N;
    c.bits = bits;
    c.noise = noise;
    c.fundamental = {0.8, cycles, 0.5};
    c.mark = N / 30;
    // The second line as a "harmonic" of the order that puts it there (the
    // 2nd where it folds back there).
    if (other > 0) {
        const bool folded = std::fabs(N - 2 * cycles - other) < 1e-9;
        c.harmonics = {{otherAmplitude, folded ? 2.0 : other / cycles, 1.2}};
    }
    const Analysed a = analysed(c, window, m_shapes);
    const WfViewAdcChProcResult &r = *a.result;
    QVERIFY2(r.error.isSuccess(), qPrintable(r.error.text()));
    const Levels levels = levelsOf(c, a.lines, *a.data, m_shapes.reference(window, N));
    const QString seen = a.seen + levelsSeen(r, levels);
    QVERIFY2(int(r.dcLevel) == dcLevel, qPrintable(seen));
    QVERIFY2(int(r.acLevel) == acLevel, qPrintable(seen));
    QVERIFY2(shownLevelsRight(r, levels), qPrintable(seen));
}

void tst_WfViewAdcChProcCtx::levelAtItsTolerance_data()
{
    QTest::addColumn<bool>("dc");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("shown");

    // A tone half a bin or more from DC, past where a line is taken for
    // DC: what the fit's errors may leave in DC falls with the converter's
    // steps, from over DC's 1 mV to under it (1.38 to 0.89 mV from 11 to 12
    // bits at 0.6 bins under the rectangle, 2.2 and 2.0 to 0.86 and 0.80 mV
    // from 13 to 14 bits at 0.75 bins under the 4-term Blackman-Harris and
    // Nuttall windows). A pair a bit apart under each of three windows.
    QTest::newRow("DC, window 0, 11 bits: withheld") << true << 0 << 4096 << 0.6 << 11 << false;
    QTest::newRow("DC, window 0, 12 bits: shown") << true << 0 << 4096 << 0.6 << 12 << true;
    QTest::newRow("DC, window 7, 13 bits: withheld") << true << 7 << 16384 << 0.75 << 13 << false;
    QTest::newRow("DC, window 7, 14 bits: shown") << true << 7 << 16384 << 0.75 << 14 << true;
    QTest::newRow("DC, window 11, 13 bits: withheld") << true << 11 << 16384 << 0.75 << 13 << false;
    QTest::newRow("DC, window 11, 14 bits: shown") << true << 11 << 16384 << 0.75 << 14 << true;
    // What they may leave in the AC level: 0.51 % and 0.14 % of it at 10 and
    // 11 bits under the rectangle, 0.27 % and 0.11 % at 13 and 14 bits under
    // the 4-term window. A pair under each of two windows.
    QTest::newRow("AC, window 0, 10 bits: withheld") << false << 0 << 4096 << 0.6 << 10 << false;
    QTest::newRow("AC, window 0, 11 bits: shown") << false << 0 << 4096 << 0.6 << 11 << true;
    QTest::newRow("AC, window 7, 13 bits: withheld") << false << 7 << 16384 << 0.75 << 13 << false;
    QTest::newRow("AC, window 7, 14 bits: shown") << false << 7 << 16384 << 0.75 << 14 << true;
}

// DC is held to its own 1 mV and AC to its own 0.2 %, neither to the
// other's figure nor to a looser one: a share of the line that may move a
// level by more withholds it, one that may move it by less does not, and
// the level shown is then right.
void tst_WfViewAdcChProcCtx::levelAtItsTolerance()
{
    QFETCH(bool, dc);
    QFETCH(int, window);
    QFETCH(int, N);
    QFETCH(double, cycles);
    QFETCH(int, bits);
    QFETCH(bool, shown);

    Capture c;
    c.N = N;
    c.bits = bits;
    c.fundamental = {0.8, cycles, 0.5};
    c.mark = N / 30;
    const Analysed a = analysed(c, window, m_shapes);
    const WfViewAdcChProcResult &r = *a.result;
    QVERIFY2(r.error.isSuccess(), qPrintable(r.error.text()));
    const Levels levels = levelsOf(c, a.lines, *a.data, m_shapes.reference(window, N));
    const QString seen = a.seen + levelsSeen(r, levels);
    const Level level = dc ? r.dcLevel : r.acLevel;
    QVERIFY2(level == (shown ? Level::Shown : Level::LineShare), qPrintable(seen));
    QVERIFY2(shownLevelsRight(r, levels), qPrintable(seen));
}

void tst_WfViewAdcChProcCtx::harmonicsThatMix_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<double>("apart"); // bins between the two harmonics

    // A fundamental at (N + apart) / 5 bins, whose 3rd harmonic folds back
    // to that many bins from its 2nd: two strong harmonics close enough to
    // mix in the window's sum of squares, with DC and the fundamental far.
    for (int window : windows) {
        for (double apart : {1.5, 3.0, 6.0, 12.0})
            QTest::addRow("window %d, %g bins apart", window, apart) << window << apart;
    }
}

void tst_WfViewAdcChProcCtx::harmonicsThatMix()
{
    QFETCH(int, window);
    QFETCH(double, apart);

    Capture c;
    c.N = 4096;
    c.fundamental = {0.8, (c.N + apart) / 5, 0.5};
    c.harmonics = {{0.2, 2, -1.1}, {0.2, 3, 0.4}};
    c.mark = c.N / 30;
    const Analysed a = analysed(c, window, m_shapes);
    const WfViewAdcChProcResult &r = *a.result;
    QVERIFY2(r.error.isSuccess(), qPrintable(r.error.text()));
    const Levels levels = levelsOf(c, a.lines, *a.data, m_shapes.reference(window, c.N));
    const QString seen = a.seen + levelsSeen(r, levels);
    QVERIFY2(shownLevelsRight(r, levels), qPrintable(seen));
}

void tst_WfViewAdcChProcCtx::furtherLineBesideTheFundamental_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("distance"); // bins from the fundamental, below or above
    QTest::addColumn<double>("dbc");

    // A second tone from half a bin out to past the fundamental's own range
    // (lobeBins / 2 + 1 bins), at -3 to -40 dBc, with noise for an SNR of
    // 60 dB and a -66 dBc 2nd harmonic, under every window, in a short and
    // a long block: the second tone is noise for SNR and SINAD and a spur
    // for SFDR wherever it lies.
    for (int window : windows) {
        const double reach = spec_window_lobe_bins(window) / 2 + 3;
        for (int N : {1024, 4096}) {
            for (double distance : {0.5, 1.0, 2.0, 3.0, 4.02, 5.0, 6.0, 7.0, 8.0, 9.0}) {
                if (distance > reach)
                    continue;
                for (double side : {-1.0, 1.0}) {
                    for (double dbc : {-3.0, -15.1, -30.0, -40.0}) {
                        // Under the rectangle a -3 dBc line on a bin shows
                        // above the fundamental half a bin off (its
                        // scalloping loss is 3.9 dB), and is taken as the
                        // strongest line.
                        if (window == 0 && dbc > -4)
                            continue;
                        QTest::addRow("window %d, N %d, %+.2f bins, %g dBc", window, N,
                                      side * distance, dbc)
                                << window << N << side * distance << dbc;
                    }
                }
            }
        }
    }
    // The issue's own block: N 4096 at 42.67 kHz, the fundamental at 564.49
    // bins, a tone 4.02 bins below at -15.1 dBc, the 7-term window.
    QTest::addRow("window 8, N 4096, -4.02 bins, -15.1 dBc, as measured")
            << 8 << 4096 << -4.02 << -15.1;
}

void tst_WfViewAdcChProcCtx::furtherLineBesideTheFundamental()
{
    QFETCH(int, window);
    QFETCH(int, N);
    QFETCH(double, distance);
    QFETCH(double, dbc);

    Capture c;
    c.N = N;
    c.fs = 42667;
    c.bits = 0;
    c.dc = 0;
    const double cycles = N * 564.49 / 4096;
    c.fundamental = {1.0, cycles, 0.3};
    c.harmonics = {{std::pow(10.0, -66.0 / 20), 2, 1.1}};
    c.others = {{std::pow(10.0, dbc / 20), cycles + distance, 2.1 + distance}};
    c.noise = std::sqrt(0.5) * 1e-3;
    c.mark = N / 2;
    c.seed = unsigned(window * 7919 + N + int(100 * distance) + int(-10 * dbc));
    const Analysed a = analysed(c, window, m_shapes);
    const WfViewAdcChProcResult &r = *a.result;
    QVERIFY2(r.error.isSuccess(), qPrintable(r.error.text()));
    if (!r.fundamentalValid) {
        QVERIFY2(r.line != Line::Measured && !r.harmonicsValid, qPrintable(a.seen));
        return;
    }
    verifyFundamental(r, c, a.seen);
    if (!r.harmonicsValid)
        return;
    const Truth t = truthWithOtherLines(c, *a.data, m_shapes.reference(window, N));
    const QString against = againstOtherLines(a, t);
    const std::vector<FigureAgainst> figures = figuresAgainst(r, t);
    // A line a bin or more past the range, under a window whose side lobes
    // (below -58 dB: none but the rectangle's, Hann's and Hamming's) keep it
    // out of the fundamental's, is a line of the noise bins like any other:
    // what its lobe puts into the range is its own, and the noise figures
    // are shown. (SFDR may still be withheld for what the tone's part may
    // move the spur's bins by.)
    const bool past = qAbs(distance) >= spec_window_lobe_bins(window) / 2 + 2;
    const bool lowSideLobes = window != 0 && window != 1 && window != 2;
    const int noiseFigures = SPEC_FIGURE_SNR | SPEC_FIGURE_SINAD | SPEC_FIGURE_ENOB;
    for (const auto &f : figures) {
        if (shown(r, f.figure))
            QVERIFY2(qAbs(f.got - f.want) <= f.tolerance,
                     qPrintable(QStringLiteral("figure %1: ").arg(f.figure) + against));
        else if (past && lowSideLobes && (f.figure & noiseFigures))
            QFAIL(qPrintable(QStringLiteral("figure %1 withheld: ").arg(f.figure) + against));
        // A figure withheld for a further line says where it lies.
        if (r.furtherFigures & f.figure)
            QVERIFY2(r.furtherLines != 0, qPrintable(against));
    }
}

void tst_WfViewAdcChProcCtx::furtherLineNextToNyquist_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("below"); // bins below half the sample frequency
    QTest::addColumn<double>("dbc");
    QTest::addColumn<double>("phase");

    // A tone mid-band with a -70 dBc 2nd harmonic in a quiet block (SNR
    // 97 dB), and a further line at, and from a third of a bin to five
    // bins below, half the sample frequency, where it mixes with its mirror
    // image, at -20 and -60 dBc and two phases: the line is noise for SNR
    // and SINAD and a spur for SFDR.
    for (int window : windows) {
        for (int N : {1024, 4096}) {
            for (double below : {0.0, 0.3, 0.5, 1.0, 2.0, 5.0}) {
                for (double dbc : {-20.0, -60.0}) {
                    for (double phase : {0.7, 2.2}) {
                        QTest::addRow("window %d, N %d, %.1f bins below, %g dBc, phase %.1f",
                                      window, N, below, dbc, phase)
                                << window << N << below << dbc << phase;
                    }
                }
            }
        }
    }
}

void tst_WfViewAdcChProcCtx::furtherLineNextToNyquist()
{
    QFETCH(int, window);
    QFETCH(int, N);
    QFETCH(double, below);
    QFETCH(double, dbc);
    QFETCH(double, phase);

    Capture c;
    c.N = N;
    c.fs = 51200;
    c.bits = 0;
    c.dc = 0.1;
    c.fundamental = {1.0, N * 0.1913 + 0.37, 0.3};
    c.harmonics = {{std::pow(10.0, -70.0 / 20), 2, 1.1}};
    c.others = {{std::pow(10.0, dbc / 20), N / 2.0 - below, phase}};
    c.noise = std::sqrt(0.5) * std::pow(10.0, -97.0 / 20);
    c.mark = N / 3;
    c.seed = unsigned(window * 131 + N + int(10 * below) - int(dbc) + int(10 * phase));
    const Analysed a = analysed(c, window, m_shapes);
    const WfViewAdcChProcResult &r = *a.result;
    QVERIFY2(r.error.isSuccess(), qPrintable(r.error.text()));
    QVERIFY2(r.fundamentalValid && r.harmonicsValid, qPrintable(a.seen));
    verifyFundamental(r, c, a.seen);
    const Truth t = truthWithOtherLines(c, *a.data, m_shapes.reference(window, N));
    const QString against = againstOtherLines(a, t);
    verifyShownFigures(r, t, against);
    const int noiseFigures = SPEC_FIGURE_SNR | SPEC_FIGURE_SINAD | SPEC_FIGURE_ENOB;
    for (const auto &f : figuresAgainst(r, t)) {
        // A strong line within a bin of half the sample frequency is so
        // mixed with its image that its power cannot be had: the noise
        // figures are withheld (where the tone's leakage does not withhold
        // them already, for that line), and the line is found there.
        if (dbc > -30 && below <= 1.0 && (f.figure & noiseFigures)) {
            QVERIFY2(!shown(r, f.figure),
                     qPrintable(QStringLiteral("figure %1 shown: ").arg(f.figure) + against));
            QVERIFY2(r.furtherLines & SPEC_MODEL_NEAR_NYQUIST,
                     qPrintable(QStringLiteral("figure %1: ").arg(f.figure) + against));
        }
        // Five bins away a window of low side lobes keeps it apart from
        // its image: a line of the noise bins like any other.
        const bool lowSideLobes = window != 0 && window != 1 && window != 2;
        if (below >= 5 && lowSideLobes && (f.figure & noiseFigures) && dbc > -30)
            QVERIFY2(shown(r, f.figure),
                     qPrintable(QStringLiteral("figure %1 withheld: ").arg(f.figure) + against));
    }
}

void tst_WfViewAdcChProcCtx::furtherLineBesideALowFundamental_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("above"); // bins of the fundamental past the first searchable
    QTest::addColumn<double>("distance"); // of the further line from it
    QTest::addColumn<double>("dbc");

    // A low fundamental whose 2nd harmonic's main lobe reaches into its
    // range by its edge, a harmonic too weak to matter there, and a further
    // line inside the range (a module showed SNR 74.1 dB where it is 51.2
    // dB: 7-term window, N 1024, the fundamental at 12.14 bins, the line
    // 2.66 bins below at -51.2 dBc): the line is found, noise for SNR and
    // SINAD and a spur for SFDR, or the figures are withheld.
    for (int window : {4, 5, 7, 8, 11}) {
        for (int N : {1024, 4096}) {
            for (double above : {4.14}) {
                for (double distance : {-2.66, 2.66}) {
                    for (double dbc : {-30.0, -51.2}) {
                        QTest::addRow("window %d, N %d, %.2f bins up, line %+.2f bins, %g dBc",
                                      window, N, above, distance, dbc)
                                << window << N << above << distance << dbc;
                    }
                }
            }
        }
    }
}

void tst_WfViewAdcChProcCtx::furtherLineBesideALowFundamental()
{
    QFETCH(int, window);
    QFETCH(int, N);
    QFETCH(double, above);
    QFETCH(double, distance);
    QFETCH(double, dbc);

    Capture c;
    c.N = N;
    c.fs = 25600;
    c.bits = 24;
    c.dc = 0.3;
    const double cycles = firstBinOf(window) + above;
    c.fundamental = {0.106, cycles, 1.3};
    c.harmonics = {{0.106 * std::pow(10.0, -70.0 / 20), 2, 0.4}};
    c.others = {{0.106 * std::pow(10.0, dbc / 20), cycles + distance, 2.5}};
    c.noise = 0.106 / std::sqrt(2.0) * std::pow(10.0, -73.5 / 20);
    c.mark = N / 5;
    c.seed = unsigned(window * 977 + N + int(100 * above) + int(10 * distance));
    const Analysed a = analysed(c, window, m_shapes);
    const WfViewAdcChProcResult &r = *a.result;
    QVERIFY2(r.error.isSuccess(), qPrintable(r.error.text()));
    if (!r.fundamentalValid) {
        QVERIFY2(r.line != Line::Measured && !r.harmonicsValid, qPrintable(a.seen));
        return;
    }
    if (!r.harmonicsValid)
        return;
    const Truth t = truthWithOtherLines(c, *a.data, m_shapes.reference(window, N));
    const QString against = againstOtherLines(a, t);
    // The line stands far above the noise of the fundamental's range: it
    // is found there.
    QVERIFY2(r.furtherLines & SPEC_MODEL_NEAR_FUNDAMENTAL, qPrintable(against));
    verifyShownFigures(r, t, against);
}

void tst_WfViewAdcChProcCtx::levelsAtHalfTheSampleRate_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("below"); // bins below half the sample frequency
    QTest::addColumn<double>("phase"); // rad

    // At half the sample frequency a tone A cos(pi n + phase) is A cos(phase)
    // (-1)^n: its RMS A / sqrt(2), amplitude and phase cannot be known, at
    // any phase. A hundredth of a bin, a tenth, a quarter and half a bin
    // below it they can, or are withheld for another reason. Every window, a
    // short and a long block.
    for (int window : windows) {
        for (int N : {4096, 32768}) {
            for (double phase : {0.3, 1.2, 2.6})
                QTest::addRow("window %d, N %d, at fs/2, phase %.1f", window, N, phase)
                        << window << N << 0.0 << phase;
            for (double below : {0.01, 0.1, 0.25, 0.5})
                QTest::addRow("window %d, N %d, %g bins below", window, N, below)
                        << window << N << below << 0.3;
        }
    }
}

void tst_WfViewAdcChProcCtx::levelsAtHalfTheSampleRate()
{
    QFETCH(int, window);
    QFETCH(int, N);
    QFETCH(double, below);
    QFETCH(double, phase);

    // A 1 V tone on 0.3 V DC, 24 bits, noise 100 dB below it.
    Capture c;
    c.N = N;
    c.bits = 24;
    c.dc = 0.3;
    c.noise = 1e-5 / std::sqrt(2.0);
    c.fundamental = {1.0, N / 2.0 - below, phase};
    c.mark = N / 30;
    const Analysed a = analysed(c, window, m_shapes);
    const WfViewAdcChProcResult &r = *a.result;
    QVERIFY2(r.error.isSuccess(), qPrintable(r.error.text()));
    const Levels t = levelsOf(c, a.lines, *a.data, m_shapes.reference(window, N));
    const QString seen = a.seen + levelsSeen(r, t);
    QVERIFY2(shownLevelsRight(r, t), qPrintable(seen));
    if (below == 0) {
        // Withheld; where the line's fit converged, for that reason.
        QVERIFY2(r.acLevel != Level::Shown, qPrintable(seen));
        QVERIFY2(r.line != Line::NearNyquist || r.acLevel == Level::AtNyquist
                         || r.acLevel == Level::LineShare,
                 qPrintable(seen));
        QVERIFY2(!r.fundamentalValid && !r.phaseValid && !r.harmonicsValid, qPrintable(seen));
        // DC is not moved by it: the windows sum (-1)^n to 0.
        QVERIFY2(r.dcLevel == Level::Shown, qPrintable(seen));
        return;
    }
    QVERIFY2(r.acLevel != Level::AtNyquist, qPrintable(seen));
    if (r.fundamentalValid)
        verifyFundamental(r, c, seen);
}

void tst_WfViewAdcChProcCtx::levelsOfLookAlikes_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<bool>("modulated"); // a slight FM, else a 2nd harmonic at -40 dBc
    QTest::addColumn<double>("snr"); // dB

    // Where the closest pure line differs from the block by less than its
    // noise in every bin: a tenth to three tenths of a bin from DC, under the
    // windows whose side lobes leave it there, in a short and a longer
    // block.
    const struct
    {
        int window, N;
        double cycles;
        bool modulated;
        double snr;
    } rows[] = {
            {0, 4096, 0.1, false, 80},  {1, 4096, 0.1, false, 80},  {7, 4096, 0.1, false, 80},
            {7, 4096, 0.2, false, 80},  {8, 4096, 0.1, false, 80},  {8, 4096, 0.2, false, 80},
            {11, 4096, 0.2, false, 80}, {7, 16384, 0.1, false, 74}, {8, 16384, 0.2, false, 74},
            {7, 4096, 0.1, true, 80},   {8, 4096, 0.1, true, 80},   {8, 4096, 0.2, true, 80},
            {11, 4096, 0.1, true, 80},  {8, 4096, 0.3, true, 76},   {8, 16384, 0.2, true, 74},
    };
    for (const auto &r : rows) {
        QTest::addRow("window %d, N %d, %.1f bins, %s, SNR %g dB", r.window, r.N, r.cycles,
                      r.modulated ? "FM" : "2nd harmonic", r.snr)
                << r.window << r.N << r.cycles << r.modulated << r.snr;
    }
}

// A line under half a bin from DC, with a harmonic 40 dB below it or a
// slight frequency modulation, and the pure line and DC closest to it: the
// block cannot tell the two apart, yet their DC or AC differ by more than
// the level is held to. Neither may show that level.
void tst_WfViewAdcChProcCtx::levelsOfLookAlikes()
{
    QFETCH(int, window);
    QFETCH(int, N);
    QFETCH(double, cycles);
    QFETCH(bool, modulated);
    QFETCH(double, snr);

    const double dc = 0.5, A = 1.0, phase = 0.9;
    const double sigma = A / std::sqrt(2.0) * std::pow(10.0, -snr / 20);
    const size_t n = static_cast<size_t>(N);
    std::vector<double> withContent(n), noise(n);
    std::mt19937_64 random(unsigned(N + window));
    std::normal_distribution<double> gauss(0.0, sigma);
    double power = A * A / 2;
    if (!modulated)
        power += 0.01 * A * 0.01 * A / 2;
    for (size_t i = 0; i < n; ++i) {
        double theta = 2 * pi * cycles * double(i) / N + phase;
        double x = 0;
        if (modulated)
            theta += 0.002 / 0.25 * std::sin(2 * pi * 0.25 * double(i) / N + 0.4);
        else
            x += 0.01 * A * std::cos(2 * theta - 1.3);
        withContent[i] = x + A * std::cos(theta);
        noise[i] = gauss(random);
    }
    const Shapes::Reference &ref = m_shapes.reference(window, N);
    const double *w = ref.window->coefficients;
    const LineFit fit = closestLine(withContent, w, cycles);
    std::vector<double> alike(n), difference(n);
    for (size_t i = 0; i < n; ++i) {
        const double theta = 2 * pi * fit.f * double(i) / N;
        alike[i] = fit.dc + fit.a * std::cos(theta) + fit.b * std::sin(theta);
        difference[i] = withContent[i] - alike[i];
    }

    // The two blocks' transforms differ by less than the noise's mean power
    // in every bin (a quarter of it in bins 0 and N/2, which take no image).
    spec_window_apply_norm(difference.data(), ref.window, spec_fft_input(ref.fft));
    std::vector<double> spectrum(size_t(spec_fft_bin_count(ref.fft)));
    spec_fft_power(ref.fft, spectrum.data());
    const double perBin = 4 * sigma * sigma * spec_window_params(ref.window)->enbw / N;
    for (size_t k = 0; k < spectrum.size(); ++k) {
        const double noiseThere = k == 0 || 2 * k == n ? perBin / 4 : perBin;
        QVERIFY2(spectrum[k] < noiseThere,
                 qPrintable(QStringLiteral("bin %1: %2 of the noise")
                                    .arg(k)
                                    .arg(spectrum[k] / noiseThere)));
    }

    // Their levels as they are.
    const Levels withContentLevels = levelsWithNoise(dc, withContent, power, noise, ref.window);
    std::vector<double> alikeLine(n);
    for (size_t i = 0; i < n; ++i)
        alikeLine[i] = alike[i] - fit.dc;
    const Levels alikeLevels = levelsWithNoise(
            dc + fit.dc, alikeLine, (fit.a * fit.a + fit.b * fit.b) / 2, noise, ref.window);
    const bool dcApart = qAbs(withContentLevels.dc - alikeLevels.dc) > dcTolerance;
    const bool acApart = qAbs(withContentLevels.ac / alikeLevels.ac - 1) > acTolerance;
    const QString apart = QStringLiteral("DC %1 against %2 V, AC %3 against %4 V")
                                  .arg(withContentLevels.dc, 0, 'f', 6)
                                  .arg(alikeLevels.dc, 0, 'f', 6)
                                  .arg(withContentLevels.ac, 0, 'f', 6)
                                  .arg(alikeLevels.ac, 0, 'f', 6);
    QVERIFY2(dcApart || acApart, qPrintable(apart));

    auto verify = [&](const std::vector<double> &lines, const Levels &truth, const char *which) {
        std::vector<double> samples(n);
        for (size_t i = 0; i < n; ++i)
            samples[i] = dc + lines[i] + noise[i];
        const auto r = analyse(blockOf(samples, 128000), window, m_shapes);
        QVERIFY2(r->error.isSuccess(), qPrintable(r->error.text()));
        const QString seen
                = QLatin1String(which) + levelsSeen(*r, truth) + QStringLiteral("; ") + apart;
        QVERIFY2(!dcApart || r->dcLevel == Level::InDcLobe, qPrintable(seen));
        QVERIFY2(!acApart || r->acLevel == Level::InDcLobe, qPrintable(seen));
        QVERIFY2(shownLevelsRight(*r, truth), qPrintable(seen));
    };
    verify(withContent, withContentLevels, "with its content");
    if (QTest::currentTestFailed())
        return;
    verify(alike, alikeLevels, "the pure line");
}

void tst_WfViewAdcChProcCtx::levelsBesideALineTakenForDc_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("cycles"); // of the line next to DC
    QTest::addColumn<double>("amplitude"); // V, of that line
    QTest::addColumn<double>("below"); // bins of the fundamental below half the block, 0 for N/8
    QTest::addColumn<double>("fundamental"); // V
    QTest::addColumn<double>("harmonic"); // V, its 2nd harmonic

    // What the program showed wrong: a 19 mV line 0.0655 bins from DC,
    // slightly modulated, on 1 V DC, taken for DC, with a line of 0.29 mV
    // far up measured as the fundamental (DC 18.7 mV off under five
    // windows); and the same line three tenths of a bin and a bin and a half
    // out. Every window, a short and a longer block.
    for (int window : windows) {
        for (int N : {4096, 16384}) {
            for (double cycles : {0.0655, 0.3, 1.5})
                QTest::addRow("window %d, N %d, %g bins", window, N, cycles)
                        << window << N << cycles << 0.019 << 0.0 << 0.00029 << 0.0;
        }
    }
    // A 5 mV line taken for DC beside a fundamental 1.5 and 2.5 bins below
    // half the block, whose 2nd harmonic folds back to 3 and 5 bins, into
    // the DC lobe or next to it and on a bin, where it puts nothing into DC:
    // what the harmonic's bins hold, or what it leaks at its worst, is no
    // bound on the line's share in DC.
    for (int window : {0, 1, 2}) {
        for (double below : {1.5, 2.5})
            QTest::addRow("window %d, a harmonic folded to %g bins", window, 2 * below)
                    << window << 4096 << 0.0655 << 0.005 << below << 1.0 << 0.01;
    }
}

// Where what the model leaves in the DC lobe is more than the noise leaves
// there, a line may lie there under half a bin from DC, which no bound on
// what it leaves tells the share of in DC: both levels are withheld; the
// fundamental far up stays measured and right.
void tst_WfViewAdcChProcCtx::levelsBesideALineTakenForDc()
{
    QFETCH(int, window);
    QFETCH(int, N);
    QFETCH(double, cycles);
    QFETCH(double, amplitude);
    QFETCH(double, below);
    QFETCH(double, fundamental);
    QFETCH(double, harmonic);

    const size_t n = static_cast<size_t>(N);
    const double far = below > 0 ? N / 2 - below : N / 8 + 0.37;
    const double sigma = fundamental / std::sqrt(2.0) * 1e-3;
    std::vector<double> lines(n), noise(n), samples(n);
    std::mt19937_64 random(unsigned(N * 3 + window));
    std::normal_distribution<double> gauss(0.0, sigma);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / N;
        const double theta
                = 2 * pi * cycles * t + 2.1 + 0.002 / 1.1 * std::sin(2 * pi * 1.1 * t + 0.7);
        lines[i] = amplitude * std::cos(theta) + fundamental * std::cos(2 * pi * far * t + 0.4)
                + harmonic * std::cos(2 * pi * 2 * far * t - 0.8);
        noise[i] = gauss(random);
        samples[i] = 1.0 + lines[i] + noise[i];
    }
    const auto r = analyse(blockOf(samples, 128000), window, m_shapes);
    QVERIFY2(r->error.isSuccess(), qPrintable(r->error.text()));
    const double power
            = (amplitude * amplitude + fundamental * fundamental + harmonic * harmonic) / 2;
    const Levels t
            = levelsWithNoise(1.0, lines, power, noise, m_shapes.reference(window, N).window);
    const double df = 128000.0 / N;
    const QString seen = QStringLiteral("line %1 at %2 bins")
                                 .arg(int(r->line))
                                 .arg(r->fundamentalFrequency / df, 0, 'f', 4)
            + levelsSeen(*r, t);
    QVERIFY2(shownLevelsRight(*r, t), qPrintable(seen));
    if (r->line == Line::Measured && qAbs(r->fundamentalFrequency / df - far) < 1) {
        QVERIFY2(qAbs(r->fundamentalAmplitude / fundamental - 1) <= amplitudeTolerance,
                 qPrintable(seen));
        QVERIFY2(r->dcLevel == Level::OtherLines, qPrintable(seen));
        QVERIFY2(r->acLevel == Level::OtherLines, qPrintable(seen));
    }
}

void tst_WfViewAdcChProcCtx::dcLobeLineAtTheNoise_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("snr"); // dB, of the tone
    QTest::addColumn<double>("share"); // of the noise's limit, what the line leaves
    QTest::addColumn<bool>("withheld");

    // A tenth of the limit and four times it, under the windows of the
    // timed chain at an SNR of 97 dB (in the shorter block the tone leaks
    // as much as the noise holds into the bins next to the DC lobe under
    // the 2-term window), and under the Hamming window at 150 dB, where what
    // the tone leaks there is far more than the noise.
    const struct
    {
        int window;
        double snr;
    } rows[] = {{8, 97}, {7, 97}, {1, 97}, {2, 150}};
    for (const auto &row : rows) {
        for (int N : {1024, 4096}) {
            QTest::addRow("window %d, N %d, SNR %g dB, a tenth of the limit", row.window, N,
                          row.snr)
                    << row.window << N << row.snr << 0.1 << false;
            QTest::addRow("window %d, N %d, SNR %g dB, four times the limit", row.window, N,
                          row.snr)
                    << row.window << N << row.snr << 4.0 << true;
        }
    }
}

// A tone mid-band and a line a bin and a half from DC that leaves in the DC
// lobe, beside DC's own, a share of the most white noise leaves there in all
// but one block in a million: above it the levels are withheld, below it
// they are shown, and right.
void tst_WfViewAdcChProcCtx::dcLobeLineAtTheNoise()
{
    QFETCH(int, window);
    QFETCH(int, N);
    QFETCH(double, snr);
    QFETCH(double, share);
    QFETCH(bool, withheld);

    const size_t n = static_cast<size_t>(N);
    const Shapes::Reference &ref = m_shapes.reference(window, N);
    const int lobe = spec_window_params(ref.window)->lobeBins / 2 + 1;
    // What a unit line there leaves in the DC lobe, and the noise's limit.
    std::vector<double> unit(n);
    for (size_t i = 0; i < n; ++i)
        unit[i] = std::cos(2 * pi * 1.5 * double(i) / N + 0.6);
    spec_window_apply_norm(unit.data(), ref.window, spec_fft_input(ref.fft));
    std::vector<double> spectrum(size_t(spec_fft_bin_count(ref.fft)));
    spec_fft_power(ref.fft, spectrum.data());
    double left = 0;
    QCOMPARE(spec_tone_residual_power(ref.fft, ref.window, nullptr, 1, lobe, &left), int(SPEC_OK));
    const double sigma = std::sqrt(0.5 * std::pow(10.0, -snr / 10));
    double mean = 0, variance = 0;
    QCOMPARE(spec_noise_moments(ref.window, 1, lobe, &mean, &variance), int(SPEC_OK));
    const double limit = spec_noise_limit(
            mean, variance, 4 * sigma * sigma * spec_window_params(ref.window)->enbw / N);
    const double amplitude = std::sqrt(share * limit / left);

    std::vector<double> lines(n), noise(n), samples(n);
    std::mt19937_64 random(unsigned(window + 11));
    std::normal_distribution<double> gauss(0.0, sigma);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / N;
        lines[i] = std::cos(2 * pi * (N / 8 + 0.37) * t + 0.3)
                + amplitude * std::cos(2 * pi * 1.5 * t + 0.6);
        noise[i] = gauss(random);
        samples[i] = 0.1 + lines[i] + noise[i];
    }
    const auto r = analyse(blockOf(samples, 128000), window, m_shapes);
    QVERIFY2(r->error.isSuccess(), qPrintable(r->error.text()));
    const Levels t
            = levelsWithNoise(0.1, lines, (1 + amplitude * amplitude) / 2, noise, ref.window);
    const QString seen = QStringLiteral("a line of %1 V").arg(amplitude) + levelsSeen(*r, t);
    QVERIFY2(r->line == Line::Measured, qPrintable(seen));
    const Level expected = withheld ? Level::OtherLines : Level::Shown;
    QVERIFY2(r->dcLevel == expected, qPrintable(seen));
    QVERIFY2(r->acLevel == expected, qPrintable(seen));
    QVERIFY2(shownLevelsRight(*r, t), qPrintable(seen));
}

QTEST_MAIN(tst_WfViewAdcChProcCtx)
#include "tst_wfviewadcchprocctx.moc"
