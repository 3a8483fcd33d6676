#include "specblock.h"

#include <QtTest>

#include <limits>

using namespace SpecTest;

class tst_SpecFft : public QObject
{
    Q_OBJECT

private slots:
    void create();
    void amplitude_data();
    void amplitude();
    void inputKept();
    void phase_data();
    void phase();
    void wrap_data();
    void wrap();
};

void tst_SpecFft::create()
{
    for (int N : {1, 0, -3})
        QVERIFY(!spec_fft_create(N));
    spec_fft_free(nullptr);
    QCOMPARE(spec_fft_bin_count(nullptr), 0);
    QVERIFY(!spec_fft_input(nullptr));
    QCOMPARE(spec_fft_amp_phase(nullptr, 0, nullptr, nullptr), int(SPEC_BAD_ARGUMENT));

    for (int N : {2, 3, 1000, 1001}) {
        FftPtr fft(spec_fft_create(N));
        QVERIFY(fft);
        QCOMPARE(spec_fft_bin_count(fft.get()), N / 2 + 1);
        QVERIFY(spec_fft_input(fft.get()));
        QCOMPARE(spec_fft_bin_width(fft.get(), 1e-3), 1000.0 / N);
    }
}

void tst_SpecFft::amplitude_data()
{
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("dc");
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<double>("cycles");

    QTest::newRow("bin 2") << 64 << 0.75 << 1.5 << 2.0;
    QTest::newRow("bin 100 of 4096") << 4096 << -2.0 << 0.01 << 100.0;
    QTest::newRow("non-power-of-two") << 1000 << 0.0 << 3.0 << 77.0;
    QTest::newRow("odd N") << 1001 << 1.0 << 2.0 << 300.0;
    // The last bin of an odd block is an ordinary bin with a mirror image; of
    // an even block it is the Nyquist bin, which has none.
    QTest::newRow("last bin of odd N") << 1001 << 0.5 << 2.0 << 500.0;
    QTest::newRow("last bin of N 3") << 3 << 0.0 << 1.0 << 1.0;
    QTest::newRow("Nyquist bin of even N") << 1000 << 0.5 << 2.0 << 500.0;
}

void tst_SpecFft::amplitude()
{
    QFETCH(int, N);
    QFETCH(double, dc);
    QFETCH(double, amplitude);
    QFETCH(double, cycles);

    const Spectrum s = spectrum(block(N, dc, {{amplitude, cycles, 0.0}}), 0);
    QCOMPARE(s.nbins(), N / 2 + 1);
    QVERIFY(qAbs(s.amp[0] - qAbs(dc)) < 1e-12);
    const int k = int(cycles);
    QVERIFY2(qAbs(s.amp[k] - amplitude) < 1e-12 * qMax(1.0, amplitude),
             qPrintable(QString::number(s.amp[k], 'g', 12)));
    for (int bin = 1; bin < s.nbins(); ++bin) {
        if (bin != k)
            QVERIFY(s.amp[bin] < 1e-12);
    }

    // The power spectrum is the square of the same amplitudes, bin by bin (to
    // the roundings of the root and the square), and leaves the input as it
    // was.
    const std::vector<double> x = block(N, dc, {{amplitude, cycles, 0.0}});
    FftPtr fft(spec_fft_create(N));
    std::copy(x.begin(), x.end(), spec_fft_input(fft.get()));
    std::vector<double> power(size_t(s.nbins()), -1.0);
    QCOMPARE(spec_fft_power(fft.get(), power.data()), int(SPEC_OK));
    std::vector<double> amp(power.size());
    QCOMPARE(spec_fft_amp_phase(fft.get(), 0, amp.data(), nullptr), int(SPEC_OK));
    QVERIFY(std::equal(x.begin(), x.end(), spec_fft_input(fft.get())));
    for (size_t bin = 0; bin < power.size(); ++bin) {
        const double square = amp[bin] * amp[bin];
        QVERIFY2(qAbs(power[bin] - square) <= 1e-15 * square + 1e-300,
                 qPrintable(QStringLiteral("bin %1: %2 against %3")
                                    .arg(bin)
                                    .arg(power[bin], 0, 'g', 17)
                                    .arg(square, 0, 'g', 17)));
    }
    QCOMPARE(spec_fft_power(fft.get(), nullptr), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_fft_power(nullptr, power.data()), int(SPEC_BAD_ARGUMENT));
}

