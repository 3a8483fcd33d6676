/*
 * Defines the measurement types of the module. Each type pairs an id, a translated name and a
 * module code with a unit and with default values that can depend on the acquisition channel. The
 * four vibration types share KaMeasTypeVibration, which reads its range and filter limits from a
 * fixed Filters table passed in by the constructor; only displacement recomputes some of those
 * defaults per channel. The harmonic amplitude types forward unit and range queries to the plain
 * type named by baseMeasType(), and the phase types report degrees. Channel-dependent answers go
 * through two helpers that accept a null channel and then take the non-matching branch.
 */
#include "measurement/config/kameastypes.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kaacqsensorconfig.h"
#include "measurement/config/kaacqsensorcontype.h"
#include "measurement/config/kameasparametertype.h"
#include "measurement/core/units.h"

namespace TkMeas {

namespace {

// Translation context for every display name below. It must equal the literal inside each
// QT_TRANSLATE_NOOP, because KaTextValue::displayName translates with this pointer while the
// extraction tool reads the literal.
const char context[] = "TkMeas::KaMeasConfig";

// A null channel does not count as vibro-acceleration, so displacement then gets peak-to-peak and
// the filter defaults of 4 and 4000 from its other branch.
bool isVibroAccelChannel(const KaAcqChannelConfig *ch)
{
    // Equal singletons match before any id text is built.
    return ch && *ch->type() == KaAcqChannelTypes::vibroAccel();
}

// Walks from the channel to its sensor and then to the sensor's connection type, and answers false
// at the first null. Only a sensor whose connection type reports a negative supply answers true.
bool isNegSupplySensor(const KaAcqChannelConfig *ch)
{
    return ch && ch->sensor() && ch->sensor()->conType() && ch->sensor()->conType()->isNegSupply();
}

// The fields are, in order, the high-pass minimum, default and maximum, then the low-pass minimum,
// default and maximum. For acceleration this gives a high-pass from 2 to 4000 defaulting to 10 and
// a low-pass from 100 to 10000 defaulting to 3000.
constexpr KaMeasTypeVibration::Filters accelFilters{2, 10, 4000, 100, 3000, 10000};
// The HF variant moves both filters up: the high-pass runs from 1000 to 30000 and defaults to
// 20000, and the low-pass runs from 20000 to 40000 with its default at the maximum.
constexpr KaMeasTypeVibration::Filters accelHfFilters{1000, 20000, 30000, 20000, 40000, 40000};
// Velocity differs from acceleration only in its low-pass default, which is 1000 instead of 3000.
constexpr KaMeasTypeVibration::Filters velocityFilters{2, 10, 4000, 100, 1000, 10000};
// Displacement's defaults are those of a vibro-acceleration channel here.
constexpr KaMeasTypeVibration::Filters dispFilters{2, 10, 4000, 100, 200, 10000};

} // namespace

KaMeasTypeVibration::KaMeasTypeVibration(const char *id, const char *name, int code, double max,
                                         const Filters &filters)
    : KaNamedValue(context, id, name, code)
    , m_max(max)
    , m_filters(filters)
{ }

// Every vibration type offers the same three detectors, whatever the channel.
QList<const KaMeasParameterType *> KaMeasTypeVibration::paramTypes(const KaAcqChannelConfig *) const
{
    return {&KaMeasParameterTypes::rms(), &KaMeasParameterTypes::pp(),
            &KaMeasParameterTypes::peak()};
}

// RMS is the default for every vibration type except displacement, which overrides this per
// channel.
const KaMeasParameterType *KaMeasTypeVibration::defaultParamType(const KaAcqChannelConfig *) const
{
    return &KaMeasParameterTypes::rms();
}

KaMeasTypeVibroAccel::KaMeasTypeVibroAccel()
    : KaMeasTypeVibration("ka_meas_vibro_accel",
                          QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Acceleration"), 1, 100,
                          accelFilters)
{ }

const Unit &KaMeasTypeVibroAccel::unit() const
{
    return Units::Acceleration::m_s2();
}

KaMeasTypeVibroAccelHf::KaMeasTypeVibroAccelHf()
    : KaMeasTypeVibration("ka_meas_vibro_accel_hf",
                          QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Acceleration (HF)"), 17, 100,
                          accelHfFilters)
{ }

const Unit &KaMeasTypeVibroAccelHf::unit() const
{
    return Units::Acceleration::m_s2();
}

KaMeasTypeVibroVelocity::KaMeasTypeVibroVelocity()
    : KaMeasTypeVibration("ka_meas_vibro_vel",
                          QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Velocity"), 2, 25,
                          velocityFilters)
{ }

const Unit &KaMeasTypeVibroVelocity::unit() const
{
    return Units::Velocity::mm_s();
}

KaMeasTypeVibroDisp::KaMeasTypeVibroDisp()
    : KaMeasTypeVibration("ka_meas_vibro_disp",
                          QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Displacement"), 3, 125,
                          dispFilters)
{ }

const Unit &KaMeasTypeVibroDisp::unit() const
{
    return Units::Displacement::um();
}

// Example: on a vibro-acceleration channel displacement defaults to RMS; on any other channel, or
// with no channel, it defaults to peak-to-peak.
const KaMeasParameterType *KaMeasTypeVibroDisp::defaultParamType(const KaAcqChannelConfig *ch) const
{
    return isVibroAccelChannel(ch) ? &KaMeasParameterTypes::rms() : &KaMeasParameterTypes::pp();
}

// The table's default of 10 applies only to vibro-acceleration channels. Every other channel gets
// 4, which is still inside the table's limits of 2 to 4000.
double KaMeasTypeVibroDisp::hpFilterDefaultFreq(const KaAcqChannelConfig *ch) const
{
    return isVibroAccelChannel(ch) ? 10 : 4;
}

// Likewise, the table's 200 is kept only for vibro-acceleration channels. Other channels get 4000,
// still within the limits of 100 to 10000.
double KaMeasTypeVibroDisp::lpFilterDefaultFreq(const KaAcqChannelConfig *ch) const
{
    return isVibroAccelChannel(ch) ? 200 : 4000;
}

KaMeasTypeRotSpeed::KaMeasTypeRotSpeed()
    : KaNamedValue(context, "ka_meas_rot_speed",
                   QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Rotational speed "), 5)
{ }

const Unit &KaMeasTypeRotSpeed::unit() const
{
    return Units::RotationalSpeed::rpm();
}

KaMeasTypeVoltageDC::KaMeasTypeVoltageDC()
    : KaNamedValue(context, "ka_meas_volt_dc",
                   QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "DC Voltage"), 12)
{ }

const Unit &KaMeasTypeVoltageDC::unit() const
{
    return Units::Voltage::V();
}

// Example: a sensor whose connection type reports a negative supply gives a range of -24 to 0. Any
// other sensor, a missing sensor or a null channel gives 0 to 24.
double KaMeasTypeVoltageDC::defaultMinValue(const KaAcqChannelConfig *ch) const
{
    return isNegSupplySensor(ch) ? -24 : 0;
}

double KaMeasTypeVoltageDC::defaultMaxValue(const KaAcqChannelConfig *ch) const
{
    return isNegSupplySensor(ch) ? 0 : 24;
}

KaMeasTypeVoltageGap::KaMeasTypeVoltageGap()
    : KaNamedValue(context, "ka_meas_volt_gap", QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Gap"), 4)
{ }

const Unit &KaMeasTypeVoltageGap::unit() const
{
    return Units::Voltage::V();
}

// Copies the sensor's own limits. A null channel, or a channel without a sensor, yields 0 for both
// ends, which is an empty range.
double KaMeasTypeVoltageGap::defaultMinValue(const KaAcqChannelConfig *ch) const
{
    return ch && ch->sensor() ? ch->sensor()->minValue() : 0;
}

double KaMeasTypeVoltageGap::defaultMaxValue(const KaAcqChannelConfig *ch) const
{
    return ch && ch->sensor() ? ch->sensor()->maxValue() : 0;
}

KaMeasTypePosition::KaMeasTypePosition()
    : KaNamedValue(context, "ka_meas_position",
                   QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Position"), 13)
{ }

const Unit &KaMeasTypePosition::unit() const
{
    return Units::Displacement::um();
}

KaMeasTypeVibroSmax::KaMeasTypeVibroSmax()
    : KaNamedValue(
            context, "ka_meas_vibro_smax",
            QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Max displacement from average (Smax)"), 16)
{ }

const Unit &KaMeasTypeVibroSmax::unit() const
{
    return Units::Displacement::um();
}

// A harmonic amplitude reuses the unit and range of its plain type. For example, the nX amplitude
// of displacement reads in Units::Displacement::um with a maximum of 125 on any channel.
const Unit &KaMeasTypeHarmAmpBase::unit() const
{
    return baseMeasType().unit();
}

double KaMeasTypeHarmAmpBase::defaultMinValue(const KaAcqChannelConfig *ch) const
{
    return baseMeasType().defaultMinValue(ch);
}

double KaMeasTypeHarmAmpBase::defaultMaxValue(const KaAcqChannelConfig *ch) const
{
    return baseMeasType().defaultMaxValue(ch);
}

// The clamp value is forwarded together with the channel, so any channel-dependent answer of the
// plain type carries over to the harmonic.
double KaMeasTypeHarmAmpBase::defaultClampValue(const KaAcqChannelConfig *ch) const
{
    return baseMeasType().defaultClampValue(ch);
}

// Harmonic amplitudes offer only RMS and peak; they lack the peak-to-peak detector of the plain
// vibration types.
QList<const KaMeasParameterType *>
KaMeasTypeHarmAmpBase::paramTypes(const KaAcqChannelConfig *) const
{
    return {&KaMeasParameterTypes::rms(), &KaMeasParameterTypes::peak()};
}

// Peak is the default for every harmonic amplitude, whatever the channel.
const KaMeasParameterType *KaMeasTypeHarmAmpBase::defaultParamType(const KaAcqChannelConfig *) const
{
    return &KaMeasParameterTypes::peak();
}

// Phase is in degrees whatever the plain type is; the range of 0 to 360 is defined in the header.
const Unit &KaMeasTypeHarmPhaBase::unit() const
{
    return Units::Angle::degree();
}

KaMeasTypeHarmAmpAccel::KaMeasTypeHarmAmpAccel()
    : KaMeasTypeHarmAmpBase(
            context, "ka_meas_vibro_accel_nx_amp",
            QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "nX Amplitude of Acceleration"), 6)
{ }

// Each harmonic returns the KaMeasTypes singleton of its plain type, so range queries reach the
// same object that the plain measurement uses.
const KaMeasType &KaMeasTypeHarmAmpAccel::baseMeasType() const
{
    return KaMeasTypes::vibroAccel();
}

KaMeasTypeHarmPhaAccel::KaMeasTypeHarmPhaAccel()
    : KaMeasTypeHarmPhaBase(context, "ka_meas_vibro_accel_nx_pha",
                            QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "nX Phase of Acceleration"),
                            7)
{ }

const KaMeasType &KaMeasTypeHarmPhaAccel::baseMeasType() const
{
    return KaMeasTypes::vibroAccel();
}

KaMeasTypeHarmAmpVelocity::KaMeasTypeHarmAmpVelocity()
    : KaMeasTypeHarmAmpBase(context, "ka_meas_vibro_vel_nx_amp",
                            QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "nX Amplitude of Velocity"),
                            8)
{ }

const KaMeasType &KaMeasTypeHarmAmpVelocity::baseMeasType() const
{
    return KaMeasTypes::vibroVelocity();
}

KaMeasTypeHarmPhaVelocity::KaMeasTypeHarmPhaVelocity()
    : KaMeasTypeHarmPhaBase(context, "ka_meas_vibro_vel_nx_pha",
                            QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "nX Phase of Velocity"), 9)
{ }

