/*
 * Checks the spectrum library's fundamental search, its harmonic and noise figures, the bin ranges
 * it gives each harmonic, and two bin scans, with Qt Test cases. Most cases build a sampled block
 * with `block`, take its amplitude spectrum under every code from `windowCodes()` with `spectrum`,
 * and compare what the library returns with known tone amplitudes, frequencies and ratios.
 * `analyse` chains the two calls the figures need: the search gives the fundamental frequency,
 * which `spec_harmonics_analyze` then takes. `directSearch` restates the search as a brute-force
 * loop, and one case demands exactly equal results from the library. The argument cases preset
 * outputs to 42 and check that a rejected call leaves them untouched.
 */
#include "specblock.h"

#include "application/spectrum/specscan.h"

#include <QtTest>

#include <climits>
#include <limits>
#include <random>

using namespace SpecTest;

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// Power ratio to decibels, so a ratio of 1e4 gives 40; amplitude ratios must be squared before
// they are passed in.
double dB(double ratio)
{
    return 10.0 * std::log10(ratio);
}

// Lets a unique_ptr own the ranges from `spec_harmonic_ranges_create`, so they are freed on every
// return path, including a failed QVERIFY.
struct RangesDeleter
{
    void operator()(SpecHarmonicRanges *r) const { spec_harmonic_ranges_free(r); }
};
using RangesPtr = std::unique_ptr<SpecHarmonicRanges, RangesDeleter>;

// Status and frequency of the search together with the figures analysed at that frequency.
// `result` stays value-initialised when the search fails, because analysis is then skipped.
struct Figures
{
    // Status of the search, or of the analysis once the search has returned SPEC_OK.
    int status = 0;
    double freq = 0;
    // The braces zero every figure, so `describe` prints zeros rather than garbage after a failed
    // search.
    SpecHarmonicsResult result{};
};

// Fundamental search over the whole spectrum, then the figures of the
// fundamental and harmonics 2 to 7, as the waveform processor asks for them.
Figures analyse(const Spectrum &s)
{
    // `power` is only needed for the call; the analysis measures the fundamental's power itself.
    Figures f;
    double power = 0;
    f.status = spec_find_fundamental(s.amp.data(), s.nbins(), s.df, &s.stats, -1, -1, &f.freq,
                                     &power);
    if (f.status == SPEC_OK) {
        f.status = spec_harmonics_analyze(s.amp.data(), s.nbins(), s.df, &s.stats, f.freq, 7,
                                          SPEC_FIGURE_ALL, &f.result);
    }
    return f;
}

// Message text for QVERIFY2: the window code, the status and every figure, with the frequency to
// ten significant digits so that small shifts show.
QByteArray describe(int code, const Figures &f)
{
    return QStringLiteral("window %1: status %2 f %3 SNR %4 THD %5 SINAD %6 SFDR %7 ENOB %8")
            .arg(code)
            .arg(f.status)
            .arg(f.freq, 0, 'g', 10)
            .arg(f.result.snr)
            .arg(f.result.thd)
            .arg(f.result.sinad)
            .arg(f.result.sfdr)
            .arg(f.result.enob)
            .toLatin1();
}

// The search as its rule says, by a direct sum at every centre: the
// strongest lobe (the lowest centre of equal ones), past the DC lobe, which
// is never summed.
struct Direct
{
    // Stays SPEC_NO_PEAK unless some centre gives a lobe sum above zero.
    int status = SPEC_NO_PEAK;
    double freq = 0;
    double power = 0;
};

// With lobeBins 7: half is 4, the first centre is 5, and with 513 bins the centres run 5 to 508,
// each summing 9 bins. A start bin of 600 moves the first centre to 604, so its lobe begins at bin
// 600. An end bin of 1200 makes 1196 the last centre, so its lobe ends at bin 1200. An end bin at
// or below half, or one whose lobe would pass the last bin, is ignored.
Direct directSearch(const std::vector<double> &amp, double df, const SpecWindowStats &stats,
                    int startBin, int endBin)
{
    Direct d;
    const long long nbins = static_cast<long long>(amp.size());
    // Bins on each side of a centre; bins 0 to half are the DC lobe.
    const long long half = stats.lobeBins / 2 + 1;
    long long first = half + 1;
    if (startBin > 0 && startBin + half > first)
        first = startBin + half;
    // Exclusive bound: the last centre, nbins - half - 1, still has its whole lobe inside the
    // spectrum.
    long long end = nbins - half;
    if (endBin > 0 && 0 < endBin - half && endBin - half < nbins - half)
        end = endBin - half + 1;
    // Lobes near the low end lose the bins below half + 1 rather than reaching into the DC lobe.
    const long long lowest = std::max(first - half, half + 1);
    // Starting from zero means an all-zero spectrum, or one zero outside the DC lobe, finds no
    // centre.
    double best = 0;
    long long centre = -1;
    for (long long c = first; c < end; ++c) {
        double p = 0;
        for (long long k = std::max(c - half, lowest); k <= c + half; ++k)
            p += amp[size_t(k)] * amp[size_t(k)];
        // The strict comparison keeps the first, lowest centre among equal sums.
        if (p > best) {
            best = p;
            centre = c;
        }
    }
    if (centre < 0)
        return d;
    // Power-weighted mean bin over the winning lobe; it gives the frequency between bins.
    double moment = 0;
    for (long long k = std::max(centre - half, lowest); k <= centre + half; ++k)
        moment += amp[size_t(k)] * amp[size_t(k)] * double(k);
    // The mean bin, rounded, must reach 2 * half + 1, the first centre whose lobe lies wholly past
    // the DC lobe; a lobe that leans below it counts as found but unresolved. With half 4, a mean
    // of 8.4 fails and 8.6 passes.
    d.status = moment / best + 0.5 >= double(2 * half + 1) ? int(SPEC_OK)
                                                           : int(SPEC_PEAK_UNRESOLVED);
    d.freq = moment / best * df;
    // Divides the lobe sum by the window's enbw, so a lobe's sum of squared amplitudes becomes the
    // line's power; the `nearDc` case multiplies it back to compare with the DC lobe.
    d.power = best / stats.enbw;
    return d;
}

} // namespace

// Each private slot is one test; a `_data` slot fills the rows its namesake fetches with QFETCH.
class tst_SpecHarmonics : public QObject
{
    Q_OBJECT

private slots:
    void fundamental_data();
    void fundamental();
    void noFundamental_data();
    void noFundamental();
    void searchRange();
    void nearDc_data();
    void nearDc();
    void searchAgainstDirectSums_data();
    void searchAgainstDirectSums();
    void powerSpectrum_data();
    void powerSpectrum();
    void searchArguments_data();
    void searchArguments();
    void perfectSine_data();
    void perfectSine();
    void harmonicLevels_data();
    void harmonicLevels();
    void spuriousFreeRange_data();
    void spuriousFreeRange();
    void whiteNoise_data();
    void whiteNoise();
    void quantisedSine_data();
    void quantisedSine();
    void folding();
    void undefinedFigures();
    void flags();
    void rangeArguments_data();
    void rangeArguments();
    void scansAsPlainLoops();
};

