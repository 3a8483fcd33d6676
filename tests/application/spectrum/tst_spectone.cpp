// The window's closed-form response, the tone fit and the leakage a window
// puts into the bins of each figure, against direct sums over the samples.
#include "specblock.h"

#include <QtTest>

#include <complex>

using namespace SpecTest;

namespace {

using Complex = std::complex<double>;

// The transform of the normalised window times exp(i 2 pi f n / N) at bin k,
// summed over the samples.
Complex directResponse(const SpecWindow *w, double f, int k)
{
    Complex sum = 0;
    for (int n = 0; n < w->N; ++n)
        sum += w->coefficients[n] / w->stats.mean * std::polar(1.0, 2 * pi * (f - k) * n / w->N);
    return sum;
}

// The spectrum of powers of a block, and its transform, as the chain has them.
struct Transform
{
    WindowPtr window;
    FftPtr fft;
    std::vector<double> power;
};

Transform transform(const std::vector<double> &x, int code)
{
    const int N = int(x.size());
    Transform t{WindowPtr(spec_window_create(code, 0, N)), FftPtr(spec_fft_create(N)), {}};
    spec_window_apply_norm(x.data(), t.window.get(), spec_fft_input(t.fft.get()));
    t.power.resize(size_t(spec_fft_bin_count(t.fft.get())));
    spec_fft_power(t.fft.get(), t.power.data());
    return t;
}

} // namespace

class tst_SpecTone : public QObject
{
    Q_OBJECT

private slots:
    void response_data();
    void response();
    void fit_data();
    void fit();
    void fitErrorsFollowTheNoise();
    void fitWithDc();
    void fitArguments();
    void tonePower_data();
    void tonePower();
    void envelopeBounds_data();
    void envelopeBounds();
    void leakageOfAPureTone_data();
    void leakageOfAPureTone();
    void harmonicsLostToTheFundamental();
    void figuresAgainstTheirBudget_data();
    void figuresAgainstTheirBudget();
    void lineWithinTheDcLobe();
};

void tst_SpecTone::response_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("f");

    for (int code : windowCodes()) {
        for (int N : {16, 17, 1000, 4096}) {
            for (double f :
                 {0.0, 3.0, 3.3, -5.7, 7.5, N / 2.0 - 0.4, -(N / 2.0 - 0.4), 1e-10, N + 2.25}) {
                QTest::addRow("window %d, N %d, f %g", code, N, f) << code << N << f;
            }
        }
    }
}

void tst_SpecTone::response()
{
    QFETCH(int, code);
    QFETCH(int, N);
    QFETCH(double, f);

    WindowPtr w(spec_window_create(code, 0, N));
    const int bins = N / 2 + 1;
    std::vector<double> re(static_cast<size_t>(bins)), im(static_cast<size_t>(bins));
    QCOMPARE(spec_window_response(w.get(), f, 0, bins, re.data(), im.data()), int(SPEC_OK));
    // Every bin of the short blocks; of the long ones those near DC, the
    // tone, its image and Nyquist, and every 97th.
    auto near = [&](int k, double at) {
        const double d = std::fmod(std::fabs(k - at), double(N));
        return std::min(d, N - d) < 20;
    };
    for (int k = 0; k < bins; ++k) {
        if (N > 1000 && !(k < 20 || k > bins - 20 || near(k, f) || near(k, -f) || k % 97 == 0))
            continue;
        const Complex want = directResponse(w.get(), f, k);
        QVERIFY2(std::abs(want - Complex(re[size_t(k)], im[size_t(k)])) < 1e-11 * N,
                 qPrintable(QStringLiteral("bin %1: %2 %3 against %4 %5")
                                    .arg(k)
                                    .arg(re[size_t(k)])
                                    .arg(im[size_t(k)])
                                    .arg(want.real())
                                    .arg(want.imag())));
    }
}

