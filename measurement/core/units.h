/*
 * Declares the unit catalogue. Each physical quantity gets a small Unit subclass that overrides
 * only baseUnit(), and a getter class whose static functions return const references to units of
 * that subclass. The return types bind each unit to its quantity at compile time, so a parameter
 * of type const VelocityUnit & accepts m_s() or mm_s() but not mm(). The Relative, Discrete and
 * Special getters return the plain Unit type, since no quantity subclass exists for them.
 */
#pragma once

#include "measurement/core/unit.h"

namespace TkMeas {

// The catalogue of physical units, one getter per unit, grouped by quantity.
// Every unit of a quantity class shares its base unit.
class Units
{
public:
    // Each quantity subclass adds nothing but its baseUnit() override, so units of one quantity
    // differ from the base Unit only in the base unit they report.
    class VoltageUnit : public Unit
    {
    public:
        const Unit &baseUnit() const override;
    };
    class TemperatureUnit : public Unit
    {
    public:
        const Unit &baseUnit() const override;
    };
    class TimeUnit : public Unit
    {
    public:
        const Unit &baseUnit() const override;
    };
    class FrequencyUnit : public Unit
    {
    public:
        const Unit &baseUnit() const override;
    };
    // Rotational speed is a frequency: its base unit is the hertz.
    class RotationalSpeedUnit : public Unit
    {
    public:
        const Unit &baseUnit() const override;
    };
    class DisplacementUnit : public Unit
    {
    public:
        const Unit &baseUnit() const override;
    };
    class VelocityUnit : public Unit
    {
    public:
        const Unit &baseUnit() const override;
    };
    class AccelerationUnit : public Unit
    {
    public:
        const Unit &baseUnit() const override;
    };
    class AngleUnit : public Unit
    {
    public:
        const Unit &baseUnit() const override;
    };

    // Getter classes hold no state; callers get references rather than copies, so they can keep
    // and pass on a unit without building one.
    class Voltage
    {
    public:
        static const VoltageUnit &V();
        static const VoltageUnit &mV();
    };
    class Temperature
    {
    public:
        static const TemperatureUnit &K();
        static const TemperatureUnit &degreeC();
    };
    class Time
    {
    public:
        static const TimeUnit &s();
        static const TimeUnit &ms();
    };
    class Frequency
    {
    public:
        static const FrequencyUnit &Hz();
        static const FrequencyUnit &kHz();
        static const FrequencyUnit &MHz();
    };
    class RotationalSpeed
    {
    public:
        static const RotationalSpeedUnit &rpm();
    };
    class Displacement
    {
    public:
        static const DisplacementUnit &m();
        static const DisplacementUnit &mm();
        static const DisplacementUnit &um();
    };
    class Velocity
    {
    public:
        static const VelocityUnit &m_s();
        static const VelocityUnit &mm_s();
    };
    class Acceleration
    {
    public:
        static const AccelerationUnit &m_s2();
        static const AccelerationUnit &g();
    };
    class Angle
    {
    public:
        static const AngleUnit &degree();
    };
    // These getters return plain Unit, so a parameter typed against any quantity subclass above
    // rejects them.
    class Relative
    {
    public:
        static const Unit &db();
    };
    class Discrete
    {
    public:
        static const Unit &logicalLevel();
    };
    class Special
    {
    public:
        static const Unit &unitless();
        static const Unit &unknown();
    };
};

} // namespace TkMeas