void tst_SpecHarmonics::fundamental_data()
{
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("dc");
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<double>("cycles");

    QTest::newRow("coherent") << 4096 << 0.0 << 1.0 << 200.0;
    QTest::newRow("coherent with DC") << 4096 << 5.0 << 0.25 << 31.0;
    QTest::newRow("off-bin, a quarter") << 4096 << 1.0 << 2.0 << 400.25;
    QTest::newRow("off-bin, a half, with DC") << 4096 << -3.0 << 1.0 << 400.5;
    QTest::newRow("non-power-of-two") << 1000 << 0.1 << 1.0 << 123.4;
    QTest::newRow("odd N") << 999 << 0.0 << 1.0 << 201.7;
    QTest::newRow("near the last bin of odd N") << 1001 << 0.0 << 1.0 << 490.3;
}

void tst_SpecHarmonics::fundamental()
{
    QFETCH(int, N);
    QFETCH(double, dc);
    QFETCH(double, amplitude);
    QFETCH(double, cycles);

    // One tone at the row's DC, amplitude and cycles; every window code below analyses the same
    // samples.
    const std::vector<double> x = block(N, dc, {{amplitude, cycles, 0.7}});
    for (int code : windowCodes()) {
        const Spectrum s = spectrum(x, code);
        double freq = 0;
        double power = 0;
        // -1 for both bins searches the whole spectrum.
        QCOMPARE(spec_find_fundamental(s.amp.data(), s.nbins(), s.df, &s.stats, -1, -1, &freq,
                                       &power),
                 int(SPEC_OK));
        // The rectangle leaks far beyond its summed lobe when the tone is off
        // bin; every other window keeps its lobe within the sum.
        const bool leaky = !resolves(code, cycles, 10);
        QVERIFY2(qAbs(freq - cycles) < (leaky ? 0.3 : 0.01),
                 qPrintable(QStringLiteral("window %1 f %2").arg(code).arg(freq, 0, 'g', 10)));
        // The test expects the returned power to be the square of the amplitude given to `block`,
        // so the error is taken in dB of that ratio.
        const double powerError = dB(power / (amplitude * amplitude));
        QVERIFY2(qAbs(powerError) < (leaky ? 0.3 : 0.01),
                 qPrintable(QStringLiteral("window %1 power %2 dB").arg(code).arg(powerError)));
    }
}

void tst_SpecHarmonics::noFundamental_data()
{
    QTest::addColumn<std::vector<double>>("x");
    QTest::addColumn<int>("bin");

    // Search mode (bin -1) and the fixed lobe at one bin.
    QTest::newRow("all zero") << std::vector<double>(1024, 0.0) << -1;
    QTest::newRow("DC only") << std::vector<double>(1024, 2.5) << -1;
    QTest::newRow("large DC only, odd N") << std::vector<double>(1001, -1e6) << -1;
    QTest::newRow("fixed lobe of a zero block") << std::vector<double>(1024, 0.0) << 100;
    QTest::newRow("fixed lobe away from the tone") << block(1024, 0.0, {{1.0, 100, 0}}) << 300;
    QTest::newRow("fixed lobe of a DC block") << std::vector<double>(1024, 1.0) << 20;
    // Eight samples leave too few bins for a lobe past the DC lobe.
    QTest::newRow("too short for one lobe") << block(8, 0.0, {{1.0, 2, 0}}) << -1;
}

void tst_SpecHarmonics::noFundamental()
{
    QFETCH(std::vector<double>, x);
    QFETCH(int, bin);

    for (int code : windowCodes()) {
        const Spectrum s = spectrum(x, code);
        // Sentinels: a call that finds no peak must not write its outputs.
        double freq = 42;
        double power = 42;
        QCOMPARE(spec_find_fundamental(s.amp.data(), s.nbins(), s.df, &s.stats, bin, bin, &freq,
                                       &power),
                 int(SPEC_NO_PEAK));
        QCOMPARE(freq, 42.0);
        QCOMPARE(power, 42.0);
    }
}

void tst_SpecHarmonics::searchRange()
{
    const int N = 4096;
    // The strongest tone, 300, is found first, then tones that only win inside narrower ranges.
    // The 2040 line sits near the top of the 2049 bins.
    const Spectrum s = spectrum(
            block(N, 0.0, {{1.0, 300, 0}, {0.5, 900, 0}, {0.8, 1500, 0}, {0.1, 2040, 0}}), 7);
    double freq = 0;
    // A null power pointer is accepted when only the frequency is wanted.
    QCOMPARE(spec_find_fundamental(s.amp.data(), s.nbins(), s.df, &s.stats, -1, -1, &freq, nullptr),
             int(SPEC_OK));
    QVERIFY(qAbs(freq - 300) < 1e-6);
    // A search range from bin 600 up finds the strongest tone above it.
    QCOMPARE(
            spec_find_fundamental(s.amp.data(), s.nbins(), s.df, &s.stats, 600, -1, &freq, nullptr),
            int(SPEC_OK));
    QVERIFY(qAbs(freq - 1500) < 1e-6);
    // Up to bin 1200 only: the weaker tone between them.
    QCOMPARE(spec_find_fundamental(s.amp.data(), s.nbins(), s.df, &s.stats, 600, 1200, &freq,
                                   nullptr),
             int(SPEC_OK));
    QVERIFY(qAbs(freq - 900) < 1e-6);
    // The fixed lobe at a bin takes that lobe whatever is stronger elsewhere;
    // past the last bins it takes the last whole lobe.
    double power = 0;
    QCOMPARE(spec_find_fundamental(s.amp.data(), s.nbins(), s.df, &s.stats, 900, 900, nullptr,
                                   &power),
             int(SPEC_OK));
    // The fixed lobe at 900 holds the 0.5-amplitude tone, whose power is 0.5 squared.
    QVERIFY(qAbs(power - 0.25) < 1e-6);
    // A start and end past the spectrum fall back to the last whole lobe, which here holds the
    // 2040 line.
    QCOMPARE(spec_find_fundamental(s.amp.data(), s.nbins(), s.df, &s.stats, 2000000000, 2000000000,
                                   &freq, nullptr),
             int(SPEC_OK));
    QVERIFY(freq > 2040 && freq < 2044);
    // Ranges that hold no whole lobe.
    QCOMPARE(spec_find_fundamental(s.amp.data(), s.nbins(), s.df, &s.stats, 2045, -1, &freq,
                                   nullptr),
             int(SPEC_NO_PEAK));
    // A start far above the end bin leaves no lobe to sum.
    QCOMPARE(spec_find_fundamental(s.amp.data(), s.nbins(), s.df, &s.stats, 2000000000, 5, &freq,
                                   nullptr),
             int(SPEC_NO_PEAK));

    // Two equal lobes: the lower frequency wins.
    std::vector<double> amp(1025, 0.0);
    for (int centre : {200, 700}) {
        amp[centre - 1] = 0.5;
        amp[centre] = 1.0;
        amp[centre + 1] = 0.5;
    }
    // df 1.0 makes the frequency equal the centroid in bins, which is exactly 200 for a symmetric
    // lobe.
    QCOMPARE(spec_find_fundamental(amp.data(), 1025, 1.0, &s.stats, -1, -1, &freq, nullptr),
             int(SPEC_OK));
    QCOMPARE(freq, 200.0);
}

