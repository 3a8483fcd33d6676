/*
 * Tests the real FFT object and the phase helpers from spectrum.h, using the blocks and window
 * handling of specblock.h. It checks creation and the bin count N/2 + 1, amplitudes of on-bin
 * tones, and power as the square of amplitude. It checks that the input buffer survives the
 * transforms and that AC and DC levels from the transform match those summed over the samples for
 * every window code. It also checks phases in cosine and sine modes and the wrapping of angles.
 * Each transform is created, the buffer spec_fft_input returns is filled, and then amplitudes,
 * phases or powers are read.
 */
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
    void levelsFromTheTransform_data();
    void levelsFromTheTransform();
    void levelsArguments();
    void phase_data();
    void phase();
    void wrap_data();
    void wrap();
};

void tst_SpecFft::create()
{
    // Fewer than two samples gives a null object, and each call on a null object below returns 0,
    // null or SPEC_BAD_ARGUMENT.
    for (int N : {1, 0, -3})
        QVERIFY(!spec_fft_create(N));
    spec_fft_free(nullptr);
    QCOMPARE(spec_fft_bin_count(nullptr), 0);
    QVERIFY(!spec_fft_input(nullptr));
    QCOMPARE(spec_fft_amp_phase(nullptr, 0, nullptr, nullptr), int(SPEC_BAD_ARGUMENT));

    for (int N : {2, 3, 1000, 1001}) {
        FftPtr fft(spec_fft_create(N));
        QVERIFY(fft);
        // N = 3 gives 2 bins, and both 1000 and 1001 give 501. The bin width with dt = 1e-3 is 1 /
        // (N dt), so 1 Hz for N = 1000.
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

    // Every row puts the tone on a whole bin, where the spectrum reads the tone's amplitude and
    // the DC without leakage.
    QTest::newRow("bin 2") << 64 << 0.75 << 1.5 << 2.0;
    QTest::newRow("bin 100 of 4096") << 4096 << -2.0 << 0.01 << 100.0;
    QTest::newRow("non-power-of-two") << 1000 << 0.0 << 3.0 << 77.0;
    QTest::newRow("odd N") << 1001 << 1.0 << 2.0 << 300.0;
    // The last bin of an odd block is an ordinary bin with a mirror image; of
    // an even block it is the Nyquist bin, which has none.
    QTest::newRow("last bin of odd N") << 1001 << 0.5 << 2.0 << 500.0;
    // With N = 3 there are only bins 0 and 1, and one cycle lands on the last.
    QTest::newRow("last bin of N 3") << 3 << 0.0 << 1.0 << 1.0;
    // 500 cycles in 1000 samples is cos(pi i), alternating +2 and -2, so the whole amplitude lands
    // in the last bin.
    QTest::newRow("Nyquist bin of even N") << 1000 << 0.5 << 2.0 << 500.0;
}

void tst_SpecFft::amplitude()
{
    QFETCH(int, N);
    QFETCH(double, dc);
    QFETCH(double, amplitude);
    QFETCH(double, cycles);

    // This uses window code 0 through spectrum. The DC bin is compared with |dc| because it holds
    // a magnitude, so dc = -2 reads 2.
    const Spectrum s = spectrum(block(N, dc, {{amplitude, cycles, 0.0}}), 0);
    QCOMPARE(s.nbins(), N / 2 + 1);
    QVERIFY(qAbs(s.amp[0] - qAbs(dc)) < 1e-12);
    const int k = int(cycles);
    QVERIFY2(qAbs(s.amp[k] - amplitude) < 1e-12 * qMax(1.0, amplitude),
             qPrintable(QString::number(s.amp[k], 'g', 12)));
    // Every bin but DC and the tone's must stay below 1e-12, the tone being exactly on bin.
    for (int bin = 1; bin < s.nbins(); ++bin) {
        if (bin != k)
            QVERIFY(s.amp[bin] < 1e-12);
    }

    // The power spectrum is the square of the same amplitudes, bin by bin (to
    // the roundings of the root and the square), and leaves the input as it
    // was.
    const std::vector<double> x = block(N, dc, {{amplitude, cycles, 0.0}});
    // The raw block, not windowed, is copied into the transform input, and power is prefilled with
    // -1 so that unwritten bins fail.
    FftPtr fft(spec_fft_create(N));
    std::copy(x.begin(), x.end(), spec_fft_input(fft.get()));
    std::vector<double> power(size_t(s.nbins()), -1.0);
    QCOMPARE(spec_fft_power(fft.get(), power.data()), int(SPEC_OK));
    std::vector<double> amp(power.size());
    QCOMPARE(spec_fft_amp_phase(fft.get(), 0, amp.data(), nullptr), int(SPEC_OK));
    // After power and then amplitudes have been read, the input buffer still equals x, so both
    // read the same samples.
    QVERIFY(std::equal(x.begin(), x.end(), spec_fft_input(fft.get())));
    for (size_t bin = 0; bin < power.size(); ++bin) {
        const double square = amp[bin] * amp[bin];
        // The 1e-300 term lets bins whose square is near 0 pass when both values are at rounding
        // level.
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
    // An off-bin tone at 33.3 cycles with DC 0.5 spreads over every bin, so comparing two runs
    // covers the whole output.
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

void tst_SpecFft::levelsFromTheTransform_data()
{
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("dc");
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<double>("noise");

    // The rows range from a constant and noise alone to DC a million times the tone. 201.5 cycles
    // of 3001 and 5000.25 of 65536 are off bin.
    QTest::newRow("constant") << 1024 << 3.25 << 0.0 << 0.0 << 0.0;
    QTest::newRow("coherent tone with DC") << 4096 << 1.5 << 2.0 << 100.0 << 0.0;
    QTest::newRow("off-bin tone, odd N") << 3001 << 0.125 << 1.0 << 201.5 << 1e-3;
    QTest::newRow("tone next to DC") << 4096 << -0.4 << 1.0 << 1.3 << 0.0;
    QTest::newRow("DC a million times the tone") << 4096 << 1000.0 << 1e-3 << 123.4 << 1e-6;
    QTest::newRow("noise alone") << 8192 << 0.0 << 0.0 << 0.0 << 1.0;
    QTest::newRow("Nyquist tone") << 1024 << 0.5 << 1.0 << 512.0 << 0.0;
    QTest::newRow("long block") << 65536 << 0.2 << 0.7 << 5000.25 << 1e-4;
    // Short blocks, whose window terms fold onto each other's bins.
    QTest::newRow("two samples") << 2 << 0.5 << 1.0 << 1.0 << 0.0;
    QTest::newRow("three samples") << 3 << -1.0 << 0.5 << 1.0 << 0.1;
    QTest::newRow("seven samples") << 7 << 2.0 << 1.0 << 2.2 << 0.1;
    QTest::newRow("twelve samples") << 12 << 0.3 << 1.0 << 5.0 << 0.1;
}

void tst_SpecFft::levelsFromTheTransform()
{
    QFETCH(int, N);
    QFETCH(double, dc);
    QFETCH(double, amplitude);
    QFETCH(double, cycles);
    QFETCH(double, noise);

    // The levels of the block summed over its samples, and over its
    // transform: the same to rounding, which grows with the DC against the
    // rest.
    std::vector<double> x = block(N, dc, {{amplitude, cycles, 0.3}});
    // The noise is seeded with N, so every row is reproducible.
    addNoise(x, noise, unsigned(N));
    for (int code : windowCodes()) {
        WindowPtr window(spec_window_create(code, 0, N));
        FftPtr fft(spec_fft_create(N));
        std::vector<double> work(N);
        double dcSummed = 0, acSummed = 0;
        // spec_acdc_estimate sums over the samples through the window, using work as scratch of N
        // doubles. spec_fft_power_acdc then takes the same levels from the transform of the block
        // that spec_window_apply_norm writes into the FFT input.
        QCOMPARE(spec_acdc_estimate(x.data(), window.get(), work.data(), &dcSummed, &acSummed),
                 int(SPEC_OK));
        spec_window_apply_norm(x.data(), window.get(), spec_fft_input(fft.get()));
        std::vector<double> power(spec_fft_bin_count(fft.get()));
        double dcLevel = 99, acLevel = 99;
        QCOMPARE(spec_fft_power_acdc(fft.get(), window.get(), power.data(), &dcLevel, &acLevel),
                 int(SPEC_OK));
        // The DC level may differ by 1e-13 of |dc| + ac.
        const double scale = std::fabs(dcSummed) + acSummed;
        QVERIFY2(std::fabs(dcLevel - dcSummed) <= 1e-13 * scale,
                 qPrintable(QStringLiteral("window %1: dc %2 against %3")
                                    .arg(code)
                                    .arg(dcLevel, 0, 'g', 17)
                                    .arg(dcSummed, 0, 'g', 17)));
        // The AC level may differ by 1e-12 of itself plus 4e-15 of |dc|. In the row with DC 1000
        // and a tone of 1e-3, ac is about 7.1e-4, the tone's RMS, so the DC term's 4e-12 dominates
        // the bound.
        QVERIFY2(std::fabs(acLevel - acSummed) <= 1e-12 * acSummed + 4e-15 * std::fabs(dcSummed),
                 qPrintable(QStringLiteral("window %1: ac %2 against %3")
                                    .arg(code)
                                    .arg(acLevel, 0, 'g', 17)
                                    .arg(acSummed, 0, 'g', 17)));
        // The powers are those of the transform alone.
        std::vector<double> alone(power.size());
        QCOMPARE(spec_fft_power(fft.get(), alone.data()), int(SPEC_OK));
        // The powers must equal those of spec_fft_power exactly, so working out the levels
        // alongside leaves them unchanged.
        QVERIFY(power == alone);
    }
}

void tst_SpecFft::levelsArguments()
{
    const int N = 64;
    WindowPtr window(spec_window_create(1, 0, N));
    // other has N + 1 samples, a length the N-sample transform must reject.
    WindowPtr other(spec_window_create(1, 0, N + 1));
    FftPtr fft(spec_fft_create(N));
    std::vector<double> x = block(N, 1.0, {{1.0, 5, 0}});
    std::vector<double> power(spec_fft_bin_count(fft.get()), 42);
    double dc = 42, ac = 42;
    QCOMPARE(spec_fft_power_acdc(nullptr, window.get(), power.data(), &dc, &ac),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_fft_power_acdc(fft.get(), nullptr, power.data(), &dc, &ac),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_fft_power_acdc(fft.get(), window.get(), nullptr, &dc, &ac),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_fft_power_acdc(fft.get(), other.get(), power.data(), &dc, &ac),
             int(SPEC_BAD_ARGUMENT));
    // dc, ac and power still at 42 show that no rejected call wrote anything.
    QCOMPARE(dc, 42.0);
    QCOMPARE(ac, 42.0);
    QVERIFY(std::all_of(power.begin(), power.end(), [](double p) { return p == 42; }));

    // Either level may be skipped.
    spec_window_apply_norm(x.data(), window.get(), spec_fft_input(fft.get()));
    QCOMPARE(spec_fft_power_acdc(fft.get(), window.get(), power.data(), nullptr, &ac),
             int(SPEC_OK));
    // With window code 1, the tone of amplitude 1 on bin 5 gives ac = sqrt(1/2), its RMS, and the
    // DC of 1 gives dc = 1.
    QVERIFY(qAbs(ac - std::sqrt(0.5)) < 1e-12);
    QCOMPARE(spec_fft_power_acdc(fft.get(), window.get(), power.data(), &dc, nullptr),
             int(SPEC_OK));
    QVERIFY(qAbs(dc - 1.0) < 1e-12);

    // A sample that is not finite shows in the DC level.
    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // A NaN or infinity at the first, second or middle sample must make the DC level
        // non-finite.
        for (int at : {0, 1, N / 2}) {
            std::vector<double> y = x;
            y[size_t(at)] = bad;
            // The input is refilled from the spoiled copy y each time, so x stays unchanged for
            // the next round.
            spec_window_apply_norm(y.data(), window.get(), spec_fft_input(fft.get()));
            QCOMPARE(spec_fft_power_acdc(fft.get(), window.get(), power.data(), &dc, &ac),
                     int(SPEC_OK));
            QVERIFY2(!std::isfinite(dc), qPrintable(QString::number(at)));
        }
    }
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
        // In sine mode the tone is built with -pi/2 added, so sin(wt + phase) is analysed and the
        // reported phase should be phase itself.
        const double shift = mode == SPEC_PHASE_SINE ? -pi / 2 : 0.0;
        const std::vector<double> x = block(N, 0.0, {{1.0, double(bin), phase + shift}});
        FftPtr fft(spec_fft_create(N));
        std::copy(x.begin(), x.end(), spec_fft_input(fft.get()));
        std::vector<double> phases(spec_fft_bin_count(fft.get()));
        spec_fft_amp_phase(fft.get(), mode, nullptr, phases.data());
        // The error is wrapped into (-pi, pi], so a result of -pi against an expected pi counts as
        // 0.
        const double error = spec_phase_wrap(phases[bin] - phase);
        QVERIFY2(qAbs(error) < 1e-9, qPrintable(QString::number(phases[bin])));
    }
    // (0, -1) must give 0 in sine mode, and (0, 1) must give pi/2 in cosine mode.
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
    // The range is (-pi, pi]: -pi maps to pi, and odd multiples of pi also end at pi.
    QTest::newRow("-pi gives pi") << -pi << pi;
    QTest::newRow("3 pi") << 3 * pi << pi;
    QTest::newRow("-3 pi") << -3 * pi << pi;
    // 3.5 pi less two turns is -0.5 pi.
    QTest::newRow("7 pi / 2") << 3.5 * pi << -0.5 * pi;
    QTest::newRow("-7 pi / 2") << -3.5 * pi << 0.5 * pi;
    QTest::newRow("tiny") << -1e-300 << -1e-300;
    // Angles whose 2*pi steps would take forever; infinities and NaN have no
    // angle at all.
    const double rangeOnly = 1e9;
    // An expected value of 1e9 sends these rows to the check in wrap() that tests the range alone.
    QTest::newRow("1e300") << 1e300 << rangeOnly;
    QTest::newRow("max double") << std::numeric_limits<double>::max() << rangeOnly;
    QTest::newRow("-max double") << -std::numeric_limits<double>::max() << rangeOnly;
    // Infinities and NaN must come back as NaN.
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
        // Every finite result must also lie in (-pi, pi].
        QVERIFY(wrapped > -pi && wrapped <= pi);
        QVERIFY2(qAbs(wrapped - expected) < 1e-12, qPrintable(QString::number(wrapped, 'g', 17)));
    }
}

QTEST_APPLESS_MAIN(tst_SpecFft)
#include "tst_specfft.moc"
