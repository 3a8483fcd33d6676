// The window's closed-form response, the tone fit and the leakage a window
// puts into the bins of each figure, against direct sums over the samples.
#include "specblock.h"

#include <QtTest>

#include <complex>
#include <cstring>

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

struct RangesDeleter
{
    void operator()(SpecHarmonicRanges *r) const { spec_harmonic_ranges_free(r); }
};
using RangesPtr = std::unique_ptr<SpecHarmonicRanges, RangesDeleter>;

// The figures' bins of a block as the chain measures them: the harmonics'
// ranges and what they hold, and the tone whose part in them is weighed.
struct Figures
{
    RangesPtr ranges;
    SpecTone tone{};
    SpecHarmonicsResult held{};
    QString failed; // the step that failed; empty where all went well

    // The tone's part in what the block's bins hold.
    int leakage(const Transform &t, SpecToneLeakage *out) const
    {
        return spec_tone_leakage(ranges.get(), t.fft.get(), t.window.get(), &tone, t.power.data(),
                                 &held, out);
    }
};

// The ranges of every figure about centre, with the fundamental's power
// where it is above 0.
Figures figuresOf(const Transform &t, const SpecTone &tone, double centre, double fundamental)
{
    Figures f;
    f.tone = tone;
    f.ranges.reset(spec_harmonic_ranges_create(int(t.power.size()), 1.0,
                                               spec_window_params(t.window.get()), centre, 7,
                                               SPEC_FIGURE_ALL));
    if (!f.ranges)
        f.failed = QStringLiteral("no ranges about %1").arg(centre);
    else if (spec_harmonics_compute_power(f.ranges.get(), t.power.data(), &f.held) != SPEC_OK)
        f.failed = QStringLiteral("the ranges measure nothing");
    else if (fundamental > 0)
        spec_harmonics_set_fundamental(&f.held, fundamental, SPEC_FIGURE_ALL);
    return f;
}