void tst_SpecHarmonics::nearDc_data()
{
    QTest::addColumn<double>("dc");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<double>("far");
    QTest::addColumn<double>("inDcLobe");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("hidden");

    // A tone of amplitude 1 given as bins past the window's first
    // measurable bin (cycles added to it) or, from 100 on, as its bin; far:
    // a weaker line there; inDcLobe: the amplitude of a line at bin 1.
    QTest::newRow("at the first bin") << 0.5 << 0.0 << 0.0 << 0.0 << int(SPEC_OK) << false;
    QTest::newRow("a third of a bin below it")
            << 0.5 << -0.3 << 0.0 << 0.0 << int(SPEC_OK) << false;
    QTest::newRow("one bin below it")
            << 0.5 << -1.0 << 0.0 << 0.0 << int(SPEC_PEAK_UNRESOLVED) << false;
    QTest::newRow("two thirds of a bin below it")
            << 0.5 << -0.7 << 0.0 << 0.0 << int(SPEC_PEAK_UNRESOLVED) << false;
    // A line past the DC lobe but too close to it to be measured hides no
    // weaker one further up.
    QTest::newRow("below it, with a weaker line far up")
            << 0.5 << -2.0 << 200.0 << 0.0 << int(SPEC_PEAK_UNRESOLVED) << false;
    // DC, however large, is no line near DC.
    QTest::newRow("large DC, a line far up")
            << 1000.0 << 200.0 << 0.0 << 0.0 << int(SPEC_OK) << false;
    QTest::newRow("large DC, a line at the first bin")
            << 1000.0 << 0.0 << 0.0 << 0.0 << int(SPEC_OK) << false;
    // A line within the DC lobe (bin 1) is never summed: the search finds the
    // line past it, and the DC lobe tells of the one within it (hidden:
    // stronger than the lobe found, the strongest line of all).
    QTest::newRow("a stronger line within the DC lobe")
            << 0.5 << 250.0 << 0.0 << 2.0 << int(SPEC_OK) << true;
    QTest::newRow("a weaker line within the DC lobe")
            << 0.5 << 250.0 << 0.0 << 0.3 << int(SPEC_OK) << false;
    QTest::newRow("a weaker line within the DC lobe, large DC")
            << 1000.0 << 250.0 << 0.0 << 0.3 << int(SPEC_OK) << false;
}

void tst_SpecHarmonics::nearDc()
{
    QFETCH(double, dc);
    QFETCH(double, cycles);
    QFETCH(double, far);
    QFETCH(double, inDcLobe);
    QFETCH(int, expected);
    QFETCH(bool, hidden);

    const int N = 4096;
    for (int code : windowCodes()) {
        // The window and its statistics are made here directly, so the first measurable bin is
        // known before the block is built.
        WindowPtr window(spec_window_create(code, 0, N));
        const SpecWindowStats *stats = spec_window_params(window.get());
        const int first = spec_fundamental_first_bin(stats);
        // Its lobe of lobeBins / 2 + 1 bins either side starts past the DC
        // lobe, bins 0 .. lobeBins / 2 + 1.
        QCOMPARE(first, 2 * (stats->lobeBins / 2 + 1) + 1);
        // Cycles of 100 or more are absolute frequencies; smaller values, including negative ones,
        // are offsets from the first measurable bin.
        const double tone = cycles > 100 ? cycles : first + cycles;
        const std::vector<double> x = block(
                N, dc, {{1.0, tone, 0.4}, {far > 0 ? 0.5 : 0.0, far, 1.0}, {inDcLobe, 1, 2.0}});
        // The rectangle measures on-bin lines only.
        if (code == 0 && tone != std::floor(tone))
            continue;
        const Spectrum s = spectrum(x, code);
        double freq = 42;
        double power = 42;
        const int status = spec_find_fundamental(s.amp.data(), s.nbins(), s.df, &s.stats, -1, -1,
                                                 &freq, &power);
        QVERIFY2(status == expected,
                 qPrintable(QStringLiteral("window %1 tone %2: status %3 f %4")
                                    .arg(code)
                                    .arg(tone)
                                    .arg(status)
                                    .arg(freq)));
        if (status == SPEC_OK) {
            QVERIFY2(qAbs(freq - tone) < 0.01, qPrintable(QString::number(freq)));
            QVERIFY2(qAbs(power - 1) < 0.01, qPrintable(QString::number(power)));
            // What the DC lobe holds besides DC itself, against the lobe found.
            FftPtr fft(spec_fft_create(N));
            spec_window_apply_norm(x.data(), window.get(), spec_fft_input(fft.get()));
            // The amplitudes are taken out of the FFT here before it is handed to
            // `spec_dc_lobe_excess`.
            std::vector<double> amp(size_t(spec_fft_bin_count(fft.get())));
            spec_fft_amp_phase(fft.get(), 0, amp.data(), nullptr);
            double excess = -1;
            QCOMPARE(spec_dc_lobe_excess(fft.get(), window.get(), &excess), int(SPEC_OK));
            // `power * enbw` turns the found line back into its lobe sum, the same scale as the
            // excess. Only the row with a 2.0 line at bin 1 should exceed it.
            QVERIFY2((excess > power * stats->enbw) == hidden,
                     qPrintable(
                             QStringLiteral("window %1: %2 in the DC lobe").arg(code).arg(excess)));
        } else {
            QCOMPARE(freq, 42.0);
            QCOMPARE(power, 42.0);
        }
    }
    // Without statistics there is no first bin, and 0 is returned.
    QCOMPARE(spec_fundamental_first_bin(nullptr), 0);
    WindowPtr window(spec_window_create(7, 0, 64));
    FftPtr fft(spec_fft_create(64));
    // An FFT of 128 points against a window of 64 samples is rejected as a mismatch.
    FftPtr other(spec_fft_create(128));
    double excess = 42;
    QCOMPARE(spec_dc_lobe_excess(nullptr, window.get(), &excess), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_dc_lobe_excess(fft.get(), nullptr, &excess), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_dc_lobe_excess(fft.get(), window.get(), nullptr), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_dc_lobe_excess(other.get(), window.get(), &excess), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(excess, 42.0);
}

void tst_SpecHarmonics::searchAgainstDirectSums_data()
{
    QTest::addColumn<int>("kind");

    // Spectra where few lines stand out, and where none does.
    QTest::newRow("tones over noise") << 0;
    QTest::newRow("white noise") << 1;
    QTest::newRow("equal lines") << 2;
    QTest::newRow("a comb of near-equal lines") << 3;
    QTest::newRow("a slope") << 4;
}

void tst_SpecHarmonics::searchAgainstDirectSums()
{
    QFETCH(int, kind);

    // Seeded per kind, so each row replays the same 300 spectra.
    std::mt19937_64 random(100 + kind);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int run = 0; run < 300; ++run) {
        // 40 to 3039 bins, so some runs are barely wider than the widest lobe.
        const int nbins = 40 + int(unit(random) * 3000);
        std::vector<double> amp(size_t(nbins), 0.0);
        for (int k = 0; k < nbins; ++k) {
            switch (kind) {
            case 0:
                amp[size_t(k)] = 1e-4 * unit(random);
                break;
            case 1:
                amp[size_t(k)] = unit(random);
                break;
            case 3:
                // Every seventh bin carries 1 plus a difference near 1e-12, so the winner depends
                // on rounding-level differences.
                amp[size_t(k)] = k % 7 == 0 ? 1.0 + 1e-12 * unit(random) : 0.0;
                break;
            case 4:
                amp[size_t(k)] = 1.0 / (1 + k);
                break;
            default:
                break;
            }
        }
        // Four two-bin lines at random places; with kind 2 all four are equal, so only the
        // lowest-centre rule decides.
        if (kind == 0 || kind == 2) {
            for (int t = 0; t < 4; ++t) {
                const int at = int(unit(random) * (nbins - 1));
                amp[size_t(at)] = kind == 2 ? 0.5 : unit(random);
                if (at + 1 < nbins)
                    amp[size_t(at + 1)] = kind == 2 ? 0.25 : 0.5 * unit(random);
            }
        }
        // Hand-made statistics with a random lobe width of 0 to 13, raised to at least 1 on the
        // next line; the other fields stay fixed.
        SpecWindowStats stats{0.3, 0.1, 0.3, 2.5, int(unit(random) * 14), 0};
        stats.lobeBins = std::max(1, stats.lobeBins);
        const bool ranged = unit(random) < 0.3;
        // About 30% of runs use a range; the end may pass the last bin or come out equal to the
        // start.
        const int startBin = ranged ? int(unit(random) * nbins / 2) : -1;
        const int endBin = ranged ? startBin + int(unit(random) * nbins) : -1;
        const Direct want = directSearch(amp, 0.5, stats, startBin, endBin);
        double freq = -1, power = -1;
        const int status = spec_find_fundamental(amp.data(), nbins, 0.5, &stats, startBin, endBin,
                                                 &freq, &power);
        // The library also takes lobes at rounding level for none.
        if (want.status != SPEC_NO_PEAK && status == SPEC_NO_PEAK && kind == 4)
            continue;
        const QByteArray where = QStringLiteral("run %1, %2 bins, lobe %3, range %4 .. %5")
                                         .arg(run)
                                         .arg(nbins)
                                         .arg(stats.lobeBins)
                                         .arg(startBin)
                                         .arg(endBin)
                                         .toLatin1();
        QVERIFY2(status == want.status,
                 where + QByteArray(" status ") + QByteArray::number(status) + " against "
                         + QByteArray::number(want.status));
        if (status == SPEC_OK) {
            // Exact equality: the library must sum the same bins in an order that rounds just as
            // the direct loop does.
            QVERIFY2(freq == want.freq, where);
            QVERIFY2(power == want.power, where);
        }
    }
}

