/*
 * Checks the spectrum window routines against values that can be worked out independently: each
 * window code's stats table at several sizes, the shape of the coefficients, windowing a block,
 * and the window-corrected DC and RMS estimate with its argument rules. The mixing checks build on
 * one another in order. Point values are held to `directMixing`. The bound past a distance is held
 * to those point values. The reach for a limit is held to the bound. Every slot creates its own
 * window through `spec_window_create` and owns it by `WindowPtr`, so no state passes between
 * slots.
 */
#include "specblock.h"

#include <QtTest>

#include <complex>
#include <limits>

using namespace SpecTest;

namespace {

using Complex = std::complex<double>;

// |sum of the window's square times exp(i 2 pi d n / N)| over the sum of the
// window's square.
double directMixing(const SpecWindow *w, double d)
{
    Complex sum = 0;
    double whole = 0;
    // One pass over all N squared coefficients. Each weight v is at least 0, so |sum| never
    // exceeds `whole` and the result lies in [0, 1]; at d = 0 every term is real and positive,
    // giving exactly 1.
    for (int n = 0; n < w->N; ++n) {
        const double v = w->coefficients[n] * w->coefficients[n];
        sum += v * std::polar(1.0, 2 * pi * d * n / w->N);
        whole += v;
    }
    return std::abs(sum) / whole;
}

} // namespace

// Each `_data` slot fills rows that QtTest feeds, one at a time, to the slot of the same name
// without the suffix.
class tst_SpecWindow : public QObject
{
    Q_OBJECT

private slots:
    void table_data();
    void table();
    void noWindow_data();
    void noWindow();
    void hannOfFour();
    void periodicForm();
    void apply();
    void acdc_data();
    void acdc();
    void acdcArguments();
    void mixingAgainstDirectSums_data();
    void mixingAgainstDirectSums();
    void mixingBoundHolds_data();
    void mixingBoundHolds();
    void mixingReach_data();
    void mixingReach();
};

// Codes missing here (3, 6, 9, 10, 12) are the ones `noWindow` expects creation to refuse.
void tst_SpecWindow::table_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("lobeBins");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("enbw");

    // Published coherent gains and noise bandwidths of the periodic windows.
    QTest::newRow("rectangle") << 0 << 9 << 1.0 << 1.0;
    QTest::newRow("Hann") << 1 << 3 << 0.5 << 1.5;
    QTest::newRow("Hamming") << 2 << 3 << 0.54 << 1.36283;
    QTest::newRow("exact Blackman") << 4 << 5 << 0.42659 << 1.69370;
    QTest::newRow("Blackman") << 5 << 5 << 0.42 << 1.72676;
    QTest::newRow("4-term Blackman-Harris") << 7 << 7 << 0.35875 << 2.00435;
    QTest::newRow("7-term Blackman-Harris") << 8 << 13 << 0.27105 << 2.63191;
    QTest::newRow("Blackman-Nuttall") << 11 << 7 << 0.36358 << 1.97611;
}

void tst_SpecWindow::table()
{
    QFETCH(int, code);
    QFETCH(int, lobeBins);
    QFETCH(double, mean);
    QFETCH(double, enbw);

    // Sizes 64, odd 1001 and 4096 all have to meet the same published mean and ENBW, so the stats
    // must not drift with N or its parity.
    for (int N : {64, 1001, 4096}) {
        WindowPtr window(spec_window_create(code, 0, N));
        QVERIFY(window);
        QCOMPARE(spec_window_size(window.get()), N);
        const SpecWindowStats *stats = spec_window_params(window.get());
        QCOMPARE(stats->lobeBins, lobeBins);
        QCOMPARE(stats->length, N);
        QVERIFY(qAbs(stats->mean - mean) < 1e-5);
        QCOMPARE(spec_window_mean(window.get()), stats->mean);
        QCOMPARE(spec_window_mean_square(window.get()), stats->meanSquare);
        // The stored squared mean has to be the mean times itself, to rounding.
        QVERIFY(qAbs(stats->squaredMean - stats->mean * stats->mean) < 1e-15);
        QVERIFY2(qAbs(stats->enbw - enbw) < 1e-5, qPrintable(QString::number(stats->enbw, 'g', 9)));
    }
}

