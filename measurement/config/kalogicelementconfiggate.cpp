/*
 * Defines the three gate kinds: AND and OR with two input slots, and NOT with one. Each kind lives
 * in a function-local static object whose create() builds that gate class.
 */
#include "measurement/config/kalogicelementconfiggate.h"

#include "measurement/config/kalogicelementtypeimpl.h"

namespace TkMeas {

// A gate's clone is a new element of the same kind and id, with empty slots. The scheme's copy
// constructor then fills in the inputs itself.
KaLogicElementConfig *KaLogicElementConfigGate::clone(KaLogicScheme *scheme) const
{
    return type()->create(scheme, id());
}

KaLogicElementConfigAnd::KaLogicElementConfigAnd(KaLogicScheme *scheme, int id)
    : KaLogicElementConfigGate(scheme, id, &type())
{ }

const KaLogicElementType &KaLogicElementConfigAnd::type()
{
    // The static is built on the first call, so every AND element points at this same kind object.
    static const KaLogicElementTypeImpl<KaLogicElementConfigAnd> value(
            "TkMeas::KaLogicElementConfigAnd", "ka_logelem_and",
            QT_TRANSLATE_NOOP("TkMeas::KaLogicElementConfigAnd", "AND"), 2);
    return value;
}

KaLogicElementConfigOr::KaLogicElementConfigOr(KaLogicScheme *scheme, int id)
    : KaLogicElementConfigGate(scheme, id, &type())
{ }

const KaLogicElementType &KaLogicElementConfigOr::type()
{
    static const KaLogicElementTypeImpl<KaLogicElementConfigOr> value(
            "TkMeas::KaLogicElementConfigOr", "ka_logelem_or",
            QT_TRANSLATE_NOOP("TkMeas::KaLogicElementConfigOr", "OR"), 2);
    return value;
}

KaLogicElementConfigNot::KaLogicElementConfigNot(KaLogicScheme *scheme, int id)
    : KaLogicElementConfigGate(scheme, id, &type())
{ }

const KaLogicElementType &KaLogicElementConfigNot::type()
{
    static const KaLogicElementTypeImpl<KaLogicElementConfigNot> value(
            "TkMeas::KaLogicElementConfigNot", "ka_logelem_not",
            QT_TRANSLATE_NOOP("TkMeas::KaLogicElementConfigNot", "NOT"), 1);
    return value;
}

} // namespace TkMeas
