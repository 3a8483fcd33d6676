// The levels of a block without a tone's own share in them, and what is left
// in a range of bins beyond a tone and DC, against blocks of known content.
#include "specblock.h"

#include <QtTest>

#include <cstring>
#include <limits>

using namespace SpecTest;

namespace {

// A block's transform as the chain has it, with the levels the window's
// sums give for it.
struct Transform
{
    WindowPtr window;
    FftPtr fft;
    std::vector<double> power;
    double dc = 0;
    double ac = 0;
};

Transform transform(const std::vector<double> &x, int code)
{
    const int N = int(x.size());
    Transform t{WindowPtr(spec_window_create(code, 0, N)), FftPtr(spec_fft_create(N)), {}};
    spec_window_apply_norm(x.data(), t.window.get(), spec_fft_input(t.fft.get()));
    t.power.resize(size_t(spec_fft_bin_count(t.fft.get())));
    spec_fft_power_acdc(t.fft.get(), t.window.get(), t.power.data(), &t.dc, &t.ac);
    return t;
}

SpecTone toneOf(double cycles, double amplitude, double phase)
{
    return {cycles, amplitude, phase, 0, 0, 0, 0, 0};
}

SpecToneLevels levelsOf(const Transform &t, const SpecTone &tone)
{
    SpecToneLevels levels{};
    levels.dc = std::numeric_limits<double>::quiet_NaN();
    spec_tone_levels(t.fft.get(), t.window.get(), &tone, t.dc, t.ac, &levels);
    return levels;
}

} // namespace

class tst_SpecToneLevels : public QObject
{
    Q_OBJECT

private slots:
    void levelsWithoutTheTone_data();
    void levelsWithoutTheTone();
    void reachAtTheWorstPhase_data();
    void reachAtTheWorstPhase();
    void errorsFollowTheSlopes_data();
    void errorsFollowTheSlopes();
    void levelsArguments();
    void residualOfAnotherLine();
    void residualWithoutAnyOther();
    void residualBoundHolds_data();
    void residualBoundHolds();
    void reachOfAToneHolds_data();
    void reachOfAToneHolds();
};

void tst_SpecToneLevels::levelsWithoutTheTone_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("cycles");

    // Within DC's lobe, next to it, mid-band, and next to Nyquist, where the
    // window's sums are not the block's mean and RMS.
    for (int code : windowCodes()) {
        for (int N : {1000, 4096}) {
            for (double cycles :
                 {0.2, 1.5, 4.25, 9.0, N / 2.0 - 123.37, N / 2.0 - 1.7, N / 2.0 - 0.3})
                QTest::addRow("window %d, N %d, %g bins", code, N, cycles) << code << N << cycles;
        }
    }
}

void tst_SpecToneLevels::levelsWithoutTheTone()
{
    QFETCH(int, code);
    QFETCH(int, N);
    QFETCH(double, cycles);

    // A block of a DC and one tone, without noise: less the tone, the levels
    // are the DC and the tone's RMS, to rounding.
    const double dc = 0.4, amplitude = 0.7, phase = 0.5 + cycles;
    const Transform t = transform(block(N, dc, {{amplitude, cycles, phase}}), code);
    const SpecToneLevels levels = levelsOf(t, toneOf(cycles, amplitude, phase));
    const QString seen = QStringLiteral("DC %1 (window's %2), AC %3 (window's %4)")
                                 .arg(levels.dc, 0, 'g', 15)
                                 .arg(t.dc, 0, 'g', 15)
                                 .arg(levels.ac, 0, 'g', 15)
                                 .arg(t.ac, 0, 'g', 15);
    QVERIFY2(qAbs(levels.dc - dc) < 1e-12, qPrintable(seen));
    QVERIFY2(qAbs(levels.ac / (amplitude / std::sqrt(2.0)) - 1) < 1e-11, qPrintable(seen));
    QCOMPARE(levels.dcError, 0.0);
    QCOMPARE(levels.acError, 0.0);
}

