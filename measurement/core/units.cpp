/*
 * Defines every unit of the library as one row of a constant table, read through a single template
 * class specialised per quantity. Each getter hands out one function-local static object per row,
 * which is what lets units compare by address. Texts are not stored translated: QT_TRANSLATE_NOOP
 * only marks them for extraction. Each text getter looks them up in the "TkMeas::Units::Groups"
 * context when called, so a language change shows at the next call. Base units come from the
 * per-quantity baseUnit() definitions near the end.
 */
#include "measurement/core/units.h"

#include <QCoreApplication>

#include <type_traits>

namespace TkMeas {

namespace {

// One unit's constants. Texts are translated in "TkMeas::Units::Groups" at
// every call. A null symbol is no symbol, not translated; a null ASCII symbol
// is the symbol; a null plural name is the name.
struct UnitText
{
    const char *source;
    // Disambiguation passed to translate() with the source; the metre row fills both fields
    // through QT_TRANSLATE_NOOP3, so "m" carries the comment "metre".
    const char *comment;
};

struct UnitRow
{
    // Untranslated identifier, returned by id() after decoding as UTF-8.
    const char *id;
    UnitText symbol;
    // A null text falls back to symbol(); any non-null text, the degree's empty one included, is
    // translated instead.
    const char *asciiSymbol;
    const char *name;
    const char *pluralName;
    // A value converts to the base unit as value * multiplier + offset: 250 mV is 250 * 0.001 =
    // 0.25 V, and 25 degrees Celsius is 25 * 1 + 273.15 = 298.15 K.
    double multiplier;
    double offset;
};

// Each enumerator indexes unitRows, so a new unit needs its row at the same position as its
// enumerator, placed before UnitCount, which sizes the table.
enum UnitIndex {
    VoltageV,
    VoltageMv,
    TemperatureK,
    TemperatureDegreeC,
    TimeS,
    TimeMs,
    FrequencyHz,
    FrequencyKhz,
    FrequencyMhz,
    RotationalSpeedRpm,
    DisplacementM,
    DisplacementMm,
    DisplacementUm,
    VelocityMs,
    VelocityMms,
    AccelerationMs2,
    AccelerationG,
    AngleDegree,
    RelativeDb,
    DiscreteLogicalLevel,
    SpecialUnitless,
    SpecialUnknown,
    UnitCount
};

// In the order of UnitIndex.
constexpr UnitRow unitRows[UnitCount] = {
        {"voltage_V",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "V"), nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "volt"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "volts"),
         1.0,
         0.0},
        {"voltage_mV",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "mV"), nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "millivolt"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "millivolts"),
         0.001,
         0.0},
        {"temp_K",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "K"), nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "kelvin"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "kelvins"),
         1.0,
         0.0},
        {"temp_degreeC",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "°C"), nullptr},
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "C"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "degree Celsius"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "degrees Celsius"),
         1.0,
         273.15},
        {"time_sec",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "s"), nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "second"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "seconds"),
         1.0,
         0.0},
        {"time_ms",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "ms"), nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "millisecond"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "milliseconds"),
         0.001,
         0.0},
        {"freq_hz",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "Hz"), nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "hertz"),
         nullptr,
         1.0,
         0.0},
        {"freq_khz",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "kHz"), nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "kiloherz"),
         nullptr,
         1000.0,
         0.0},
        {"freq_Mhz",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "MHz"), nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "megaherz"),
         nullptr,
         1000000.0,
         0.0},
        {"freq_rpm",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "rpm"), nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "revolutions per minute"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "revolutions per minute"),
         1.0 / 60.0,
         0.0},
        {"disp_m", QT_TRANSLATE_NOOP3("TkMeas::Units::Groups", "m", "metre"), nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "metre"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "metres"), 1.0, 0.0},
        {"disp_mm",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "mm"), nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "millimetre"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "millimetres"),
         0.001,
         0.0},
        {"disp_um",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "µm"), nullptr},
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "um"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "micrometre"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "micrometres"),
         0.000001,
         0.0},
        {"velocity_m_s",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "m/s"), nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "metre per second"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "metres per second"),
         1.0,
         0.0},
        {"velocity_mm_s",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "mm/s"), nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "millimetre per second"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "millimetres per second"),
         0.001,
         0.0},
        {"accel_m_s2",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "m/s²"), nullptr},
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "m/s^2"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "metre per second squared"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "metres per second squared"),
         1.0,
         0.0},
        {"accel_g",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "g"), nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "gravity"),
         nullptr,
         9.80665,
         0.0},
        // The degree has no ASCII symbol; the empty text still goes through
        // translation, so a catalogue may give one.
        {"angle_degree",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "°"), nullptr},
         "",
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "degree"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "degrees"),
         1.0,
         0.0},
        {"rel_db",
         {QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "dB"), nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "decibel"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "decibels"),
         1.0,
         0.0},
        {"discrete_log_lvl",
         {"", nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "logical level"),
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "logical level"),
         1.0,
         0.0},
        {"unitless",
         {nullptr, nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "Unitless"),
         nullptr,
         1.0,
         0.0},
        {"unknown",
         {nullptr, nullptr},
         nullptr,
         QT_TRANSLATE_NOOP("TkMeas::Units::Groups", "Unknown"),
         nullptr,
         1.0,
         0.0},
};

