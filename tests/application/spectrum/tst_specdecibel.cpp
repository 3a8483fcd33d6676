/*
 * Checks the two decibel conversions: spec_amp_to_db, 20 log10 of amplitude over reference, and
 * spec_power_to_db, 10 log10 of power over the squared reference. Both are compared with
 * std::log10 on random values spread over wide exponent ranges, on zeros, negatives, infinities,
 * NaN and subnormals, in place and apart, and with bad arguments. Random inputs come from fixed
 * seeds, so each run sees the same values. Amplitude levels are held to a few ulps or 4e-15 dB,
 * power levels only to plottedDb.
 */
#include "application/spectrum/spectrum.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

const double infinity = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// How many representable doubles lie between a and b.
double ulpsBetween(double a, double b)
{
    // Equal values count as 0 ulps, including two equal infinities, whose difference would be NaN.
    if (a == b)
        return 0;
    // The difference is divided by the spacing of doubles just above |b|. With b = 1 that spacing
    // is 2^-52, about 2.2e-16, so a difference of 4.4e-16 counts as 2 ulps; the result is a
    // fraction, not a whole count.
    return std::fabs(a - b) / (std::nextafter(std::fabs(b), infinity) - std::fabs(b));
}

} // namespace

// Each slot is a QtTest case, and a slot with a _data partner runs once for each row that partner
// adds.
class tst_SpecDecibel : public QObject
{
    Q_OBJECT

private slots:
    void againstLog10_data();
    void againstLog10();
    void specialValues();
    void inPlace();
    void fromPowers();
    void powersOverEveryExponent();
    void unusualPowersAmongOthers_data();
    void unusualPowersAmongOthers();
    void arguments();
};

// Each row draws amplitudes log-uniformly between lowest and highest and converts them against
// reference. The last two rows push the quotients, or the amplitudes themselves, to or below the
// smallest normal double: 1e-300 / 1e10 = 1e-310 is already subnormal.
void tst_SpecDecibel::againstLog10_data()
{
    QTest::addColumn<double>("reference");
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");

    // Amplitudes spread evenly over their exponents.
    QTest::newRow("spectrum of a 24-bit channel") << 10.737 << 1e-12 << 20.0;
    QTest::newRow("around the reference") << 1.0 << 0.5 << 2.0;
    QTest::newRow("every normal exponent") << 1.0 << 1e-307 << 1e307;
    QTest::newRow("subnormal quotients") << 1e10 << 1e-318 << 1e-300;
    QTest::newRow("tiny reference") << 1e-300 << 1e-310 << 1e-290;
}

void tst_SpecDecibel::againstLog10()
{
    QFETCH(double, reference);
    QFETCH(double, lowest);
    QFETCH(double, highest);

    // Seed 7 keeps the 20000 amplitudes the same in every run, and drawing the exponent uniformly
    // in log space gives each decade about the same share.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(std::log(lowest), std::log(highest));
    std::vector<double> amp(20000);
    for (double &a : amp)
        a = std::exp(exponent(random));
    // Exact powers of two and the neighbours of the reduction's seams.
    amp[0] = reference;
    // Together with amp[0], these give quotient 1, exactly 0 dB, and quotient 2, about 6.0206 dB.
    // The next two sit on and just below sqrt(1/2), and the last just above 1.
    amp[1] = 2 * reference;
    amp[2] = reference * std::sqrt(0.5);
    amp[3] = std::nextafter(reference * std::sqrt(0.5), 0.0);
    amp[4] = std::nextafter(reference, infinity);
    std::vector<double> db(amp.size());
    QCOMPARE(spec_amp_to_db(amp.data(), int(amp.size()), reference, db.data()), 0);
    for (size_t k = 0; k < amp.size(); ++k) {
        // The expected level comes from std::log10 of the quotient in double. At amp = 2 *
        // reference it is about 6.0206, whose ulp is about 8.9e-16, so 4 ulps allow about 3.6e-15
        // dB.
        const double expected = 20.0 * std::log10(amp[k] / reference);
        // An ulp of the quotient (by the reciprocal of the reference) is worth 2e-15 dB, many units
        // in the last place of a level near 0 dB.
        const double ulps = ulpsBetween(db[k], expected);
        QVERIFY2(ulps <= 4 || std::fabs(db[k] - expected) <= 4e-15,
                 qPrintable(QStringLiteral("%1: %2 against %3 (%4 ulp)")
                                    .arg(amp[k], 0, 'g', 17)
                                    .arg(db[k], 0, 'g', 17)
                                    .arg(expected, 0, 'g', 17)
                                    .arg(ulps)));
    }
}