void tst_SpecToneLevels::reachAtTheWorstPhase_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("cycles");

    for (int code : windowCodes()) {
        for (double cycles : {0.6, 2.5, 6.3, 2048 - 0.4, 2048 - 2.5})
            QTest::addRow("window %d, %g bins", code, cycles) << code << cycles;
    }
}

void tst_SpecToneLevels::reachAtTheWorstPhase()
{
    QFETCH(int, code);
    QFETCH(double, cycles);

    // Over the tone's phases, the most it moves the window's DC level by is
    // its DC reach; it never moves the AC level by more (to first order) than
    // its AC reach.
    const int N = 4096;
    const double dc = 0.4, amplitude = 0.7;
    constexpr int phases = 64;
    double dcMost = 0, dcReach = -1;
    for (int i = 0; i < phases; ++i) {
        const double phase = 2 * pi * i / phases;
        const Transform t = transform(block(N, dc, {{amplitude, cycles, phase}}), code);
        const SpecToneLevels levels = levelsOf(t, toneOf(cycles, amplitude, phase));
        dcMost = std::max(dcMost, qAbs(t.dc - dc));
        dcReach = levels.dcReach;
        const double acMoved = qAbs(t.ac / levels.ac - 1);
        if (levels.acReach < 0.01) {
            QVERIFY2(acMoved <= levels.acReach * 1.01 + 1e-12,
                     qPrintable(QStringLiteral("phase %1: AC moved by %2, its reach %3")
                                        .arg(phase)
                                        .arg(acMoved)
                                        .arg(levels.acReach)));
        }
    }
    const QString seen = QStringLiteral("DC moved by %1, its reach %2").arg(dcMost).arg(dcReach);
    QVERIFY2(dcMost <= dcReach * (1 + 1e-9) + 1e-14, qPrintable(seen));
    QVERIFY2(dcMost >= dcReach * std::cos(pi / phases) - 1e-14, qPrintable(seen));
}

void tst_SpecToneLevels::errorsFollowTheSlopes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("cycles");

    for (int code : {0, 4, 8}) {
        for (double cycles : {1.3, 5.7, 2048 - 0.8})
            QTest::addRow("window %d, %g bins", code, cycles) << code << cycles;
    }
}

void tst_SpecToneLevels::errorsFollowTheSlopes()
{
    QFETCH(int, code);
    QFETCH(double, cycles);

    // One error at a time: what it leaves in the levels is what moving the
    // tone by it does to them (the step small enough to be linear).
    const int N = 4096;
    const double amplitude = 0.7, phase = 1.9;
    const Transform t = transform(block(N, 0.4, {{amplitude, cycles, phase}}), code);
    const SpecTone exact = toneOf(cycles, amplitude, phase);
    const SpecToneLevels at = levelsOf(t, exact);
    const double step = 1e-6;
    for (int which = 0; which < 3; ++which) {
        SpecTone moved = exact;
        SpecTone withError = exact;
        switch (which) {
        case 0:
            moved.bin += step;
            withError.binError = step;
            break;
        case 1:
            moved.amplitude *= 1 + step;
            withError.amplitudeError = step;
            break;
        default:
            moved.phase += step;
            withError.phaseError = step;
            break;
        }
        const SpecToneLevels there = levelsOf(t, moved);
        const SpecToneLevels errors = levelsOf(t, withError);
        const double dcMoved = qAbs(there.dc - at.dc);
        const double acMoved = qAbs(there.ac / at.ac - 1);
        const QString seen = QStringLiteral("error %1: DC moved by %2 against %3, AC by %4 "
                                            "against %5")
                                     .arg(which)
                                     .arg(dcMoved)
                                     .arg(errors.dcError)
                                     .arg(acMoved)
                                     .arg(errors.acError);
        QVERIFY2(qAbs(errors.dcError - dcMoved) <= 1e-3 * dcMoved + 1e-15, qPrintable(seen));
        QVERIFY2(qAbs(errors.acError - acMoved) <= 1e-3 * acMoved + 1e-14, qPrintable(seen));
    }
    // An error not known leaves the levels without a bound.
    SpecTone unknown = exact;
    unknown.binError = std::numeric_limits<double>::infinity();
    const SpecToneLevels unbounded = levelsOf(t, unknown);
    QVERIFY(std::isinf(unbounded.dcError));
    QVERIFY(std::isinf(unbounded.acError));
}

