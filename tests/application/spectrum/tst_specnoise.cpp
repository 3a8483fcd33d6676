// What white noise leaves in a few bins of a windowed transform, against
// blocks of Gaussian noise.
#include "specblock.h"

#include <QtTest>

#include <random>

using namespace SpecTest;

class tst_SpecNoise : public QObject
{
    Q_OBJECT

private slots:
    void momentsOfNoise_data();
    void momentsOfNoise();
    void limitAboveTheMean();
    void arguments();
    void stepOfTheConverter_data();
    void stepOfTheConverter();
    void stepPowerHoldsTheError_data();
    void stepPowerHoldsTheError();
};

void tst_SpecNoise::momentsOfNoise_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("N");
    QTest::addColumn<bool>("top"); // the top bins, else the DC lobe

    // The DC lobe beside DC's own (bins 1 .. lobeBins / 2 + 1) and as many
    // bins and the last at the top, for an even N (with a bin at N/2) and
    // an odd one (without), under every window.
    for (int code : windowCodes()) {
        for (int N : {512, 513}) {
            QTest::addRow("window %d, N %d, DC lobe", code, N) << code << N << false;
            QTest::addRow("window %d, N %d, top", code, N) << code << N << true;
        }
    }
}

// The residual powers of 4000 blocks of Gaussian noise (what
// spec_tone_residual_power leaves without a tone) have the mean and variance
// the moments give, to what that many blocks tell (a few percent), and pass
// the limit no more than noise past a millionth would.
void tst_SpecNoise::momentsOfNoise()
{
    QFETCH(int, code);
    QFETCH(int, N);
    QFETCH(bool, top);

    WindowPtr window(spec_window_create(code, 0, N));
    FftPtr fft(spec_fft_create(N));
    const int nbins = spec_fft_bin_count(fft.get());
    const int lobe = spec_window_params(window.get())->lobeBins / 2 + 1;
    const int from = top ? nbins - 1 - lobe : 1;
    const int to = top ? nbins - 1 : lobe;
    double mean = 0;
    double variance = 0;
    QCOMPARE(spec_noise_moments(window.get(), from, to, &mean, &variance), int(SPEC_OK));
    // White noise of 1 a sample puts 4 enbw / N into a bin.
    const double perBin = 4 * spec_window_params(window.get())->enbw / N;
    const double limit = spec_noise_limit(mean, variance, perBin);

    std::mt19937_64 random(quint64(code) * 1000 + quint64(N) + (top ? 7 : 0));
    std::normal_distribution<double> gauss;
    std::vector<double> x(static_cast<size_t>(N));
    constexpr int blocks = 4000;
    double sum = 0;
    double squares = 0;
    double largest = 0;
    for (int b = 0; b < blocks; ++b) {
        for (double &v : x)
            v = gauss(random);
        spec_window_apply_norm(x.data(), window.get(), spec_fft_input(fft.get()));
        std::vector<double> power(static_cast<size_t>(nbins));
        spec_fft_power(fft.get(), power.data());
        double residual = 0;
        QCOMPARE(spec_tone_residual_power(fft.get(), window.get(), nullptr, from, to, &residual),
                 int(SPEC_OK));
        residual /= perBin;
        sum += residual;
        squares += residual * residual;
        largest = std::max(largest, residual * perBin);
    }
    const double seenMean = sum / blocks;
    const double seenVariance = squares / blocks - seenMean * seenMean;
    const QString seen = QStringLiteral("mean %1 against %2, variance %3 against %4")
                                 .arg(seenMean)
                                 .arg(mean)
                                 .arg(seenVariance)
                                 .arg(variance);
    // The mean of 4000 such sums is off by 4 / sqrt(4000) of their spread at
    // most, their variance by a tenth.
    QVERIFY2(qAbs(seenMean - mean) <= 4 * std::sqrt(variance / blocks), qPrintable(seen));
    QVERIFY2(qAbs(seenVariance / variance - 1) <= 0.1, qPrintable(seen));
    QVERIFY2(
            largest < limit,
            qPrintable(
                    seen
                    + QStringLiteral(", largest %1 against the limit %2").arg(largest).arg(limit)));
}

// The limit is a scaled chi-square's point a millionth from its top: for one
// of two degrees of freedom (a single bin's power, exponential) that is
// ln(1e6) times the mean, 13.8, which the cube-root approximation overshoots
// by a tenth at most; for many it nears the normal's 4.75 standard
// deviations above the mean.
void tst_SpecNoise::limitAboveTheMean()
{
    const double exponential = spec_noise_limit(1.0, 1.0, 1.0);
    QVERIFY2(qAbs(exponential / std::log(1e6) - 1) < 0.12,
             qPrintable(QString::number(exponential)));
    QVERIFY2(qAbs(spec_noise_limit(1.0, 1.0, 2.0) - 2 * exponential) < 1e-12,
             "the limit scales with the noise");
    const double many = spec_noise_limit_sigmas(1e4, 1e4);
    QVERIFY2(many > 4.75 && many < 4.9, qPrintable(QString::number(many)));
    QVERIFY(spec_noise_limit_sigmas(1.0, 1.0) > many);
    QCOMPARE(spec_noise_limit(1.0, 1.0, 0.0), 0.0);
    QCOMPARE(spec_noise_limit(0.0, 1.0, 1.0), 0.0);
}

