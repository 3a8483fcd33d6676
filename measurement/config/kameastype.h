#pragma once

#include "measurement/core/enumnamedvalue.h"

#include <QCoreApplication>
#include <QList>

namespace TkMeas {

class KaAcqChannelConfig;
class KaMeasParameterType;
class Unit;

// A kind of measurement: its unit, the defaults of every setting of a
// measurement, its detectors, relative mode and filters. Answers that take a
// channel look at the channel that carries the measurement at the moment of
// the call; a null channel answers as a channel without sensor.
class KaMeasType : public EnumNamedValue<QString>
{
public:
    virtual int code() const = 0;

    virtual bool isHarmonic() const { return false; }
    virtual bool phaseTrigRefRequired() const { return isHarmonic(); }
    virtual bool secChRefRequired() const { return false; }
    virtual bool channelRefsValid(const KaAcqChannelConfig *ch) const;

    virtual const Unit &unit() const = 0;
    virtual double defaultMinValue(const KaAcqChannelConfig *ch) const = 0;
    virtual double defaultMaxValue(const KaAcqChannelConfig *ch) const = 0;
    virtual double defaultClampValue(const KaAcqChannelConfig *) const { return 0; }
    virtual double defaultNx(const KaAcqChannelConfig *) const { return 1; }

    virtual QList<const KaMeasParameterType *> paramTypes(const KaAcqChannelConfig *ch) const;
    virtual const KaMeasParameterType *defaultParamType(const KaAcqChannelConfig *ch) const;

    virtual bool baseValueSupported(const KaAcqChannelConfig *) const { return false; }
    virtual bool defaultBaseValueEnabled(const KaAcqChannelConfig *) const { return false; }
    virtual double defaultBaseValue(const KaAcqChannelConfig *) const { return 0.001; }
    virtual double defaultChangeThreshold(const KaAcqChannelConfig *) const { return 3; }
    virtual double defaultTripMultiplier(const KaAcqChannelConfig *) const { return 3; }

    virtual bool hpFilterPresent(const KaAcqChannelConfig *) const { return false; }
    virtual bool lpFilterPresent(const KaAcqChannelConfig *) const { return false; }
    virtual bool hpFilterDisableAllowed(const KaAcqChannelConfig *) const { return false; }
    virtual bool lpFilterDisableAllowed(const KaAcqChannelConfig *) const { return false; }
    virtual bool hpFilterDefaultEnabled(const KaAcqChannelConfig *) const { return true; }
    virtual bool lpFilterDefaultEnabled(const KaAcqChannelConfig *) const { return true; }
    virtual double hpFilterMinFreq(const KaAcqChannelConfig *) const { return 0; }
    virtual double hpFilterDefaultFreq(const KaAcqChannelConfig *ch) const
    {
        return hpFilterMinFreq(ch);
    }
    virtual double hpFilterMaxFreq(const KaAcqChannelConfig *) const { return 0; }
    virtual double lpFilterMinFreq(const KaAcqChannelConfig *) const { return 0; }
    virtual double lpFilterDefaultFreq(const KaAcqChannelConfig *ch) const
    {
        return lpFilterMaxFreq(ch);
    }
    virtual double lpFilterMaxFreq(const KaAcqChannelConfig *) const { return 0; }
};

class KaMeasTypes
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaMeasConfig)
public:
    static const KaMeasType &vibroAccel();
    static const KaMeasType &vibroAccelHf();
    static const KaMeasType &vibroVelocity();
    static const KaMeasType &vibroDisp();
    static const KaMeasType &rotSpeed();
    static const KaMeasType &voltageDC();
    static const KaMeasType &voltageGap();
    static const KaMeasType &position();
    static const KaMeasType &vibroSmax();
    static const KaMeasType &harmAmpAccel();
    static const KaMeasType &harmPhaAccel();
    static const KaMeasType &harmAmpVelocity();
    static const KaMeasType &harmPhaVelocity();
    static const KaMeasType &harmAmpDisp();
    static const KaMeasType &harmPhaDisp();
    static const KaMeasType &unknown();

    // The fifteen known types; the unknown type is not among them.
    static const QList<const KaMeasType *> &all();
    // The type of a module code; unknown for every code that names none.
    static const KaMeasType *fromCode(int code);
};

} // namespace TkMeas