// Codes outside the table, negative or far out of range, and sizes 1, 0 and -8 under Hann all make
// creation fail.
void tst_SpecWindow::noWindow_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("N");

    for (int code : {3, 6, 9, 10, 12, -1, 1000})
        QTest::newRow(qPrintable(QStringLiteral("code %1").arg(code))) << code << 64;
    for (int N : {1, 0, -8})
        QTest::newRow(qPrintable(QStringLiteral("N %1").arg(N))) << 1 << N;
}

void tst_SpecWindow::noWindow()
{
    QFETCH(int, code);
    QFETCH(int, N);
    QVERIFY(!spec_window_create(code, 0, N));
    // The null-handle calls show that freeing nothing is harmless, a null window reports size 0
    // and it has no stats.
    spec_window_free(nullptr);
    QCOMPARE(spec_window_size(nullptr), 0);
    QVERIFY(!spec_window_params(nullptr));
}

// Worked case: Hann of 4 is 0, 0.5, 1, 0.5. The sum is 2, so the mean is 0.5. The sum of squares
// is 1.5, so the ENBW is 4 · 1.5 / 2² = 1.5.
void tst_SpecWindow::hannOfFour()
{
    WindowPtr window(spec_window_create(1, 0, 4));
    QVERIFY(window);
    const double expected[] = {0.0, 0.5, 1.0, 0.5};
    for (int i = 0; i < 4; ++i)
        QVERIFY(qAbs(window->coefficients[i] - expected[i]) < 1e-15);
    QCOMPARE(spec_window_mean(window.get()), 0.5);
    QVERIFY(qAbs(window->stats.enbw - 1.5) < 1e-15);
}

void tst_SpecWindow::periodicForm()
{
    // Periodic: w[i] == w[N - i], and w[0] is the window's minimum, for even
    // and odd N alike. The rectangle is 1 everywhere.
    for (int code : windowCodes()) {
        for (int N : {16, 17}) {
            WindowPtr window(spec_window_create(code, 0, N));
            const double *w = window->coefficients;
            // Starts at 1 because w[0] has no mirror inside the block; index N - i stays in 1 .. N
            // - 1.
            for (int i = 1; i < N; ++i) {
                QVERIFY(qAbs(w[i] - w[N - i]) < 1e-13);
                QVERIFY(w[i] >= w[0] - 1e-15);
                if (code == 0)
                    QCOMPARE(w[i], 1.0);
            }
        }
    }
}

void tst_SpecWindow::apply()
{
    // Code 7 is the 4-term Blackman-Harris in the table; 8 points keep the check exact per
    // element.
    WindowPtr window(spec_window_create(7, 0, 8));
    std::vector<double> x(8, 2.0);
    std::vector<double> y(8);
    QCOMPARE(spec_window_apply(x.data(), window.get(), y.data()), int(SPEC_OK));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(y[i], 2.0 * window->coefficients[i]);
    // In place, normalised to the mean: the mean of the result is the input's.
    QCOMPARE(spec_window_apply_norm(x.data(), window.get(), x.data()), int(SPEC_OK));
    // Normalising divides by the window's mean, so a constant 2 becomes 2 · w / mean, whose
    // average over the block is 2 · mean / mean = 2.
    double sum = 0;
    for (double v : x)
        sum += v;
    QVERIFY(qAbs(sum / 8 - 2.0) < 1e-14);

    // A null input, window or output is refused with `SPEC_BAD_ARGUMENT`.
    QCOMPARE(spec_window_apply(nullptr, window.get(), y.data()), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_window_apply(x.data(), nullptr, y.data()), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_window_apply_norm(x.data(), window.get(), nullptr), int(SPEC_BAD_ARGUMENT));
}