void tst_SpecNoise::arguments()
{
    WindowPtr window(spec_window_create(1, 0, 64));
    double mean = -1;
    double variance = -1;
    QCOMPARE(spec_noise_moments(nullptr, 1, 2, &mean, &variance), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_noise_moments(window.get(), 1, 2, nullptr, &variance), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_noise_moments(window.get(), 1, 2, &mean, nullptr), int(SPEC_BAD_ARGUMENT));
    // No bin within 1 .. N/2.
    QCOMPARE(spec_noise_moments(window.get(), 40, 60, &mean, &variance), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_noise_moments(window.get(), -5, 0, &mean, &variance), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(mean, -1.0);
    QCOMPARE(variance, -1.0);
    // The largest range there is: bins 1 .. 32.
    QCOMPARE(spec_noise_moments(window.get(), -5, 32, &mean, &variance), int(SPEC_OK));
    QVERIFY(mean > 0 && variance > 0);
}

void tst_SpecNoise::stepOfTheConverter_data()
{
    QTest::addColumn<QVector<double>>("samples");
    QTest::addColumn<double>("step");

    // Codes of 2^-12 with an offset of 0.3, as a module's word times its
    // scale plus its offset gives them; the least neighbour difference is
    // one code.
    const double code = std::ldexp(1.0, -12);
    QVector<double> coded;
    for (int k : {0, 5, 6, 3, -40, 2, 2, 1000})
        coded << 0.3 + k * code;
    QTest::newRow("codes with an offset") << coded << code;
    // Neighbours two codes apart at least, every sample on that coarser
    // grid: the grid they lie on.
    QVector<double> even;
    for (int k : {0, 4, 2, 10, -6})
        even << 0.3 + k * code;
    QTest::newRow("every other code") << even << 2 * code;
    // One sample off the grid by a tenth of a code: no step.
    QVector<double> off = coded;
    off[4] += 0.1 * code;
    QTest::newRow("one sample off the grid") << off << 0.0;
    // A line never sampled on any grid.
    QVector<double> line;
    for (int i = 0; i < 64; ++i)
        line << std::cos(0.37 * i + 0.2);
    QTest::newRow("a line not converted") << line << 0.0;
    QTest::newRow("all the same") << QVector<double>(16, 0.25) << 0.0;
    QTest::newRow("one sample") << QVector<double>{0.25} << 0.0;
    QTest::newRow("none") << QVector<double>() << 0.0;
}

void tst_SpecNoise::stepOfTheConverter()
{
    QFETCH(QVector<double>, samples);
    QFETCH(double, step);

    QCOMPARE(spec_noise_step(samples.constData(), samples.size()), step);
}

void tst_SpecNoise::stepPowerHoldsTheError_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<bool>("dithered"); // in noise of a tenth of a step, else coherent

    // A coherent line, whose rounding error repeats with it and gathers in
    // its harmonics (one of 2046 bins folds its 2nd harmonic to 4 bins,
    // into the DC lobe), and a line in a little noise, whose error is
    // spread over every bin, under every window.
    for (int code : windowCodes()) {
        QTest::addRow("window %d, coherent at 2046 bins", code) << code << 2046.0 << false;
        QTest::addRow("window %d, coherent at 2 bins", code) << code << 2.0 << false;
        QTest::addRow("window %d, 1000.37 bins in noise", code) << code << 1000.37 << true;
    }
}

// What rounding to a converter's step leaves summed over every bin, the
// error's whole power, stays within the step's power (and so does its part
// in the DC lobe); an error spread evenly over the step has a third of it,
// to a few percent.
void tst_SpecNoise::stepPowerHoldsTheError()
{
    QFETCH(int, code);
    QFETCH(double, cycles);
    QFETCH(bool, dithered);

    const int N = 4096;
    std::vector<double> x = block(N, 0.0, {{0.8, cycles, 0.4}});
    if (dithered)
        addNoise(x, 0.1 * 2.0 / 4096, 3);
    std::vector<double> error = x;
    quantise(x, 12);
    for (size_t i = 0; i < x.size(); ++i)
        error[i] = x[i] - error[i];
    WindowPtr window(spec_window_create(code, 0, N));
    FftPtr fft(spec_fft_create(N));
    const double step = spec_noise_step(x.data(), N);
    QCOMPARE(step, 2.0 / 4096);
    const double allowed = spec_noise_step_power(window.get(), step);
    spec_window_apply_norm(error.data(), window.get(), spec_fft_input(fft.get()));
    std::vector<double> power(size_t(spec_fft_bin_count(fft.get())));
    spec_fft_power(fft.get(), power.data());
    double total = 0;
    for (double p : power)
        total += p;
    const int lobe = spec_window_params(window.get())->lobeBins / 2 + 1;
    double inLobe = 0;
    QCOMPARE(spec_tone_residual_power(fft.get(), window.get(), nullptr, 1, lobe, &inLobe),
             int(SPEC_OK));
    const QString seen = QStringLiteral("all bins %1, DC lobe %2, against %3")
                                 .arg(total)
                                 .arg(inLobe)
                                 .arg(allowed);
    QVERIFY2(total <= allowed, qPrintable(seen));
    QVERIFY2(inLobe <= allowed, qPrintable(seen));
    if (dithered)
        QVERIFY2(qAbs(3 * total / allowed - 1) < 0.05, qPrintable(seen));
    QCOMPARE(spec_noise_step_power(nullptr, step), 0.0);
    QCOMPARE(spec_noise_step_power(window.get(), 0.0), 0.0);
}

QTEST_APPLESS_MAIN(tst_SpecNoise)
#include "tst_specnoise.moc"