void tst_SpecTone::fit_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("cycles");

    // A tone with DC and a weaker one far up, which the fit's bins do not
    // see: past the DC lobe, a bin and a fraction off, next to Nyquist,
    // odd N.
    for (int code : windowCodes()) {
        const int first = spec_window_lobe_bins(code) / 2 + 2;
        for (int N : {4096, 4097}) {
            for (double cycles : {double(first), first + 0.5, 100.25, 1234.41421356, N / 2.0 - 0.75,
                                  N / 2.0 - 3.3}) {
                QTest::addRow("window %d, N %d, %g bins", code, N, cycles) << code << N << cycles;
            }
        }
    }
}

void tst_SpecTone::fit()
{
    QFETCH(int, code);
    QFETCH(int, N);
    QFETCH(double, cycles);

    const double A = 0.8, phase = 0.7;
    const double far = cycles < N / 4 ? N / 2 - 200 : 300;
    const std::vector<double> x = block(N, 0.5, {{A, cycles, phase}, {1e-3, far, 2.0}});
    const Transform t = transform(x, code);
    SpecTone tone{};
    QCOMPARE(spec_tone_fit(t.fft.get(), t.window.get(), cycles + 0.3, &tone), int(SPEC_OK));
    const QString seen = QStringLiteral("f %1 A %2 phase %3")
                                 .arg(tone.bin, 0, 'f', 9)
                                 .arg(tone.amplitude, 0, 'f', 9)
                                 .arg(tone.phase, 0, 'f', 9);
    // Exact but for the far tone's leakage and where the fit stops (a
    // millionth of a bin).
    const double tolerance = code == 0 ? 1e-5 : 1e-6;
    QVERIFY2(qAbs(tone.bin - cycles) < tolerance, qPrintable(seen));
    QVERIFY2(qAbs(tone.amplitude / A - 1) < tolerance, qPrintable(seen));
    QVERIFY2(qAbs(std::remainder(tone.phase - phase, 2 * pi)) < 10 * tolerance, qPrintable(seen));
    QVERIFY(tone.binError >= 0 && tone.amplitudeError >= 0 && tone.phaseError >= 0);
    QVERIFY(tone.residualVariance >= 0);
}

void tst_SpecTone::fitErrorsFollowTheNoise()
{
    // A tone in white noise, 200 times: the errors the fit reports are the
    // spread of what it finds, within a third either way, and the noise it
    // tells of is the noise there is.
    const int N = 4096;
    for (int code : windowCodes()) {
        double sumF = 0, sumA = 0, sumP = 0, reportedF = 0, reportedA = 0, reportedP = 0;
        double variance = 0;
        const int runs = 200;
        for (int run = 0; run < runs; ++run) {
            std::vector<double> x = block(N, 0.0, {{1.0, 300.3, 0.4}});
            addNoise(x, 0.05, unsigned(1000 * code + run));
            const Transform t = transform(x, code);
            SpecTone tone{};
            QCOMPARE(spec_tone_fit(t.fft.get(), t.window.get(), 300.3, &tone), int(SPEC_OK));
            sumF += std::pow(tone.bin - 300.3, 2);
            sumA += std::pow(tone.amplitude - 1.0, 2);
            sumP += std::pow(std::remainder(tone.phase - 0.4, 2 * pi), 2);
            reportedF += tone.binError * tone.binError;
            reportedA += tone.amplitudeError * tone.amplitudeError;
            reportedP += tone.phaseError * tone.phaseError;
            variance += tone.residualVariance;
        }
        QVERIFY2(qAbs(std::sqrt(variance / runs) / 0.05 - 1) < 0.15,
                 qPrintable(QStringLiteral("window %1: noise %2 against 0.05")
                                    .arg(code)
                                    .arg(std::sqrt(variance / runs))));
        const double ratios[] = {std::sqrt(sumF / reportedF), std::sqrt(sumA / reportedA),
                                 std::sqrt(sumP / reportedP)};
        for (double ratio : ratios) {
            QVERIFY2(ratio > 0.75 && ratio < 1.33,
                     qPrintable(QStringLiteral("window %1: spread / reported %2")
                                        .arg(code)
                                        .arg(ratio)));
        }
    }
}

