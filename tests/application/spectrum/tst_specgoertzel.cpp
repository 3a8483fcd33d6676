/*
 * Tests the single-frequency transform object of spectrum.h. It checks the amplitude and phase of
 * a windowed tone at its frequency, carried forward to a later sample, against the known phase. It
 * checks that feeding a block in pieces gives the same result as one feed, and that the
 * accumulated complex value matches a direct sum in long double. Each object is created with block
 * length, sample interval and frequency, fed samples one or more times, and then read with
 * spec_goertzel_result.
 */
#include "specblock.h"

#include <QtTest>

#include <limits>

using namespace SpecTest;

namespace {

struct GoertzelDeleter
{
    void operator()(SpecGoertzel *g) const { spec_goertzel_free(g); }
};
using GoertzelPtr = std::unique_ptr<SpecGoertzel, GoertzelDeleter>;

double degreesBetween(double a, double b)
{
    // The difference is wrapped before conversion, so 3.1 and -3.1 rad differ by about -4.77
    // degrees, not 355.
    return spec_rad_to_deg(spec_phase_wrap(a - b));
}

} // namespace

class tst_SpecGoertzel : public QObject
{
    Q_OBJECT

private slots:
    void phaseAtSample_data();
    void phaseAtSample();
    void splitFeed();
    void againstDirectSum_data();
    void againstDirectSum();
    void arguments();
};

void tst_SpecGoertzel::phaseAtSample_data()
{
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<double>("phase");
    QTest::addColumn<int>("mark");

    QTest::newRow("coherent") << 4096 << 100.0 << 0.5 << 0;
    QTest::newRow("off-bin by 0.3") << 4096 << 100.3 << 0.5 << 0;
    QTest::newRow("off-bin by 0.5, mark 1000") << 4096 << 250.5 << -2.0 << 1000;
    QTest::newRow("off-bin by 0.9, mark 17") << 4096 << 40.9 << 3.0 << 17;
    QTest::newRow("odd N, off-bin") << 3001 << 123.45 << 1.0 << 2999;
    QTest::newRow("non-power-of-two, low") << 1000 << 10.7 << -0.1 << 500;
}

void tst_SpecGoertzel::phaseAtSample()
{
    QFETCH(int, N);
    QFETCH(double, cycles);
    QFETCH(double, phase);
    QFETCH(int, mark);

    // As the waveform processor measures it: the windowed, mean-normalised
    // block at the tone's frequency; the phase at a later sample adds the
    // turns of the tone up to it.
    const double dt = 1e-4;
    // f puts the tone at cycles per block: 100 cycles in 4096 samples of 1e-4 s is about 244.14
    // Hz.
    const double f = cycles / (N * dt);
    const std::vector<double> x = block(N, 0.2, {{1.5, cycles, phase}});
    const double expected = phase + 2.0 * pi * f * mark * dt;
    // 0.1 degree is 1.7e-3 rad, the effect of leakage 55 dB down.
    for (int code : windowCodes()) {
        // Whole-bin rows run every window, while off-bin rows run only windows whose leakage floor
        // is at least 65 dB: codes 7, 8 and 11.
        if (!resolves(code, cycles, 55))
            continue;
        WindowPtr window(spec_window_create(code, 0, N));
        std::vector<double> windowed(N);
        spec_window_apply_norm(x.data(), window.get(), windowed.data());
        for (int mode : {SPEC_PHASE_COSINE, SPEC_PHASE_SINE}) {
            // Each mode gets a fresh object, since successive feeds add up.
            GoertzelPtr g(spec_goertzel_create(N, dt, f));
            QVERIFY(g);
            spec_goertzel_feed(g.get(), windowed.data(), N);
            double amp = 0;
            double measured = 0;
            QCOMPARE(spec_goertzel_result(g.get(), mode, &amp, &measured), int(SPEC_OK));
            // In sine mode the phase is referred to a sine, pi/2 more than against the cosine for
            // the same tone, since cos(x + phi) = sin(x + phi + pi/2). So pi/2 is taken off before
            // comparing.
            const double atMark = measured + 2.0 * pi * f * mark * dt
                    + (mode == SPEC_PHASE_SINE ? -pi / 2 : 0.0);
            QVERIFY2(qAbs(degreesBetween(atMark, expected)) < 0.1,
                     qPrintable(QStringLiteral("window %1 mode %2: %3 deg off")
                                        .arg(code)
                                        .arg(mode)
                                        .arg(degreesBetween(atMark, expected))));
            // The amplitude must come back within 2e-3 of 1.5 through the mean-normalised window.
            QVERIFY2(qAbs(amp - 1.5) < 2e-3, qPrintable(QString::number(amp)));
        }
    }
}