QString translated(const char *source, const char *comment = nullptr)
{
    // The context here must equal the one given to every QT_TRANSLATE_NOOP in the table, or
    // lookups miss and the source text comes back unchanged.
    return QCoreApplication::translate("TkMeas::Units::Groups", source, comment);
}

// A unit of the quantity Q read from its table row. Units derived from Unit
// itself are their own base unit.
template<typename Q>
class TableUnit final : public Q
{
public:
    // Stores only a pointer into the constant table; index must be below UnitCount.
    constexpr explicit TableUnit(UnitIndex index)
        : m_row(&unitRows[index])
    { }

    QString id() const override { return QString::fromUtf8(m_row->id); }
    QString symbol() const override
    {
        // A null source means no symbol and skips the lookup; the unitless and unknown rows take
        // this path.
        return m_row->symbol.source ? translated(m_row->symbol.source, m_row->symbol.comment)
                                    : QString();
    }
    // Translated again at every call; nothing is cached.
    QString name() const override { return translated(m_row->name); }
    QString pluralName() const override
    {
        // Rows without a plural, such as hertz and gravity, repeat the singular.
        return m_row->pluralName ? translated(m_row->pluralName) : name();
    }
    QString asciiSymbol() const override
    {
        // Without an ASCII form the symbol is reused, so the mV row answers with its symbol while
        // the Celsius row has its own "C".
        return m_row->asciiSymbol ? translated(m_row->asciiSymbol) : symbol();
    }
    double multiplier() const override { return m_row->multiplier; }
    double offset() const override { return m_row->offset; }
    const Unit &baseUnit() const override
    {
        // Chosen at compile time: the generic rows (decibel, logical level, unitless, unknown) are
        // their own base.
        if constexpr (std::is_same_v<Q, Unit>)
            return *this;
        else
            return Q::baseUnit();
    }

private:
    // Never owned: the table is a constant with static storage.
    const UnitRow *m_row;
};

// The getters' values: constant-initialised, so safe from any thread.
template<typename Q, UnitIndex index>
const TableUnit<Q> &unitAt()
{
    // Each row index appears in exactly one getter below, so each row backs exactly one object,
    // and == on two getters' results is true only for the same getter.
    static const TableUnit<Q> unit(index);
    return unit;
}

} // namespace

const Unit &Units::VoltageUnit::baseUnit() const
{
    return Voltage::V();
}

const Unit &Units::TemperatureUnit::baseUnit() const
{
    // Celsius converts to kelvin through its offset, and fromBase undoes it: 300 K is 300 - 273.15
    // = 26.85 degrees Celsius.
    return Temperature::K();
}

const Unit &Units::TimeUnit::baseUnit() const
{
    return Time::s();
}

const Unit &Units::FrequencyUnit::baseUnit() const
{
    return Frequency::Hz();
}