void tst_SpecTone::fitWithDc()
{
    // Lines within the DC lobe of the 7-term Blackman-Harris window (bins
    // 0 .. 7), which the fit without DC cannot see: placed with DC.
    const int N = 4096;
    for (double cycles : {1.5, 2.0, 3.3, 5.0}) {
        const std::vector<double> x = block(N, 2.0, {{0.3, cycles, 1.1}});
        const Transform t = transform(x, 8);
        SpecTone tone{};
        double dc = 0;
        QCOMPARE(spec_tone_fit_with_dc(t.fft.get(), t.window.get(), cycles + 0.6, &tone, &dc),
                 int(SPEC_OK));
        QVERIFY2(qAbs(tone.bin - cycles) < 1e-6, qPrintable(QString::number(tone.bin, 'f', 9)));
        QVERIFY2(qAbs(tone.amplitude - 0.3) < 1e-6, qPrintable(QString::number(tone.amplitude)));
        QVERIFY2(qAbs(dc - 2.0) < 1e-6, qPrintable(QString::number(dc, 'f', 9)));
    }
}

void tst_SpecTone::fitArguments()
{
    WindowPtr window(spec_window_create(7, 0, 64));
    FftPtr fft(spec_fft_create(64));
    FftPtr other(spec_fft_create(128));
    SpecTone tone{};
    tone.bin = 42;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QCOMPARE(spec_tone_fit(nullptr, window.get(), 10, &tone), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_tone_fit(fft.get(), nullptr, 10, &tone), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_tone_fit(fft.get(), window.get(), 10, nullptr), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_tone_fit(other.get(), window.get(), 10, &tone), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_tone_fit(fft.get(), window.get(), nan, &tone), int(SPEC_BAD_ARGUMENT));
    // A transform of zeros holds no tone to fit.
    std::fill(spec_fft_input(fft.get()), spec_fft_input(fft.get()) + 64, 0.0);
    std::vector<double> power(33);
    spec_fft_power(fft.get(), power.data());
    QCOMPARE(spec_tone_fit(fft.get(), window.get(), 10, &tone), int(SPEC_NO_PEAK));
    QCOMPARE(tone.bin, 42.0);
    // Too short for any bin clear of DC.
    WindowPtr bh7(spec_window_create(8, 0, 12));
    FftPtr small(spec_fft_create(12));
    QCOMPARE(spec_tone_fit(small.get(), bh7.get(), 3, &tone), int(SPEC_NO_PEAK));
    QCOMPARE(tone.bin, 42.0);
}

void tst_SpecTone::tonePower_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("cycles");

    for (int code : windowCodes()) {
        for (int N : {64, 65, 4096}) {
            for (double cycles : {5.0, 7.25, N / 2.0 - 1.4, N / 2.0})
                QTest::addRow("window %d, N %d, %g bins", code, N, cycles) << code << N << cycles;
        }
    }
}