void tst_SpecDecibel::specialValues()
{
    const double denormal = std::numeric_limits<double>::denorm_min();
    const std::vector<double> amp = {0.0,  -0.0,      infinity, notANumber,
                                     -1.0, -infinity, denormal, std::numeric_limits<double>::max()};
    // db is filled with 42 first, so a slot the call leaves unwritten fails its comparison.
    std::vector<double> db(amp.size(), 42);
    // With reference 1, both zeros give -infinity and +infinity gives +infinity, while NaN, -1 and
    // -infinity give NaN. denorm_min gives about -6466 dB and the largest double about 6165 dB,
    // both finite.
    QCOMPARE(spec_amp_to_db(amp.data(), int(amp.size()), 1.0, db.data()), 0);
    QCOMPARE(db[0], -infinity);
    QCOMPARE(db[1], -infinity);
    QCOMPARE(db[2], infinity);
    QVERIFY(std::isnan(db[3]));
    QVERIFY(std::isnan(db[4]));
    QVERIFY(std::isnan(db[5]));
    QVERIFY(qAbs(db[6] - 20 * std::log10(denormal)) < 1e-12);
    QVERIFY(qAbs(db[7] - 20 * std::log10(std::numeric_limits<double>::max())) < 1e-12);
    // A quotient that overflows is infinite, one that underflows is 0.
    const double big = 1e300;
    // 1e300 / 1e-300 is 1e600, past the largest double of about 1.8e308. denorm_min / 1e300 lies
    // far below denorm_min, so its quotient reads as 0.
    QCOMPARE(spec_amp_to_db(&big, 1, 1e-300, db.data()), 0);
    QCOMPARE(db[0], infinity);
    QCOMPARE(spec_amp_to_db(&denormal, 1, 1e300, db.data()), 0);
    QCOMPARE(db[0], -infinity);
}

void tst_SpecDecibel::inPlace()
{
    // Lengths around every vector width, in place and not.
    for (int n = 1; n < 40; ++n) {
        // The amplitudes 0.001 (k+1)^2 over reference 0.5 are quotients 0.002 (k+1)^2. So k = 0
        // expects 20 log10 0.002, about -53.98 dB, and k = 38 expects 20 log10 3.042, about 9.66
        // dB.
        std::vector<double> amp(n);
        for (int k = 0; k < n; ++k)
            amp[k] = 0.001 * (k + 1) * (k + 1);
        std::vector<double> apart(n, 42);
        // The call with a separate output runs first, while amp still holds the amplitudes. The
        // in-place call then overwrites amp, and equality with apart shows both paths give
        // identical doubles.
        QCOMPARE(spec_amp_to_db(amp.data(), n, 0.5, apart.data()), 0);
        QCOMPARE(spec_amp_to_db(amp.data(), n, 0.5, amp.data()), 0);
        QVERIFY(amp == apart);
        for (int k = 0; k < n; ++k)
            QVERIFY(qAbs(apart[k] - 20 * std::log10(0.002 * (k + 1) * (k + 1))) < 1e-12);
    }
}

// What the levels of powers, which are only plotted, are held to.
constexpr double plottedDb = 1e-9;