const Unit &Units::RotationalSpeedUnit::baseUnit() const
{
    // Rotational speed shares hertz as its base: 120 rpm is 120 * (1/60) = 2 Hz.
    return Frequency::Hz();
}

const Unit &Units::DisplacementUnit::baseUnit() const
{
    return Displacement::m();
}

const Unit &Units::VelocityUnit::baseUnit() const
{
    return Velocity::m_s();
}

const Unit &Units::AccelerationUnit::baseUnit() const
{
    // The gravity row's multiplier makes 2 g equal 2 * 9.80665 = 19.6133 m/s².
    return Acceleration::m_s2();
}

const Unit &Units::AngleUnit::baseUnit() const
{
    // The degree is its own angle base, so its conversions leave values unchanged.
    return Angle::degree();
}

// clang-format off
const Units::VoltageUnit &Units::Voltage::V() { return unitAt<VoltageUnit, VoltageV>(); }
// Every getter returns a reference to the same static on every call, so callers may keep it; mV()
// == mV() holds while mV() != V().
const Units::VoltageUnit &Units::Voltage::mV() { return unitAt<VoltageUnit, VoltageMv>(); }
const Units::TemperatureUnit &Units::Temperature::K() { return unitAt<TemperatureUnit, TemperatureK>(); }
const Units::TemperatureUnit &Units::Temperature::degreeC() { return unitAt<TemperatureUnit, TemperatureDegreeC>(); }
const Units::TimeUnit &Units::Time::s() { return unitAt<TimeUnit, TimeS>(); }
const Units::TimeUnit &Units::Time::ms() { return unitAt<TimeUnit, TimeMs>(); }
const Units::FrequencyUnit &Units::Frequency::Hz() { return unitAt<FrequencyUnit, FrequencyHz>(); }
// Kilohertz and megahertz scale to hertz by 1000 and 1000000: 2.5 kHz is 2500 Hz.
const Units::FrequencyUnit &Units::Frequency::kHz() { return unitAt<FrequencyUnit, FrequencyKhz>(); }
const Units::FrequencyUnit &Units::Frequency::MHz() { return unitAt<FrequencyUnit, FrequencyMhz>(); }
const Units::RotationalSpeedUnit &Units::RotationalSpeed::rpm() { return unitAt<RotationalSpeedUnit, RotationalSpeedRpm>(); }
const Units::DisplacementUnit &Units::Displacement::m() { return unitAt<DisplacementUnit, DisplacementM>(); }
const Units::DisplacementUnit &Units::Displacement::mm() { return unitAt<DisplacementUnit, DisplacementMm>(); }
// Micrometres scale by 0.000001, so 1500 um becomes 0.0015 m.
const Units::DisplacementUnit &Units::Displacement::um() { return unitAt<DisplacementUnit, DisplacementUm>(); }
const Units::VelocityUnit &Units::Velocity::m_s() { return unitAt<VelocityUnit, VelocityMs>(); }
// Millimetres per second scale by 0.001, so 300 mm/s is 0.3 m/s.
const Units::VelocityUnit &Units::Velocity::mm_s() { return unitAt<VelocityUnit, VelocityMms>(); }
const Units::AccelerationUnit &Units::Acceleration::m_s2() { return unitAt<AccelerationUnit, AccelerationMs2>(); }
const Units::AccelerationUnit &Units::Acceleration::g() { return unitAt<AccelerationUnit, AccelerationG>(); }
const Units::AngleUnit &Units::Angle::degree() { return unitAt<AngleUnit, AngleDegree>(); }
// These rows use plain Unit, so their baseUnit() is the unit itself and conversions keep the
// value.
const Unit &Units::Relative::db() { return unitAt<Unit, RelativeDb>(); }
const Unit &Units::Discrete::logicalLevel() { return unitAt<Unit, DiscreteLogicalLevel>(); }
const Unit &Units::Special::unitless() { return unitAt<Unit, SpecialUnitless>(); }
const Unit &Units::Special::unknown() { return unitAt<Unit, SpecialUnknown>(); }
// clang-format on

} // namespace TkMeas
