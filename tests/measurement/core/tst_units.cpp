/*
 * Checks the unit catalogue in TkMeas::Units: each unit's texts, conversion factors and base unit,
 * conversion to and from the base, that every accessor returns one shared object in every thread,
 * comparison of units, and that texts go through translation on each call. Units travel through
 * data columns as const Unit pointers. MarkingTranslator wraps the texts it handles in angle
 * brackets, so a check can see whether a text went through the translator. The getter wrappers and
 * allGetters let the thread check call every accessor through one function-pointer type.
 */
#include "measurement/core/units.h"

#include <QCoreApplication>
#include <QThread>
#include <QTranslator>
#include <QtTest>

#include <memory>
#include <vector>

using TkMeas::Unit;
using TkMeas::Units;

// Lets const Unit * be used as a QTest data column type.
Q_DECLARE_METATYPE(const TkMeas::Unit *)

namespace {

// Marks every unit text, so a test sees whether the text was translated at
// the call.
class MarkingTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int) const override
    {
        // Only texts in the units context are marked; returning a null string for any other
        // context leaves those texts untranslated.
        if (qstrcmp(context, "TkMeas::Units::Groups") != 0)
            return QString();
        // Keeps the disambiguation of the last units text, so a check can see how the metre symbol
        // was looked up; it is mutable because translate() is const.
        lastDisambiguation = QString::fromUtf8(disambiguation);
        return QStringLiteral("<") + QString::fromUtf8(sourceText) + QStringLiteral(">");
    }
    mutable QString lastDisambiguation;
};

using Getter = const Unit &(*)();

// Each wrapper returns the accessor's result as const Unit &, so all accessors share the Getter
// type.
const Unit &voltageV()
{
    return Units::Voltage::V();
}
const Unit &voltageMv()
{
    return Units::Voltage::mV();
}
const Unit &tempK()
{
    return Units::Temperature::K();
}
const Unit &tempC()
{
    return Units::Temperature::degreeC();
}
const Unit &timeS()
{
    return Units::Time::s();
}
const Unit &timeMs()
{
    return Units::Time::ms();
}
const Unit &freqHz()
{
    return Units::Frequency::Hz();
}
const Unit &freqKhz()
{
    return Units::Frequency::kHz();
}
const Unit &freqMhz()
{
    return Units::Frequency::MHz();
}
const Unit &rpm()
{
    return Units::RotationalSpeed::rpm();
}
const Unit &dispM()
{
    return Units::Displacement::m();
}
const Unit &dispMm()
{
    return Units::Displacement::mm();
}
const Unit &dispUm()
{
    return Units::Displacement::um();
}
const Unit &velMs()
{
    return Units::Velocity::m_s();
}
const Unit &velMms()
{
    return Units::Velocity::mm_s();
}
const Unit &accMs2()
{
    return Units::Acceleration::m_s2();
}
const Unit &accG()
{
    return Units::Acceleration::g();
}
const Unit &degree()
{
    return Units::Angle::degree();
}
const Unit &db()
{
    return Units::Relative::db();
}
const Unit &logical()
{
    return Units::Discrete::logicalLevel();
}
const Unit &unitless()
{
    return Units::Special::unitless();
}
const Unit &unknown()
{
    return Units::Special::unknown();
}

// There are 22 entries, one for each unit in catalogue_data; their order matters because the
// per-thread lists are compared element by element.
const Getter allGetters[] = {voltageV, voltageMv, tempK, tempC,   timeS,    timeMs, freqHz, freqKhz,
                             freqMhz,  rpm,       dispM, dispMm,  dispUm,   velMs,  velMms, accMs2,
                             accG,     degree,    db,    logical, unitless, unknown};

} // namespace

class tst_Units : public QObject
{
    Q_OBJECT
private slots:
    void catalogue_data();
    void catalogue();
    void conversion_data();
    void conversion();
    void sameObjectFromEveryThread();
    void identityComparison();
    void translatedAtEachCall();
};

