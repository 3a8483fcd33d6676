/*
 * Implements each acquisition channel type as a singleton KaNamedValue subclass, built on first
 * use and handed out by KaAcqChannelTypes. Each type answers which measurement group types,
 * default groups and sensor types it allows. Group types are owned by a per-type GroupTypeSet that
 * wraps each measurement type in a KaMeasGroupTypeSingle. The proximeter types share one base that
 * builds its lists from two pure virtual hooks.
 */
#include "measurement/config/kaacqchanneltype.h"

#include "measurement/config/kaacqsensortype.h"
#include "measurement/config/kameasgrouptype.h"
#include "measurement/config/kameastype.h"
#include "measurement/config/kanamedvalue.h"
#include "measurement/module/kamoduletypeinfo.h"

#include <memory>
#include <vector>

namespace TkMeas {

// Returns the first entry of sensorTypes(info), or the unknown sensor type if that list is empty.
const KaAcqSensorType *KaAcqChannelType::defaultSensorType(const KaModuleTypeInfo *info) const
{
    return sensorTypes(info).value(0, &KaAcqSensorTypes::unknown());
}

namespace {

// Channel type names are translated under the KaAcqChannelConfig context, the same one
// KaAcqChannelTypes declares.
const char context[] = "TkMeas::KaAcqChannelConfig";

// The group types one channel type owns, one per measurement type.
class GroupTypeSet
{
public:
    explicit GroupTypeSet(const QList<const KaMeasType *> &types)
    {
        for (const KaMeasType *type : types) {
            // The groups live on the heap, so the pointers in m_all stay valid when the vector
            // grows and moves its unique_ptrs.
            m_owned.push_back(std::make_unique<KaMeasGroupTypeSingle>(*type));
            m_all.append(m_owned.back().get());
        }
    }

    const QList<const KaMeasGroupType *> &all() const { return m_all; }

