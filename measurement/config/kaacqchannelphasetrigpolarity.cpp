/*
 * Defines the two phase-trigger polarities as function-local statics built on first call, each a
 * KaNamedValue with a context, an id, a translatable name and a code. all() lists them in a fixed
 * order, and fromCode() searches that list by code, giving null when nothing matches.
 */
#include "measurement/config/kaacqchannelphasetrigpolarity.h"

#include "measurement/config/kanamedvalue.h"

namespace TkMeas {

namespace {
// Same text as the QT_TRANSLATE_NOOP contexts below, so the names are marked and looked up under
// one context.
const char context[] = "TkMeas::KaAcqChannelPhaseTrigPolarities";
using Value = KaNamedValue<KaAcqChannelPhaseTrigPolarity>;
} // namespace

const KaAcqChannelPhaseTrigPolarity &KaAcqChannelPhaseTrigPolarities::projection()
{
    static const Value value(
            context, "ka_phasetrig_pol_proj",
            QT_TRANSLATE_NOOP("TkMeas::KaAcqChannelPhaseTrigPolarities", "Projection"), 1);
    return value;
}

const KaAcqChannelPhaseTrigPolarity &KaAcqChannelPhaseTrigPolarities::notch()
{
    static const Value value(context, "ka_phasetrig_pol_notch",
                             QT_TRANSLATE_NOOP("TkMeas::KaAcqChannelPhaseTrigPolarities", "Notch"),
                             2);
    return value;
}

const QList<const KaAcqChannelPhaseTrigPolarity *> &KaAcqChannelPhaseTrigPolarities::all()
{
    static const QList<const KaAcqChannelPhaseTrigPolarity *> list = {&projection(), &notch()};
    return list;
}

const KaAcqChannelPhaseTrigPolarity *KaAcqChannelPhaseTrigPolarities::fromCode(int code)
{
    return findEnumValueByCode(all(), code,
                               static_cast<const KaAcqChannelPhaseTrigPolarity *>(nullptr));
}

} // namespace TkMeas