void tst_Units::catalogue_data()
{
    QTest::addColumn<const Unit *>("unit");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("ascii");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("plural");
    QTest::addColumn<double>("multiplier");
    QTest::addColumn<double>("offset");
    QTest::addColumn<const Unit *>("base");

    // Adds one row named by the unit id; symbols are passed as QString so the non-ASCII ones can
    // be given in UTF-8.
    auto row = [](const Unit &u, const char *id, const QString &sym, const QString &ascii,
                  const char *name, const char *plural, double mult, double off, const Unit &base) {
        QTest::newRow(id) << &u << QString::fromUtf8(id) << sym << ascii << QString::fromUtf8(name)
                          << QString::fromUtf8(plural) << mult << off << &base;
    };
    // none is a null QString, used where a unit has no symbol or ASCII symbol.
    const QString none;
    row(Units::Voltage::V(), "voltage_V", "V", "V", "volt", "volts", 1, 0, Units::Voltage::V());
    row(Units::Voltage::mV(), "voltage_mV", "mV", "mV", "millivolt", "millivolts", 0.001, 0,
        Units::Voltage::V());
    row(Units::Temperature::K(), "temp_K", "K", "K", "kelvin", "kelvins", 1, 0,
        Units::Temperature::K());
    // Degree Celsius converts to kelvin with multiplier 1 and offset 273.15, the only row with a
    // non-zero offset.
    row(Units::Temperature::degreeC(), "temp_degreeC", QString::fromUtf8("\u00b0C"), "C",
        "degree Celsius", "degrees Celsius", 1, 273.15, Units::Temperature::K());
    row(Units::Time::s(), "time_sec", "s", "s", "second", "seconds", 1, 0, Units::Time::s());
    row(Units::Time::ms(), "time_ms", "ms", "ms", "millisecond", "milliseconds", 0.001, 0,
        Units::Time::s());
    row(Units::Frequency::Hz(), "freq_hz", "Hz", "Hz", "hertz", "hertz", 1, 0,
        Units::Frequency::Hz());
    row(Units::Frequency::kHz(), "freq_khz", "kHz", "kHz", "kiloherz", "kiloherz", 1000, 0,
        Units::Frequency::Hz());
    row(Units::Frequency::MHz(), "freq_Mhz", "MHz", "MHz", "megaherz", "megaherz", 1000000, 0,
        Units::Frequency::Hz());
    // rpm uses hertz as its base with multiplier 1/60, so 60 rpm is 1 Hz.
    row(Units::RotationalSpeed::rpm(), "freq_rpm", "rpm", "rpm", "revolutions per minute",
        "revolutions per minute", 1.0 / 60.0, 0, Units::Frequency::Hz());
    row(Units::Displacement::m(), "disp_m", "m", "m", "metre", "metres", 1, 0,
        Units::Displacement::m());
    row(Units::Displacement::mm(), "disp_mm", "mm", "mm", "millimetre", "millimetres", 0.001, 0,
        Units::Displacement::m());
    row(Units::Displacement::um(), "disp_um", QString::fromUtf8("\u00b5m"), "um", "micrometre",
        "micrometres", 0.000001, 0, Units::Displacement::m());
    row(Units::Velocity::m_s(), "velocity_m_s", "m/s", "m/s", "metre per second",
        "metres per second", 1, 0, Units::Velocity::m_s());
    row(Units::Velocity::mm_s(), "velocity_mm_s", "mm/s", "mm/s", "millimetre per second",
        "millimetres per second", 0.001, 0, Units::Velocity::m_s());
    row(Units::Acceleration::m_s2(), "accel_m_s2", QString::fromUtf8("m/s\u00b2"), "m/s^2",
        "metre per second squared", "metres per second squared", 1, 0, Units::Acceleration::m_s2());
    row(Units::Acceleration::g(), "accel_g", "g", "g", "gravity", "gravity", 9.80665, 0,
        Units::Acceleration::m_s2());
    row(Units::Angle::degree(), "angle_degree", QString::fromUtf8("\u00b0"), none, "degree",
        "degrees", 1, 0, Units::Angle::degree());
    row(Units::Relative::db(), "rel_db", "dB", "dB", "decibel", "decibels", 1, 0,
        Units::Relative::db());
    row(Units::Discrete::logicalLevel(), "discrete_log_lvl", none, none, "logical level",
        "logical level", 1, 0, Units::Discrete::logicalLevel());
    row(Units::Special::unitless(), "unitless", none, none, "Unitless", "Unitless", 1, 0,
        Units::Special::unitless());
    row(Units::Special::unknown(), "unknown", none, none, "Unknown", "Unknown", 1, 0,
        Units::Special::unknown());
}

void tst_Units::catalogue()
{
    QFETCH(const Unit *, unit);
    QFETCH(QString, id);
    QFETCH(QString, symbol);
    QFETCH(QString, ascii);
    QFETCH(QString, name);
    QFETCH(QString, plural);
    QFETCH(double, multiplier);
    QFETCH(double, offset);
    QFETCH(const Unit *, base);
    QCOMPARE(unit->id(), id);
    QCOMPARE(unit->symbol(), symbol);
    QCOMPARE(unit->asciiSymbol(), ascii);
    QCOMPARE(unit->name(), name);
    // With no translator installed, displayName equals name.
    QCOMPARE(unit->displayName(), name);
    QCOMPARE(unit->pluralName(), plural);
    QCOMPARE(unit->multiplier(), multiplier);
    QCOMPARE(unit->offset(), offset);
    QCOMPARE(&unit->baseUnit(), base);
    // Every base unit is its own base, so following baseUnit once always reaches the base.
    QCOMPARE(&base->baseUnit(), base);
}

