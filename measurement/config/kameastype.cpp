/*
 * Implements the default channel-reference check and detector answers of measurement types. Each
 * concrete type is a function-local static returned by reference, so types can be compared by
 * address. all() lists the fifteen known types, and fromCode() searches it, falling back to the
 * unknown type.
 */
#include "measurement/config/kameastype.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaconfigrefacqch.h"
#include "measurement/config/kameastypes.h"
#include "measurement/config/kanamedvalue.h"

namespace TkMeas {

bool KaMeasType::channelRefsValid(const KaAcqChannelConfig *ch) const
{
    // Each required reference must be valid, and a null channel fails any requirement. Example: a
    // type that requires the phase trigger reference returns false for a null channel, while a
    // type that requires neither returns true.
    bool valid = true;
    if (phaseTrigRefRequired())
        valid = ch && ch->phaseTrigRef()->isValid();
    if (secChRefRequired())
        valid = valid && ch && ch->secChRef()->isValid();
    return valid;
}

// By default a type offers no detectors, so a measurement of it does not read a detector on load.
QList<const KaMeasParameterType *> KaMeasType::paramTypes(const KaAcqChannelConfig *) const
{
    return {};
}

const KaMeasParameterType *KaMeasType::defaultParamType(const KaAcqChannelConfig *) const
{
    return nullptr;
}

const KaMeasType &KaMeasTypes::vibroAccel()
{
    static const KaMeasTypeVibroAccel type;
    return type;
}

const KaMeasType &KaMeasTypes::vibroAccelHf()
{
    static const KaMeasTypeVibroAccelHf type;
    return type;
}

const KaMeasType &KaMeasTypes::vibroVelocity()
{
    static const KaMeasTypeVibroVelocity type;
    return type;
}

const KaMeasType &KaMeasTypes::vibroDisp()
{
    static const KaMeasTypeVibroDisp type;
    return type;
}

const KaMeasType &KaMeasTypes::rotSpeed()
{
    static const KaMeasTypeRotSpeed type;
    return type;
}

const KaMeasType &KaMeasTypes::voltageDC()
{
    static const KaMeasTypeVoltageDC type;
    return type;
}

const KaMeasType &KaMeasTypes::voltageGap()
{
    static const KaMeasTypeVoltageGap type;
    return type;
}

const KaMeasType &KaMeasTypes::position()
{
    static const KaMeasTypePosition type;
    return type;
}

const KaMeasType &KaMeasTypes::vibroSmax()
{
    static const KaMeasTypeVibroSmax type;
    return type;
}

const KaMeasType &KaMeasTypes::harmAmpAccel()
{
    static const KaMeasTypeHarmAmpAccel type;
    return type;
}

const KaMeasType &KaMeasTypes::harmPhaAccel()
{
    static const KaMeasTypeHarmPhaAccel type;
    return type;
}

const KaMeasType &KaMeasTypes::harmAmpVelocity()
{
    static const KaMeasTypeHarmAmpVelocity type;
    return type;
}

const KaMeasType &KaMeasTypes::harmPhaVelocity()
{
    static const KaMeasTypeHarmPhaVelocity type;
    return type;
}

const KaMeasType &KaMeasTypes::harmAmpDisp()
{
    static const KaMeasTypeHarmAmpDisp type;
    return type;
}

const KaMeasType &KaMeasTypes::harmPhaDisp()
{
    static const KaMeasTypeHarmPhaDisp type;
    return type;
}

const KaMeasType &KaMeasTypes::unknown()
{
    static const KaMeasTypeUnknown type;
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
    // A code matching none of the listed types gives the unknown type rather than null.
    return findEnumValueByCode(all(), code, &unknown());
}

} // namespace TkMeas
