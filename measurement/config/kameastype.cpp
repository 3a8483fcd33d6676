#include "measurement/config/kameastype.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kaacqsensorconfig.h"
#include "measurement/config/kaacqsensorcontype.h"
#include "measurement/config/kaconfigrefacqch.h"
#include "measurement/config/kameasparametertype.h"
#include "measurement/config/kanamedvalue.h"
#include "measurement/core/units.h"

namespace TkMeas {

bool KaMeasType::channelRefsValid(const KaAcqChannelConfig *ch) const
{
    bool valid = true;
    if (phaseTrigRefRequired())
        valid = ch && ch->phaseTrigRef()->isValid();
    if (secChRefRequired())
        valid = valid && ch && ch->secChRef()->isValid();
    return valid;
}

QList<const KaMeasParameterType *> KaMeasType::paramTypes(const KaAcqChannelConfig *) const
{
    return {};
}

const KaMeasParameterType *KaMeasType::defaultParamType(const KaAcqChannelConfig *) const
{
    return nullptr;
}

namespace {

const char context[] = "TkMeas::KaMeasConfig";

bool isVibroAccelChannel(const KaAcqChannelConfig *ch)
{
    // Equal singletons match before any id text is built.
    return ch && *ch->type() == KaAcqChannelTypes::vibroAccel();
}

bool isNegSupplySensor(const KaAcqChannelConfig *ch)
{
    return ch && ch->sensor() && ch->sensor()->conType() && ch->sensor()->conType()->isNegSupply();
}

enum class Params { none, rmsPpPeak, rmsPeak };

struct Filters
{
    double hpMin, hpMax, lpMin, lpMax;
};

// A measurement type described by its table row.
class StdMeasType : public KaNamedValue<KaMeasType>
{
public:
    StdMeasType(const char *id, const char *name, int code, const Unit &unit, double min,
                double max, Params params = Params::none, bool baseValue = false,
                const Filters *filters = nullptr)
        : KaNamedValue(context, id, name, code)
        , m_unit(unit)
        , m_min(min)
        , m_max(max)
        , m_params(params)
        , m_baseValue(baseValue)
        , m_filters(filters)
    { }

    const Unit &unit() const override { return m_unit; }
    double defaultMinValue(const KaAcqChannelConfig *) const override { return m_min; }
    double defaultMaxValue(const KaAcqChannelConfig *) const override { return m_max; }

    QList<const KaMeasParameterType *> paramTypes(const KaAcqChannelConfig *) const override
    {
        switch (m_params) {
        case Params::rmsPpPeak:
            return {&KaMeasParameterTypes::rms(), &KaMeasParameterTypes::pp(),
                    &KaMeasParameterTypes::peak()};
        case Params::rmsPeak:
            return {&KaMeasParameterTypes::rms(), &KaMeasParameterTypes::peak()};
        case Params::none:
            break;
        }
        return {};
    }
    const KaMeasParameterType *defaultParamType(const KaAcqChannelConfig *) const override
    {
        switch (m_params) {
        case Params::rmsPpPeak:
            return &KaMeasParameterTypes::rms();
        case Params::rmsPeak:
            return &KaMeasParameterTypes::peak();
        case Params::none:
            break;
        }
        return nullptr;
    }
    bool baseValueSupported(const KaAcqChannelConfig *) const override { return m_baseValue; }