void tst_SpecWindow::acdc_data()
{
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("dc");
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<double>("cycles");

    // Two constant rows, one at odd N, plus sines on a bin (100 cycles) and off it (100.37 and
    // 201.5), the last at odd N.
    QTest::newRow("constant") << 1024 << 3.25 << 0.0 << 0.0;
    QTest::newRow("negative constant, odd N") << 999 << -0.5 << 0.0 << 0.0;
    QTest::newRow("coherent sine with DC") << 4096 << 1.5 << 2.0 << 100.0;
    QTest::newRow("off-bin sine with DC") << 4096 << -0.25 << 0.5 << 100.37;
    QTest::newRow("off-bin sine, odd N") << 3001 << 0.125 << 1.0 << 201.5;
}

void tst_SpecWindow::acdc()
{
    QFETCH(int, N);
    QFETCH(double, dc);
    QFETCH(double, amplitude);
    QFETCH(double, cycles);

    const std::vector<double> x = block(N, dc, {{amplitude, cycles, 0.3}});
    // The window-corrected RMS of a windowed sine carries a small error of the
    // window's leakage, well below a part in 10^4 at these frequencies.
    for (int code : windowCodes()) {
        WindowPtr window(spec_window_create(code, 0, N));
        std::vector<double> work(N);
        double measuredDc = 99;
        double measuredAc = 99;
        QCOMPARE(spec_acdc_estimate(x.data(), window.get(), work.data(), &measuredDc, &measuredAc),
                 int(SPEC_OK));
        // The rectangle leaks most for a tone between bins, so it alone gets 2e-3. The tolerance
        // scales with the amplitude when that exceeds 1: for the coherent row under code 0, that
        // is 1e-4 · 2 = 2e-4.
        const double tolerance = code == 0 && cycles != std::floor(cycles) ? 2e-3 : 1e-4;
        QVERIFY2(qAbs(measuredDc - dc) < tolerance * qMax(1.0, amplitude),
                 qPrintable(QStringLiteral("window %1 dc %2").arg(code).arg(measuredDc)));
        // A sine's RMS is its amplitude over √2, for example 2 / √2 ≈ 1.414 on the coherent row.
        QVERIFY2(qAbs(measuredAc - amplitude / std::sqrt(2.0)) < tolerance * qMax(1.0, amplitude),
                 qPrintable(QStringLiteral("window %1 ac %2").arg(code).arg(measuredAc)));
    }
}

void tst_SpecWindow::acdcArguments()
{
    const int N = 64;
    WindowPtr window(spec_window_create(1, 0, N));
    // DC 1 plus a unit sine at 5 cycles, so the expected DC is 1 and the expected RMS is √0.5.
    std::vector<double> x = block(N, 1.0, {{1.0, 5, 0}});
    const std::vector<double> original = x;
    std::vector<double> work(N);
    double dc = 42;
    double ac = 42;

    QCOMPARE(spec_acdc_estimate(nullptr, window.get(), work.data(), &dc, &ac),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_acdc_estimate(x.data(), nullptr, work.data(), &dc, &ac), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_acdc_estimate(x.data(), window.get(), nullptr, &dc, &ac), int(SPEC_BAD_ARGUMENT));
    // The AC pass writes its scratch buffer: it may not be the input, nor
    // overlap it.
    QCOMPARE(spec_acdc_estimate(x.data(), window.get(), x.data(), &dc, &ac),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_acdc_estimate(x.data() + 1, window.get(), x.data(), &dc, &ac),
             int(SPEC_BAD_ARGUMENT));
    // None of the refused calls wrote either output, so both still hold the 42 set before them.
    QCOMPARE(dc, 42.0);
    QCOMPARE(ac, 42.0);

    // DC alone with work == x is allowed and leaves the (const) input alone.
    QCOMPARE(spec_acdc_estimate(x.data(), window.get(), x.data(), &dc, nullptr), int(SPEC_OK));
    QVERIFY(qAbs(dc - 1.0) < 1e-12);
    QVERIFY(x == original);
    // AC alone, with no DC output, is accepted and still leaves the input as it was.
    QCOMPARE(spec_acdc_estimate(x.data(), window.get(), work.data(), nullptr, &ac), int(SPEC_OK));
    QVERIFY(qAbs(ac - std::sqrt(0.5)) < 1e-12);
    QVERIFY(x == original);
}