// The same about the tone fitted near guess, with its power as the
// fundamental's where withFundamental.
Figures fittedFigures(const Transform &t, double guess, bool withFundamental)
{
    SpecTone tone{};
    if (spec_tone_fit(t.fft.get(), t.window.get(), guess, &tone) != SPEC_OK) {
        Figures f;
        f.failed = QStringLiteral("no tone fitted near %1").arg(guess);
        return f;
    }
    return figuresOf(t, tone, tone.bin, withFundamental ? tone.amplitude * tone.amplitude : 0.0);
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
    void fitBesideAnotherLine();
    void envelopeBounds_data();
    void envelopeBounds();
    void offsetEnvelopeBounds_data();
    void offsetEnvelopeBounds();
    void farStretchOfEachDistance_data();
    void farStretchOfEachDistance();
    void leakageOfAPureTone_data();
    void leakageOfAPureTone();
    void toneOnABinLeaksNothing_data();
    void toneOnABinLeaksNothing();
    void harmonicsLostToTheFundamental_data();
    void harmonicsLostToTheFundamental();
    void harmonicLostToTheDcLobe_data();
    void harmonicLostToTheDcLobe();
    void harmonicSidesPastTheirRanges();
    void harmonicOnDc();
    void spurBetweenBins_data();
    void spurBetweenBins();
    void spursInOneLobe();
    void figuresAgainstTheirBudget_data();
    void figuresAgainstTheirBudget();
    void leakageDoubtsBounded_data();
    void leakageDoubtsBounded();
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

void tst_SpecTone::fitBesideAnotherLine()
{
    // Two lines 6 bins apart under the 7-term Blackman-Harris window, whose
    // main lobe reaches 4 bins: each puts some of itself into the other's
    // bins, so that a fit of either alone is off. With the other taken out
    // (as fitted beside it) each is exact; spec_tone_separate finds the
    // other from the first fit and does the same.
    const int N = 1024;
    const Tone strong{1.0, 100.3, 0.4};
    const Tone weak{0.5, 106.1, 2.0};
    const Transform t = transform(block(N, 0.0, {strong, weak}), 8);
    SpecTone alone{};
    QCOMPARE(spec_tone_fit(t.fft.get(), t.window.get(), strong.cycles, &alone), int(SPEC_OK));
    const double aloneOff = qAbs(alone.amplitude / strong.amplitude - 1);
    QVERIFY2(aloneOff > 1e-4, qPrintable(QString::number(aloneOff)));

    const SpecTone other{weak.cycles, weak.amplitude, weak.phase, 0, 0, 0, 0, 0};
    SpecTone beside{};
    QCOMPARE(spec_tone_fit_beside(t.fft.get(), t.window.get(), strong.cycles, &other, 1, &beside),
             int(SPEC_OK));
    QVERIFY2(qAbs(beside.bin - strong.cycles) < 1e-7,
             qPrintable(QString::number(beside.bin, 'f', 9)));
    QVERIFY2(qAbs(beside.amplitude / strong.amplitude - 1) < 1e-7,
             qPrintable(QString::number(beside.amplitude, 'f', 9)));
    // With nothing beside, the plain fit.
    SpecTone none{};
    QCOMPARE(spec_tone_fit_beside(t.fft.get(), t.window.get(), strong.cycles, nullptr, 0, &none),
             int(SPEC_OK));
    QCOMPARE(none.amplitude, alone.amplitude);
    QCOMPARE(spec_tone_fit_beside(t.fft.get(), t.window.get(), strong.cycles, nullptr, 1, &none),
             int(SPEC_BAD_ARGUMENT));
    SpecTone bad = other;
    bad.amplitude = std::numeric_limits<double>::quiet_NaN();
    QCOMPARE(spec_tone_fit_beside(t.fft.get(), t.window.get(), strong.cycles, &bad, 1, &none),
             int(SPEC_BAD_ARGUMENT));

    // The other line's reach into the first fit's bins is well above what
    // the fit is held to; a line alone has none.
    double reach = -1;
    QCOMPARE(spec_tone_crowding(t.power.data(), int(t.power.size()), t.window.get(), &alone, 0.0,
                                &reach),
             int(SPEC_OK));
    QVERIFY2(reach > 1e-3, qPrintable(QString::number(reach)));
    const Transform single = transform(block(N, 0.0, {strong}), 8);
    QCOMPARE(spec_tone_crowding(single.power.data(), int(single.power.size()), single.window.get(),
                                &alone, 1e-20, &reach),
             int(SPEC_OK));
    QCOMPARE(reach, 0.0);

    SpecTone separated{};
    int lines = -1;
    QCOMPARE(spec_tone_separate(t.fft.get(), t.window.get(), &alone, 1e-12, &separated, &lines),
             int(SPEC_OK));
    QCOMPARE(lines, 1);
    QVERIFY2(qAbs(separated.bin - strong.cycles) < 1e-6,
             qPrintable(QString::number(separated.bin, 'f', 9)));
    QVERIFY2(qAbs(separated.amplitude / strong.amplitude - 1) < 1e-6,
             qPrintable(QString::number(separated.amplitude, 'f', 9)));
    // Nothing above the floor: the tone as it was.
    QCOMPARE(spec_tone_separate(t.fft.get(), t.window.get(), &alone, 1.0, &separated, &lines),
             int(SPEC_OK));
    QCOMPARE(lines, 0);
    QCOMPARE(separated.amplitude, alone.amplitude);
    QCOMPARE(spec_tone_separate(t.fft.get(), nullptr, &alone, 1.0, &separated, &lines),
             int(SPEC_BAD_ARGUMENT));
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

void tst_SpecTone::offsetEnvelopeBounds_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("N");
    for (int code : windowCodes()) {
        for (int N : {32, 1024, 4096, 65536})
            QTest::addRow("window %d, N %d", code, N) << code << N;
    }
}

void tst_SpecTone::offsetEnvelopeBounds()
{
    QFETCH(int, code);
    QFETCH(int, N);

    // A tone of amplitude 1 at many offsets e from a bin: every bin d or
    // more away (past the window's terms, where the bound holds) within
    // spec_offset_leakage_at(d, e), as far as half the block; their sums on
    // one side from d on within spec_offset_leakage_tail, and those from d
    // to d2 within spec_offset_leakage_span.
    WindowPtr w(spec_window_create(code, 0, N));
    const int terms = w->termCount;
    QVERIFY(terms > 0);
    std::mt19937_64 random(unsigned(code * 7 + N));
    std::uniform_real_distribution<double> offset(-0.5, 0.5);
    const int bins = N / 2 + 1;
    const int runs = N > 4096 ? 8 : 30;
    for (int run = 0; run < runs; ++run) {
        // Bins a hair off a bin, as a coherent tone fitted is, and anywhere.
        const double e = run < 3 ? 1e-6 * (run + 1) : offset(random);
        const double f = N / 4 + e;
        std::vector<double> re(static_cast<size_t>(bins)), im(static_cast<size_t>(bins));
        spec_window_response(w.get(), f, 0, bins, re.data(), im.data());
        std::vector<double> above(static_cast<size_t>(bins), 0.0); // by whole distance, above
        for (int b = 0; b < bins; ++b) {
            const double p = (re[size_t(b)] * re[size_t(b)] + im[size_t(b)] * im[size_t(b)])
                    / (double(N) * N);
            const double d = std::fabs(b - f);
            if (d < terms)
                continue;
            const double bound = spec_offset_leakage_at(w.get(), d, e);
            QVERIFY2(p <= bound * (1 + 1e-9) + 1e-300,
                     qPrintable(QStringLiteral("f %1, bin %2: %3 above %4")
                                        .arg(f, 0, 'f', 7)
                                        .arg(b)
                                        .arg(p)
                                        .arg(bound)));
            if (b > f)
                above[size_t(std::floor(d))] += p;
        }
        double tail = 0;
        for (int d = bins - 1; d >= terms; --d) {
            tail += above[size_t(d)];
            const double bound = spec_offset_leakage_tail(w.get(), d, e);
            QVERIFY2(tail <= bound * (1 + 1e-9) + 1e-300,
                     qPrintable(QStringLiteral("f %1, from %2: %3 above %4")
                                        .arg(f, 0, 'f', 7)
                                        .arg(d)
                                        .arg(tail)
                                        .arg(bound)));
        }
        for (int from : {terms, 20, 63, 64, 65, 100, 1000}) {
            for (int to : {from, from + 1, 2 * from, from + 200, N / 4}) {
                if (from >= N / 4 || to < from)
                    continue;
                double sum = 0;
                for (int d = from; d <= std::min(to, N / 4); ++d)
                    sum += above[size_t(d)];
                const double bound = spec_offset_leakage_span(w.get(), from, to, e);
                QVERIFY2(sum <= bound * (1 + 1e-9) + 1e-300,
                         qPrintable(QStringLiteral("f %1, %2 .. %3: %4 above %5")
                                            .arg(f, 0, 'f', 7)
                                            .arg(from)
                                            .arg(to)
                                            .arg(sum)
                                            .arg(bound)));
            }
        }
    }
    // A tone a hundredth of a bin off leaks a few thousandths of what one
    // half a bin off may, or less, a few bins past the terms: the bound
    // falls with the offset.
    for (double d : {terms + 4.0, 20.0, 200.0}) {
        if (d >= N / 4)
            continue;
        const double near = spec_offset_leakage_at(w.get(), d, 0.01);
        const double half = spec_offset_leakage_at(w.get(), d, 0.5);
        QVERIFY2(near <= 5e-3 * half,
                 qPrintable(QStringLiteral("%1: %2 against %3").arg(d).arg(near).arg(half)));
        QVERIFY(spec_offset_leakage_tail(w.get(), d, 0.01)
                <= 5e-3 * spec_offset_leakage_tail(w.get(), d, 0.5));
    }
    // Within the window's terms there is no such bound: the plain envelope.
    QCOMPARE(spec_offset_leakage_at(w.get(), 0.5, 0.01), spec_envelope_at(w.get(), 0.5));
}

void tst_SpecTone::farStretchOfEachDistance_data()
{
    QTest::addColumn<int>("code");
    for (int code : windowCodes())
        QTest::addRow("window %d", code) << code;
}

void tst_SpecTone::farStretchOfEachDistance()
{
    QFETCH(int, code);

    // Past the table, a distance reads the stretch that the logarithm of it
    // over the table's end, in steps, falls in: at every whole distance out
    // to half the block, at the starts of the stretches (125, where that
    // logarithm rounds below 3, among them) and a hair either side of them,
    // for the bound on a bin and on the bins from there on.
    constexpr int N = 1 << 16;
    WindowPtr w(spec_window_create(code, 0, N));
    QVERIFY(w->offsetFarCount > 20);
    const double e = 0.3;
    const double sine2 = spec_offset_sine2(e);
    auto stretch = [&](double d) {
        const int i = int(
                std::floor(std::log(d / SPEC_ENVELOPE_BINS) / std::log(SPEC_OFFSET_FAR_STEP)));
        return std::max(0, std::min(i, w->offsetFarCount - 1));
    };
    auto check = [&](double distance) {
        const double d = std::floor(distance);
        const int i = stretch(d);
        const double at = std::min(spec_envelope_at(w.get(), distance), sine2 * w->offsetFar[i]);
        const double tail
                = std::min(spec_envelope_tail(w.get(), distance), sine2 * w->offsetFarTail[i]);
        const double gotAt = spec_offset_leakage_at(w.get(), distance, e);
        const double gotTail = spec_offset_leakage_tail(w.get(), distance, e);
        QVERIFY2(std::memcmp(&gotAt, &at, sizeof at) == 0
                         && std::memcmp(&gotTail, &tail, sizeof tail) == 0,
                 qPrintable(QStringLiteral("distance %1 (stretch %2): %3, %4 against %5, %6")
                                    .arg(distance, 0, 'g', 17)
                                    .arg(i)
                                    .arg(gotAt, 0, 'g', 17)
                                    .arg(gotTail, 0, 'g', 17)
                                    .arg(at, 0, 'g', 17)
                                    .arg(tail, 0, 'g', 17)));
    };
    for (int d = SPEC_ENVELOPE_BINS; d <= N / 2; ++d) {
        check(d);
        if (QTest::currentTestFailed())
            return;
    }
    double start = SPEC_ENVELOPE_BINS;
    for (int i = 0; i < w->offsetFarCount; ++i, start *= SPEC_OFFSET_FAR_STEP) {
        for (double d : {std::floor(start) - 1.0, std::floor(start), std::ceil(start),
                         std::nextafter(start, 0.0), start * (1.0 + 1e-12)}) {
            if (d >= SPEC_ENVELOPE_BINS)
                check(d);
            if (QTest::currentTestFailed())
                return;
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

    // A tone alone, fitted exactly: what its spectrum holds in the
    // harmonics' ranges is its part there, all of it, and what it holds
    // between them is its part there or within the bound beyond the bins
    // worked out one by one; every spur is the tone's.
    const int N = 4096;
    const SpecTone tone{cycles, 0.8, 0.4, 0, 0, 0, 0, 0};
    const Transform t = transform(block(N, 0.0, {{tone.amplitude, cycles, tone.phase}}), code);
    const Figures f = figuresOf(t, tone, cycles, 0.0);
    QVERIFY2(f.failed.isEmpty(), qPrintable(f.failed));
    const SpecHarmonicsResult &held = f.held;
    const SpecHarmonicRanges *ranges = f.ranges.get();
    SpecToneLeakage leakage{};
    // Nothing measured to weigh the bounds against: every share worked out.
    QCOMPARE(spec_tone_leakage(ranges, t.fft.get(), t.window.get(), &tone, nullptr, nullptr,
                               &leakage),
             int(SPEC_OK));
    const QString seen = QStringLiteral("harmonics %1 against %2, noise %3 against %4, spur %5")
                                 .arg(leakage.harmonics)
                                 .arg(held.harmonicsPower)
                                 .arg(leakage.noise)
                                 .arg(held.noisePower)
                                 .arg(leakage.spur);
    const double scale = tone.amplitude * tone.amplitude;
    QVERIFY2(qAbs(leakage.harmonics - held.harmonicsPower) < 1e-12 * scale, qPrintable(seen));
    QVERIFY2(leakage.noise >= held.noisePower * (1 - 1e-9) - 1e-12 * scale, qPrintable(seen));
    // The bound beyond sits within a few times what is there.
    QVERIFY2(leakage.noise <= 10 * held.noisePower + 1e-12 * scale, qPrintable(seen));
    // An exact fit has nothing to doubt.
    QCOMPARE(leakage.harmonicsDoubt, 0.0);
    QVERIFY2(leakage.spur + leakage.spurDoubt > 1, qPrintable(seen));
    int rangeBins = 0;
    for (int i = 0; i < ranges->count; ++i)
        rangeBins += ranges->ranges[i].lastBin - ranges->ranges[i].firstBin + 1;
    QCOMPARE(leakage.noiseBins, int(t.power.size()) - ranges->firstBin - rangeBins);
}

void tst_SpecTone::toneOnABinLeaksNothing_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("cycles");
    for (int code : windowCodes()) {
        const int first = spec_window_lobe_bins(code) / 2 + 2;
        for (int N : {1024, 4096}) {
            for (double cycles : {first + 3.0, 100.0, 311.0})
                QTest::addRow("window %d, N %d, %g bins", code, N, cycles) << code << N << cycles;
        }
    }
}

void tst_SpecTone::toneOnABinLeaksNothing()
{
    QFETCH(int, code);
    QFETCH(int, N);
    QFETCH(double, cycles);

    // A tone on a bin (coherent sampling) with a 2nd harmonic at -60 dB and
    // noise 120 dB below it, fitted: its part in the figures' bins is
    // nothing against what they hold, even where its window's envelope at
    // the distance is far above the noise, and every figure is resolved.
    std::vector<double> x = block(N, 0.0, {{1.0, cycles, 0.4}, {1e-3, 2 * cycles, 1.0}});
    addNoise(x, 1e-6, unsigned(code * 100 + N));
    const Transform t = transform(x, code);
    const Figures f = fittedFigures(t, cycles, true);
    QVERIFY2(f.failed.isEmpty(), qPrintable(f.failed));
    const SpecHarmonicsResult &measured = f.held;
    SpecToneLeakage leakage{};
    QCOMPARE(f.leakage(t, &leakage), int(SPEC_OK));
    const QString seen
            = QStringLiteral("harmonics %1 + %2 of %3, noise %4 + %5 of %6, spur %7 + %8")
                      .arg(leakage.harmonics)
                      .arg(leakage.harmonicsDoubt)
                      .arg(measured.harmonicsPower)
                      .arg(leakage.noise)
                      .arg(leakage.noiseDoubt)
                      .arg(measured.noisePower)
                      .arg(leakage.spur)
                      .arg(leakage.spurDoubt);
    QVERIFY2(qAbs(leakage.harmonics) + leakage.harmonicsDoubt < 1e-3 * measured.harmonicsPower,
             qPrintable(seen));
    QVERIFY2(qAbs(leakage.noise) + leakage.noiseDoubt < 0.05 * measured.noisePower,
             qPrintable(seen));
    QVERIFY2(qAbs(leakage.spur) + leakage.spurDoubt < 0.02, qPrintable(seen));
    QCOMPARE(spec_figures_unresolved(&measured, &leakage, SPEC_FIGURE_ALL), 0);
    // The window's envelope at the distance would have had the harmonics'
    // bins in doubt: the harmonic's range starts a few bins off the tone.
}

void tst_SpecTone::harmonicsLostToTheFundamental_data()
{
    QTest::addColumn<double>("harmonic");

    // A fundamental at 5.5 bins under the 4-term Blackman-Harris window
    // whose 2nd harmonic (11 bins) lies closer than a lobe: the harmonic's
    // range starts past the fundamental's (bin 10). A line there -20 dB and
    // -50 dB, and none, in noise 60 dB below the fundamental.
    QTest::newRow("-20 dB") << 0.08;
    QTest::newRow("-50 dB") << 0.8e-2 * std::pow(10.0, -1.5);
    QTest::newRow("noise only") << 0.0;
}

void tst_SpecTone::harmonicsLostToTheFundamental()
{
    QFETCH(double, harmonic);

    // What the harmonic's line has below its range is counted as lost, as
    // much as it holds there; noise in its range is noise, and loses
    // nothing.
    const int N = 4096;
    const double noise = 0.8 * std::pow(10.0, -60.0 / 20) / std::sqrt(2.0) * std::sqrt(N / 2.0);
    std::vector<double> x = block(N, 0.0, {{0.8, 5.5, 0.3}, {harmonic, 11.0, 1.0}});
    addNoise(x, noise / std::sqrt(N / 2.0), 11);
    const Transform t = transform(x, 7);
    const SpecWindowStats *stats = spec_window_params(t.window.get());
    SpecTone tone{};
    QCOMPARE(spec_tone_fit(t.fft.get(), t.window.get(), 5.5, &tone), int(SPEC_OK));
    const Figures f = figuresOf(t, tone, 5.5, 0.64);
    QVERIFY2(f.failed.isEmpty(), qPrintable(f.failed));
    const SpecHarmonicsResult &held = f.held;
    const SpecHarmonicRanges *ranges = f.ranges.get();
    SpecToneLeakage leakage{};
    QCOMPARE(f.leakage(t, &leakage), int(SPEC_OK));
    // The harmonic alone: its power in the fundamental's range.
    const Transform line = transform(block(N, 0.0, {{harmonic, 11.0, 1.0}}), 7);
    double inFundamental = 0;
    int fundamentalBins = 0;
    for (int i = 0; i < ranges->count; ++i) {
        if (ranges->ranges[i].harmonicIndex == 0) {
            for (int b = ranges->ranges[i].firstBin; b <= ranges->ranges[i].lastBin; ++b)
                inFundamental += line.power[size_t(b)];
            fundamentalBins = ranges->ranges[i].lastBin - ranges->ranges[i].firstBin + 1;
        }
    }
    inFundamental /= stats->enbw;
    const QString seen = QStringLiteral("lost %1 + %2 against %3, noise %4 a bin")
                                 .arg(leakage.harmonicsLost)
                                 .arg(leakage.harmonicsLostDoubt)
                                 .arg(inFundamental)
                                 .arg(held.noisePower / leakage.noiseBins);
    // What the old rule added back for noise alone: the noise of as many
    // bins as the harmonic lost.
    const double noiseOfLostBins = held.noisePower / leakage.noiseBins * fundamentalBins;
    if (harmonic > 0) {
        QVERIFY2(qAbs(leakage.harmonicsLost - inFundamental)
                         <= 0.02 * inFundamental + leakage.harmonicsLostDoubt,
                 qPrintable(seen));
    } else {
        QVERIFY2(leakage.harmonicsLost <= 0.05 * noiseOfLostBins, qPrintable(seen));
    }
    QVERIFY(!leakage.harmonicUnmeasured);
}

void tst_SpecTone::harmonicLostToTheDcLobe_data()
{
    QTest::addColumn<double>("harmonic");

    // A fundamental at a fifth of N (and a little more) under the 4-term
    // Blackman-Harris window, whose 5th harmonic folds to 2.3 bins past the
    // DC lobe: its range starts past the lobe, which takes the rest of its
    // bins. A line there -30 dB, and none, in noise 100 dB below the
    // fundamental.
    QTest::newRow("-30 dB") << 0.8 * std::pow(10.0, -1.5);
    QTest::newRow("noise only") << 0.0;
}

void tst_SpecTone::harmonicLostToTheDcLobe()
{
    QFETCH(double, harmonic);

    // What the harmonic's line has in the DC lobe is counted as lost, as
    // much as it holds there; noise in its range loses nothing.
    const int N = 4096;
    WindowPtr window(spec_window_create(7, 0, N));
    const SpecWindowStats *stats = spec_window_params(window.get());
    const int firstBin = spec_tone_first_bin(stats);
    const double folded = firstBin + 2.3;
    const double f = (N + folded) / 5.0;
    const double noise = 0.8 * std::pow(10.0, -100.0 / 20) / std::sqrt(2.0);
    std::vector<double> x = block(N, 0.0, {{0.8, f, 0.3}, {harmonic, folded, 1.0}});
    addNoise(x, noise / std::sqrt(N / 2.0), 5);
    const Transform t = transform(x, 7);
    SpecTone tone{};
    QCOMPARE(spec_tone_fit(t.fft.get(), t.window.get(), f, &tone), int(SPEC_OK));
    const Figures figures = figuresOf(t, tone, f, 0.64);
    QVERIFY2(figures.failed.isEmpty(), qPrintable(figures.failed));
    QCOMPARE(figures.ranges->firstBin, firstBin);
    const SpecHarmonicsResult &held = figures.held;
    SpecToneLeakage leakage{};
    QCOMPARE(figures.leakage(t, &leakage), int(SPEC_OK));
    QVERIFY(!leakage.harmonicUnmeasured);
    // The harmonic alone: its power in the DC lobe.
    const Transform line = transform(block(N, 0.0, {{harmonic, folded, 1.0}}), 7);
    double inLobe = 0;
    for (int b = 0; b < firstBin; ++b)
        inLobe += line.power[size_t(b)];
    inLobe /= stats->enbw;
    const double noisePerBin = held.noisePower / leakage.noiseBins;
    const QString seen = QStringLiteral("lost %1 + %2 against %3, noise %4 a bin")
                                 .arg(leakage.harmonicsLost)
                                 .arg(leakage.harmonicsLostDoubt)
                                 .arg(inLobe)
                                 .arg(noisePerBin);
    if (harmonic > 0) {
        QVERIFY2(qAbs(leakage.harmonicsLost - inLobe) <= 0.02 * inLobe + leakage.harmonicsLostDoubt,
                 qPrintable(seen));
    } else {
        QVERIFY2(leakage.harmonicsLost <= 0.05 * noisePerBin * firstBin, qPrintable(seen));
    }
}

void tst_SpecTone::harmonicSidesPastTheirRanges()
{
    // A -20 dB 2nd harmonic under the Hann window, whose side lobes reach
    // far past its range into the noise bins, in noise 140 dB below the
    // fundamental: what the harmonics leak there is what its line leaks.
    const int N = 4096;
    const double f = 100.3;
    const double amplitude = 0.08;
    std::vector<double> x = block(N, 0.0, {{0.8, f, 0.3}, {amplitude, 2 * f, 1.0}});
    addNoise(x, 0.8 * std::pow(10.0, -7.0) / std::sqrt(N), 3);
    const Transform t = transform(x, 1);
    const SpecWindowStats *stats = spec_window_params(t.window.get());
    SpecTone tone{};
    QCOMPARE(spec_tone_fit(t.fft.get(), t.window.get(), f, &tone), int(SPEC_OK));
    const Figures figures = figuresOf(t, tone, f, 0.64);
    QVERIFY2(figures.failed.isEmpty(), qPrintable(figures.failed));
    SpecToneLeakage leakage{};
    QCOMPARE(figures.leakage(t, &leakage), int(SPEC_OK));
    // The harmonic alone, outside the bins its range takes at most (its
    // centre and half a lobe and a bin either side).
    const Transform line = transform(block(N, 0.0, {{amplitude, 2 * f, 1.0}}), 1);
    const long long centre = std::llround(2 * f);
    const long long half = figures.ranges->lobeBins / 2 + 1;
    double outside = 0;
    for (long long b = 0; b < (long long)line.power.size(); ++b) {
        if (b < centre - half || b > centre + half)
            outside += line.power[size_t(b)];
    }
    outside /= stats->enbw;
    QVERIFY2(qAbs(leakage.harmonicsNoise - outside) <= 0.05 * outside,
             qPrintable(QStringLiteral("harmonics' leakage %1 against %2")
                                .arg(leakage.harmonicsNoise)
                                .arg(outside)));
}

void tst_SpecTone::harmonicOnDc()
{
    // A fundamental at a third of the sample rate: its 3rd harmonic falls on
    // DC, where nothing measures it.
    std::vector<double> x = block(4096, 0.0, {{0.8, 4096 / 3.0, 0.3}});
    addNoise(x, 1e-3, 7);
    const Transform third = transform(x, 7);
    const SpecTone high{4096 / 3.0, 0.8, 0.3, 0, 0, 0, 0, 0};
    const Figures f = figuresOf(third, high, high.bin, 0.0);
    QVERIFY2(f.failed.isEmpty(), qPrintable(f.failed));
    SpecToneLeakage leakage{};
    QCOMPARE(f.leakage(third, &leakage), int(SPEC_OK));
    QVERIFY(leakage.harmonicUnmeasured);
    QCOMPARE(spec_figures_unresolved(&f.held, &leakage, SPEC_FIGURE_ALL),
             SPEC_FIGURE_THD | SPEC_FIGURE_SINAD | SPEC_FIGURE_ENOB | SPEC_FIGURE_SFDR);
}

void tst_SpecTone::spurBetweenBins_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("between");
    for (int code : windowCodes()) {
        for (int N : {1024, 4096}) {
            for (double offset : {0.0, 0.25, 0.5}) {
                for (bool between : {false, true}) {
                    QTest::addRow("window %d, N %d, %g bins off, %s", code, N, offset,
                                  between ? "between the ranges" : "in a harmonic's range")
                            << code << N << offset << between;
                }
            }
        }
    }
}

void tst_SpecTone::spurBetweenBins()
{
    QFETCH(int, code);
    QFETCH(int, N);
    QFETCH(double, offset);
    QFETCH(bool, between);

    // A fundamental on a bin (which leaks nothing past its lobe), a line in
    // its 2nd harmonic's range and one between the ranges, each the given
    // fraction of a bin off a bin, in noise 130 dB below the fundamental:
    // the largest spur (-60 dB, the other -65 dB) read as its line, not as
    // its highest bin, which lies up to the scalloping loss below.
    const double f0 = N / 8;
    const double other = N / 4 + 40 + offset;
    const double largest = 1e-3;
    const double smaller = largest * std::pow(10.0, -5.0 / 20);
    std::vector<double> x = block(N, 0.0,
                                  {{1.0, f0, 0.4},
                                   {between ? smaller : largest, 2 * f0 + offset, 1.0},
                                   {between ? largest : smaller, other, 2.0}});
    addNoise(x, std::pow(10.0, -130.0 / 20) / std::sqrt(2.0), unsigned(code + N));
    const Transform t = transform(x, code);
    const SpecWindowStats *stats = spec_window_params(t.window.get());
    Figures f = fittedFigures(t, f0, false);
    QVERIFY2(f.failed.isEmpty(), qPrintable(f.failed));
    SpecHarmonicsResult &measured = f.held;
    const double binRead = std::max(measured.harmonicsPeak, measured.noisePeak);
    const double noisePerBin = measured.noisePower * stats->enbw / (t.power.size() - 100);
    double doubt = -1;
    QCOMPARE(spec_spur_lines(f.ranges.get(), t.fft.get(), t.window.get(), t.power.data(), &f.tone,
                             10 * noisePerBin, &measured, &doubt),
             int(SPEC_OK));
    const QString seen = QStringLiteral("harmonic %1 (bin %2), other %3, doubt %4")
                                 .arg(measured.harmonicsPeak, 0, 'g', 8)
                                 .arg(binRead, 0, 'g', 8)
                                 .arg(measured.noisePeak, 0, 'g', 8)
                                 .arg(doubt);
    // Within 0.05 dB, where it lies, and the doubt says so.
    const double within = std::pow(10.0, 0.05 / 20) - 1;
    const double read = between ? measured.noisePeak : measured.harmonicsPeak;
    QVERIFY2(qAbs(read / largest - 1) < within, qPrintable(seen));
    QVERIFY2(std::max(measured.harmonicsPeak, measured.noisePeak) == read, qPrintable(seen));
    // What it may be off by is well within what SFDR is held to (the
    // rectangle's fit takes in the side lobes of every other line).
    QVERIFY2(doubt >= 0 && doubt < (code == 0 ? 1.0 : 0.1) * (1 - std::pow(10.0, -0.02)),
             qPrintable(seen));
    // Half a bin off, the bin itself read the scalloping loss low.
    if (offset == 0.5)
        QVERIFY2(binRead < largest * (1 - 0.5 * (1 - t.window->scalloping)), qPrintable(seen));

    // Noise alone: its largest bin stays what it is.
    std::vector<double> quiet = block(N, 0.0, {{1.0, f0, 0.4}});
    addNoise(quiet, 1e-5, unsigned(code + N + 1));
    const Transform q = transform(quiet, code);
    Figures alone = fittedFigures(q, f0, false);
    QVERIFY2(alone.failed.isEmpty(), qPrintable(alone.failed));
    SpecHarmonicsResult &noise = alone.held;
    const SpecHarmonicsResult before = noise;
    const double floor = 10 * noise.noisePower * stats->enbw / (q.power.size() - 100);
    QCOMPARE(spec_spur_lines(alone.ranges.get(), q.fft.get(), q.window.get(), q.power.data(),
                             &alone.tone, floor, &noise, &doubt),
             int(SPEC_OK));
    QCOMPARE(noise.noisePeak, before.noisePeak);
    QCOMPARE(noise.harmonicsPeak, before.harmonicsPeak);
    QCOMPARE(doubt, 0.0);
    QCOMPARE(spec_spur_lines(alone.ranges.get(), q.fft.get(), q.window.get(), q.power.data(),
                             nullptr, floor, &noise, &doubt),
             int(SPEC_BAD_ARGUMENT));
}

void tst_SpecTone::spursInOneLobe()
{
    // Two lines 1.5 bins apart, 60 dB below a fundamental on a bin: the fit
    // of either takes in the other, and the doubt of the spur read says by
    // how much it may be off, as much as it is.
    const int N = 4096;
    const double f0 = N / 8;
    for (int code : windowCodes()) {
        std::vector<double> x
                = block(N, 0.0, {{1.0, f0, 0.4}, {1e-3, 700.3, 1.0}, {1e-3, 701.8, 2.5}});
        addNoise(x, 1e-7, unsigned(code));
        const Transform t = transform(x, code);
        Figures f = fittedFigures(t, f0, false);
        QVERIFY2(f.failed.isEmpty(), qPrintable(f.failed));
        SpecHarmonicsResult &measured = f.held;
        double doubt = -1;
        QCOMPARE(spec_spur_lines(f.ranges.get(), t.fft.get(), t.window.get(), t.power.data(),
                                 &f.tone, 0.0, &measured, &doubt),
                 int(SPEC_OK));
        const double off = qAbs(1e-3 / measured.noisePeak - 1); // as doubt has it
        QVERIFY2(off <= doubt,
                 qPrintable(QStringLiteral("window %1: %2 off, doubt %3")
                                    .arg(code)
                                    .arg(off)
                                    .arg(doubt)));
    }
}

void tst_SpecTone::figuresAgainstTheirBudget_data()
{
    QTest::addColumn<double>("noise");
    QTest::addColumn<double>("noiseDoubt");
    QTest::addColumn<double>("harmonics");
    QTest::addColumn<double>("harmonicsDoubt");
    QTest::addColumn<double>("lostDoubt");
    QTest::addColumn<double>("spur");
    QTest::addColumn<double>("spurDoubt");
    QTest::addColumn<double>("image");
    QTest::addColumn<int>("unresolved");

    // Of the 0.5 dB (0.1 bit) a figure may be off, the tone's leakage takes
    // at most 0.4 dB (0.08 bit): a share e of what the figure measured moves
    // it by 10 log10(1 / (1 - e)) at most, its doubt added; the spur's
    // amplitude by 20 log10(1 / (1 - e)). Shares of the noise and the
    // harmonics as measured, the spur's of its amplitude.
    const double e04 = 1 - std::pow(10.0, -0.04); // 0.4 dB as a share of a power
    const double a04 = 1 - std::pow(10.0, -0.02); // 0.4 dB in amplitude
    const double b08 = 1 - std::pow(10.0, -0.08 * 6.02 / 10); // 0.08 bit as a share
    const int snr = SPEC_FIGURE_SNR;
    // SINAD and ENOB follow THD here; ENOB has the larger budget.
    const int thd = SPEC_FIGURE_THD | SPEC_FIGURE_SINAD;
    const int enob = SPEC_FIGURE_ENOB;
    const int sfdr = SPEC_FIGURE_SFDR;
    QTest::newRow("none") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0;
    QTest::newRow("noise just below")
            << 0.98 * e04 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0;
    QTest::newRow("noise just above")
            << 1.02 * e04 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << snr;
    QTest::newRow("noise taken out just above")
            << -1.02 * e04 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << snr;
    QTest::newRow("noise with its doubt just above")
            << 0.5 * e04 << 0.52 * e04 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << snr;
    QTest::newRow("harmonics just below")
            << 0.0 << 0.0 << 0.98 * e04 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0;
    QTest::newRow("harmonics just above")
            << 0.0 << 0.0 << 1.02 * e04 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << thd;
    QTest::newRow("harmonics with their doubt just above")
            << 0.0 << 0.0 << 0.5 * e04 << 0.52 * e04 << 0.0 << 0.0 << 0.0 << 0.0 << thd;
    QTest::newRow("what they lost in doubt just above")
            << 0.0 << 0.0 << 0.5 * e04 << 0.0 << 0.52 * e04 << 0.0 << 0.0 << 0.0 << thd;
    QTest::newRow("harmonics just below 0.08 bit")
            << 0.0 << 0.0 << 0.98 * b08 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << thd;
    QTest::newRow("harmonics just above 0.08 bit")
            << 0.0 << 0.0 << 1.02 * b08 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << (thd | enob);
    QTest::newRow("spur just below")
            << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.98 * a04 << 0.0 << 0.0 << 0;
    QTest::newRow("spur just above")
            << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 1.02 * a04 << 0.0 << 0.0 << sfdr;
    QTest::newRow("spur taken out just above")
            << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << -1.02 * a04 << 0.0 << 0.0 << sfdr;
    QTest::newRow("spur with its doubt just above")
            << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.5 * a04 << 0.52 * a04 << 0.0 << sfdr;
    QTest::newRow("image at the peak") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                       << 1.05 * SPEC_PEAK_IMAGE_LIMIT << sfdr;
}

void tst_SpecTone::figuresAgainstTheirBudget()
{
    QFETCH(double, noise);
    QFETCH(double, noiseDoubt);
    QFETCH(double, harmonics);
    QFETCH(double, harmonicsDoubt);
    QFETCH(double, lostDoubt);
    QFETCH(double, spur);
    QFETCH(double, spurDoubt);
    QFETCH(double, image);
    QFETCH(int, unresolved);

    // Harmonics far above the noise, so that SINAD and ENOB follow THD.
    SpecHarmonicsResult measured{};
    measured.fundamentalPower = 1;
    measured.harmonicsPower = 1e-2;
    measured.noisePower = 1e-8;
    measured.harmonicsPeak = 0.1;
    measured.noisePeak = 1e-6;
    SpecToneLeakage leakage{};
    leakage.noise = noise * measured.noisePower;
    leakage.noiseDoubt = noiseDoubt * measured.noisePower;
    leakage.harmonics = harmonics * measured.harmonicsPower;
    leakage.harmonicsDoubt = harmonicsDoubt * measured.harmonicsPower;
    leakage.harmonicsLostDoubt = lostDoubt * measured.harmonicsPower;
    leakage.spur = spur;
    leakage.spurDoubt = spurDoubt;
    leakage.imageShare = image;
    leakage.noiseBins = 1000000;
    QCOMPARE(spec_figures_unresolved(&measured, &leakage, SPEC_FIGURE_ALL), unresolved);
    // Only the figures asked for.
    QCOMPARE(spec_figures_unresolved(&measured, &leakage, SPEC_FIGURE_SNR),
             unresolved & SPEC_FIGURE_SNR);
    QCOMPARE(spec_figures_unresolved(nullptr, &leakage, SPEC_FIGURE_ALL), 0);
    // A share that is no number resolves nothing.
    leakage.noise = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(spec_figures_unresolved(&measured, &leakage, SPEC_FIGURE_SNR) & SPEC_FIGURE_SNR);
}

void tst_SpecTone::leakageDoubtsBounded_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("noise");
    for (int code : windowCodes()) {
        for (int N : {1024, 4096}) {
            for (double offset : {0.0, 0.13, 0.37, 0.5}) {
                for (double noise : {1e-7, 1e-4}) {
                    QTest::addRow("window %d, N %d, %g bins off, noise %g", code, N, offset, noise)
                            << code << N << offset << noise;
                }
            }
        }
    }
}