void tst_SpecDecibel::fromPowers()
{
    // 10 log10 of the squares gives the levels of the amplitudes, also where
    // the square of the reference alone would overflow (as long as the
    // squares of the amplitudes stay normal numbers).
    const struct
    {
        double reference;
        double lowest, highest; // ln of amplitude / reference
    } cases[] = {{10.737, -20, 5}, {1e-100, -20, 5}, {1e100, -20, 5}, {1e160, -46, -23}};
    for (const auto &c : cases) {
        const double reference = c.reference;
        // Every case uses the same seed, so only the reference and the range change the values
        // drawn.
        std::mt19937_64 random(11);
        std::uniform_real_distribution<double> exponent(c.lowest, c.highest);
        std::vector<double> amp(5000);
        for (double &a : amp)
            a = reference * std::exp(exponent(random));
        std::vector<double> power(amp.size());
        for (size_t k = 0; k < amp.size(); ++k)
            power[k] = amp[k] * amp[k];
        std::vector<double> fromAmp(amp.size()), fromPower(amp.size());
        QCOMPARE(spec_amp_to_db(amp.data(), int(amp.size()), reference, fromAmp.data()), 0);
        QCOMPARE(spec_power_to_db(power.data(), int(power.size()), reference, fromPower.data()), 0);
        for (size_t k = 0; k < amp.size(); ++k) {
            QVERIFY2(std::fabs(fromPower[k] - fromAmp[k]) <= plottedDb,
                     qPrintable(QStringLiteral("%1 against %2")
                                        .arg(fromPower[k], 0, 'g', 17)
                                        .arg(fromAmp[k], 0, 'g', 17)));
        }
    }
    // Powers 0 and +infinity give -infinity and +infinity, as for amplitudes; NaN and -1 give NaN.
    const std::vector<double> special = {0.0, infinity, notANumber, -1.0};
    std::vector<double> db(special.size());
    QCOMPARE(spec_power_to_db(special.data(), int(special.size()), 1.0, db.data()), 0);
    QCOMPARE(db[0], -infinity);
    QCOMPARE(db[1], infinity);
    QVERIFY(std::isnan(db[2]) && std::isnan(db[3]));
    double one = 1.0;
    QCOMPARE(spec_power_to_db(nullptr, 1, 1.0, db.data()), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_power_to_db(&one, 1, 0.0, db.data()), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_power_to_db(&one, -1, 1.0, db.data()), int(SPEC_BAD_ARGUMENT));
}

void tst_SpecDecibel::powersOverEveryExponent()
{
    // Quotients of every normal exponent, and the neighbours of the seams
    // of the reduction (sqrt(1/2) times powers of two), against log10.
    std::mt19937_64 random(13);
    // Powers are drawn log-uniformly from 1e-306 to 1e306 with seed 13. The loop then adds 205
    // exponents from -1020 to 1020 in steps of 10, four values each: sqrt(1/2) * 2^e, its two
    // neighbouring doubles, and 2^e itself, 30820 values in all.
    std::uniform_real_distribution<double> exponent(std::log(1e-306), std::log(1e306));
    std::vector<double> power(30000);
    for (double &p : power)
        p = std::exp(exponent(random));
    for (int e = -1020; e <= 1020; e += 10) {
        const double seam = std::ldexp(std::sqrt(0.5), e);
        power.push_back(seam);
        power.push_back(std::nextafter(seam, 0.0));
        power.push_back(std::nextafter(seam, infinity));
        power.push_back(std::ldexp(1.0, e));
    }
    std::vector<double> db(power.size());
    // With reference 1 the expected level is simply 10 log10(power).
    QCOMPARE(spec_power_to_db(power.data(), int(power.size()), 1.0, db.data()), 0);
    for (size_t k = 0; k < power.size(); ++k) {
        const double expected = 10.0 * std::log10(power[k]);
        QVERIFY2(std::fabs(db[k] - expected) <= plottedDb,
                 qPrintable(QStringLiteral("%1: %2 against %3")
                                    .arg(power[k], 0, 'g', 17)
                                    .arg(db[k], 0, 'g', 17)
                                    .arg(expected, 0, 'g', 17)));
    }
}