void tst_SpecWindow::mixingAgainstDirectSums_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("N");

    // Every window at an even and an even-but-not-power-of-two size.
    for (int code : windowCodes()) {
        for (int N : {1000, 4096})
            QTest::addRow("window %d, N %d", code, N) << code << N;
    }
}

void tst_SpecWindow::mixingAgainstDirectSums()
{
    QFETCH(int, code);
    QFETCH(int, N);

    WindowPtr w(spec_window_create(code, 0, N));
    // At a point, the direct sum; tones on the same bin mix fully.
    QVERIFY2(qAbs(spec_window_mixing(w.get(), 0, 0) - 1) < 1e-12,
             qPrintable(QString::number(spec_window_mixing(w.get(), 0, 0), 'g', 15)));
    // Fractional, whole and far distances, from inside the main lobe to deep in the side lobes.
    for (double d : {0.3, 1.0, 2.5, 7.25, 40.0, 300.5}) {
        const double want = directMixing(w.get(), d);
        const double got = spec_window_mixing(w.get(), d, d);
        QVERIFY2(qAbs(got - want) < 1e-12 + 1e-9 * want,
                 qPrintable(QStringLiteral("%1 bins: %2 against %3").arg(d).arg(got).arg(want)));
        // w² is real, so the sum at -d is the conjugate of the one at +d and has the same
        // magnitude; the results must match bit for bit.
        QCOMPARE(spec_window_mixing(w.get(), -d, -d), got);
    }
    // Over a range, at least the most of any point within it.
    for (const auto &range :
         {std::make_pair(1.0, 3.0), std::make_pair(4.5, 9.0), std::make_pair(-12.0, -10.25)}) {
        double most = 0;
        // Sampling at 1/64 bin only finds a lower estimate of the true maximum over the range, so
        // the check is one-sided: the result must be at least that.
        for (double d = range.first; d <= range.second; d += 1.0 / 64)
            most = std::max(most, directMixing(w.get(), d));
        const double got = spec_window_mixing(w.get(), range.first, range.second);
        QVERIFY2(got >= most * (1 - 1e-9),
                 qPrintable(QStringLiteral("%1 .. %2 bins: %3 against %4")
                                    .arg(range.first)
                                    .arg(range.second)
                                    .arg(got)
                                    .arg(most)));
    }
    // A range across 0, one too wide and one not finite are taken whole.
    QCOMPARE(spec_window_mixing(w.get(), -1, 2), 1.0);
    QCOMPARE(spec_window_mixing(w.get(), 10, 200), 1.0);
    QCOMPARE(spec_window_mixing(w.get(), 10, std::numeric_limits<double>::infinity()), 1.0);
    // A null window gives 1, the largest possible mixing.
    QCOMPARE(spec_window_mixing(nullptr, 10, 11), 1.0);
    // The rectangle's square is itself: tones on two bins do not mix.
    if (code == 0)
        QVERIFY(spec_window_mixing(w.get(), 3, 3) < 1e-12);
}

void tst_SpecWindow::mixingBoundHolds_data()
{
    // The same window and size rows as the point-value check.
    mixingAgainstDirectSums_data();
}