void tst_Units::conversion_data()
{
    QTest::addColumn<const Unit *>("unit");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("inBase");
    // The cast yields a const Unit &, so the address has the column's type, const Unit *.
    QTest::newRow("0 degC in K") << &static_cast<const Unit &>(Units::Temperature::degreeC()) << 0.0
                                 << 273.15;
    QTest::newRow("-273.15 degC in K")
            << &static_cast<const Unit &>(Units::Temperature::degreeC()) << -273.15 << 0.0;
    QTest::newRow("60 rpm in Hz") << &static_cast<const Unit &>(Units::RotationalSpeed::rpm())
                                  << 60.0 << 1.0;
    QTest::newRow("1 g in m/s2") << &static_cast<const Unit &>(Units::Acceleration::g()) << 1.0
                                 << 9.80665;
    QTest::newRow("250 mV in V") << &static_cast<const Unit &>(Units::Voltage::mV()) << 250.0
                                 << 0.25;
    QTest::newRow("3 kHz in Hz") << &static_cast<const Unit &>(Units::Frequency::kHz()) << 3.0
                                 << 3000.0;
}

void tst_Units::conversion()
{
    QFETCH(const Unit *, unit);
    QFETCH(double, value);
    QFETCH(double, inBase);
    // 1.0 is added on both sides because qFuzzyCompare cannot compare with 0, which the -273.15 °C
    // row needs. The rows fit base = value × multiplier + offset; for example 0 °C gives 0 × 1 +
    // 273.15 = 273.15 K.
    QVERIFY(qFuzzyCompare(1.0 + unit->toBase(value), 1.0 + inBase));
    // fromBase undoes toBase; for example 1 Hz goes back to 60 rpm.
    QVERIFY(qFuzzyCompare(1.0 + unit->fromBase(inBase), 1.0 + value));
}

void tst_Units::sameObjectFromEveryThread()
{
    const int threadCount = 4;
    // There is one list per thread, and each list is written only by its own thread.
    std::vector<std::vector<const Unit *>> seen(threadCount);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back(QThread::create([&seen, t] {
            for (Getter getter : allGetters)
                seen[t].push_back(&getter());
        }));
        // Each thread starts as soon as it is created, so the first calls of the accessors may
        // overlap.
        threads.back()->start();
    }
    for (auto &thread : threads)
        QVERIFY(thread->wait(5000));
    std::vector<const Unit *> here;
    for (Getter getter : allGetters)
        here.push_back(&getter());
    for (const auto &list : seen)
        QVERIFY(list == here);
}

void tst_Units::identityComparison()
{
    // rpm's base compares equal to Hz, while distinct units compare unequal even when, like
    // unknown and unitless, both have multiplier 1 and offset 0.
    QVERIFY(Units::Frequency::Hz() == Units::RotationalSpeed::rpm().baseUnit());
    QVERIFY(Units::Frequency::Hz() != Units::RotationalSpeed::rpm());
    QVERIFY(Units::Special::unknown() != Units::Special::unitless());
    QVERIFY(Units::Displacement::m() == Units::Displacement::mm().baseUnit());
}

void tst_Units::translatedAtEachCall()
{
    const Unit &volt = Units::Voltage::V();
    QCOMPARE(volt.displayName(), QStringLiteral("volt"));
    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // Installing the translator changes the text of a unit fetched earlier, so texts are looked up
    // on each call, not stored.
    QCOMPARE(volt.displayName(), QStringLiteral("<volt>"));
    QCOMPARE(volt.pluralName(), QStringLiteral("<volts>"));
    QCOMPARE(Units::Temperature::degreeC().asciiSymbol(), QStringLiteral("<C>"));
    QCOMPARE(Units::Displacement::m().symbol(), QStringLiteral("<m>"));
    // The bare symbol m is looked up with the disambiguation "metre".
    QCOMPARE(translator.lastDisambiguation, QStringLiteral("metre"));
    QCOMPARE(Units::Temperature::degreeC().symbol(), QString::fromUtf8("<\u00b0C>"));
    // The special units' symbols are not translated.
    QCOMPARE(Units::Special::unknown().symbol(), QString());
    // The names of special units still go through translation.
    QCOMPARE(Units::Special::unknown().name(), QStringLiteral("<Unknown>"));
    QVERIFY(QCoreApplication::removeTranslator(&translator));
    // Removing the translator brings back the source text at once.
    QCOMPARE(volt.displayName(), QStringLiteral("volt"));
}

QTEST_GUILESS_MAIN(tst_Units)
#include "tst_units.moc"
