#pragma once

#include "measurement/core/enumnamedvalue.h"

#include <QCoreApplication>
#include <QList>

namespace TkMeas {

class KaAcqSensorConType;
class Unit;

// A kind of sensor: its connections, which settings exist for a connection,
// every default, and the unit arithmetic between the signal range and the
// range of the sensed quantity. A null connection type answers as a
// voltage output with positive supply.
class KaAcqSensorType : public EnumNamedValue<QString>
{
public:
    // Never empty: the connections offered, in offering order.
    virtual QList<const KaAcqSensorConType *> conTypes() const = 0;
    virtual bool hasScaleFactor(const KaAcqSensorConType *ct) const = 0;
    virtual bool hasOffset(const KaAcqSensorConType *ct) const = 0;
    virtual bool hasPhysRange(const KaAcqSensorConType *ct) const;
    virtual bool hasMaxValue(const KaAcqSensorConType *ct) const = 0;
    virtual bool hasMinValue(const KaAcqSensorConType *ct) const = 0;
    virtual double defaultScaleFactor(const KaAcqSensorConType *ct) const = 0;
    virtual double defaultOffset(const KaAcqSensorConType *) const { return 0; }
    virtual double defaultMaxValue(const KaAcqSensorConType *ct) const = 0;
    virtual double defaultMinValue(const KaAcqSensorConType *ct) const = 0;
    // Answers of the family that nothing in the program asks yet: whether the
    // sensor is an ICP-supplied accelerometer, and three that are always false.
    virtual bool icpAccelFlagA(const KaAcqSensorConType *) const { return false; }
    virtual bool icpAccelFlagB(const KaAcqSensorConType *ct) const { return icpAccelFlagA(ct); }
    virtual bool falseFlagA(const KaAcqSensorConType *) const { return false; }
    virtual bool falseFlagB(const KaAcqSensorConType *) const { return false; }
    // Used as flags: non-zero means enabled.
    virtual double shortCheckEnabledDefault(const KaAcqSensorConType *ct) const;
    virtual double shortCheckValueDefault(const KaAcqSensorConType *ct) const;
    virtual double openCheckEnabledDefault(const KaAcqSensorConType *ct) const;
    virtual double openCheckValueDefault(const KaAcqSensorConType *ct) const;
    virtual const Unit &signalUnit() const = 0;
    virtual const Unit &quantityUnit() const = 0;
    virtual const Unit &scaleFactorNumUnit() const { return signalUnit(); }
    virtual const Unit &scaleFactorDenUnit() const { return quantityUnit(); }
    virtual bool falseFlagC() const { return false; }
    // The valid range in the quantity unit; a scale factor of 0 counts as 1.
    virtual void calcPhysRange(const KaAcqSensorConType *ct, double minValue, double maxValue,
                               double scaleFactor, double offset, double *physMinValue,
                               double *physMaxValue) const;
    // The inverse: coefficients from the two ranges. False, and the outputs
    // untouched, when the physical range is empty.
    virtual bool calcConvCoefs(const KaAcqSensorConType *ct, double minValue, double maxValue,
                               double physMinValue, double physMaxValue, double *scaleFactor,
                               double *offset) const;

    // Factor from the scale factor's units to signal units per quantity unit.
    double scaleFactorToSignalRatio() const;
};

class KaAcqSensorTypes
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaAcqSensorConfig)
public:
    static const KaAcqSensorType &unknown();
    static const KaAcqSensorType &accelerometer();
    static const KaAcqSensorType &proximeter();
};

} // namespace TkMeas