void tst_SpecTone::leakageDoubtsBounded()
{
    QFETCH(int, code);
    QFETCH(int, N);
    QFETCH(double, offset);
    QFETCH(double, noise);

    // A fitted tone off a bin with a 2nd harmonic at -60 dB, in noise: the
    // bounded doubts lie at or below (lower) and at or above (upper) the
    // ones worked out, within twice them, and every other field is the
    // worked-out one to the last bit, with the figures measured and without.
    const double f0 = N / 8 + offset;
    std::vector<double> x = block(N, 0.0, {{1.0, f0, 0.4}, {1e-3, 2 * f0, 1.0}});
    addNoise(x, noise, unsigned(code * 1000 + N));
    const Transform t = transform(x, code);
    const Figures f = fittedFigures(t, f0, true);
    QVERIFY2(f.failed.isEmpty(), qPrintable(f.failed));
    const SpecHarmonicRanges *ranges = f.ranges.get();
    const SpecTone &tone = f.tone;
    const SpecHarmonicsResult &measured = f.held;
    const SpecHarmonicsResult *const helds[] = {&measured, nullptr};
    for (const SpecHarmonicsResult *held : helds) {
        SpecToneLeakage exact{}, lower{}, upper{};
        QCOMPARE(spec_tone_leakage(ranges, t.fft.get(), t.window.get(), &tone, t.power.data(), held,
                                   &exact),
                 int(SPEC_OK));
        QCOMPARE(spec_tone_leakage_bounds(ranges, t.fft.get(), t.window.get(), &tone,
                                          t.power.data(), held, &lower, &upper),
                 int(SPEC_OK));
        const char *with = held ? "measured" : "nothing measured";
        for (const SpecToneLeakage *bound : {&lower, &upper}) {
            const char *which = bound == &lower ? "lower" : "upper";
            const QString seen = QStringLiteral("%1, %2: ").arg(with, which);
            auto same = [&](double a, double b, const char *field) {
                QVERIFY2(std::memcmp(&a, &b, sizeof a) == 0,
                         qPrintable(seen
                                    + QStringLiteral("%1 %2 against %3")
                                              .arg(field)
                                              .arg(a, 0, 'g', 17)
                                              .arg(b, 0, 'g', 17)));
            };
            same(bound->harmonics, exact.harmonics, "harmonics");
            same(bound->noise, exact.noise, "noise");
            same(bound->spur, exact.spur, "spur");
            same(bound->harmonicsNoise, exact.harmonicsNoise, "harmonicsNoise");
            same(bound->harmonicsLost, exact.harmonicsLost, "harmonicsLost");
            same(bound->harmonicsLostDoubt, exact.harmonicsLostDoubt, "harmonicsLostDoubt");
            same(bound->imageShare, exact.imageShare, "imageShare");
            QCOMPARE(bound->harmonicUnmeasured, exact.harmonicUnmeasured);
            QCOMPARE(bound->noiseBins, exact.noiseBins);
        }
        auto between = [&](double low, double worked, double high, const char *field) {
            QVERIFY2(low <= worked && worked <= high && high <= 2 * worked * (1 + 1e-12),
                     qPrintable(QStringLiteral("%1, %2: %3 <= %4 <= %5")
                                        .arg(with, field)
                                        .arg(low, 0, 'g', 17)
                                        .arg(worked, 0, 'g', 17)
                                        .arg(high, 0, 'g', 17)));
        };
        between(lower.harmonicsDoubt, exact.harmonicsDoubt, upper.harmonicsDoubt, "harmonicsDoubt");
        between(lower.noiseDoubt, exact.noiseDoubt, upper.noiseDoubt, "noiseDoubt");
        between(lower.spurDoubt, exact.spurDoubt, upper.spurDoubt, "spurDoubt");
        // Where the bounds leave the same figures in doubt, so do the
        // doubts worked out.
        const int low = spec_figures_unresolved(&measured, &lower, SPEC_FIGURE_ALL);
        if (low == spec_figures_unresolved(&measured, &upper, SPEC_FIGURE_ALL))
            QCOMPARE(spec_figures_unresolved(&measured, &exact, SPEC_FIGURE_ALL), low);
    }
    SpecToneLeakage lower{};
    QCOMPARE(spec_tone_leakage_bounds(ranges, t.fft.get(), t.window.get(), &tone, t.power.data(),
                                      &measured, &lower, nullptr),
             int(SPEC_BAD_ARGUMENT));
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