void tst_SpecFft::inputKept()
{
    const int N = 1024;
    const std::vector<double> x = block(N, 0.5, {{1.0, 33.3, 0.1}});
    FftPtr fft(spec_fft_create(N));
    std::copy(x.begin(), x.end(), spec_fft_input(fft.get()));
    std::vector<double> amp(spec_fft_bin_count(fft.get()));
    std::vector<double> phase(amp.size());
    QCOMPARE(spec_fft_amp_phase(fft.get(), 0, amp.data(), phase.data()), int(SPEC_OK));
    QVERIFY(std::equal(x.begin(), x.end(), spec_fft_input(fft.get())));
    // Either output may be skipped, and a second run gives the same result.
    std::vector<double> again(amp.size());
    QCOMPARE(spec_fft_amp_phase(fft.get(), 0, again.data(), nullptr), int(SPEC_OK));
    QVERIFY(amp == again);
    QCOMPARE(spec_fft_amp_phase(fft.get(), 0, nullptr, nullptr), int(SPEC_OK));
}

void tst_SpecFft::phase_data()
{
    QTest::addColumn<int>("N");
    QTest::addColumn<int>("bin");
    QTest::addColumn<double>("phase");

    QTest::newRow("0") << 256 << 10 << 0.0;
    QTest::newRow("1 rad") << 256 << 10 << 1.0;
    QTest::newRow("-2.5 rad") << 1000 << 123 << -2.5;
    QTest::newRow("pi") << 999 << 300 << pi;
}

void tst_SpecFft::phase()
{
    QFETCH(int, N);
    QFETCH(int, bin);
    QFETCH(double, phase);

    // cos(wt + phi) against the cosine, sin(wt + phi) = cos(wt + phi - pi/2)
    // against the sine: both give phi.
    for (int mode : {SPEC_PHASE_COSINE, SPEC_PHASE_SINE}) {
        const double shift = mode == SPEC_PHASE_SINE ? -pi / 2 : 0.0;
        const std::vector<double> x = block(N, 0.0, {{1.0, double(bin), phase + shift}});
        FftPtr fft(spec_fft_create(N));
        std::copy(x.begin(), x.end(), spec_fft_input(fft.get()));
        std::vector<double> phases(spec_fft_bin_count(fft.get()));
        spec_fft_amp_phase(fft.get(), mode, nullptr, phases.data());
        const double error = spec_phase_wrap(phases[bin] - phase);
        QVERIFY2(qAbs(error) < 1e-9, qPrintable(QString::number(phases[bin])));
    }
    QVERIFY(qAbs(spec_phase_atan2(0.0, -1.0, SPEC_PHASE_SINE)) < 1e-15);
    QVERIFY(qAbs(spec_phase_atan2(0.0, 1.0, SPEC_PHASE_COSINE) - pi / 2) < 1e-15);
    QCOMPARE(spec_rad_to_deg(pi), 180.0);
}

void tst_SpecFft::wrap_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("expected");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("0") << 0.0 << 0.0;
    QTest::newRow("pi stays") << pi << pi;
    QTest::newRow("-pi gives pi") << -pi << pi;
    QTest::newRow("3 pi") << 3 * pi << pi;
    QTest::newRow("-3 pi") << -3 * pi << pi;
    QTest::newRow("7 pi / 2") << 3.5 * pi << -0.5 * pi;
    QTest::newRow("-7 pi / 2") << -3.5 * pi << 0.5 * pi;
    QTest::newRow("tiny") << -1e-300 << -1e-300;
    // Angles whose 2*pi steps would take forever; infinities and NaN have no
    // angle at all.
    const double rangeOnly = 1e9;
    QTest::newRow("1e300") << 1e300 << rangeOnly;
    QTest::newRow("max double") << std::numeric_limits<double>::max() << rangeOnly;
    QTest::newRow("-max double") << -std::numeric_limits<double>::max() << rangeOnly;
    QTest::newRow("+inf") << inf << nan;
    QTest::newRow("-inf") << -inf << nan;
    QTest::newRow("NaN") << nan << nan;
}

void tst_SpecFft::wrap()
{
    QFETCH(double, angle);
    QFETCH(double, expected);

    const double wrapped = spec_phase_wrap(angle);
    if (std::isnan(expected)) {
        QVERIFY(std::isnan(wrapped));
    } else if (expected == 1e9) {
        // Only the range can be checked: the angle is far past double's
        // resolution of a turn.
        QVERIFY(wrapped > -pi && wrapped <= pi);
    } else {
        QVERIFY(wrapped > -pi && wrapped <= pi);
        QVERIFY2(qAbs(wrapped - expected) < 1e-12, qPrintable(QString::number(wrapped, 'g', 17)));
    }
}

QTEST_APPLESS_MAIN(tst_SpecFft)
#include "tst_specfft.moc"