    bool hpFilterPresent(const KaAcqChannelConfig *) const override { return m_filters; }
    bool lpFilterPresent(const KaAcqChannelConfig *) const override { return m_filters; }
    double hpFilterMinFreq(const KaAcqChannelConfig *) const override
    {
        return m_filters ? m_filters->hpMin : 0;
    }
    double hpFilterMaxFreq(const KaAcqChannelConfig *) const override
    {
        return m_filters ? m_filters->hpMax : 0;
    }
    double lpFilterMinFreq(const KaAcqChannelConfig *) const override
    {
        return m_filters ? m_filters->lpMin : 0;
    }
    double lpFilterMaxFreq(const KaAcqChannelConfig *) const override
    {
        return m_filters ? m_filters->lpMax : 0;
    }

private:
    const Unit &m_unit;
    double m_min;
    double m_max;
    Params m_params;
    bool m_baseValue;
    const Filters *m_filters;
};

// A type with filters whose default frequencies are part of its row.
class FilteredMeasType : public StdMeasType
{
public:
    FilteredMeasType(const char *id, const char *name, int code, const Unit &unit, double max,
                     const Filters *filters, double hpDefault, double lpDefault)
        : StdMeasType(id, name, code, unit, 0, max, Params::rmsPpPeak, true, filters)
        , m_hpDefault(hpDefault)
        , m_lpDefault(lpDefault)
    { }
    double hpFilterDefaultFreq(const KaAcqChannelConfig *) const override { return m_hpDefault; }
    double lpFilterDefaultFreq(const KaAcqChannelConfig *) const override { return m_lpDefault; }

private:
    double m_hpDefault;
    double m_lpDefault;
};

const Filters accelFilters{2, 4000, 100, 10000};
const Filters accelHfFilters{1000, 30000, 20000, 40000};

// Displacement follows the channel: integrated from acceleration or measured
// by a proximeter.
class VibroDispType : public StdMeasType
{
public:
    VibroDispType()
        : StdMeasType("ka_meas_vibro_disp",
                      QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Displacement"), 3,
                      Units::Displacement::um(), 0, 125, Params::rmsPpPeak, true, &accelFilters)
    { }
    const KaMeasParameterType *defaultParamType(const KaAcqChannelConfig *ch) const override
    {
        return isVibroAccelChannel(ch) ? &KaMeasParameterTypes::rms() : &KaMeasParameterTypes::pp();
    }
    double hpFilterDefaultFreq(const KaAcqChannelConfig *ch) const override
    {
        return isVibroAccelChannel(ch) ? 10 : 4;
    }
    double lpFilterDefaultFreq(const KaAcqChannelConfig *ch) const override
    {
        return isVibroAccelChannel(ch) ? 200 : 4000;
    }
};

class VoltageDcType : public StdMeasType
{
public:
    VoltageDcType()
        : StdMeasType("ka_meas_volt_dc", QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "DC Voltage"),
                      12, Units::Voltage::V(), 0, 24)
    { }
    double defaultMinValue(const KaAcqChannelConfig *ch) const override
    {
        return isNegSupplySensor(ch) ? -24 : 0;
    }
    double defaultMaxValue(const KaAcqChannelConfig *ch) const override
    {
        return isNegSupplySensor(ch) ? 0 : 24;
    }
};

class VoltageGapType : public StdMeasType
{
public:
    VoltageGapType()
        : StdMeasType("ka_meas_volt_gap", QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Gap"), 4,
                      Units::Voltage::V(), 0, 0)
    { }
    double defaultMinValue(const KaAcqChannelConfig *ch) const override
    {
        return ch && ch->sensor() ? ch->sensor()->minValue() : 0;
    }
    double defaultMaxValue(const KaAcqChannelConfig *ch) const override
    {
        return ch && ch->sensor() ? ch->sensor()->maxValue() : 0;
    }
};

// nX amplitude: the unit and range of the plain type it refers to.
class HarmAmpType : public StdMeasType
{
public:
    HarmAmpType(const char *id, const char *name, int code, const KaMeasType &base)
        : StdMeasType(id, name, code, base.unit(), 0, 0, Params::rmsPeak)
        , m_base(base)
    { }
    bool isHarmonic() const override { return true; }
    const KaMeasType &baseMeasType() const { return m_base; }
    double defaultMinValue(const KaAcqChannelConfig *ch) const override
    {
        return m_base.defaultMinValue(ch);
    }
    double defaultMaxValue(const KaAcqChannelConfig *ch) const override
    {
        return m_base.defaultMaxValue(ch);
    }
    double defaultClampValue(const KaAcqChannelConfig *ch) const override
    {
        return m_base.defaultClampValue(ch);
    }

private:
    const KaMeasType &m_base;
};

class HarmPhaType : public StdMeasType
{
public:
    HarmPhaType(const char *id, const char *name, int code, const KaMeasType &base)
        : StdMeasType(id, name, code, Units::Angle::degree(), 0, 360)
        , m_base(base)
    { }
    bool isHarmonic() const override { return true; }
    const KaMeasType &baseMeasType() const { return m_base; }

private:
    const KaMeasType &m_base;
};

} // namespace

