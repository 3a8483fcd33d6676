/*
 * Declares one class per measurement type, each answering the same per-channel questions: unit,
 * default range, available and default detectors, whether a base value and filters exist, and the
 * filter limits. Every class receives its id, display name and module code through KaNamedValue.
 * Vibration types add a stored maximum and a Filters table, while the other types return fixed
 * ranges inline. Harmonic amplitude and phase classes derive from two abstract bases, and each
 * concrete harmonic completes its base by naming its plain type through baseMeasType().
 */
#pragma once

#include "measurement/config/kameastype.h"
#include "measurement/config/kanamedvalue.h"

namespace TkMeas {

// The measurement types, one class each; KaMeasTypes hands out their
// singletons.

// Overall vibration levels: RMS, peak-to-peak and peak detectors, a relative
// mode and a high-pass and a low-pass filter.
class KaMeasTypeVibration : public KaNamedValue<KaMeasType>
{
public:
    // Limits of the two filters of one vibration type, filled by aggregate initialisation in field
    // order. The getters below return these fields unchanged unless a subclass overrides them.
    struct Filters
    {
        // High-pass minimum, default and maximum frequency.
        double hpMin, hpDefault, hpMax;
        // Low-pass minimum, default and maximum. The constructors pass these values through
        // without checking that they are in order, so each table must keep minimum, default and
        // maximum in order itself.
        double lpMin, lpDefault, lpMax;
    };