void tst_SpecWindow::mixingBoundHolds()
{
    QFETCH(int, code);
    QFETCH(int, N);

    // The bound at a distance is at least the mixing at that distance and
    // at every one past it (the mixing at a point, which the test above
    // holds to the direct sums).
    WindowPtr w(spec_window_create(code, 0, N));
    for (double from : {0.0, 1.0, 2.5, 6.0, 11.3, 30.0, 150.0}) {
        const double bound = spec_window_mixing_bound(w.get(), from);
        // The bound never claims more than full mixing.
        QVERIFY(bound <= 1.0);
        QCOMPARE(spec_window_mixing_bound(w.get(), -from), bound);
        // Scans from the distance up to 60 bins past it, or N/2 if that comes first, in 1/8-bin
        // steps.
        for (double d = from; d <= std::min(from + 60, N / 2.0); d += 1.0 / 8) {
            const double exact = spec_window_mixing(w.get(), d, d);
            QVERIFY2(exact <= bound * (1 + 1e-9) + 1e-15,
                     qPrintable(QStringLiteral("from %1 bins: %2 at %3 against %4")
                                        .arg(from)
                                        .arg(exact)
                                        .arg(d)
                                        .arg(bound)));
        }
    }
    // NaN distance and null window both fall back to 1.
    QCOMPARE(spec_window_mixing_bound(w.get(), std::numeric_limits<double>::quiet_NaN()), 1.0);
    QCOMPARE(spec_window_mixing_bound(nullptr, 5), 1.0);
}

void tst_SpecWindow::mixingReach_data()
{
    mixingAgainstDirectSums_data();
}

void tst_SpecWindow::mixingReach()
{
    QFETCH(int, code);
    QFETCH(int, N);

    // From the reach on the bound stays at or below the limit; a bin short
    // of it (past the window's terms) it is above it.
    WindowPtr w(spec_window_create(code, 0, N));
    for (double limit : {0.5, 1e-2, 1e-4, 1e-6, 1e-9}) {
        const double reach = spec_window_mixing_reach(w.get(), limit);
        const QString seen = QStringLiteral("limit %1: reach %2").arg(limit).arg(reach);
        // An infinite reach means even the bound at N/2 stays above the limit, and that is what
        // the branch checks.
        if (std::isinf(reach)) {
            QVERIFY2(spec_window_mixing_bound(w.get(), N / 2.0) > limit, qPrintable(seen));
            continue;
        }
        QVERIFY2(reach >= 0 && reach <= N / 2.0, qPrintable(seen));
        // Quarter-bin steps for the first 100 bins past the reach, where the bound is closest to
        // the limit, then 37.5-bin steps to N/2 to keep the scan short.
        for (double d = reach; d <= N / 2.0; d += d < reach + 100 ? 0.25 : 37.5)
            QVERIFY2(spec_window_mixing_bound(w.get(), d) <= limit,
                     qPrintable(seen
                                + QStringLiteral(", %1 at %2")
                                          .arg(spec_window_mixing_bound(w.get(), d))
                                          .arg(d)));
        // One bin before the reach the bound must still be over the limit, so the reach is not set
        // needlessly far out.
        if (reach >= 1)
            QVERIFY2(spec_window_mixing_bound(w.get(), reach - 1) > limit, qPrintable(seen));
    }
    // Because the bound is at most 1 everywhere, a limit of 1 is met from distance 0. A limit of 0
    // is never met, so its reach is infinite.
    QCOMPARE(spec_window_mixing_reach(w.get(), 1.0), 0.0);
    QVERIFY(std::isinf(spec_window_mixing_reach(w.get(), 0.0)));
    QVERIFY(std::isinf(spec_window_mixing_reach(nullptr, 0.5)));
}

// No application object is needed by any slot; the moc include follows because `Q_OBJECT` is
// declared in this file.
QTEST_APPLESS_MAIN(tst_SpecWindow)
#include "tst_specwindow.moc"
