/*
 * Defines the two axial normal directions, toward and away from the probe, as function-local
 * statics created on first call, each with an id, a translatable name and a code. all() keeps them
 * in that order, and fromCode() looks a code up in it, giving null for a code neither has.
 */
#include "measurement/config/kaacqchannelpositionnormaldirection.h"

#include "measurement/config/kanamedvalue.h"

namespace TkMeas {

namespace {
// Same text as the QT_TRANSLATE_NOOP contexts below, so the names are marked and looked up under
// one context.
const char context[] = "TkMeas::KaAcqChannelPositionNormalDirections";
using Value = KaNamedValue<KaAcqChannelPositionNormalDirection>;
} // namespace

const KaAcqChannelPositionNormalDirection &KaAcqChannelPositionNormalDirections::towardProbe()
{
    static const Value value(
            context, "ka_position_normal_dir_toward_probe",
            QT_TRANSLATE_NOOP("TkMeas::KaAcqChannelPositionNormalDirections", "Toward Probe"), 1);
    return value;
}

const KaAcqChannelPositionNormalDirection &KaAcqChannelPositionNormalDirections::awayFromProbe()
{
    static const Value value(
            context, "ka_position_normal_dir_away_probe",
            QT_TRANSLATE_NOOP("TkMeas::KaAcqChannelPositionNormalDirections", "Away from Probe"),
            2);
    return value;
}

const QList<const KaAcqChannelPositionNormalDirection *> &
KaAcqChannelPositionNormalDirections::all()
{
    static const QList<const KaAcqChannelPositionNormalDirection *> list
            = {&towardProbe(), &awayFromProbe()};
    return list;
}

const KaAcqChannelPositionNormalDirection *KaAcqChannelPositionNormalDirections::fromCode(int code)
{
    return findEnumValueByCode(all(), code,
                               static_cast<const KaAcqChannelPositionNormalDirection *>(nullptr));
}

} // namespace TkMeas
