/*
 * Defines the two normal operating states of a relay as static values with ids, translatable names
 * and codes 0 and 1, and maps a code back to its state.
 */
#include "measurement/config/kadoutnormalopstate.h"

#include "measurement/config/kanamedvalue.h"

namespace TkMeas {

namespace {
const char context[] = "TkMeas::KaDoutNormalOpStates";
using Value = KaNamedValue<KaDoutNormalOpState>;
} // namespace

const KaDoutNormalOpState &KaDoutNormalOpStates::normDeEnergized()
{
    static const Value value(
            context, "ka_dout_notmstate_den",
            QT_TRANSLATE_NOOP("TkMeas::KaDoutNormalOpStates", "Normally De-Energized"), 0);
    return value;
}

const KaDoutNormalOpState &KaDoutNormalOpStates::normEnergized()
{
    static const Value value(
            context, "ka_dout_notmstate_en",
            QT_TRANSLATE_NOOP("TkMeas::KaDoutNormalOpStates", "Normally Energized"), 1);
    return value;
}

const QList<const KaDoutNormalOpState *> &KaDoutNormalOpStates::all()
{
    // The order matches the codes: de-energized (0), then energized (1).
    static const QList<const KaDoutNormalOpState *> list = {&normDeEnergized(), &normEnergized()};
    return list;
}

const KaDoutNormalOpState &KaDoutNormalOpStates::fromCode(int code)
{
    return *findEnumValueByCode(all(), code, &normDeEnergized());
}

} // namespace TkMeas