void tst_SpecToneLevels::levelsArguments()
{
    const int N = 64;
    const Transform t = transform(block(N, 0.1, {{0.5, 3.3, 0.2}}), 7);
    WindowPtr other(spec_window_create(7, 0, 128));
    const SpecTone tone = toneOf(3.3, 0.5, 0.2);
    SpecTone bad = tone;
    bad.bin = std::numeric_limits<double>::quiet_NaN();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SpecToneLevels levels{};
    levels.dc = 42;
    QCOMPARE(spec_tone_levels(nullptr, t.window.get(), &tone, t.dc, t.ac, &levels),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_tone_levels(t.fft.get(), nullptr, &tone, t.dc, t.ac, &levels),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_tone_levels(t.fft.get(), t.window.get(), nullptr, t.dc, t.ac, &levels),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_tone_levels(t.fft.get(), t.window.get(), &tone, t.dc, t.ac, nullptr),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_tone_levels(t.fft.get(), other.get(), &tone, t.dc, t.ac, &levels),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_tone_levels(t.fft.get(), t.window.get(), &bad, t.dc, t.ac, &levels),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_tone_levels(t.fft.get(), t.window.get(), &tone, nan, t.ac, &levels),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_tone_levels(t.fft.get(), t.window.get(), &tone, t.dc, nan, &levels),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(levels.dc, 42.0);
    double power = 42;
    QCOMPARE(spec_tone_residual_power(nullptr, t.window.get(), &tone, 1, 5, &power),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_tone_residual_power(t.fft.get(), other.get(), &tone, 1, 5, &power),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_tone_residual_power(t.fft.get(), t.window.get(), &bad, 1, 5, &power),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_tone_residual_power(t.fft.get(), t.window.get(), &tone, 1, 5, nullptr),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(power, 42.0);
    // An empty range holds nothing.
    QCOMPARE(spec_tone_residual_power(t.fft.get(), t.window.get(), &tone, 5, 1, &power),
             int(SPEC_OK));
    QCOMPARE(power, 0.0);
    double powers[5] = {42, 42, 42, 42, 42};
    QCOMPARE(spec_tone_residual_powers(t.fft.get(), t.window.get(), &tone, 1, 5, nullptr),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_tone_residual_powers(t.fft.get(), other.get(), &tone, 1, 5, powers),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(powers[0], 42.0);
}

void tst_SpecToneLevels::residualOfAnotherLine()
{
    // A tone mid-band and a weaker line next to Nyquist, where DC reaches no
    // bin: beyond the tone, the top bins hold the line's power alone.
    const int N = 4096;
    const SpecTone tone = toneOf(1000.37, 0.8, 0.3);
    const double top = N / 2 - 2.3;
    for (int code : windowCodes()) {
        const Transform t = transform(
                block(N, 0.2, {{tone.amplitude, tone.bin, tone.phase}, {0.01, top, 2.1}}), code);
        const Transform line = transform(block(N, 0.0, {{0.01, top, 2.1}}), code);
        const int last = N / 2;
        double want = 0;
        for (int k = last - 7; k <= last; ++k)
            want += line.power[size_t(k)];
        double power = -1;
        QCOMPARE(spec_tone_residual_power(t.fft.get(), t.window.get(), &tone, last - 7, last,
                                          &power),
                 int(SPEC_OK));
        // To what the tone, not worked out where it leaks less than a
        // millionth of its amplitude, may leave.
        QVERIFY2(
                qAbs(std::sqrt(power) - std::sqrt(want)) < 1e-6 * tone.amplitude * std::sqrt(8.0),
                qPrintable(
                        QStringLiteral("window %1: %2 against %3").arg(code).arg(power).arg(want)));
        // Bin by bin the same, the first bin's first.
        double powers[8] = {};
        QCOMPARE(spec_tone_residual_powers(t.fft.get(), t.window.get(), &tone, last - 7, last,
                                           powers),
                 int(SPEC_OK));
        for (int i = 0; i < 8; ++i) {
            const double bin = line.power[size_t(last - 7 + i)];
            QVERIFY2(qAbs(std::sqrt(powers[i]) - std::sqrt(bin)) < 1e-6 * tone.amplitude,
                     qPrintable(QStringLiteral("window %1, bin %2: %3 against %4")
                                        .arg(code)
                                        .arg(last - 7 + i)
                                        .arg(powers[i])
                                        .arg(bin)));
        }
    }
}

void tst_SpecToneLevels::residualWithoutAnyOther()
{
    // DC and a tone alone leave nothing in any range, the DC lobe and the
    // tone's own bins included; without the tone taken out, its power is
    // there. A tone whose leakage the envelope puts far below anything in
    // the range is not worked out at all.
    const int N = 4096;
    for (int code : windowCodes()) {
        for (double cycles : {0.7, 3.5, 812.25, 2047.6}) {
            const SpecTone tone = toneOf(cycles, 0.8, 1.3);
            const Transform t = transform(block(N, 0.3, {{0.8, cycles, 1.3}}), code);
            const QString seen = QStringLiteral("window %1, %2 bins").arg(code).arg(cycles);
            double power = -1, without = -1;
            QCOMPARE(spec_tone_residual_power(t.fft.get(), t.window.get(), &tone, 0, N / 2, &power),
                     int(SPEC_OK));
            QVERIFY2(power < 1e-24, qPrintable(seen + QStringLiteral(": %1").arg(power)));
            QCOMPARE(spec_tone_residual_power(t.fft.get(), t.window.get(), nullptr, 1, N / 2,
                                              &without),
                     int(SPEC_OK));
            QVERIFY2(without > 0.1 * 0.64, qPrintable(seen + QStringLiteral(": %1").arg(without)));
        }
        // The 7-term window's leakage at 800 bins is far below rounding.
        if (code == 8) {
            const SpecTone tone = toneOf(812.25, 0.8, 1.3);
            const Transform t = transform(block(N, 0.3, {{0.8, 812.25, 1.3}}), code);
            double power = -1, without = -1;
            spec_tone_residual_power(t.fft.get(), t.window.get(), &tone, 1, 7, &power);
            spec_tone_residual_power(t.fft.get(), t.window.get(), nullptr, 1, 7, &without);
            QCOMPARE(power, without);
        }
    }
}

void tst_SpecToneLevels::residualBoundHolds_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("cycles");

    for (int code : windowCodes()) {
        for (double cycles : {0.4, 2.5, 9.3, 500.25, 2047.3})
            QTest::addRow("window %d, %g bins", code, cycles) << code << cycles;
    }
}

void tst_SpecToneLevels::residualBoundHolds()
{
    QFETCH(int, code);
    QFETCH(double, cycles);

    // DC, a tone, a weaker line and noise: over ranges at DC, at the tone,
    // beside it, far from it and at the top, the bound is at least the
    // power beyond the tone; with the tone far off under a window of low
    // side lobes, it is close to it.
    const int N = 4096;
    std::vector<double> x = block(N, 0.3, {{0.8, cycles, 1.3}, {0.01, 1200.6, 0.4}});
    addNoise(x, 1e-4, 7);
    const Transform t = transform(x, code);
    const SpecTone tone = toneOf(cycles, 0.8, 1.3);
    const int around = int(cycles);
    for (const auto &range :
         {std::make_pair(0, 7), std::make_pair(1, 12), std::make_pair(around - 6, around + 6),
          std::make_pair(around + 3, around + 20), std::make_pair(1190, 1210),
          std::make_pair(N / 2 - 8, N / 2)}) {
        const int from = std::max(range.first, 0);
        const int to = std::min(range.second, N / 2);
        double exact = -1, bound = -1;
        QCOMPARE(spec_tone_residual_power(t.fft.get(), t.window.get(), &tone, from, to, &exact),
                 int(SPEC_OK));
        QCOMPARE(spec_tone_residual_power_bound(t.fft.get(), t.window.get(), &tone, from, to,
                                                &bound),
                 int(SPEC_OK));
        const QString seen = QStringLiteral("bins %1 .. %2: bound %3 against %4")
                                     .arg(from)
                                     .arg(to)
                                     .arg(bound)
                                     .arg(exact);
        QVERIFY2(bound >= exact * (1 - 1e-9), qPrintable(seen));
        if (from >= 1190 && to <= 1210 && qAbs(cycles - 1200) > 600
            && offBinLeakageFloor(code) >= 80)
            QVERIFY2(bound <= 1.01 * exact, qPrintable(seen));
        // The tone by any other of its names on the circle of N bins, or
        // mirrored about DC: the same bound to the last bit. So is one a
        // hair past half the block against its mirror a hair below it.
        const double half = N / 2.0;
        const std::pair<double, double> names[]
                = {{cycles, -cycles},
                   {cycles, cycles + N},
                   {cycles, N - cycles},
                   {cycles, cycles - 3.0 * N},
                   {std::nextafter(half, 0.0), std::nextafter(half, double(N))},
                   {half, -half}};
        for (const auto &name : names) {
            double as[2] = {-1, -1};
            for (int i = 0; i < 2; ++i) {
                const SpecTone named = toneOf(i ? name.second : name.first, 0.8, 1.3);
                QCOMPARE(spec_tone_residual_power_bound(t.fft.get(), t.window.get(), &named, from,
                                                        to, &as[i]),
                         int(SPEC_OK));
            }
            QVERIFY2(std::memcmp(&as[0], &as[1], sizeof as[0]) == 0,
                     qPrintable(seen
                                + QStringLiteral("; tone at %1: %2, at %3: %4")
                                          .arg(name.first, 0, 'g', 17)
                                          .arg(as[0], 0, 'g', 17)
                                          .arg(name.second, 0, 'g', 17)
                                          .arg(as[1], 0, 'g', 17)));
        }
    }
    double bound = -1;
    QCOMPARE(spec_tone_residual_power_bound(nullptr, t.window.get(), &tone, 1, 5, &bound),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_tone_residual_power_bound(t.fft.get(), t.window.get(), &tone, 1, 5, nullptr),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(bound, -1.0);
    QCOMPARE(spec_tone_residual_power_bound(t.fft.get(), t.window.get(), &tone, 5, 1, &bound),
             int(SPEC_OK));
    QCOMPARE(bound, 0.0);
}

void tst_SpecToneLevels::reachOfAToneHolds_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("cycles");

    // A tone in the DC lobe, a few bins out, far out half a bin off a bin
    // (the side lobes' peak) and near the top, under every window.
    for (int code : windowCodes()) {
        for (double cycles : {0.3, 1.7, 3.3, 20.5, 300.25, 2045.4})
            QTest::addRow("window %d, %g bins", code, cycles) << code << cycles;
    }
}

// A block of one tone and nothing else: what it leaves beside DC's own in
// the DC lobe, beyond it and at the top is within the root's square at
// every phase, and what it leaves with a second tone within the square of
// the sum of their roots.
void tst_SpecToneLevels::reachOfAToneHolds()
{
    QFETCH(int, code);
    QFETCH(double, cycles);

    const int N = 4096;
    WindowPtr window(spec_window_create(code, 0, N));
    const int lobe = spec_window_params(window.get())->lobeBins / 2 + 1;
    for (double phase : {0.0, 1.1, 2.3, 4.0}) {
        const Transform one = transform(block(N, 0.0, {{0.8, cycles, phase}}), code);
        const Transform two
                = transform(block(N, 0.0, {{0.8, cycles, phase}, {0.3, 7.6, 1.0}}), code);
        for (const auto &range : {std::make_pair(1, lobe), std::make_pair(lobe + 1, 40),
                                  std::make_pair(N / 2 - lobe - 1, N / 2)}) {
            double left = -1, both = -1;
            QCOMPARE(spec_tone_residual_power(one.fft.get(), one.window.get(), nullptr, range.first,
                                              range.second, &left),
                     int(SPEC_OK));
            QCOMPARE(spec_tone_residual_power(two.fft.get(), two.window.get(), nullptr, range.first,
                                              range.second, &both),
                     int(SPEC_OK));
            const double root
                    = spec_tone_reach_root(window.get(), cycles, 0.8, range.first, range.second);
            const double second
                    = spec_tone_reach_root(window.get(), 7.6, 0.3, range.first, range.second);
            const QString seen = QStringLiteral("phase %1, bins %2 .. %3: %4 against %5")
                                         .arg(phase)
                                         .arg(range.first)
                                         .arg(range.second)
                                         .arg(std::sqrt(left))
                                         .arg(root);
            // Within the side lobes' floor of the 7-term window, -180 dB,
            // far out, where the envelope is the table's bound.
            const double floor = 1e-9 * 0.8;
            QVERIFY2(std::sqrt(left) <= root + floor, qPrintable(seen));
            QVERIFY2(std::sqrt(both) <= root + second + floor, qPrintable(seen));
            // And in each bin, within the bound on one bin (to a tenth far
            // out, where the envelope past its table falls with the square
            // of the distance and the 4-term window's leakage next to half
            // the block by some 6 % less), which the count of bins makes
            // the bound on them all.
            double bins[64] = {};
            const int count = range.second - range.first + 1;
            QVERIFY(count <= 64);
            QCOMPARE(spec_tone_residual_powers(one.fft.get(), one.window.get(), nullptr,
                                               range.first, range.second, bins),
                     int(SPEC_OK));
            const double most
                    = spec_tone_reach_bin(window.get(), cycles, 0.8, range.first, range.second);
            QVERIFY2(most <= root && most * std::sqrt(double(count)) >= root * (1 - 1e-12),
                     qPrintable(seen + QStringLiteral(", one bin's %1").arg(most)));
            for (int i = 0; i < count; ++i) {
                QVERIFY2(std::sqrt(bins[i]) <= 1.1 * most + floor,
                         qPrintable(seen
                                    + QStringLiteral(", bin %1: %2 against %3")
                                              .arg(range.first + i)
                                              .arg(std::sqrt(bins[i]))
                                              .arg(most)));
            }
        }
    }
    QVERIFY(std::isinf(spec_tone_reach_root(nullptr, cycles, 0.8, 1, lobe)));
    QVERIFY(std::isinf(spec_tone_reach_root(window.get(), std::nan(""), 0.8, 1, lobe)));
    QCOMPARE(spec_tone_reach_root(window.get(), cycles, 0.8, 5, 4), 0.0);
    QVERIFY(std::isinf(spec_tone_reach_bin(nullptr, cycles, 0.8, 1, lobe)));
    QVERIFY(std::isinf(spec_tone_reach_bin(window.get(), std::nan(""), 0.8, 1, lobe)));
    QCOMPARE(spec_tone_reach_bin(window.get(), cycles, 0.8, 5, 4), 0.0);
}

QTEST_APPLESS_MAIN(tst_SpecToneLevels)
#include "tst_spectonelevels.moc"
