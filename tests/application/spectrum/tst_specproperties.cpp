// Every function on random and extreme arguments: each call ends, answers one
// of the statuses it may give, and on failure writes nothing.
#include "specblock.h"

#include <QtTest>

#include <climits>
#include <cstring>
#include <limits>

using namespace SpecTest;

namespace {

// Draws the arguments for every run from one seeded engine, mixing edge values, small ranges near
// the ones a spectrum uses and raw random words, so that each slot walks the same sequence on
// every execution.
class Arguments
{
public:
    // The seed fixes the whole sequence of draws, so a failing run comes back at the same place
    // when the test is run again.
    explicit Arguments(unsigned seed)
        : m_random(seed)
    { }

    // One draw in three is an edge value, one is in -50 .. 549 (below(600) gives 0 .. 599, less
    // 50), and one is a 64-bit word cut to an int, so any int can come out.
    int integer()
    {
        // The ends of int and their neighbours, a million either way, zero and small counts: the
        // values where sizes, bins and indices most often go wrong.
        static const int special[]
                = {INT_MIN, INT_MIN + 1, -1000000, -2, -1, 0,       1,           2,
                   3,       5,           7,        9,  13, 1000000, INT_MAX - 1, INT_MAX};
        switch (below(3)) {
        case 0:
            // The size of the table over the size of an entry counts its entries (16 here), so
            // entries can be added without touching this line.
            return special[below(sizeof(special) / sizeof(special[0]))];
        case 1:
            return int(below(600)) - 50;
        default:
            return int(m_random());
        }
    }