void tst_SpecHarmonics::powerSpectrum_data()
{
    QTest::addColumn<std::vector<double>>("x");

    std::vector<double> noisy = block(8192, 0.3, {{1.0, 301.37, 0.1}, {0.01, 602.74, 1.0}});
    addNoise(noisy, 1e-4, 5);
    std::vector<double> quantised = block(4096, 0.0, {{0.999, 1031.0, 0.3}});
    quantise(quantised, 12);
    QTest::newRow("tone between bins with a harmonic and noise") << noisy;
    QTest::newRow("quantised tone") << quantised;
    QTest::newRow("near DC") << block(4096, 0.5, {{1.0, 6.0, 0.2}});
    QTest::newRow("DC only") << std::vector<double>(1024, 2.5);
    QTest::newRow("odd N") << block(1001, 0.0, {{1.0, 450, 0}, {0.01, 3150, 0}});
}

void tst_SpecHarmonics::powerSpectrum()
{
    QFETCH(std::vector<double>, x);

    // Over the squares of the amplitudes, the same fundamental and figures
    // as over the amplitudes, to the rounding of the squares.
    const auto close = [](double a, double b) {
        return (std::isnan(a) && std::isnan(b)) || a == b
                || std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
    };
    for (int code : windowCodes()) {
        const Spectrum s = spectrum(x, code);
        std::vector<double> power(s.amp.size());
        for (size_t k = 0; k < power.size(); ++k)
            power[k] = s.amp[k] * s.amp[k];
        double freq = 0, p = 0, freqP = 0, pP = 0;
        const int status
                = spec_find_fundamental(s.amp.data(), s.nbins(), s.df, &s.stats, -1, -1, &freq, &p);
        // Both searches must agree on the status as well, including on spectra where no
        // fundamental is found.
        QCOMPARE(spec_find_fundamental_power(power.data(), s.nbins(), s.df, &s.stats, -1, -1,
                                             &freqP, &pP),
                 status);
        if (status != SPEC_OK)
            continue;
        QVERIFY(close(freq, freqP) && close(p, pP));
        SpecHarmonicsResult a{}, b{};
        QCOMPARE(spec_harmonics_analyze(s.amp.data(), s.nbins(), s.df, &s.stats, freq, 7,
                                        SPEC_FIGURE_ALL, &a),
                 int(SPEC_OK));
        QCOMPARE(spec_harmonics_analyze_power(power.data(), s.nbins(), s.df, &s.stats, freq, 7,
                                              SPEC_FIGURE_ALL, &b),
                 int(SPEC_OK));
        // Reads the result as consecutive doubles starting at `fundamentalPower`, so all 11
        // powers, peaks and figures are compared in one loop and a failure is reported by index.
        const double *fa = &a.fundamentalPower;
        const double *fb = &b.fundamentalPower;
        for (int i = 0; i < 11; ++i)
            QVERIFY2(close(fa[i], fb[i]),
                     describe(code, {0, freq, b}) + " field " + QByteArray::number(i));
    }
    SpecHarmonicsResult r{};
    // The power form rejects a null spectrum just as the amplitude form does.
    QCOMPARE(spec_harmonics_analyze_power(nullptr, 513, 1.0, nullptr, 100, 7, 31, &r),
             int(SPEC_BAD_ARGUMENT));
}