void tst_SpecTone::tonePower()
{
    QFETCH(int, code);
    QFETCH(int, N);
    QFETCH(double, cycles);

    // The tone's own power spectrum in closed form against its transform.
    const SpecTone tone{cycles, 0.8, 0.9, 0, 0, 0, 0, 0};
    const Transform t = transform(block(N, 0.0, {{tone.amplitude, cycles, tone.phase}}), code);
    const int bins = int(t.power.size());
    double sum = 0, largest = 0;
    QCOMPARE(spec_tone_power(t.window.get(), &tone, 0, bins - 1, &sum, &largest), int(SPEC_OK));
    double wantSum = 0;
    for (int k = 0; k < bins; ++k) {
        double p = -1;
        spec_tone_power(t.window.get(), &tone, k, k, &p, nullptr);
        QVERIFY2(qAbs(p - t.power[size_t(k)]) < 1e-12,
                 qPrintable(QStringLiteral("bin %1: %2 against %3").arg(k).arg(p).arg(t.power[k])));
        wantSum += t.power[size_t(k)];
    }
    QVERIFY(qAbs(sum - wantSum) < 1e-10);
    QVERIFY(qAbs(largest - *std::max_element(t.power.begin(), t.power.end())) < 1e-12);
    double total = -1;
    QCOMPARE(spec_tone_total_power(t.window.get(), &tone, &total), int(SPEC_OK));
    QVERIFY2(qAbs(total - wantSum) < 1e-10 * std::max(1.0, wantSum),
             qPrintable(QStringLiteral("%1 against %2").arg(total).arg(wantSum)));
    // The response repeats with every N: a tone a million blocks' worth of
    // bins higher is the same, and one at the largest frequencies a number.
    SpecTone far = tone;
    far.bin = cycles + 1e6 * N;
    double farTotal = -1;
    QCOMPARE(spec_tone_total_power(t.window.get(), &far, &farTotal), int(SPEC_OK));
    QVERIFY2(qAbs(farTotal - total) < 1e-6 * std::max(1.0, total),
             qPrintable(QStringLiteral("%1 against %2").arg(farTotal).arg(total)));
    far.bin = 1e308;
    QCOMPARE(spec_tone_total_power(t.window.get(), &far, &farTotal), int(SPEC_OK));
    SpecTone near = tone;
    near.bin = std::fmod(1e308, double(N));
    double nearTotal = -1;
    spec_tone_total_power(t.window.get(), &near, &nearTotal);
    QVERIFY2(qAbs(farTotal - nearTotal) < 1e-6 * std::max(1.0, nearTotal),
             qPrintable(QStringLiteral("%1 against %2").arg(farTotal).arg(nearTotal)));
    // Bins outside the spectrum are left out.
    double outside = -1;
    QCOMPARE(spec_tone_power(t.window.get(), &tone, bins, bins + 100, &outside, nullptr),
             int(SPEC_OK));
    QCOMPARE(outside, 0.0);
}

void tst_SpecTone::envelopeBounds_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("N");
    for (int code : windowCodes()) {
        for (int N : {32, 4096})
            QTest::addRow("window %d, N %d", code, N) << code << N;
    }
}

void tst_SpecTone::envelopeBounds()
{
    QFETCH(int, code);
    QFETCH(int, N);

    // A tone of amplitude 1 at many offsets from a bin: the power of every
    // bin d or more away lies within envelope[d], and their sums on one side
    // within envelopeTail[d].
    WindowPtr w(spec_window_create(code, 0, N));
    std::mt19937_64 random(unsigned(code * 7 + N));
    std::uniform_real_distribution<double> offset(0.0, 1.0);
    const int bins = N / 2 + 1;
    for (int run = 0; run < 40; ++run) {
        const double f = N / 4 + offset(random);
        // Without the image: a single complex line, as the envelope is made.
        std::vector<double> re(static_cast<size_t>(bins)), im(static_cast<size_t>(bins));
        spec_window_response(w.get(), f, 0, bins, re.data(), im.data());
        std::vector<double> above(SPEC_ENVELOPE_BINS + 1, 0.0);
        for (int k = 0; k < bins; ++k) {
            const double p = (re[size_t(k)] * re[size_t(k)] + im[size_t(k)] * im[size_t(k)])
                    / (double(N) * N);
            const int d = int(std::floor(std::fabs(k - f)));
            QVERIFY2(p <= w->envelope[std::min(d, SPEC_ENVELOPE_BINS)] * (1 + 1e-9) + 1e-300,
                     qPrintable(QStringLiteral("f %1, bin %2: %3 above %4")
                                        .arg(f)
                                        .arg(k)
                                        .arg(p)
                                        .arg(w->envelope[std::min(d, SPEC_ENVELOPE_BINS)])));
            if (k > f && d <= SPEC_ENVELOPE_BINS)
                above[size_t(d)] += p;
        }
        double tail = 0;
        for (int d = SPEC_ENVELOPE_BINS; d >= 0; --d) {
            tail += above[size_t(d)];
            QVERIFY(tail <= w->envelopeTail[d] * (1 + 1e-9) + 1e-300);
        }
    }
}

