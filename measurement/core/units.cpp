#include "measurement/core/units.h"

#include <QCoreApplication>

// Every value is a data-free class of its own with a constant-initialised
// function-local instance, so getters are safe from any thread.

namespace TkMeas {

const Unit &Units::VoltageUnit::baseUnit() const
{
    return Voltage::V();
}

const Unit &Units::TemperatureUnit::baseUnit() const
{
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
    return Acceleration::m_s2();
}

const Unit &Units::AngleUnit::baseUnit() const
{
    return Angle::degree();
}

const Units::VoltageUnit &Units::Voltage::V()
{
    class Value final : public VoltageUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("voltage_V"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "V");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "volt");
        }
        QString pluralName() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "volts");
        }
    };
    static const Value value;
    return value;
}

const Units::VoltageUnit &Units::Voltage::mV()
{
    class Value final : public VoltageUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("voltage_mV"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "mV");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "millivolt");
        }
        QString pluralName() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "millivolts");
        }
        double multiplier() const override { return 0.001; }
    };
    static const Value value;
    return value;
}

const Units::TemperatureUnit &Units::Temperature::K()
{
    class Value final : public TemperatureUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("temp_K"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "K");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "kelvin");
        }
        QString pluralName() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "kelvins");
        }
    };
    static const Value value;
    return value;
}

const Units::TemperatureUnit &Units::Temperature::degreeC()
{
    class Value final : public TemperatureUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("temp_degreeC"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "°C");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "degree Celsius");
        }
        QString pluralName() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "degrees Celsius");
        }
        QString asciiSymbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "C");
        }
        double offset() const override { return 273.15; }
    };
    static const Value value;
    return value;
}

const Units::TimeUnit &Units::Time::s()
{
    class Value final : public TimeUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("time_sec"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "s");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "second");
        }
        QString pluralName() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "seconds");
        }
    };
    static const Value value;
    return value;
}

const Units::TimeUnit &Units::Time::ms()
{
    class Value final : public TimeUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("time_ms"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "ms");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "millisecond");
        }
        QString pluralName() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "milliseconds");
        }
        double multiplier() const override { return 0.001; }
    };
    static const Value value;
    return value;
}

const Units::FrequencyUnit &Units::Frequency::Hz()
{
    class Value final : public FrequencyUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("freq_hz"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "Hz");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "hertz");
        }
    };
    static const Value value;
    return value;
}

const Units::FrequencyUnit &Units::Frequency::kHz()
{
    class Value final : public FrequencyUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("freq_khz"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "kHz");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "kiloherz");
        }
        double multiplier() const override { return 1000.0; }
    };
    static const Value value;
    return value;
}

const Units::FrequencyUnit &Units::Frequency::MHz()
{
    class Value final : public FrequencyUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("freq_Mhz"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "MHz");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "megaherz");
        }
        double multiplier() const override { return 1000000.0; }
    };
    static const Value value;
    return value;
}

const Units::RotationalSpeedUnit &Units::RotationalSpeed::rpm()
{
    class Value final : public RotationalSpeedUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("freq_rpm"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "rpm");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "revolutions per minute");
        }
        QString pluralName() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "revolutions per minute");
        }
        double multiplier() const override { return 1.0 / 60.0; }
    };
    static const Value value;
    return value;
}

const Units::DisplacementUnit &Units::Displacement::m()
{
    class Value final : public DisplacementUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("disp_m"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "m", "metre");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "metre");
        }
        QString pluralName() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "metres");
        }
    };
    static const Value value;
    return value;
}

const Units::DisplacementUnit &Units::Displacement::mm()
{
    class Value final : public DisplacementUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("disp_mm"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "mm");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "millimetre");
        }
        QString pluralName() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "millimetres");
        }
        double multiplier() const override { return 0.001; }
    };
    static const Value value;
    return value;
}

const Units::DisplacementUnit &Units::Displacement::um()
{
    class Value final : public DisplacementUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("disp_um"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "µm");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "micrometre");
        }
        QString pluralName() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "micrometres");
        }
        QString asciiSymbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "um");
        }
        double multiplier() const override { return 0.000001; }
    };
    static const Value value;
    return value;
}

const Units::VelocityUnit &Units::Velocity::m_s()
{
    class Value final : public VelocityUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("velocity_m_s"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "m/s");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "metre per second");
        }
        QString pluralName() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "metres per second");
        }
    };
    static const Value value;
    return value;
}

const Units::VelocityUnit &Units::Velocity::mm_s()
{
    class Value final : public VelocityUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("velocity_mm_s"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "mm/s");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "millimetre per second");
        }
        QString pluralName() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "millimetres per second");
        }
        double multiplier() const override { return 0.001; }
    };
    static const Value value;
    return value;
}

const Units::AccelerationUnit &Units::Acceleration::m_s2()
{
    class Value final : public AccelerationUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("accel_m_s2"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "m/s²");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "metre per second squared");
        }
        QString pluralName() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups",
                                               "metres per second squared");
        }
        QString asciiSymbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "m/s^2");
        }
    };
    static const Value value;
    return value;
}

const Units::AccelerationUnit &Units::Acceleration::g()
{
    class Value final : public AccelerationUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("accel_g"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "g");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "gravity");
        }
        double multiplier() const override { return 9.80665; }
    };
    static const Value value;
    return value;
}

const Units::AngleUnit &Units::Angle::degree()
{
    class Value final : public AngleUnit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("angle_degree"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "°");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "degree");
        }
        QString pluralName() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "degrees");
        }
        QString asciiSymbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "");
        }
    };
    static const Value value;
    return value;
}

const Unit &Units::Relative::db()
{
    class Value final : public Unit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("rel_db"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "dB");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "decibel");
        }
        QString pluralName() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "decibels");
        }
        const Unit &baseUnit() const override { return *this; }
    };
    static const Value value;
    return value;
}

const Unit &Units::Discrete::logicalLevel()
{
    class Value final : public Unit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("discrete_log_lvl"); }
        QString symbol() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "");
        }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "logical level");
        }
        QString pluralName() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "logical level");
        }
        const Unit &baseUnit() const override { return *this; }
    };
    static const Value value;
    return value;
}

const Unit &Units::Special::unitless()
{
    class Value final : public Unit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("unitless"); }
        QString symbol() const override { return QString(); }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "Unitless");
        }
        const Unit &baseUnit() const override { return *this; }
    };
    static const Value value;
    return value;
}

const Unit &Units::Special::unknown()
{
    class Value final : public Unit
    {
    public:
        constexpr Value() = default;
        QString id() const override { return QStringLiteral("unknown"); }
        QString symbol() const override { return QString(); }
        QString name() const override
        {
            return QCoreApplication::translate("TkMeas::Units::Groups", "Unknown");
        }
        const Unit &baseUnit() const override { return *this; }
    };
    static const Value value;
    return value;
}

} // namespace TkMeas