void tst_SpecDecibel::unusualPowersAmongOthers_data()
{
    // count is the block length, and at is the index of the unusual value, -1 for none. unusual is
    // the value put there, and inPlace says whether the output overwrites the input.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("at");
    QTest::addColumn<double>("unusual");
    QTest::addColumn<bool>("inPlace");

    const double denormal = std::numeric_limits<double>::denorm_min();
    // The blocks are taken in stretches of 512.
    QTest::newRow("zero, first") << 1100 << 0 << 0.0 << true;
    // Positions 511, 512 and 1098 sit at the ends of stretches of 512 and of the block. 1100
    // values make two full stretches and part of a third.
    QTest::newRow("zero, last of a stretch") << 1100 << 511 << 0.0 << false;
    QTest::newRow("subnormal, first of a stretch") << 1100 << 512 << denormal << true;
    QTest::newRow("subnormal, apart") << 1100 << 700 << 3e-310 << false;
    QTest::newRow("infinity, last") << 1099 << 1098 << infinity << true;
    QTest::newRow("NaN, alone") << 1 << 0 << notANumber << true;
    QTest::newRow("negative, short block") << 7 << 3 << -2.0 << false;
    QTest::newRow("none, a stretch long") << 512 << -1 << 0.0 << true;
}

void tst_SpecDecibel::unusualPowersAmongOthers()
{
    QFETCH(int, count);
    QFETCH(int, at);
    QFETCH(double, unusual);
    QFETCH(bool, inPlace);

    // A value that has no plain level is had exactly, and those around it
    // keep theirs, in place as well.
    std::vector<double> power(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        power[size_t(k)] = 1e-3 * (k + 1);
    if (at >= 0)
        power[size_t(at)] = unusual;
    std::vector<double> db(power.size(), 42);
    double *out = inPlace ? power.data() : db.data();
    // given keeps the inputs, since an in-place call overwrites power before the checks read it.
    const std::vector<double> given = power;
    // Powers are 1e-3 (k+1) and the reference is 2, so each quotient is power / 4: k = 0 gives
    // 2.5e-4, about -36.02 dB.
    QCOMPARE(spec_power_to_db(power.data(), count, 2.0, out), 0);
    for (int k = 0; k < count; ++k) {
        // For denorm_min the quotient denorm_min / 4 rounds to 0, so that row expects -infinity.
        // 3e-310 / 4 stays a positive subnormal and is checked against log10 like the ordinary
        // values.
        const double q = given[size_t(k)] / 4.0;
        const double level = out[k];
        // A zero quotient expects -infinity; a negative or NaN quotient, where q > 0 fails,
        // expects NaN; +infinity expects +infinity.
        if (k == at && !(q > 0.0))
            QVERIFY2(q == 0.0 ? level == -infinity : std::isnan(level),
                     qPrintable(QString::number(k)));
        else if (k == at && std::isinf(q))
            QCOMPARE(level, infinity);
        else
            QVERIFY2(std::fabs(level - 10.0 * std::log10(q)) <= plottedDb,
                     qPrintable(QStringLiteral("%1: %2").arg(k).arg(level, 0, 'g', 17)));
    }
}

void tst_SpecDecibel::arguments()
{
    double a = 1.0;
    double db = 42;
    QCOMPARE(spec_amp_to_db(nullptr, 1, 1.0, &db), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_amp_to_db(&a, 1, 1.0, nullptr), int(SPEC_BAD_ARGUMENT));
    QCOMPARE(spec_amp_to_db(&a, -1, 1.0, &db), int(SPEC_BAD_ARGUMENT));
    for (double reference : {0.0, -1.0, infinity, notANumber})
        QCOMPARE(spec_amp_to_db(&a, 1, reference, &db), int(SPEC_BAD_ARGUMENT));
    // db still at 42 shows that none of the rejected calls wrote its output.
    QCOMPARE(db, 42.0);
    // A count of 0 is accepted and writes nothing.
    QCOMPARE(spec_amp_to_db(&a, 0, 1.0, &db), 0);
    QCOMPARE(db, 42.0);
}

QTEST_APPLESS_MAIN(tst_SpecDecibel)
#include "tst_specdecibel.moc"