void tst_SpecTone::leakageOfAPureTone_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("cycles");
    for (int code : windowCodes()) {
        const int first = spec_window_lobe_bins(code) / 2 + 2;
        for (double cycles : {first + 0.37, 40.5, 300.25, 2047.0 - 0.6})
            QTest::addRow("window %d, %g bins", code, cycles) << code << cycles;
    }
}

void tst_SpecTone::leakageOfAPureTone()
{
    QFETCH(int, code);
    QFETCH(double, cycles);

    // A tone alone: what its spectrum holds in the harmonics' ranges and
    // between them is its leakage there, all of it.
    const int N = 4096;
    const SpecTone tone{cycles, 0.8, 0.4, 0, 0, 0, 0, 0};
    const Transform t = transform(block(N, 0.0, {{tone.amplitude, cycles, tone.phase}}), code);
    const SpecWindowStats *stats = spec_window_params(t.window.get());
    SpecHarmonicRanges *ranges = spec_harmonic_ranges_create(int(t.power.size()), 1.0, stats,
                                                             cycles, 7, SPEC_FIGURE_ALL);
    QVERIFY(ranges);
    SpecHarmonicsResult held{};
    QCOMPARE(spec_harmonics_compute_power(ranges, t.power.data(), &held), int(SPEC_OK));
    SpecToneLeakage leakage{};
    // Nothing measured to weigh the bounds against: every share evaluated.
    QCOMPARE(spec_tone_leakage(ranges, t.window.get(), &tone, nullptr, nullptr, &leakage),
             int(SPEC_OK));
    const QString seen = QStringLiteral("harmonics %1 against %2, noise %3 against %4, peak %5 "
                                        "against %6")
                                 .arg(leakage.harmonics)
                                 .arg(held.harmonicsPower)
                                 .arg(leakage.noise)
                                 .arg(held.noisePower)
                                 .arg(leakage.spurPeak)
                                 .arg(std::max(held.harmonicsPeak, held.noisePeak));
    const double scale = tone.amplitude * tone.amplitude;
    QVERIFY2(qAbs(leakage.harmonics - held.harmonicsPower) < 1e-12 * scale, qPrintable(seen));
    QVERIFY2(qAbs(leakage.noise - held.noisePower) < 1e-12 * scale, qPrintable(seen));
    // The peak is the largest line outside the range or a bound above it.
    const double peak = std::max(held.harmonicsPeak, held.noisePeak);
    QVERIFY2(leakage.spurPeak >= peak * (1 - 1e-9), qPrintable(seen));
    int rangeBins = 0;
    for (int i = 0; i < ranges->count; ++i)
        rangeBins += ranges->ranges[i].lastBin - ranges->ranges[i].firstBin + 1;
    QCOMPARE(leakage.noiseBins, int(t.power.size()) - ranges->firstBin - rangeBins);
    spec_harmonic_ranges_free(ranges);
}