    // The result follows the argument's order, not the set's. Types are matched by address, so
    // only the very KaMeasType objects the set was built from match, and a type absent from the
    // set adds nothing.
    QList<const KaMeasGroupType *> of(const QList<const KaMeasType *> &types) const
    {
        QList<const KaMeasGroupType *> list;
        for (const KaMeasType *type : types) {
            for (const auto &group : m_owned) {
                if (&group->measType() == type)
                    list.append(group.get());
            }
        }
        return list;
    }

private:
    std::vector<std::unique_ptr<KaMeasGroupTypeSingle>> m_owned;
    QList<const KaMeasGroupType *> m_all;
};

using Value = KaNamedValue<KaAcqChannelType>;

class UnknownChannel : public Value
{
public:
    constexpr UnknownChannel()
        : Value(context, "ka_chtype_unknown",
                QT_TRANSLATE_NOOP("TkMeas::KaAcqChannelConfig", "Unknown"), 0)
    { }
    QList<const KaMeasGroupType *> measGroupTypes(const KaModuleTypeInfo *) const override
    {
        return {};
    }
    QList<const KaMeasGroupType *> defaultMeasGroupTypes(const KaModuleTypeInfo *) const override
    {
        return {};
    }
    // One entry, so defaultSensorType gives the unknown sensor type here too.
    QList<const KaAcqSensorType *> sensorTypes(const KaModuleTypeInfo *) const override
    {
        return {&KaAcqSensorTypes::unknown()};
    }
};

class VibroAccelChannel : public Value
{
public:
    constexpr VibroAccelChannel()
        : Value(context, "ka_chtype_vibro_accel",
                QT_TRANSLATE_NOOP("TkMeas::KaAcqChannelConfig", "Vibroacceleration"), 1)
    { }
    QList<const KaMeasGroupType *> measGroupTypes(const KaModuleTypeInfo *info) const override
    {
        static const QList<const KaMeasGroupType *> extended = groups().all();
        // Both lists are built once, on the first call, and copies are returned from then on.
        static const QList<const KaMeasGroupType *> plain = [] {
            QList<const KaMeasGroupType *> list = groups().all();
            // Index 1 is the second type passed in groups(), so reordering that list would remove
            // a different group.
            list.removeAt(1); // acceleration (HF)
            return list;
        }();
        // Without a module type, the list of the most capable module.
        return !info || info->acqExtMeasSupported() ? extended : plain;
    }
    QList<const KaMeasGroupType *> defaultMeasGroupTypes(const KaModuleTypeInfo *) const override
    {
        // Picked from the same set, so these are the very group objects measGroupTypes returns.
        static const QList<const KaMeasGroupType *> list
                = groups().of({&KaMeasTypes::vibroAccel(), &KaMeasTypes::vibroVelocity()});
        return list;
    }
    QList<const KaAcqSensorType *> sensorTypes(const KaModuleTypeInfo *) const override
    {
        return {&KaAcqSensorTypes::accelerometer()};
    }

private:
    static const GroupTypeSet &groups()
    {
        static const GroupTypeSet set({&KaMeasTypes::vibroAccel(), &KaMeasTypes::vibroAccelHf(),
                                       &KaMeasTypes::vibroVelocity(), &KaMeasTypes::vibroDisp(),
                                       &KaMeasTypes::voltageDC(), &KaMeasTypes::harmAmpAccel(),
                                       &KaMeasTypes::harmPhaAccel(),
                                       &KaMeasTypes::harmAmpVelocity(),
                                       &KaMeasTypes::harmPhaVelocity(), &KaMeasTypes::harmAmpDisp(),
                                       &KaMeasTypes::harmPhaDisp()});
        return set;
    }
};

// A proximeter channel whose group lists ignore the module type.
class ProximeterChannel : public Value
{
public:
    using Value::Value;
    QList<const KaMeasGroupType *> measGroupTypes(const KaModuleTypeInfo *) const override
    {
        return groups().all();
    }
    // Not cached: each call filters groups() by defaultTypes() again.
    QList<const KaMeasGroupType *> defaultMeasGroupTypes(const KaModuleTypeInfo *) const override
    {
        return groups().of(defaultTypes());
    }
    QList<const KaAcqSensorType *> sensorTypes(const KaModuleTypeInfo *) const override
    {
        return {&KaAcqSensorTypes::proximeter()};
    }

protected:
    // Each subclass returns its own static set, so group objects are never shared between channel
    // types.
    virtual const GroupTypeSet &groups() const = 0;
    virtual QList<const KaMeasType *> defaultTypes() const = 0;
};

class RadialVibrationChannel : public ProximeterChannel
{
public:
    constexpr RadialVibrationChannel()
        : ProximeterChannel(context, "ka_chtype_radial_vibr",
                            QT_TRANSLATE_NOOP("TkMeas::KaAcqChannelConfig", "Radial vibration"), 2)
    { }
    // The secondary channel of a radial-vibration channel may only be radial vibration as well.
    QList<const KaAcqChannelType *> secondaryChTypes() const override
    {
        return {&KaAcqChannelTypes::radialVibration()};
    }

protected:
    const GroupTypeSet &groups() const override
    {
        static const GroupTypeSet set({&KaMeasTypes::vibroDisp(), &KaMeasTypes::voltageGap(),
                                       &KaMeasTypes::harmAmpDisp(), &KaMeasTypes::harmPhaDisp(),
                                       &KaMeasTypes::vibroSmax()});
        return set;
    }
    QList<const KaMeasType *> defaultTypes() const override
    {
        return {&KaMeasTypes::vibroDisp(), &KaMeasTypes::voltageGap()};
    }
};

class PhaseTriggerChannel : public ProximeterChannel
{
public:
    constexpr PhaseTriggerChannel()
        : ProximeterChannel(context, "ka_chtype_phase_trig",
                            QT_TRANSLATE_NOOP("TkMeas::KaAcqChannelConfig", "Phase trigger"), 3)
    { }
    // Through the base's default implementation this also makes isNotPhaseTrigger() false for this
    // type.
    bool hasPhaseTrig() const override { return true; }

protected:
    const GroupTypeSet &groups() const override
    {
        static const GroupTypeSet set({&KaMeasTypes::rotSpeed()});
        return set;
    }
    QList<const KaMeasType *> defaultTypes() const override { return {&KaMeasTypes::rotSpeed()}; }
};

class AxialPositionChannel : public ProximeterChannel
{
public:
    constexpr AxialPositionChannel()
        : ProximeterChannel(context, "ka_chtype_axial_pos",
                            QT_TRANSLATE_NOOP("TkMeas::KaAcqChannelConfig", "Axial Position"), 4)
    { }
    // AxialPositionChannel is the only type here that overrides this; every other type keeps the
    // default false.
    bool hasPosition() const override { return true; }

protected:
    const GroupTypeSet &groups() const override
    {
        static const GroupTypeSet set({&KaMeasTypes::position(), &KaMeasTypes::voltageGap()});
        return set;
    }
    QList<const KaMeasType *> defaultTypes() const override
    {
        return {&KaMeasTypes::position(), &KaMeasTypes::voltageGap()};
    }
};

} // namespace

// Each accessor returns one function-local static, initialised once on its first call, so every
// caller gets the same object and pointer equality identifies a type.
const KaAcqChannelType &KaAcqChannelTypes::unknown()
{
    static const UnknownChannel type;
    return type;
}

const KaAcqChannelType &KaAcqChannelTypes::vibroAccel()
{
    static const VibroAccelChannel type;
    return type;
}

const KaAcqChannelType &KaAcqChannelTypes::radialVibration()
{
    static const RadialVibrationChannel type;
    return type;
}

const KaAcqChannelType &KaAcqChannelTypes::phaseTrigger()
{
    static const PhaseTriggerChannel type;
    return type;
}

const KaAcqChannelType &KaAcqChannelTypes::axialPosition()
{
    static const AxialPositionChannel type;
    return type;
}

const QList<const KaAcqChannelType *> &KaAcqChannelTypes::all()
{
    // Unknown is left out, so callers reach it only through unknown() or as the fromCode()
    // fallback.
    static const QList<const KaAcqChannelType *> list
            = {&vibroAccel(), &radialVibration(), &phaseTrigger(), &axialPosition()};
    return list;
}

const KaAcqChannelType &KaAcqChannelTypes::fromCode(int code)
{
    // The fallback is &unknown(), so the dereferenced pointer is never null; code 0, the unknown
    // type's own code, also gets the fallback because unknown is not in all().
    return *findEnumValueByCode(all(), code, &unknown());
}

const KaMeasGroupType &KaAcqChannelTypes::unknownMeasGroupType()
{
    // One shared static, separate from every GroupTypeSet, so the same object is returned
    // whichever channel type asks.
    static const KaMeasGroupTypeSingle type(KaMeasTypes::unknown());
    return type;
}

} // namespace TkMeas