void tst_SpecGoertzel::splitFeed()
{
    const int N = 2048;
    const std::vector<double> x = block(N, 0.0, {{1.0, 77.77, 1.2}});
    GoertzelPtr whole(spec_goertzel_create(N, 1.0 / N, 77.77));
    spec_goertzel_feed(whole.get(), x.data(), N);
    GoertzelPtr parts(spec_goertzel_create(N, 1.0 / N, 77.77));
    // The feeds are 1000, 0, -5 and 1048 samples long. The empty and negative feeds must leave the
    // state unchanged for the split result to match the single feed.
    spec_goertzel_feed(parts.get(), x.data(), 1000);
    spec_goertzel_feed(parts.get(), x.data() + 1000, 0);
    spec_goertzel_feed(parts.get(), x.data() + 1000, -5);
    spec_goertzel_feed(parts.get(), x.data() + 1000, N - 1000);
    double a1 = 0, p1 = 0, a2 = 0, p2 = 0;
    spec_goertzel_result(whole.get(), 0, &a1, &p1);
    spec_goertzel_result(parts.get(), 0, &a2, &p2);
    QCOMPARE(a1, a2);
    QCOMPARE(p1, p2);
    // Nothing fed yet: amplitude 0.
    GoertzelPtr empty(spec_goertzel_create(N, 1.0 / N, 77.77));
    // With nothing fed the amplitude is 0, and the phase output may be null.
    QCOMPARE(spec_goertzel_result(empty.get(), 0, &a1, nullptr), int(SPEC_OK));
    QCOMPARE(a1, 0.0);
}

void tst_SpecGoertzel::againstDirectSum_data()
{
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("cycles"); // per block
    QTest::addColumn<int>("firstFeed"); // the rest follows in a second feed

    // When firstFeed equals N the second feed is empty. The rows step by nearly a whole or half
    // turn per sample, sit near DC, or use short or odd lengths.
    QTest::newRow("between bins") << 4096 << 100.3 << 4096;
    QTest::newRow("a round a whole turn") << 4096 << 128.0 << 4096;
    QTest::newRow("a round just past a whole turn") << 4096 << 128.0001 << 4096;
    QTest::newRow("half a turn a sample") << 4096 << 2047.9999 << 4096;
    QTest::newRow("near DC") << 4096 << 0.004 << 4096;
    QTest::newRow("odd N, feeds of odd lengths") << 4097 << 333.3 << 1001;
    QTest::newRow("too short for the lanes") << 127 << 5.5 << 127;
    QTest::newRow("a short feed before a long one") << 5000 << 12.34 << 100;
    QTest::newRow("long, a round near a whole turn") << 262144 << 8192.0003 << 262144;
}

void tst_SpecGoertzel::againstDirectSum()
{
    QFETCH(int, N);
    QFETCH(double, cycles);
    QFETCH(int, firstFeed);

    // The transform at one frequency, referred to the first sample, as a
    // direct sum in long double.
    std::vector<double> x = block(N, 0.2, {{1.0, cycles, 0.3}, {0.01, 3.7 * cycles + 1, 1.0}});
    addNoise(x, 1e-3, 5);
    long double re = 0;
    long double im = 0;
    for (int n = 0; n < N; ++n) {
        // The phase is reduced to turns in [0, 1) before the cosine, so the argument stays small
        // even for 8192 cycles over 262144 samples.
        const long double turns = std::fmod(static_cast<long double>(cycles) * n / N, 1.0L);
        re += x[size_t(n)] * std::cos(2 * static_cast<long double>(pi) * turns);
        im -= x[size_t(n)] * std::sin(2 * static_cast<long double>(pi) * turns);
    }
    GoertzelPtr g(spec_goertzel_create(N, 1.0 / N, cycles));
    QVERIFY(g);
    spec_goertzel_feed(g.get(), x.data(), firstFeed);
    spec_goertzel_feed(g.get(), x.data() + firstFeed, N - firstFeed);
    // re and im are read straight from the object and compared with the unscaled sum referred to
    // sample 0. For N = 4096 the bound of 1e-9 N is about 4.1e-6, against a line of about 2048.
    const double error
            = std::hypot(g->re - static_cast<double>(re), g->im - static_cast<double>(im));
    // Rounding grows with the steps of a recurrence, most where a step
    // turns by nearly nothing or half a turn; far below what any figure
    // shows (the line's transform is N / 2).
    QVERIFY2(
            error <= 1e-9 * N,
            qPrintable(
                    QStringLiteral("%1 off %2 + %3 i").arg(error).arg(double(re)).arg(double(im))));
}

void tst_SpecGoertzel::arguments()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Fewer than two samples, a non-positive or non-finite interval, a non-finite frequency, and
    // dt = f = 1e300 are each refused with null.
    QVERIFY(!spec_goertzel_create(1, 1e-3, 10));
    QVERIFY(!spec_goertzel_create(0, 1e-3, 10));
    QVERIFY(!spec_goertzel_create(100, 0, 10));
    QVERIFY(!spec_goertzel_create(100, -1e-3, 10));
    QVERIFY(!spec_goertzel_create(100, nan, 10));
    QVERIFY(!spec_goertzel_create(100, inf, 10));
    QVERIFY(!spec_goertzel_create(100, 1e-3, nan));
    QVERIFY(!spec_goertzel_create(100, 1e-3, inf));
    QVERIFY(!spec_goertzel_create(100, 1e300, 1e300));
    spec_goertzel_free(nullptr);
    // free and feed accept a null object, and a result call on one returns SPEC_BAD_ARGUMENT and
    // leaves amp at 42.
    spec_goertzel_feed(nullptr, nullptr, 10);
    double amp = 42;
    QCOMPARE(spec_goertzel_result(nullptr, 0, &amp, nullptr), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(amp, 42.0);
}

QTEST_APPLESS_MAIN(tst_SpecGoertzel)
#include "tst_specgoertzel.moc"