void tst_SpecTone::harmonicsLostToTheFundamental()
{
    // A fundamental at 5.5 bins under the 4-term Blackman-Harris window whose
    // 2nd harmonic (11 bins, -20 dB) lies closer than a lobe: the harmonic's
    // range starts past the fundamental's (bin 10), and what the harmonic
    // has below that is counted as lost, as much as it holds there.
    const int N = 4096;
    const Transform t = transform(block(N, 0.0, {{0.8, 5.5, 0.3}, {0.08, 11.0, 1.0}}), 7);
    const SpecWindowStats *stats = spec_window_params(t.window.get());
    SpecHarmonicRanges *ranges
            = spec_harmonic_ranges_create(int(t.power.size()), 1.0, stats, 5.5, 7, SPEC_FIGURE_ALL);
    SpecHarmonicsResult held{};
    spec_harmonics_compute_power(ranges, t.power.data(), &held);
    const SpecTone tone{5.5, 0.8, 0.3, 0, 0, 0, 0, 0};
    SpecToneLeakage leakage{};
    QCOMPARE(spec_tone_leakage(ranges, t.window.get(), &tone, t.power.data(), &held, &leakage),
             int(SPEC_OK));
    // The harmonic alone: its power in the fundamental's range.
    const Transform harmonic = transform(block(N, 0.0, {{0.08, 11.0, 1.0}}), 7);
    double inFundamental = 0;
    for (int i = 0; i < ranges->count; ++i) {
        if (ranges->ranges[i].harmonicIndex == 0) {
            for (int b = ranges->ranges[i].firstBin; b <= ranges->ranges[i].lastBin; ++b)
                inFundamental += harmonic.power[size_t(b)];
        }
    }
    inFundamental /= stats->enbw;
    QVERIFY2(
            qAbs(leakage.harmonicsLost / inFundamental - 1) < 0.02,
            qPrintable(
                    QStringLiteral("%1 against %2").arg(leakage.harmonicsLost).arg(inFundamental)));
    QVERIFY(!leakage.harmonicUnmeasured);
    spec_harmonic_ranges_free(ranges);

    // A fundamental at a third of the sample rate: its 3rd harmonic falls on
    // DC, where nothing measures it.
    std::vector<double> x = block(4096, 0.0, {{0.8, 4096 / 3.0, 0.3}});
    addNoise(x, 1e-3, 7);
    const Transform third = transform(x, 7);
    ranges = spec_harmonic_ranges_create(int(third.power.size()), 1.0, stats, 4096 / 3.0, 7,
                                         SPEC_FIGURE_ALL);
    spec_harmonics_compute_power(ranges, third.power.data(), &held);
    const SpecTone high{4096 / 3.0, 0.8, 0.3, 0, 0, 0, 0, 0};
    QCOMPARE(spec_tone_leakage(ranges, third.window.get(), &high, third.power.data(), &held,
                               &leakage),
             int(SPEC_OK));
    QVERIFY(leakage.harmonicUnmeasured);
    QCOMPARE(spec_figures_unresolved(&held, &leakage, SPEC_FIGURE_ALL),
             SPEC_FIGURE_THD | SPEC_FIGURE_SINAD | SPEC_FIGURE_ENOB | SPEC_FIGURE_SFDR);
    spec_harmonic_ranges_free(ranges);
}

void tst_SpecTone::figuresAgainstTheirBudget_data()
{
    QTest::addColumn<double>("noiseShare");
    QTest::addColumn<double>("harmonicsShare");
    QTest::addColumn<double>("peakShare");
    QTest::addColumn<double>("image");
    QTest::addColumn<int>("unresolved");

    // Of the 0.5 dB (0.1 bit) a figure may be off, its own leakage takes at
    // most 0.4 dB (0.08 bit): a share e of what the figure measured moves it
    // by 10 log10(1 / (1 - e)), lines in phase by 20 log10(1 + sqrt(e)).
    const double noise04 = 1 - std::pow(10.0, -0.04); // 0.4 dB as a share of noise
    const double peak04 = 1 - std::pow(10.0, -0.02); // 0.4 dB in amplitude
    QTest::newRow("none") << 0.0 << 0.0 << 0.0 << 0.0 << 0;
    QTest::newRow("noise just below 0.4 dB") << 0.98 * noise04 << 0.0 << 0.0 << 0.0 << 0;
    QTest::newRow("noise just above 0.4 dB")
            << 1.05 * noise04 << 0.0 << 0.0 << 0.0 << int(SPEC_FIGURE_SNR);
    // In phase with the harmonics' lines: 2 sqrt(e) + e at worst.
    QTest::newRow("harmonics' share 0.15 %") << 0.0 << 0.0015 << 0.0 << 0.0 << 0;
    QTest::newRow("harmonics' share 0.3 %") << 0.0 << 0.003 << 0.0 << 0.0 << int(SPEC_FIGURE_THD);
    QTest::newRow("peak just below 0.4 dB") << 0.0 << 0.0 << 0.98 * peak04 << 0.0 << 0;
    QTest::newRow("peak just above 0.4 dB")
            << 0.0 << 0.0 << 1.05 * peak04 << 0.0 << int(SPEC_FIGURE_SFDR);
    QTest::newRow("image at the peak")
            << 0.0 << 0.0 << 0.0 << 1.05 * SPEC_PEAK_IMAGE_LIMIT << int(SPEC_FIGURE_SFDR);
}

