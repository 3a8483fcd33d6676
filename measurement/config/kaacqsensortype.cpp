/*
 * Implements the sensor-type defaults and the conversion between a sensor's signal range and the
 * physical range of the quantity it senses, plus three concrete types kept as function-local
 * statics. The base methods work only through virtual queries and unit methods, so a concrete type
 * changes behaviour by overriding those. calcPhysRange() and calcConvCoefs() are inverses. Both
 * scale through scaleFactorToSignalRatio(), and both use hasOffset() to choose between an offset
 * form and a form symmetric about the signal span.
 */
#include "measurement/config/kaacqsensortype.h"

#include "measurement/config/kaacqsensorcontype.h"
#include "measurement/config/kanamedvalue.h"
#include "measurement/core/units.h"

namespace TkMeas {

namespace {

const char context[] = "TkMeas::KaAcqSensorConfig";

// Compared by address, which works because each connection type is a single static instance.
bool isIcp(const KaAcqSensorConType *ct)
{
    return ct == &KaAcqSensorConTypes::ICP();
}

bool isNeg(const KaAcqSensorConType *ct)
{
    return ct && ct->isNegSupply();
}

// A null connection type counts as positive supply and gives 1.
int supplySign(const KaAcqSensorConType *ct)
{
    return ct ? ct->supplySign() : 1;
}

} // namespace

bool KaAcqSensorType::hasPhysRange(const KaAcqSensorConType *ct) const
{
    return hasMaxValue(ct) && hasMinValue(ct) && hasScaleFactor(ct);
}

// Example: ICP gives 1 (check on); a voltage-output type or null gives 0.
double KaAcqSensorType::shortCheckEnabledDefault(const KaAcqSensorConType *ct) const
{
    return isIcp(ct) ? 1 : 0;
}

double KaAcqSensorType::shortCheckValueDefault(const KaAcqSensorConType *ct) const
{
    // Example: negative supply gives -1 * 1.5 = -1.5, and anything else gives 1.5. The open check
    // value below follows the same rule with 21.
    return supplySign(ct) * 1.5;
}

double KaAcqSensorType::openCheckEnabledDefault(const KaAcqSensorConType *ct) const
{
    return isIcp(ct) ? 1 : 0;
}

double KaAcqSensorType::openCheckValueDefault(const KaAcqSensorConType *ct) const
{
    return supplySign(ct) * 21;
}

double KaAcqSensorType::scaleFactorToSignalRatio() const
{
    // When both are the same Unit object the ratio is 1, with no division. Otherwise, with
    // multipliers of, say, 1 for the signal unit and 0.001 for the numerator unit, r1 = 1 / 0.001
    // = 1000, which rescales a per-numerator-unit factor into signal units.
    const double r1 = &signalUnit() == &scaleFactorNumUnit()
            ? 1
            : signalUnit().multiplier() / scaleFactorNumUnit().multiplier();
    // The denominator ratio works the same way, from the scale factor's denominator unit to the
    // quantity unit; the product converts the whole factor.
    const double r2 = &scaleFactorDenUnit() == &quantityUnit()
            ? 1
            : scaleFactorDenUnit().multiplier() / quantityUnit().multiplier();
    return r1 * r2;
}

void KaAcqSensorType::calcPhysRange(const KaAcqSensorConType *ct, double minValue, double maxValue,
                                    double scaleFactor, double offset, double *physMinValue,
                                    double *physMaxValue) const
{
    // Sensitivity in signal units per quantity unit.
    const double h = (scaleFactor == 0 ? 1 : scaleFactor) / scaleFactorToSignalRatio();
    // In the offset form, each signal limit minus the offset is divided by the sensitivity. The
    // other form uses half the signal span: minValue 0, maxValue 24 and h 0.1 give physMax 24 /
    // 0.2 = 120 and physMin 0.
    if (hasOffset(ct)) {
        *physMinValue = (minValue - offset) * (1 / h);
        *physMaxValue = (maxValue - offset) * (1 / h);
    } else {
        *physMaxValue = (maxValue - minValue) / (2 * h);
        *physMinValue = 0;
    }
}

bool KaAcqSensorType::calcConvCoefs(const KaAcqSensorConType *ct, double minValue, double maxValue,
                                    double physMinValue, double physMaxValue, double *scaleFactor,
                                    double *offset) const
{
    const bool withOffset = hasOffset(ct);
    // Mirrors calcPhysRange(): without an offset, the physical span is twice the maximum. Tracing
    // 0..24 with physMax 120: span is 240, g is 0.1, and scaleFactor is the ratio times 0.1, which
    // calcPhysRange() turns back into h = 0.1.
    const double span = withOffset ? physMaxValue - physMinValue : 2 * physMaxValue;
    if (span == 0)
        return false;
    const double g = (maxValue - minValue) / span;
    *offset = withOffset ? maxValue - g * physMaxValue : 0;
    *scaleFactor = scaleFactorToSignalRatio() * g;
    return true;
}

namespace {

class SensorTypeBase : public KaTextValue<KaAcqSensorType>
{
public:
    constexpr SensorTypeBase(const char *id, const char *name)
        : KaTextValue(context, id, name)
    { }
};

// Offers every connection type and no settings, so hasPhysRange() is false for it whatever the
// connection.
class UnknownSensor : public SensorTypeBase
{
public:
    constexpr UnknownSensor()
        : SensorTypeBase("ka_sensor_type_unknown",
                         QT_TRANSLATE_NOOP("TkMeas::KaAcqSensorConfig", "Unknown"))
    { }
    QList<const KaAcqSensorConType *> conTypes() const override
    {
        return KaAcqSensorConTypes::all();
    }
    bool hasScaleFactor(const KaAcqSensorConType *) const override { return false; }
    bool hasOffset(const KaAcqSensorConType *) const override { return false; }
    bool hasMaxValue(const KaAcqSensorConType *) const override { return false; }
    bool hasMinValue(const KaAcqSensorConType *) const override { return false; }
    double defaultScaleFactor(const KaAcqSensorConType *) const override { return 1; }
    double defaultMaxValue(const KaAcqSensorConType *) const override { return 0; }
    double defaultMinValue(const KaAcqSensorConType *) const override { return 0; }
    const Unit &signalUnit() const override { return Units::Special::unknown(); }
    const Unit &quantityUnit() const override { return Units::Special::unknown(); }
};

// A sensor whose scale factor and valid range are settings.
class RangedSensor : public SensorTypeBase
{
public:
    using SensorTypeBase::SensorTypeBase;
    bool hasScaleFactor(const KaAcqSensorConType *) const override { return true; }
    bool hasOffset(const KaAcqSensorConType *) const override { return false; }
    bool hasMaxValue(const KaAcqSensorConType *) const override { return true; }
    bool hasMinValue(const KaAcqSensorConType *) const override { return true; }
    const Unit &signalUnit() const override { return Units::Voltage::V(); }
};

// Offers all three connections. Its range defaults lie on the supply's side of zero: 0..24, or
// -24..0 for negative supply. Its scale factor is in mV per g and is converted through
// scaleFactorToSignalRatio().
class Accelerometer : public RangedSensor
{
public:
    constexpr Accelerometer()
        : RangedSensor("ka_sensor_type_accel",
                       QT_TRANSLATE_NOOP("TkMeas::KaAcqSensorConfig", "Accelerometer"))
    { }
    QList<const KaAcqSensorConType *> conTypes() const override
    {
        return {&KaAcqSensorConTypes::ICP(), &KaAcqSensorConTypes::VOutPosSup(),
                &KaAcqSensorConTypes::VOutNegSup()};
    }
    double defaultScaleFactor(const KaAcqSensorConType *) const override { return 100; }
    bool icpAccelFlagA(const KaAcqSensorConType *ct) const override
    {
        return ct == &KaAcqSensorConTypes::ICP();
    }
    double defaultMaxValue(const KaAcqSensorConType *ct) const override
    {
        return isNeg(ct) ? 0 : 24;
    }
    double defaultMinValue(const KaAcqSensorConType *ct) const override
    {
        return isNeg(ct) ? -24 : 0;
    }
    const Unit &quantityUnit() const override { return Units::Acceleration::m_s2(); }
    const Unit &scaleFactorNumUnit() const override { return Units::Voltage::mV(); }
    const Unit &scaleFactorDenUnit() const override { return Units::Acceleration::g(); }
};

// Offers only the voltage-output connections, so the ICP check defaults never apply to it.
// Negative supply mirrors the range, so 2.95..16.72 becomes -16.72..-2.95. The scale factor is per
// mm, while the quantity is in um.
class Proximeter : public RangedSensor
{
public:
    constexpr Proximeter()
        : RangedSensor("ka_sensor_type_proximeter",
                       QT_TRANSLATE_NOOP("TkMeas::KaAcqSensorConfig", "Proximeter"))
    { }
    QList<const KaAcqSensorConType *> conTypes() const override
    {
        return {&KaAcqSensorConTypes::VOutPosSup(), &KaAcqSensorConTypes::VOutNegSup()};
    }
    double defaultScaleFactor(const KaAcqSensorConType *) const override { return 7.87; }
    double defaultMaxValue(const KaAcqSensorConType *ct) const override
    {
        return isNeg(ct) ? -2.95 : 16.72;
    }
    double defaultMinValue(const KaAcqSensorConType *ct) const override
    {
        return isNeg(ct) ? -16.72 : 2.95;
    }
    const Unit &quantityUnit() const override { return Units::Displacement::um(); }
    const Unit &scaleFactorDenUnit() const override { return Units::Displacement::mm(); }
};

} // namespace

// Each accessor returns one static instance built on first call, so sensor types can be compared
// by address.
const KaAcqSensorType &KaAcqSensorTypes::unknown()
{
    static const UnknownSensor type;
    return type;
}

const KaAcqSensorType &KaAcqSensorTypes::accelerometer()
{
    static const Accelerometer type;
    return type;
}

const KaAcqSensorType &KaAcqSensorTypes::proximeter()
{
    static const Proximeter type;
    return type;
}

} // namespace TkMeas