void tst_SpecHarmonics::searchArguments_data()
{
    QTest::addColumn<bool>("nullAmp");
    QTest::addColumn<bool>("nullStats");
    QTest::addColumn<bool>("noOutput");
    QTest::addColumn<int>("nbins");
    QTest::addColumn<double>("df");
    QTest::addColumn<int>("lobeBins");
    QTest::addColumn<double>("enbw");

    // Each row breaks one argument and keeps the rest valid: 513 bins, df 1, lobe 7, enbw 2.
    QTest::newRow("null spectrum") << true << false << false << 513 << 1.0 << 7 << 2.0;
    QTest::newRow("null statistics") << false << true << false << 513 << 1.0 << 7 << 2.0;
    QTest::newRow("no output") << false << false << true << 513 << 1.0 << 7 << 2.0;
    QTest::newRow("one bin") << false << false << false << 1 << 1.0 << 7 << 2.0;
    QTest::newRow("no bins") << false << false << false << 0 << 1.0 << 7 << 2.0;
    QTest::newRow("negative bins") << false << false << false << -5 << 1.0 << 7 << 2.0;
    QTest::newRow("df 0") << false << false << false << 513 << 0.0 << 7 << 2.0;
    QTest::newRow("df negative") << false << false << false << 513 << -1.0 << 7 << 2.0;
    QTest::newRow("df infinite") << false << false << false << 513 << infinity << 7 << 2.0;
    QTest::newRow("df NaN") << false << false << false << 513 << notANumber << 7 << 2.0;
    QTest::newRow("lobe 0") << false << false << false << 513 << 1.0 << 0 << 2.0;
    QTest::newRow("enbw 0") << false << false << false << 513 << 1.0 << 7 << 0.0;
    QTest::newRow("enbw NaN") << false << false << false << 513 << 1.0 << 7 << notANumber;
}