void tst_SpecTone::figuresAgainstTheirBudget()
{
    QFETCH(double, noiseShare);
    QFETCH(double, harmonicsShare);
    QFETCH(double, peakShare);
    QFETCH(double, image);
    QFETCH(int, unresolved);

    // Harmonics far above the noise, so that SINAD and ENOB follow THD; the
    // noise share taken over many noise bins.
    SpecHarmonicsResult measured{};
    measured.fundamentalPower = 1;
    measured.harmonicsPower = 1e-2;
    measured.noisePower = 1e-8;
    measured.harmonicsPeak = 0.1;
    measured.noisePeak = 1e-6;
    SpecToneLeakage leakage{};
    leakage.noise = noiseShare * measured.noisePower;
    leakage.harmonics = harmonicsShare * measured.harmonicsPower;
    leakage.spurPeak = peakShare * measured.harmonicsPeak;
    leakage.imageShare = image;
    leakage.noiseBins = 1000000;
    int want = unresolved;
    if (want & SPEC_FIGURE_THD)
        want |= SPEC_FIGURE_SINAD | SPEC_FIGURE_ENOB;
    QCOMPARE(spec_figures_unresolved(&measured, &leakage, SPEC_FIGURE_ALL), want);
    // Only the figures asked for.
    QCOMPARE(spec_figures_unresolved(&measured, &leakage, SPEC_FIGURE_SNR), want & SPEC_FIGURE_SNR);
    QCOMPARE(spec_figures_unresolved(nullptr, &leakage, SPEC_FIGURE_ALL), 0);
}

void tst_SpecTone::lineWithinTheDcLobe()
{
    // A line at 2 bins with DC under the 7-term Blackman-Harris window: what
    // the DC lobe holds beyond DC's own is about the line's power there (DC's
    // share is taken from bin 0, which the line reaches too, so within a
    // fifth); with that very tone taken out, nothing.
    const int N = 4096;
    const SpecTone tone{2.0, 0.3, 1.1, 0, 0, 0, 0, 0};
    const Transform t = transform(block(N, 2.0, {{tone.amplitude, tone.bin, tone.phase}}), 8);
    const Transform alone = transform(block(N, 0.0, {{tone.amplitude, tone.bin, tone.phase}}), 8);
    double inLobe = 0;
    for (int k = 1; k <= 7; ++k)
        inLobe += alone.power[size_t(k)];
    double power = -1, centre = -1;
    QCOMPARE(spec_tone_dc_lobe_line(t.fft.get(), t.window.get(), nullptr, &power, &centre),
             int(SPEC_OK));
    QVERIFY2(qAbs(power / inLobe - 1) < 0.2,
             qPrintable(QStringLiteral("%1 against %2").arg(power).arg(inLobe)));
    QVERIFY2(centre > 1 && centre < 4, qPrintable(QString::number(centre)));
    QCOMPARE(spec_tone_dc_lobe_line(t.fft.get(), t.window.get(), &tone, &power, &centre),
             int(SPEC_OK));
    QVERIFY2(power < 1e-20, qPrintable(QString::number(power)));
    QCOMPARE(spec_tone_dc_lobe_line(nullptr, t.window.get(), &tone, &power, nullptr),
             int(SPEC_BAD_ARGUMENT));
}

QTEST_APPLESS_MAIN(tst_SpecTone)
#include "tst_spectone.moc"