const KaMeasType &KaMeasTypes::vibroAccel()
{
    static const FilteredMeasType type("ka_meas_vibro_accel",
                                       QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Acceleration"), 1,
                                       Units::Acceleration::m_s2(), 100, &accelFilters, 10, 3000);
    return type;
}

const KaMeasType &KaMeasTypes::vibroAccelHf()
{
    static const FilteredMeasType type(
            "ka_meas_vibro_accel_hf",
            QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Acceleration (HF)"), 17,
            Units::Acceleration::m_s2(), 100, &accelHfFilters, 20000, 40000);
    return type;
}

const KaMeasType &KaMeasTypes::vibroVelocity()
{
    static const FilteredMeasType type("ka_meas_vibro_vel",
                                       QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Velocity"), 2,
                                       Units::Velocity::mm_s(), 25, &accelFilters, 10, 1000);
    return type;
}

const KaMeasType &KaMeasTypes::vibroDisp()
{
    static const VibroDispType type;
    return type;
}

const KaMeasType &KaMeasTypes::rotSpeed()
{
    static const StdMeasType type("ka_meas_rot_speed",
                                  QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Rotational speed "), 5,
                                  Units::RotationalSpeed::rpm(), 0, 10000);
    return type;
}

const KaMeasType &KaMeasTypes::voltageDC()
{
    static const VoltageDcType type;
    return type;
}

const KaMeasType &KaMeasTypes::voltageGap()
{
    static const VoltageGapType type;
    return type;
}

const KaMeasType &KaMeasTypes::position()
{
    static const StdMeasType type("ka_meas_position",
                                  QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Position"), 13,
                                  Units::Displacement::um(), -1000, 1000);
    return type;
}

const KaMeasType &KaMeasTypes::vibroSmax()
{
    static const StdMeasType type(
            "ka_meas_vibro_smax",
            QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Max displacement from average (Smax)"), 16,
            Units::Displacement::um(), 0, 125);
    return type;
}

const KaMeasType &KaMeasTypes::harmAmpAccel()
{
    static const HarmAmpType type(
            "ka_meas_vibro_accel_nx_amp",
            QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "nX Amplitude of Acceleration"), 6,
            vibroAccel());
    return type;
}

const KaMeasType &KaMeasTypes::harmPhaAccel()
{
    static const HarmPhaType type(
            "ka_meas_vibro_accel_nx_pha",
            QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "nX Phase of Acceleration"), 7, vibroAccel());
    return type;
}

const KaMeasType &KaMeasTypes::harmAmpVelocity()
{
    static const HarmAmpType type(
            "ka_meas_vibro_vel_nx_amp",
            QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "nX Amplitude of Velocity"), 8,
            vibroVelocity());
    return type;
}

const KaMeasType &KaMeasTypes::harmPhaVelocity()
{
    static const HarmPhaType type("ka_meas_vibro_vel_nx_pha",
                                  QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "nX Phase of Velocity"),
                                  9, vibroVelocity());
    return type;
}

const KaMeasType &KaMeasTypes::harmAmpDisp()
{
    static const HarmAmpType type(
            "ka_meas_vibro_disp_nx_amp",
            QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "nX Amplitude of Displacement"), 10,
            vibroDisp());
    return type;
}

const KaMeasType &KaMeasTypes::harmPhaDisp()
{
    static const HarmPhaType type(
            "ka_meas_vibro_disp_nx_pha",
            QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "nX Phase of Displacement"), 11, vibroDisp());
    return type;
}

const KaMeasType &KaMeasTypes::unknown()
{
    static const StdMeasType type("ka_meas_unknown",
                                  QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Unknown"), 0,
                                  Units::Special::unknown(), 0, 100);
    return type;
}

const QList<const KaMeasType *> &KaMeasTypes::all()
{
    static const QList<const KaMeasType *> list
            = {&vibroAccel(),      &vibroAccelHf(), &vibroVelocity(), &vibroDisp(),
               &rotSpeed(),        &voltageDC(),    &voltageGap(),    &position(),
               &vibroSmax(),       &harmAmpAccel(), &harmPhaAccel(),  &harmAmpVelocity(),
               &harmPhaVelocity(), &harmAmpDisp(),  &harmPhaDisp()};
    return list;
}

const KaMeasType *KaMeasTypes::fromCode(int code)
{
    return findEnumValueByCode(all(), code, &unknown());
}

} // namespace TkMeas