    // Four kinds in equal share: edge values, the bits of a random word read as a double, a
    // uniform draw in -10 .. 600, and one in 0 .. 1.
    double real()
    {
        // Both zeros, the smallest subnormal, the largest and lowest finite values, both
        // infinities and a quiet NaN.
        static const double special[] = {0.0,
                                         -0.0,
                                         1.0,
                                         -1.0,
                                         1e-300,
                                         1e300,
                                         -1e300,
                                         std::numeric_limits<double>::denorm_min(),
                                         std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::lowest(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::quiet_NaN()};
        switch (below(4)) {
        case 0:
            return special[below(sizeof(special) / sizeof(special[0]))];
        case 1: {
            const quint64 bits = m_random();
            double d;
            // Copying the bytes reads the word as a double without breaking aliasing rules; any
            // bit pattern is a double, so this brings NaNs with other payloads, subnormals and
            // infinities as well.
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        case 2:
            return std::uniform_real_distribution<double>(-10.0, 600.0)(m_random);
        default:
            return std::uniform_real_distribution<double>(0.0, 1.0)(m_random);
        }
    }

    // A non-negative amplitude most of the time, as a spectrum holds.
    double amplitude() { return below(8) == 0 ? real() : std::fabs(real()); }

    // Takes the remainder of a 64-bit draw, so n must not be 0; every call here passes a positive
    // constant or a table size.
    quint64 below(quint64 n) { return m_random() % n; }
    // Lets standard distributions draw from the same engine, so that they stay in the one
    // repeatable sequence.
    std::mt19937_64 &random() { return m_random; }

private:
    // The only source of randomness; each draw moves it on, so reordering calls changes every
    // value drawn after them.
    std::mt19937_64 m_random;
};

// The length of a block of nbins bins, odd or even, where an int holds it.
int blockLength(int nbins, int odd)
{
    // Works in 64 bits and clamps, so an extreme nbins gives INT_MIN or INT_MAX instead of
    // overflowing: 257 bins give 512 when even and 513 when odd.
    return int(qBound<qint64>(INT_MIN, 2 * (qint64(nbins) - 1) + odd, INT_MAX));
}

// True when status is among the statuses allowed for the call; an empty list allows none.
bool isStatus(int status, std::initializer_list<int> allowed)
{
    for (int s : allowed) {
        if (s == status)
            return true;
    }
    return false;
}

} // namespace

// Each slot seeds its own Arguments with a seed of its own, so no slot's draws depend on which
// slots ran before it.
class tst_SpecProperties : public QObject
{
    Q_OBJECT

private slots:
    void windowsAndTransforms();
    void fundamentalSearch();
    void harmonicRanges();
    void phaseAndGoertzel();
    void toneModel();
};

// Windows of any code, size and second argument: those created keep their size and sane
// statistics, and the estimates and transforms built on them answer SPEC_OK with amplitudes and
// phases in range.
void tst_SpecProperties::windowsAndTransforms()
{
    Arguments a(1);
    for (int run = 0; run < 3000; ++run) {
        // Half the codes are in -1 .. 12, just around the usable ones, the rest any int.
        const int code = a.below(2) ? int(a.below(14)) - 1 : a.integer();
        // Lengths stay small enough to allocate; the allocation of a huge
        // block is the caller's matter.
        const int N = a.below(2) ? int(a.below(300)) - 5 : qBound(INT_MIN, a.integer(), 3000);
        // The second argument is any int; a null window is a refusal, and the run moves on.
        WindowPtr window(spec_window_create(code, a.integer(), N));
        if (!window)
            continue;
        QCOMPARE(spec_window_size(window.get()), N);
        const SpecWindowStats *stats = spec_window_params(window.get());
        // Every window created has a positive mean, an enbw of at least 1 and a lobe of at least 3
        // bins.
        QVERIFY(stats->mean > 0 && stats->enbw >= 1.0 && stats->lobeBins >= 3);

        // One sample in sixteen comes from real(), the others from -1e3 .. 1e3, so most blocks are
        // ordinary numbers with an odd extreme.
        std::vector<double> x(N);
        for (double &v : x)
            v = a.below(16) ? std::uniform_real_distribution<double>(-1e3, 1e3)(a.random())
                            : a.real();
        // A copy to show the estimate only reads its input.
        const std::vector<double> original = x;
        std::vector<double> work(N);
        double dc = 0, ac = 0;
        QCOMPARE(spec_acdc_estimate(x.data(), window.get(), work.data(), &dc, &ac), int(SPEC_OK));
        // Compared byte by byte and not by ==, since a NaN sample would never equal itself.
        QVERIFY(std::memcmp(x.data(), original.data(), N * sizeof(double)) == 0);

        FftPtr fft(spec_fft_create(N));
        // Every length that got a window must also get a transform.
        QVERIFY(fft);
        QCOMPARE(spec_window_apply_norm(x.data(), window.get(), spec_fft_input(fft.get())),
                 int(SPEC_OK));
        std::vector<double> amp(spec_fft_bin_count(fft.get()));
        std::vector<double> phase(amp.size());
        // The third argument is any int; the call must still answer SPEC_OK.
        QCOMPARE(spec_fft_amp_phase(fft.get(), a.integer(), amp.data(), phase.data()),
                 int(SPEC_OK));
        for (size_t k = 0; k < amp.size(); ++k) {
            // NaN is allowed where samples were not numbers; otherwise amplitudes are not negative
            // and phases lie within plus or minus pi.
            QVERIFY(std::isnan(amp[k]) || amp[k] >= 0);
            QVERIFY(std::isnan(phase[k]) || qAbs(phase[k]) <= pi);
        }
        // The levels from the same transform: a level that is not finite
        // only where some sample is not, or is so large that its square is.
        std::vector<double> power(amp.size());
        double dcLevel = 0, acLevel = 0;
        QCOMPARE(spec_fft_power_acdc(fft.get(), window.get(), power.data(), &dcLevel, &acLevel),
                 int(SPEC_OK));
        // Below 1e150 a square is below 1e300, and even 3000 such squares stay far under the
        // largest double, about 1.8e308, so the levels must come out finite.
        const bool allFinite
                = std::all_of(x.begin(), x.end(), [](double v) { return std::fabs(v) < 1e150; });
        if (allFinite) {
            QVERIFY(std::isfinite(dcLevel) && std::isfinite(acLevel) && acLevel >= 0);
        } else if (!std::isfinite(dc)) {
            QVERIFY(!std::isfinite(dcLevel));
        }
    }
}

// The fundamental search on random spectra and arguments: a listed status, nothing written on
// refusal, and a frequency inside the spectrum when the amplitudes were finite.
void tst_SpecProperties::fundamentalSearch()
{
    Arguments a(2);
    for (int run = 0; run < 20000; ++run) {
        // Sizes 0 .. 299; a size of 0 passes a null array.
        const int size = int(a.below(300));
        std::vector<double> amp(size);
        // Half the runs hold finite amplitudes in 0 .. 2, the others the edge values of
        // amplitude().
        const bool finite = a.below(2);
        for (double &v : amp)
            v = finite ? std::uniform_real_distribution<double>(0.0, 2.0)(a.random())
                       : a.amplitude();
        // nbins never past the array: the spectrum's length is the caller's
        // promise, the one thing that cannot be checked.
        const int nbins = qMin(a.integer(), size);
        // Every field drawn at random; the fourth is 2.0 three runs in four and the fifth is in 0
        // .. 14 half the time.
        SpecWindowStats stats{a.real(),
                              a.real(),
                              a.real(),
                              a.below(4) ? 2.0 : a.real(),
                              a.below(2) ? int(a.below(15)) : a.integer(),
                              a.integer()};
        const double df = a.below(3) ? 1.0 : a.real();
        // start is -1 half the time, and end equals start half the time.
        const int start = a.below(2) ? -1 : a.integer();
        const int end = a.below(2) ? start : a.integer();
        // -42 cannot come from a search, so a -42 left means nothing was written.
        double freq = -42, power = -42;
        // Each output pointer is null one run in eight, which the function must accept.
        const int status = spec_find_fundamental(size ? amp.data() : nullptr, nbins, df, &stats,
                                                 start, end, a.below(8) ? &freq : nullptr,
                                                 a.below(8) ? &power : nullptr);
        QVERIFY(isStatus(status, {SPEC_OK, SPEC_BAD_ARGUMENT, SPEC_NO_PEAK, SPEC_PEAK_UNRESOLVED}));
        if (status != SPEC_OK) {
            QCOMPARE(freq, -42.0);
            QCOMPARE(power, -42.0);
        } else if (finite && freq != -42) {
            QVERIFY2(freq >= 0 && freq <= nbins * df, qPrintable(QString::number(freq)));
        }
        // The same values read as powers.
        double freqP = -42, powerP = -42;
        // Both outputs are always given here, so on refusal each must keep its -42.
        const int statusP = spec_find_fundamental_power(size ? amp.data() : nullptr, nbins, df,
                                                        &stats, start, end, &freqP, &powerP);
        QVERIFY(isStatus(statusP,
                         {SPEC_OK, SPEC_BAD_ARGUMENT, SPEC_NO_PEAK, SPEC_PEAK_UNRESOLVED}));
        if (statusP != SPEC_OK) {
            QCOMPARE(freqP, -42.0);
            QCOMPARE(powerP, -42.0);
        }
    }
}

// Harmonic ranges for random spectra, windows and fundamentals: the ranges built keep their order
// and bounds, and the figures computed from them keep SINAD at or below SNR.
void tst_SpecProperties::harmonicRanges()
{
    Arguments a(3);
    for (int run = 0; run < 20000; ++run) {
        const int nbins = a.below(2) ? int(a.below(400)) : a.integer();
        // The first three fields are fixed; half the time the last is a block length matching
        // nbins, so consistent sizes are tried as often as wild ones.
        SpecWindowStats stats{0.3,
                              0.1,
                              0.3,
                              a.below(4) ? 2.0 : a.real(),
                              a.below(2) ? int(a.below(15)) : a.integer(),
                              a.below(2) ? blockLength(nbins, int(a.below(2))) : a.integer()};
        const double df = a.below(3) ? 1.0 : a.real();
        // Half the fundamentals are a real() times df, placing them on the spectrum's scale.
        const double f0 = a.below(2) ? a.real() * df : a.real();
        const int H = a.below(2) ? int(a.below(12)) : a.integer();
        SpecHarmonicRanges *ranges
                = spec_harmonic_ranges_create(nbins, df, &stats, f0, H, a.integer());
        if (!ranges)
            continue;
        // Sorted, disjoint, inside the spectrum past the DC lobe, the
        // fundamental among them, no harmonic twice.
        QVERIFY(ranges->count >= 1 && ranges->count <= qMax(H, 1));
        bool fundamental = false;
        QSet<int> seen;
        for (int i = 0; i < ranges->count; ++i) {
            const SpecHarmonicRange &r = ranges->ranges[i];
            QVERIFY(r.firstBin <= r.lastBin);
            QVERIFY(r.firstBin >= ranges->firstBin && r.lastBin < nbins);
            if (i > 0)
                QVERIFY(r.firstBin > ranges->ranges[i - 1].lastBin);
            QVERIFY(!seen.contains(r.harmonicIndex));
            seen.insert(r.harmonicIndex);
            fundamental |= r.harmonicIndex == 0;
        }
        QVERIFY(fundamental);
        // Past 100000 bins the ranges are checked but no spectrum is allocated; they are freed
        // before moving on, since the continue skips the free below.
        if (nbins > 100000) {
            spec_harmonic_ranges_free(ranges);
            continue;
        }

        std::vector<double> amp(nbins);
        for (double &v : amp)
            v = a.below(4) ? std::uniform_real_distribution<double>(0.0, 1.0)(a.random())
                           : a.amplitude();
        SpecHarmonicsResult result{};
        QCOMPARE(spec_harmonics_compute(ranges, amp.data(), &result), int(SPEC_OK));
        // SINAD counts all that SNR counts and more, so it cannot be above it; 1e-9 allows for
        // rounding.
        if (std::isfinite(result.snr) && std::isfinite(result.sinad))
            QVERIFY(result.sinad <= result.snr + 1e-9);
        std::vector<double> power(amp.size());
        // The same spectrum as powers must also answer SPEC_OK.
        for (size_t k = 0; k < amp.size(); ++k)
            power[k] = amp[k] * amp[k];
        QCOMPARE(spec_harmonics_compute_power(ranges, power.data(), &result), int(SPEC_OK));
        if (std::isfinite(result.snr) && std::isfinite(result.sinad))
            QVERIFY(result.sinad <= result.snr + 1e-9);
        spec_harmonic_ranges_free(ranges);
    }
}

// Phase wrapping on any double, then Goertzel filters of any length and two real arguments fed
// blocks of any length.
void tst_SpecProperties::phaseAndGoertzel()
{
    Arguments a(4);
    for (int run = 0; run < 100000; ++run) {
        const double angle = a.real();
        // A finite angle wraps into (-pi, pi]; an infinity or NaN gives NaN.
        const double wrapped = spec_phase_wrap(angle);
        if (std::isfinite(angle))
            QVERIFY2(wrapped > -pi && wrapped <= pi, qPrintable(QString::number(angle)));
        else
            QVERIFY(std::isnan(wrapped));
    }
    for (int run = 0; run < 3000; ++run) {
        const int N = a.below(2) ? int(a.below(200)) - 3 : a.integer();
        SpecGoertzel *g = spec_goertzel_create(N, a.real(), a.real());
        if (!g)
            continue;
        // The block length, 0 .. 299, is drawn apart from N, so blocks shorter and longer than N
        // are both fed.
        std::vector<double> x(a.below(300));
        for (double &v : x)
            v = a.below(8) ? std::uniform_real_distribution<double>(-1.0, 1.0)(a.random())
                           : a.real();
        spec_goertzel_feed(g, x.data(), int(x.size()));
        double amp = -1, phase = 99;
        // The third argument is any int; the result must be SPEC_OK with a non-negative amplitude
        // and a phase within pi, or NaN.
        QCOMPARE(spec_goertzel_result(g, a.integer(), &amp, &phase), int(SPEC_OK));
        QVERIFY(std::isnan(amp) || amp >= 0);
        QVERIFY(std::isnan(phase) || qAbs(phase) <= pi);
        spec_goertzel_free(g);
    }
}

// The tone model on real spectra: window responses, fits, a tone's own powers, leakage, spur
// lines, separation, crowding and the DC lobe line, each giving a listed status and writing
// nothing where it refuses.
void tst_SpecProperties::toneModel()
{
    Arguments a(5);
    for (int run = 0; run < 3000; ++run) {
        const int code = int(a.below(12));
        // Three blocks in four have 2 .. 301 samples, the others up to 5001.
        const int N = a.below(4) ? int(a.below(300)) + 2 : int(a.below(5000)) + 2;
        WindowPtr window(spec_window_create(code, 0, N));
        if (!window)
            continue;
        FftPtr fft(spec_fft_create(N));
        std::vector<double> x(static_cast<size_t>(N));
        for (double &v : x)
            v = a.below(16) ? std::uniform_real_distribution<double>(-1e3, 1e3)(a.random())
                            : a.real();
        // Half the runs add a tone of 1e4 at a random frequency below N/2 cycles, well above the
        // samples of -1e3 .. 1e3.
        if (a.below(2)) {
            // A tone somewhere, so that fits have something to find.
            const double cycles = std::uniform_real_distribution<double>(0.0, N / 2.0)(a.random());
            for (int i = 0; i < N; ++i)
                x[size_t(i)] += 1e4 * std::cos(2 * pi * cycles * i / N);
        }
        spec_window_apply_norm(x.data(), window.get(), spec_fft_input(fft.get()));
        std::vector<double> power(size_t(spec_fft_bin_count(fft.get())));
        spec_fft_power(fft.get(), power.data());
        const int nbins = int(power.size());

        // The response at any frequency and bins: numbers, or a refusal.
        const int count = int(a.below(300));
        // One entry past count also holds 42, so a write past count shows up.
        std::vector<double> re(size_t(count) + 1, 42), im(size_t(count) + 1, 42);
        const double f = a.real();
        const int response
                = spec_window_response(window.get(), f, a.integer(), count, re.data(), im.data());
        QVERIFY(isStatus(response, {SPEC_OK, SPEC_BAD_ARGUMENT}));
        // Accepted exactly when count is positive and f finite, whatever the third argument.
        QCOMPARE(response == SPEC_OK, count > 0 && std::isfinite(f));
        if (response != SPEC_OK)
            QVERIFY(re[0] == 42 && im[0] == 42);
        QVERIFY(re[size_t(count)] == 42);

        // The fits: a tone of the spectrum, or a refusal that writes nothing.
        const double start = a.below(2)
                ? a.real()
                : std::uniform_real_distribution<double>(0.0, N / 2.0)(a.random());
        // A tone whose bin is -42, which no fit gives, so a refusal that wrote nothing is seen.
        SpecTone sentinel{};
        sentinel.bin = -42;
        SpecTone tone = sentinel;
        const int fit = spec_tone_fit(fft.get(), window.get(), start, &tone);
        QVERIFY(isStatus(fit, {SPEC_OK, SPEC_BAD_ARGUMENT, SPEC_NO_PEAK}));
        if (fit != SPEC_OK) {
            QCOMPARE(tone.bin, -42.0);
        } else {
            QVERIFY2(tone.bin >= 0 && tone.bin <= N / 2.0, qPrintable(QString::number(tone.bin)));
            QVERIFY(std::isfinite(tone.amplitude) && tone.amplitude > 0);
            QVERIFY(qAbs(tone.phase) <= pi);
            QVERIFY(tone.binError >= 0 && tone.amplitudeError >= 0 && tone.phaseError >= 0);
        }
        SpecTone near = sentinel;
        double dc = 42;
        const int withDc = spec_tone_fit_with_dc(fft.get(), window.get(), start, &near, &dc);
        QVERIFY(isStatus(withDc, {SPEC_OK, SPEC_BAD_ARGUMENT, SPEC_NO_PEAK}));
        if (withDc != SPEC_OK)
            QVERIFY(near.bin == -42 && dc == 42);
        else
            QVERIFY(std::isfinite(dc) && near.bin >= 0 && near.bin <= N / 2.0);

        // A tone's own powers: numbers not below 0 for any tone of the
        // block, a refusal for one that is no number.
        SpecTone any{a.real(), a.amplitude(), a.real(), 0, 0, 0, 0, 0};
        double sum = -1, largest = -1, total = -1;
        const int own = spec_tone_power(window.get(), &any, a.integer(),
                                        a.below(2) ? nbins - 1 : a.integer(), &sum, &largest);
        // The tone's powers are refused exactly when one of these three is not finite.
        const bool number = std::isfinite(any.bin) && std::isfinite(any.amplitude)
                && std::isfinite(any.phase);
        QCOMPARE(own == SPEC_OK, number);
        if (own == SPEC_OK)
            QVERIFY(!(sum < 0) && !(largest < 0));
        QCOMPARE(spec_tone_total_power(window.get(), &any, &total) == SPEC_OK, number);
        if (number)
            QVERIFY(!(total < 0));

        // The leakage into the bins of the figures, for the tone fitted or
        // any other; the figures it leaves unresolved are among those asked.
        const SpecWindowStats *stats = spec_window_params(window.get());
        // Ranges at the fitted bin when there is one, else at a random fundamental, with 1 .. 10
        // harmonics and all figures; a refusal ends the run.
        SpecHarmonicRanges *ranges = spec_harmonic_ranges_create(
                nbins, 1.0, stats, fit == SPEC_OK ? tone.bin : a.real(), int(a.below(10)) + 1,
                SPEC_FIGURE_ALL);
        if (!ranges)
            continue;
        SpecHarmonicsResult measured{};
        spec_harmonics_compute_power(ranges, power.data(), &measured);
        SpecToneLeakage leakage{};
        leakage.noise = -42;
        // The fitted tone half the time when there is one, else the random one.
        const SpecTone &which = fit == SPEC_OK && a.below(2) ? tone : any;
        // The power and measured figures are each null half the time.
        const int leak = spec_tone_leakage(ranges, fft.get(), window.get(), &which,
                                           a.below(2) ? power.data() : nullptr,
                                           a.below(2) ? &measured : nullptr, &leakage);
        QVERIFY(isStatus(leak, {SPEC_OK, SPEC_BAD_ARGUMENT}));
        if (leak == SPEC_OK) {
            // The tone's parts may be below 0 (where it cancels what the
            // bins hold), their doubts not; none is no number.
            QVERIFY(!std::isnan(leakage.harmonics) && !std::isnan(leakage.noise)
                    && !std::isnan(leakage.spur));
            QVERIFY(leakage.harmonicsDoubt >= 0 && leakage.noiseDoubt >= 0 && leakage.spurDoubt >= 0
                    && leakage.harmonicsLostDoubt >= 0);
            QVERIFY(!(leakage.harmonicsNoise < 0) && !(leakage.harmonicsLost < 0));
            QVERIFY(leakage.noiseBins >= 0 && leakage.noiseBins <= nbins);
            // flags is any mix of five bits; the figures reported unresolved must be among them.
            const int flags = int(a.below(32));
            QCOMPARE(spec_figures_unresolved(&measured, &leakage, flags) & ~flags, 0);
        } else {
            QCOMPARE(leakage.noise, -42.0);
        }
        // The largest spur read as a line: no lower than its bin read, and
        // a doubt not below 0; the others untouched where refused.
        SpecHarmonicsResult lines = measured;
        double doubt = -42;
        const int spur = spec_spur_lines(ranges, fft.get(), window.get(), power.data(), &which,
                                         a.below(2) ? 0.0 : a.real(), &lines, &doubt);
        QVERIFY(isStatus(spur, {SPEC_OK, SPEC_BAD_ARGUMENT}));
        if (spur == SPEC_OK) {
            QVERIFY(!(lines.harmonicsPeak < measured.harmonicsPeak)
                    && !(lines.noisePeak < measured.noisePeak));
            QVERIFY(!(doubt < 0));
        } else {
            QCOMPARE(doubt, -42.0);
        }
        spec_harmonic_ranges_free(ranges);

        // A tone fitted beside another, told apart from the lines next to
        // it, and the reach of those lines: statuses as documented, the
        // result left as it was where refused.
        SpecTone beside = sentinel;
        // Fitted beside the random tone as its one neighbour.
        const int besideFit
                = spec_tone_fit_beside(fft.get(), window.get(), start, &any, 1, &beside);
        QVERIFY(isStatus(besideFit, {SPEC_OK, SPEC_BAD_ARGUMENT, SPEC_NO_PEAK}));
        if (besideFit != SPEC_OK)
            QCOMPARE(beside.bin, -42.0);
        else
            QVERIFY(beside.bin >= 0 && beside.bin <= N / 2.0 && beside.amplitude > 0);
        SpecTone separated = sentinel;
        int taken = -1;
        const int separate = spec_tone_separate(fft.get(), window.get(), &which,
                                                a.below(2) ? 0.0 : a.real(), &separated, &taken);
        QVERIFY(isStatus(separate, {SPEC_OK, SPEC_BAD_ARGUMENT, SPEC_NO_PEAK}));
        if (separate == SPEC_OK)
            QVERIFY(taken >= 0 && taken <= SPEC_SEPARATE_LINES && std::isfinite(separated.bin));
        else if (separate == SPEC_BAD_ARGUMENT)
            QCOMPARE(separated.bin, -42.0);
        double reach = -42;
        const int crowding = spec_tone_crowding(power.data(), nbins, window.get(), &which,
                                                a.below(2) ? 0.0 : a.real(), &reach);
        QVERIFY(isStatus(crowding, {SPEC_OK, SPEC_BAD_ARGUMENT}));
        if (crowding == SPEC_OK)
            QVERIFY(!(reach < 0));
        else
            QCOMPARE(reach, -42.0);
        double hidden = -1, centre = -1;
        // The tone is null half the time; hidden must not be negative where the call succeeds.
        const int dcLobe = spec_tone_dc_lobe_line(fft.get(), window.get(),
                                                  a.below(2) ? &any : nullptr, &hidden, &centre);
        QVERIFY(isStatus(dcLobe, {SPEC_OK, SPEC_BAD_ARGUMENT}));
        if (dcLobe == SPEC_OK)
            QVERIFY(!(hidden < 0));
    }
}

// Runs the slots without an application object, since none of them needs an event loop.
QTEST_APPLESS_MAIN(tst_SpecProperties)
#include "tst_specproperties.moc"
