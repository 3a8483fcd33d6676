#pragma once

#include "measurement/core/enumnamedvalue.h"

#include <QCoreApplication>
#include <QList>

namespace TkMeas {

class KaAcqSensorType;
class KaMeasGroupType;
class KaModuleTypeInfo;

// What an acquisition channel is made of: its optional parts, the channel
// types its secondary channel may be, its measurement groups and sensors.
class KaAcqChannelType : public EnumNamedValue<QString>
{
public:
    virtual int code() const = 0;
    virtual bool hasPhaseTrig() const { return false; }
    virtual bool isNotPhaseTrigger() const { return !hasPhaseTrig(); }
    virtual bool hasPosition() const { return false; }
    virtual QList<const KaAcqChannelType *> secondaryChTypes() const { return {}; }
    // A null info stands for a module type not known yet: then the widest list
    // any module type gives.
    virtual QList<const KaMeasGroupType *> measGroupTypes(const KaModuleTypeInfo *info) const = 0;
    virtual QList<const KaMeasGroupType *>
    defaultMeasGroupTypes(const KaModuleTypeInfo *info) const = 0;
    // Never empty.
    virtual QList<const KaAcqSensorType *> sensorTypes(const KaModuleTypeInfo *info) const = 0;

    const KaAcqSensorType *defaultSensorType(const KaModuleTypeInfo *info) const;
};

class KaAcqChannelTypes
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaAcqChannelConfig)
public:
    static const KaAcqChannelType &unknown();
    static const KaAcqChannelType &vibroAccel();
    static const KaAcqChannelType &radialVibration();
    static const KaAcqChannelType &phaseTrigger();
    static const KaAcqChannelType &axialPosition();

    // The four known types; the unknown type is not among them.
    static const QList<const KaAcqChannelType *> &all();
    // Codes 1 to 4; unknown for every other code.
    static const KaAcqChannelType &fromCode(int code);

    // The group type of the unknown measurement type, shared by every
    // channel type and kept whatever the channel type.
    static const KaMeasGroupType &unknownMeasGroupType();
};

} // namespace TkMeas