    // The range of a vibration level starts at 0 for every channel and subclass.
    double defaultMinValue(const KaAcqChannelConfig *) const override { return 0; }
    // Returns m_max as given to the constructor: 100 for both accelerations, 25 for velocity and
    // 125 for displacement.
    double defaultMaxValue(const KaAcqChannelConfig *) const override { return m_max; }
    QList<const KaMeasParameterType *> paramTypes(const KaAcqChannelConfig *ch) const override;
    const KaMeasParameterType *defaultParamType(const KaAcqChannelConfig *ch) const override;
    // A base value and both filters are offered for every vibration type on any channel.
    bool baseValueSupported(const KaAcqChannelConfig *) const override { return true; }
    bool hpFilterPresent(const KaAcqChannelConfig *) const override { return true; }
    bool lpFilterPresent(const KaAcqChannelConfig *) const override { return true; }
    double hpFilterMinFreq(const KaAcqChannelConfig *) const override { return m_filters.hpMin; }
    double hpFilterDefaultFreq(const KaAcqChannelConfig *) const override
    {
        return m_filters.hpDefault;
    }
    double hpFilterMaxFreq(const KaAcqChannelConfig *) const override { return m_filters.hpMax; }
    double lpFilterMinFreq(const KaAcqChannelConfig *) const override { return m_filters.lpMin; }
    double lpFilterDefaultFreq(const KaAcqChannelConfig *) const override
    {
        return m_filters.lpDefault;
    }
    double lpFilterMaxFreq(const KaAcqChannelConfig *) const override { return m_filters.lpMax; }

protected:
    // Only derived classes can construct this class; each of the four types below passes its own
    // code, maximum and filter table.
    KaMeasTypeVibration(const char *id, const char *name, int code, double max,
                        const Filters &filters);

private:
    // Upper end of the default range, returned by defaultMaxValue.
    double m_max;
    // A copy of the table passed in. A subclass override, as in displacement, bypasses it.
    Filters m_filters;
};

class KaMeasTypeVibroAccel : public KaMeasTypeVibration
{
public:
    KaMeasTypeVibroAccel();
    const Unit &unit() const override;
};

class KaMeasTypeVibroAccelHf : public KaMeasTypeVibration
{
public:
    KaMeasTypeVibroAccelHf();
    const Unit &unit() const override;
};

class KaMeasTypeVibroVelocity : public KaMeasTypeVibration
{
public:
    KaMeasTypeVibroVelocity();
    const Unit &unit() const override;
};

// Displacement follows its channel: integrated from acceleration, or measured
// by a proximeter.
class KaMeasTypeVibroDisp : public KaMeasTypeVibration
{
public:
    KaMeasTypeVibroDisp();
    const Unit &unit() const override;
    const KaMeasParameterType *defaultParamType(const KaAcqChannelConfig *ch) const override;
    double hpFilterDefaultFreq(const KaAcqChannelConfig *ch) const override;
    double lpFilterDefaultFreq(const KaAcqChannelConfig *ch) const override;
};

class KaMeasTypeRotSpeed : public KaNamedValue<KaMeasType>
{
public:
    KaMeasTypeRotSpeed();
    const Unit &unit() const override;
    // Rotational speed defaults to a range of 0 to 10000 rpm on every channel.
    double defaultMinValue(const KaAcqChannelConfig *) const override { return 0; }
    double defaultMaxValue(const KaAcqChannelConfig *) const override { return 10000; }
};

// Its range follows the supply of the channel's sensor.
class KaMeasTypeVoltageDC : public KaNamedValue<KaMeasType>
{
public:
    KaMeasTypeVoltageDC();
    const Unit &unit() const override;
    double defaultMinValue(const KaAcqChannelConfig *ch) const override;
    double defaultMaxValue(const KaAcqChannelConfig *ch) const override;
};

// Its range is the valid range of the channel's sensor.
class KaMeasTypeVoltageGap : public KaNamedValue<KaMeasType>
{
public:
    KaMeasTypeVoltageGap();
    const Unit &unit() const override;
    double defaultMinValue(const KaAcqChannelConfig *ch) const override;
    double defaultMaxValue(const KaAcqChannelConfig *ch) const override;
};

class KaMeasTypePosition : public KaNamedValue<KaMeasType>
{
public:
    KaMeasTypePosition();
    const Unit &unit() const override;
    // Position is the only type here whose default range is symmetric about 0.
    double defaultMinValue(const KaAcqChannelConfig *) const override { return -1000; }
    double defaultMaxValue(const KaAcqChannelConfig *) const override { return 1000; }
};

class KaMeasTypeVibroSmax : public KaNamedValue<KaMeasType>
{
public:
    KaMeasTypeVibroSmax();
    const Unit &unit() const override;
    double defaultMinValue(const KaAcqChannelConfig *) const override { return 0; }
    // Smax uses the same 0 to 125 range and the same unit as displacement, but it does not derive
    // from the vibration base, so none of that base's overrides apply to it.
    double defaultMaxValue(const KaAcqChannelConfig *) const override { return 125; }
};

// nX amplitude of a plain type: its unit and range, RMS and peak detectors.
class KaMeasTypeHarmAmpBase : public KaNamedValue<KaMeasType>
{
public:
    // Marks every nX amplitude as a harmonic; the phase base does the same for phases.
    bool isHarmonic() const override { return true; }
    const Unit &unit() const override;
    double defaultMinValue(const KaAcqChannelConfig *ch) const override;
    double defaultMaxValue(const KaAcqChannelConfig *ch) const override;
    double defaultClampValue(const KaAcqChannelConfig *ch) const override;
    QList<const KaMeasParameterType *> paramTypes(const KaAcqChannelConfig *ch) const override;
    const KaMeasParameterType *defaultParamType(const KaAcqChannelConfig *ch) const override;
    // The plain type the harmonic refers to.
    virtual const KaMeasType &baseMeasType() const = 0;

protected:
    using KaNamedValue::KaNamedValue;
};

// nX phase of a plain type, in degrees from 0 to 360.
class KaMeasTypeHarmPhaBase : public KaNamedValue<KaMeasType>
{
public:
    bool isHarmonic() const override { return true; }
    const Unit &unit() const override;
    // Phase ranges from 0 to 360 on every channel, independent of the plain type's range.
    double defaultMinValue(const KaAcqChannelConfig *) const override { return 0; }
    double defaultMaxValue(const KaAcqChannelConfig *) const override { return 360; }
    // The plain type the harmonic refers to.
    virtual const KaMeasType &baseMeasType() const = 0;

protected:
    using KaNamedValue::KaNamedValue;
};

// The concrete harmonics pair an amplitude class with a phase class for each plain type. Codes 6
// to 11 run amplitude then phase for acceleration, then velocity, then displacement.
class KaMeasTypeHarmAmpAccel : public KaMeasTypeHarmAmpBase
{
public:
    KaMeasTypeHarmAmpAccel();
    const KaMeasType &baseMeasType() const override;
};

class KaMeasTypeHarmPhaAccel : public KaMeasTypeHarmPhaBase
{
public:
    KaMeasTypeHarmPhaAccel();
    const KaMeasType &baseMeasType() const override;
};

class KaMeasTypeHarmAmpVelocity : public KaMeasTypeHarmAmpBase
{
public:
    KaMeasTypeHarmAmpVelocity();
    const KaMeasType &baseMeasType() const override;
};

class KaMeasTypeHarmPhaVelocity : public KaMeasTypeHarmPhaBase
{
public:
    KaMeasTypeHarmPhaVelocity();
    const KaMeasType &baseMeasType() const override;
};

class KaMeasTypeHarmAmpDisp : public KaMeasTypeHarmAmpBase
{
public:
    KaMeasTypeHarmAmpDisp();
    const KaMeasType &baseMeasType() const override;
};

class KaMeasTypeHarmPhaDisp : public KaMeasTypeHarmPhaBase
{
public:
    KaMeasTypeHarmPhaDisp();
    const KaMeasType &baseMeasType() const override;
};

// The type of a code the module uses for no known type.
class KaMeasTypeUnknown : public KaNamedValue<KaMeasType>
{
public:
    KaMeasTypeUnknown();
    const Unit &unit() const override;
    // The unknown type falls back to a range of 0 to 100 on every channel.
    double defaultMinValue(const KaAcqChannelConfig *) const override { return 0; }
    double defaultMaxValue(const KaAcqChannelConfig *) const override { return 100; }
};

} // namespace TkMeas
