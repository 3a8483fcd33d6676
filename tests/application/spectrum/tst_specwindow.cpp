#include "specblock.h"

#include <QtTest>

using namespace SpecTest;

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
};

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
        QVERIFY(qAbs(stats->squaredMean - stats->mean * stats->mean) < 1e-15);
        QVERIFY2(qAbs(stats->enbw - enbw) < 1e-5, qPrintable(QString::number(stats->enbw, 'g', 9)));
    }
}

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
    spec_window_free(nullptr);
    QCOMPARE(spec_window_size(nullptr), 0);
    QVERIFY(!spec_window_params(nullptr));
}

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
    WindowPtr window(spec_window_create(7, 0, 8));
    std::vector<double> x(8, 2.0);
    std::vector<double> y(8);
    QCOMPARE(spec_window_apply(x.data(), window.get(), y.data()), int(SPEC_OK));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(y[i], 2.0 * window->coefficients[i]);
    // In place, normalised to the mean: the mean of the result is the input's.
    QCOMPARE(spec_window_apply_norm(x.data(), window.get(), x.data()), int(SPEC_OK));
    double sum = 0;
    for (double v : x)
        sum += v;
    QVERIFY(qAbs(sum / 8 - 2.0) < 1e-14);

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
        const double tolerance = code == 0 && cycles != std::floor(cycles) ? 2e-3 : 1e-4;
        QVERIFY2(qAbs(measuredDc - dc) < tolerance * qMax(1.0, amplitude),
                 qPrintable(QStringLiteral("window %1 dc %2").arg(code).arg(measuredDc)));
        QVERIFY2(qAbs(measuredAc - amplitude / std::sqrt(2.0)) < tolerance * qMax(1.0, amplitude),
                 qPrintable(QStringLiteral("window %1 ac %2").arg(code).arg(measuredAc)));
    }
}

void tst_SpecWindow::acdcArguments()
{
    const int N = 64;
    WindowPtr window(spec_window_create(1, 0, N));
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
    QCOMPARE(dc, 42.0);
    QCOMPARE(ac, 42.0);

    // DC alone with work == x is allowed and leaves the (const) input alone.
    QCOMPARE(spec_acdc_estimate(x.data(), window.get(), x.data(), &dc, nullptr), int(SPEC_OK));
    QVERIFY(qAbs(dc - 1.0) < 1e-12);
    QVERIFY(x == original);
    QCOMPARE(spec_acdc_estimate(x.data(), window.get(), work.data(), nullptr, &ac), int(SPEC_OK));
    QVERIFY(qAbs(ac - std::sqrt(0.5)) < 1e-12);
    QVERIFY(x == original);
}

QTEST_APPLESS_MAIN(tst_SpecWindow)
#include "tst_specwindow.moc"