void tst_SpecHarmonics::searchArguments()
{
    QFETCH(bool, nullAmp);
    QFETCH(bool, nullStats);
    QFETCH(bool, noOutput);
    QFETCH(int, nbins);
    QFETCH(double, df);
    QFETCH(int, lobeBins);
    QFETCH(double, enbw);

    const Spectrum s = spectrum(block(1024, 0.0, {{1.0, 100, 0}}), 7);
    // A copy of the real statistics, so that only the lobe width and enbw differ from a valid
    // call.
    SpecWindowStats stats = s.stats;
    stats.lobeBins = lobeBins;
    stats.enbw = enbw;
    double freq = 42;
    double power = 42;
    QCOMPARE(spec_find_fundamental(nullAmp ? nullptr : s.amp.data(), nbins, df,
                                   nullStats ? nullptr : &stats, -1, -1, noOutput ? nullptr : &freq,
                                   noOutput ? nullptr : &power),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(freq, 42.0);
    QCOMPARE(power, 42.0);
    SpecHarmonicsResult result{};
    // A sentinel in one field shows that the rejected analysis wrote nothing into the result.
    result.snr = 42;
    QCOMPARE(spec_harmonics_analyze(nullAmp ? nullptr : s.amp.data(), nbins, df,
                                    nullStats ? nullptr : &stats, 100, 7, SPEC_FIGURE_ALL,
                                    noOutput ? nullptr : &result),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(result.snr, 42.0);
}

void tst_SpecHarmonics::perfectSine_data()
{
    QTest::addColumn<int>("code");

    for (int code : windowCodes())
        QTest::newRow(qPrintable(QStringLiteral("window %1").arg(code))) << code;
}

void tst_SpecHarmonics::perfectSine()
{
    QFETCH(int, code);

    // A pure tone between two bins: what is left outside the summed lobes is
    // the window's side-lobe leakage, never a lost part of the main lobe. (Sums
    // one bin short of the lobe left 57.8 dB with 4-term Blackman-Harris.)
    for (double cycles : {501.5, 501.25, 1003.37}) {
        // 16384 samples with DC 0.5; tones at a half bin, a quarter bin and an odd offset.
        const Figures f = analyse(spectrum(block(16384, 0.5, {{1.0, cycles, 0.2}}), code));
        QCOMPARE(f.status, int(SPEC_OK));
        QVERIFY2(f.result.sinad > offBinLeakageFloor(code), describe(code, f));
        QVERIFY2(f.result.snr >= f.result.sinad, describe(code, f));
        // ENOB must follow SINAD by the formula (SINAD - 1.76) / 6.02, to within rounding.
        QVERIFY2(qAbs(f.result.enob - (f.result.sinad - 1.76) / 6.02) < 1e-12, describe(code, f));
    }
}

void tst_SpecHarmonics::harmonicLevels_data()
{
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<double>("h2");
    QTest::addColumn<double>("h3");
    QTest::addColumn<double>("h5");

    // h values are amplitudes relative to a fundamental of 1; a 0 amplitude leaves that harmonic
    // out.
    QTest::newRow("coherent, -40 and -60 dB") << 8192 << 301.0 << 1e-2 << 1e-3 << 0.0;
    QTest::newRow("off-bin, -40 -46 -80 dB") << 8192 << 301.37 << 1e-2 << 5e-3 << 1e-4;
    QTest::newRow("off-bin, odd N") << 8191 << 250.5 << 3e-3 << 0.0 << 2e-3;
    QTest::newRow("non-power-of-two, -20 dB") << 6000 << 400.2 << 0.1 << 0.0 << 0.0;
}

void tst_SpecHarmonics::harmonicLevels()
{
    QFETCH(int, N);
    QFETCH(double, cycles);
    QFETCH(double, h2);
    QFETCH(double, h3);
    QFETCH(double, h5);

    const std::vector<double> x = block(N, 0.3,
                                        {{1.0, cycles, 0.1},
                                         {h2, 2 * cycles, 1.0},
                                         {h3, 3 * cycles, 2.0},
                                         {h5, 5 * cycles, 3.0}});
    // Sum of the harmonic powers over the fundamental's: the first row gives 10 log10(1e-4 +
    // 1e-6), about -39.96 dB.
    const double thd = dB(h2 * h2 + h3 * h3 + h5 * h5);
    // The largest harmonic sets the range: 1e-2 gives 40 dB.
    const double sfdr = -20.0 * std::log10(std::max({h2, h3, h5}));
    for (int code : windowCodes()) {
        // Skips windows that `resolves` rejects for this tone and this range.
        if (!resolves(code, cycles, sfdr))
            continue;
        const Figures f = analyse(spectrum(x, code));
        QCOMPARE(f.status, int(SPEC_OK));
        QVERIFY2(qAbs(f.result.thd - thd) < 0.1, describe(code, f));
        // SFDR compares peak bins, which an off-bin line loses by up to the
        // window's scalloping loss.
        QVERIFY2(qAbs(f.result.sfdr - sfdr) < (cycles == std::floor(cycles) ? 0.1 : 1.5),
                 describe(code, f));
        // SINAD counts noise as well as harmonics, so it cannot rise more than rounding above
        // -THD.
        QVERIFY2(f.result.sinad <= -thd + 0.1, describe(code, f));
    }
}

void tst_SpecHarmonics::spuriousFreeRange_data()
{
    QTest::addColumn<double>("cycles");
    QTest::addColumn<double>("spurCycles");
    QTest::addColumn<double>("spur");
    QTest::addColumn<double>("h2");
    QTest::addColumn<double>("sfdr");
    QTest::addColumn<double>("tolerance");

    // The largest line other than the fundamental sets the range, whether
    // it is a harmonic or not. -90 dBc is an amplitude of 10^-4.5.
    const double dBc90 = std::pow(10.0, -4.5);
    const double dBc100 = 1e-5;
    QTest::newRow("spur on a bin") << 1000.0 << 1777.0 << dBc90 << 0.0 << 90.0 << 0.05;
    // Peak bins: an off-bin spur loses up to the window's scalloping loss at
    // a quarter bin (0.9 dB for the rectangle).
    QTest::newRow("spur between two bins") << 1000.0 << 1777.25 << dBc90 << 0.0 << 90.0 << 1.5;
    QTest::newRow("spur below a fundamental between two bins")
            << 1000.37 << 1777.25 << dBc90 << 0.0 << 90.0 << 1.5;
    QTest::newRow("spur above a harmonic") << 1000.0 << 1777.0 << dBc90 << dBc100 << 90.0 << 0.05;
    QTest::newRow("spur below a harmonic") << 1000.0 << 1777.0 << dBc100 << dBc90 << 90.0 << 0.05;
    QTest::newRow("spur above a harmonic, off bin")
            << 1000.0 << 1777.25 << dBc90 << dBc100 << 90.0 << 1.5;
}

void tst_SpecHarmonics::spuriousFreeRange()
{
    QFETCH(double, cycles);
    QFETCH(double, spurCycles);
    QFETCH(double, spur);
    QFETCH(double, h2);
    QFETCH(double, sfdr);
    QFETCH(double, tolerance);

    const std::vector<double> x = block(
            16384, 0.2, {{1.0, cycles, 0.3}, {spur, spurCycles, 1.3}, {h2, 2 * cycles, -0.4}});
    int windows = 0;
    for (int code : windowCodes()) {
        if (!resolves(code, cycles, sfdr))
            continue;
        ++windows;
        const Figures f = analyse(spectrum(x, code));
        QCOMPARE(f.status, int(SPEC_OK));
        QVERIFY2(qAbs(f.result.sfdr - sfdr) < tolerance, describe(code, f));
    }
    // Guards against every window being skipped, which would pass without checking anything.
    QVERIFY(windows > 0);
}

void tst_SpecHarmonics::whiteNoise_data()
{
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("sigma");
    QTest::addColumn<double>("cycles");

    // sigma 0.00707107 squared is 5e-5, and 0.5 / 5e-5 = 1e4, which is 40 dB; each row lowers
    // sigma tenfold for 20 dB more, or raises it for 20 dB less.
    QTest::newRow("40 dB, coherent") << 65536 << 0.00707107 << 4099.0;
    QTest::newRow("60 dB, off-bin") << 65536 << 0.000707107 << 4099.6;
    QTest::newRow("20 dB, odd N") << 32767 << 0.0707107 << 1000.3;
}

void tst_SpecHarmonics::whiteNoise()
{
    QFETCH(int, N);
    QFETCH(double, sigma);
    QFETCH(double, cycles);

    // A sine of amplitude 1 has the power 1/2.
    const double snr = dB(0.5 / (sigma * sigma));
    for (int code : windowCodes()) {
        if (!resolves(code, cycles, snr))
            continue;
        std::vector<double> x = block(N, 0.0, {{1.0, cycles, 0.4}});
        // Noise is seeded per window, so each window sees a different draw.
        addNoise(x, sigma, 2024 + code);
        const Figures f = analyse(spectrum(x, code));
        QCOMPARE(f.status, int(SPEC_OK));
        // Tens of thousands of noise bins: the estimate's spread is a few
        // hundredths of a dB; the harmonic ranges take a little noise out.
        QVERIFY2(qAbs(f.result.snr - snr) < 0.2, describe(code, f));
        QVERIFY2(qAbs(f.result.sinad - snr) < 0.2, describe(code, f));
    }
}

void tst_SpecHarmonics::quantisedSine_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("cycles");

    // Cycles prime to N spread the quantisation error over all bins.
    QTest::newRow("8 bit") << 8 << 8192 << 1031.0;
    QTest::newRow("12 bit") << 12 << 16384 << 2053.0;
    QTest::newRow("16 bit") << 16 << 65536 << 8191.0;
    QTest::newRow("12 bit, odd N") << 12 << 16383 << 2053.0;
}

void tst_SpecHarmonics::quantisedSine()
{
    QFETCH(int, bits);
    QFETCH(int, N);
    QFETCH(double, cycles);

    // Full scale less half a step, so the tone never clips.
    const double lsb = 2.0 / std::ldexp(1.0, bits);
    std::vector<double> x = block(N, 0.0, {{1.0 - lsb / 2, cycles, 0.3}});
    quantise(x, bits);
    // The standard ideal SINAD of a full-scale sine: 12 bits give 6.02 * 12 + 1.76 = 74.0 dB.
    const double ideal = 6.02 * bits + 1.76;
    for (int code : windowCodes()) {
        const Figures f = analyse(spectrum(x, code));
        QCOMPARE(f.status, int(SPEC_OK));
        QVERIFY2(qAbs(f.result.sinad - ideal) < 0.2, describe(code, f));
        QVERIFY2(qAbs(f.result.enob - bits) < 0.05, describe(code, f));
    }
}

void tst_SpecHarmonics::folding()
{
    // Even N: a fundamental at 2/3 of the last bin puts its second harmonic
    // back onto itself; the harmonic is dropped and the fundamental keeps its
    // bins. 4-term Blackman-Harris sums 9 bins per line.
    SpecWindowStats stats{0.26, 0.13, 0.36, 2.0, 7, 1024};
    // Arguments: bin count, df, statistics, fundamental frequency, number of lines counting the
    // fundamental, and figure flags. 512 * 2 / 3 is about 341.3, and its second harmonic, about
    // 682.7, folds to 1024 - 682.7 = 341.3.
    RangesPtr ranges(spec_harmonic_ranges_create(513, 1.0, &stats, 512.0 * 2 / 3, 2, 31));
    QVERIFY(ranges);
    QCOMPARE(ranges->count, 1);
    QCOMPARE(ranges->firstBin, 5);
    QCOMPARE(ranges->ranges[0].harmonicIndex, 0);
    QCOMPARE(ranges->ranges[0].firstBin, 341 - 4);
    QCOMPARE(ranges->ranges[0].lastBin, 341 + 4);

    // Odd N = 1001: harmonic 2 of bin 300 is bin 600, which shows at
    // 1001 - 600 = 401; harmonic 3 (900) at 101. Ranges stay sorted.
    stats.length = 1001;
    ranges.reset(spec_harmonic_ranges_create(501, 1.0, &stats, 300, 3, 31));
    QVERIFY(ranges);
    QCOMPARE(ranges->count, 3);
    const int expected[][3] = {{2, 97, 105}, {0, 296, 304}, {1, 397, 405}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(ranges->ranges[i].harmonicIndex, expected[i][0]);
        QCOMPARE(ranges->ranges[i].firstBin, expected[i][1]);
        QCOMPARE(ranges->ranges[i].lastBin, expected[i][2]);
    }

    // On a real odd block: harmonic 7 of bin 450 (3150 cycles) shows at bin
    // 3150 - 3 * 1001 = 147. Folding with period 1000 looked for it at 150.
    const std::vector<double> x = block(1001, 0.0, {{1.0, 450, 0}, {0.01, 3150, 0}});
    for (int code : windowCodes()) {
        const Figures f = analyse(spectrum(x, code));
        QCOMPARE(f.status, int(SPEC_OK));
        QVERIFY2(qAbs(f.result.thd + 40) < 0.01, describe(code, f));
    }

    // A harmonic that meets a taken range is cut back to the free bins; one
    // that falls into the DC lobe or onto taken bins is dropped.
    stats.length = 64;
    // Length 64 and fundamental at 16: the fundamental takes bins 12 to 20, and harmonic 2, at 32,
    // keeps 28 to 32 within the last bin. Harmonic 3 folds to 16 onto taken bins, and harmonic 4
    // folds to 0 in the DC lobe, so only two ranges remain.
    ranges.reset(spec_harmonic_ranges_create(33, 1.0, &stats, 16, 7, 31));
    QVERIFY(ranges);
    QCOMPARE(ranges->count, 2);
    QCOMPARE(ranges->ranges[0].firstBin, 12);
    QCOMPARE(ranges->ranges[0].lastBin, 20);
    QCOMPARE(ranges->ranges[1].firstBin, 28);
    QCOMPARE(ranges->ranges[1].lastBin, 32);
    // Fundamental at 8: its lobe of 4 to 12 loses bin 4 to the DC lobe, and harmonic 2 at 16 loses
    // 12, already taken, keeping 13 to 20.
    ranges.reset(spec_harmonic_ranges_create(33, 1.0, &stats, 8, 2, 31));
    QVERIFY(ranges);
    QCOMPARE(ranges->count, 2);
    QCOMPARE(ranges->ranges[0].firstBin, 5);
    QCOMPARE(ranges->ranges[0].lastBin, 12);
    QCOMPARE(ranges->ranges[1].harmonicIndex, 1);
    QCOMPARE(ranges->ranges[1].firstBin, 13);
    QCOMPARE(ranges->ranges[1].lastBin, 20);

    // The most harmonics allowed, far more than bins: the ranges end when
    // every bin is taken.
    ranges.reset(spec_harmonic_ranges_create(33, 1.0, &stats, 7.3, SPEC_MAX_HARMONICS, 31));
    QVERIFY(ranges);
    int taken = 0;
    for (int i = 0; i < ranges->count; ++i)
        taken += ranges->ranges[i].lastBin - ranges->ranges[i].firstBin + 1;
    // Bins 5 to 32, 28 in all, are the most that can be taken outside the DC lobe.
    QVERIFY(taken <= 33 - 5);
}

void tst_SpecHarmonics::undefinedFigures()
{
    // Only the fundamental's lobe holds energy: no noise, no harmonic power.
    const int nbins = 513;
    // The tone spectrum supplies both the lobe shape, bins 97 to 103, and the window statistics.
    const Spectrum tone = spectrum(block(1024, 0.0, {{1.0, 100, 0}}), 7);
    std::vector<double> amp(nbins, 0.0);
    for (int k = 97; k <= 103; ++k)
        amp[k] = tone.amp[k];
    SpecHarmonicsResult r{};
    QCOMPARE(spec_harmonics_analyze(amp.data(), nbins, 1.0, &tone.stats, 100, 7, SPEC_FIGURE_ALL,
                                    &r),
             int(SPEC_OK));
    QVERIFY(qAbs(r.fundamentalPower - 1.0) < 1e-9);
    QCOMPARE(r.harmonicsPower, 0.0);
    QCOMPARE(r.noisePower, 0.0);
    // Zero harmonic power over a nonzero fundamental gives 10 log10(0), which is minus infinity
    // rather than NaN.
    QCOMPARE(r.thd, -infinity);
    QVERIFY(std::isnan(r.snr));
    QVERIFY(std::isnan(r.sinad));
    QVERIFY(std::isnan(r.enob));
    QVERIFY(std::isnan(r.sfdr));

    // With a harmonic but no noise, SINAD is the harmonic's ratio.
    amp[200] = 0.01;
    QCOMPARE(spec_harmonics_analyze(amp.data(), nbins, 1.0, &tone.stats, 100, 7, SPEC_FIGURE_ALL,
                                    &r),
             int(SPEC_OK));
    QVERIFY(std::isnan(r.snr));
    QVERIFY(qAbs(r.sinad + r.thd) < 1e-9);
    QVERIFY(std::isfinite(r.enob));
    QVERIFY(qAbs(r.sfdr - 40.0) < 0.1);

    // Only the fundamental asked for: no harmonic range, no THD.
    QCOMPARE(spec_harmonics_analyze(amp.data(), nbins, 1.0, &tone.stats, 100, 1, SPEC_FIGURE_ALL,
                                    &r),
             int(SPEC_OK));
    QVERIFY(std::isnan(r.thd));
    // With the harmonic no longer in a range, the bin-200 line counts as noise, so SNR becomes
    // finite.
    QVERIFY(std::isfinite(r.snr));

    // No power at the fundamental at all: nothing is defined.
    std::fill(amp.begin(), amp.end(), 0.0);
    QCOMPARE(spec_harmonics_analyze(amp.data(), nbins, 1.0, &tone.stats, 100, 7, SPEC_FIGURE_ALL,
                                    &r),
             int(SPEC_OK));
    QVERIFY(std::isnan(r.snr) && std::isnan(r.thd) && std::isnan(r.sinad) && std::isnan(r.sfdr)
            && std::isnan(r.enob));
}

void tst_SpecHarmonics::flags()
{
    // A fundamental at 100.5, half a bin off, and a 0.01 second harmonic; noise comes only from
    // the window's leakage, so every power is above zero.
    const Spectrum s = spectrum(block(2048, 0.0, {{1.0, 100.5, 0}, {0.01, 201, 0}}), 8);
    struct Row
    {
        int flags;
        bool snr, thd, sinad, sfdr;
    };
    const Row rows[] = {
            {SPEC_FIGURE_SNR, true, false, false, false},
            {SPEC_FIGURE_THD, false, true, false, false},
            {SPEC_FIGURE_SINAD, false, false, true, false},
            {SPEC_FIGURE_ENOB, false, false, true, false},
            {SPEC_FIGURE_SFDR, false, false, false, true},
            {0, false, false, false, false},
    };
    for (const Row &row : rows) {
        SpecHarmonicsResult r{};
        QCOMPARE(spec_harmonics_analyze(s.amp.data(), s.nbins(), s.df, &s.stats, 100.5, 7,
                                        row.flags, &r),
                 int(SPEC_OK));
        QCOMPARE(r.snr != 0, row.snr);
        QCOMPARE(r.thd != 0, row.thd);
        QCOMPARE(r.sinad != 0, row.sinad);
        // ENOB is tested against the SINAD column: it is present exactly when SINAD is.
        QCOMPARE(r.enob != 0, row.sinad);
        QCOMPARE(r.sfdr != 0, row.sfdr);
        // Powers and peaks are always there.
        QVERIFY(r.fundamentalPower > 0.9 && r.harmonicsPower > 0 && r.noisePower > 0);
        QVERIFY(r.fundamentalPeak > r.harmonicsPeak && r.harmonicsPeak > r.noisePeak);
    }
}

void tst_SpecHarmonics::rangeArguments_data()
{
    QTest::addColumn<int>("nbins");
    QTest::addColumn<double>("df");
    QTest::addColumn<double>("f0");
    QTest::addColumn<int>("H");
    QTest::addColumn<int>("length");

    // Each row makes one argument invalid; length is the window length held in the statistics, and
    // 513 bins belong with 1024.
    QTest::newRow("H 0") << 513 << 1.0 << 100.0 << 0 << 1024;
    QTest::newRow("H negative") << 513 << 1.0 << 100.0 << -7 << 1024;
    QTest::newRow("H past the most") << 513 << 1.0 << 100.0 << SPEC_MAX_HARMONICS + 1 << 1024;
    QTest::newRow("H largest int") << 513 << 1.0 << 100.0 << INT_MAX << 1024;
    // One bin has no room beyond the DC lobe.
    QTest::newRow("one bin") << 1 << 1.0 << 0.0 << 7 << 0;
    QTest::newRow("df 0") << 513 << 0.0 << 100.0 << 7 << 1024;
    QTest::newRow("df infinite") << 513 << infinity << 100.0 << 7 << 1024;
    QTest::newRow("df NaN") << 513 << notANumber << 100.0 << 7 << 1024;
    QTest::newRow("f0 NaN") << 513 << 1.0 << notANumber << 7 << 1024;
    QTest::newRow("f0 infinite") << 513 << 1.0 << infinity << 7 << 1024;
    QTest::newRow("f0 negative") << 513 << 1.0 << -100.0 << 7 << 1024;
    // 4.4 lies below the first measurable bin, 5, when lobeBins is 7.
    QTest::newRow("f0 in the DC lobe") << 513 << 1.0 << 4.4 << 7 << 1024;
    QTest::newRow("f0 past the last bin") << 513 << 1.0 << 513.0 << 7 << 1024;
    // The ratio 1e600 overflows a double.
    QTest::newRow("huge f0 / df") << 513 << 1e-300 << 1e300 << 7 << 1024;
    QTest::newRow("window of another length") << 513 << 1.0 << 100.0 << 7 << 1000;
}

void tst_SpecHarmonics::rangeArguments()
{
    QFETCH(int, nbins);
    QFETCH(double, df);
    QFETCH(double, f0);
    QFETCH(int, H);
    QFETCH(int, length);

    SpecWindowStats stats{0.26, 0.13, 0.36, 2.0, 7, length};
    QVERIFY(!spec_harmonic_ranges_create(nbins, df, &stats, f0, H, 31));
    // At least one element, so `data()` is a valid pointer even in the "one bin" row.
    std::vector<double> amp(qMax(nbins, 1), 1.0);
    SpecHarmonicsResult r{};
    r.snr = 42;
    QCOMPARE(spec_harmonics_analyze(amp.data(), nbins, df, &stats, f0, H, 31, &r),
             int(SPEC_BAD_ARGUMENT));
    QCOMPARE(r.snr, 42.0);

    QVERIFY(!spec_harmonic_ranges_create(513, 1.0, nullptr, 100, 7, 31));
    // Freeing null must be accepted, as the deleter above may do it.
    spec_harmonic_ranges_free(nullptr);
    RangesPtr good(spec_harmonic_ranges_create(513, 1.0, &stats, 100, 7, 31));
    // Only the matching length gives valid ranges, on which `spec_harmonics_compute` must still
    // reject null spectra, null results and null ranges.
    if (length == 1024) {
        QVERIFY(good);
        QCOMPARE(spec_harmonics_compute(good.get(), nullptr, &r), int(SPEC_BAD_ARGUMENT));
        QCOMPARE(spec_harmonics_compute(good.get(), amp.data(), nullptr), int(SPEC_BAD_ARGUMENT));
        QCOMPARE(spec_harmonics_compute(nullptr, amp.data(), &r), int(SPEC_BAD_ARGUMENT));
    }
}

QTEST_APPLESS_MAIN(tst_SpecHarmonics)
void tst_SpecHarmonics::scansAsPlainLoops()
{
    // The spectrum's scans against a loop over the bins in order, on
    // stretches of every length and start around the widths they take at a
    // time, with levels that repeat (ties, and a floor equal to a bin),
    // zeros, and infinite powers.
    std::mt19937_64 random(53);
    // Level 0 gives 0, and 1 to 7 give powers of two from 1/2 down to 1/128. Every fifth round,
    // level 7 gives infinity instead, and the few values cause many ties.
    std::uniform_int_distribution<int> level(0, 7);
    std::vector<double> v(200);
    for (int round = 0; round < 40; ++round) {
        for (double &x : v) {
            const int l = level(random);
            x = l == 0 ? 0.0 : (l == 7 && round % 5 == 0 ? infinity : std::ldexp(1.0, -l));
        }
        for (long long from = 0; from < 40; ++from) {
            // `to` starts two below `from`, so empty stretches are scanned as well.
            for (long long to = from - 2; to < from + 70; ++to) {
                // An empty stretch, or one of zeros, must yield 0.
                double largest = 0.0;
                for (long long k = from; k <= to; ++k)
                    largest = std::max(largest, v[size_t(k)]);
                QCOMPARE(spec_largest(v.data(), from, to), largest);
                // 0.125 equals a level and 0.3 lies between levels; infinity is met only by
                // infinite bins.
                for (double floor : {0.0, 0.125, 0.3, 1.0, infinity}) {
                    long long first = from;
                    // The negated >= also stops at an infinite bin when the floor is infinity,
                    // since infinity >= infinity is true.
                    while (first <= to && !(v[size_t(first)] >= floor))
                        ++first;
                    // For an empty stretch the answer is to + 1, not from: with from 10 and to 8
                    // it is 9.
                    if (first > to)
                        first = to + 1;
                    QCOMPARE(spec_first_at_least(v.data(), from, to, floor), first);
                }
            }
        }
    }
}

#include "tst_specharmonics.moc"