const KaMeasType &KaMeasTypeHarmPhaVelocity::baseMeasType() const
{
    return KaMeasTypes::vibroVelocity();
}

KaMeasTypeHarmAmpDisp::KaMeasTypeHarmAmpDisp()
    : KaMeasTypeHarmAmpBase(
            context, "ka_meas_vibro_disp_nx_amp",
            QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "nX Amplitude of Displacement"), 10)
{ }

const KaMeasType &KaMeasTypeHarmAmpDisp::baseMeasType() const
{
    return KaMeasTypes::vibroDisp();
}

KaMeasTypeHarmPhaDisp::KaMeasTypeHarmPhaDisp()
    : KaMeasTypeHarmPhaBase(context, "ka_meas_vibro_disp_nx_pha",
                            QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "nX Phase of Displacement"),
                            11)
{ }

const KaMeasType &KaMeasTypeHarmPhaDisp::baseMeasType() const
{
    return KaMeasTypes::vibroDisp();
}

// Code 0 belongs to the unknown type, which carries the special unknown unit.
KaMeasTypeUnknown::KaMeasTypeUnknown()
    : KaNamedValue(context, "ka_meas_unknown", QT_TRANSLATE_NOOP("TkMeas::KaMeasConfig", "Unknown"),
                   0)
{ }

const Unit &KaMeasTypeUnknown::unit() const
{
    return Units::Special::unknown();
}

} // namespace TkMeas
