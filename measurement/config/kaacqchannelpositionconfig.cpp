/*
 * Holds the zero position and the normal direction of an axial-position channel and stores them in
 * JSON under the ZeroPos and NormalDir keys. The direction is a pointer to one of the shared
 * static direction values and is saved by its id.
 */
#include "measurement/config/kaacqchannelpositionconfig.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqchannelpositionnormaldirection.h"
#include "measurement/config/kanamedvalue.h"

namespace TkMeas {

namespace {
const QString zeroPosKey = QStringLiteral("ZeroPos");
const QString normalDirKey = QStringLiteral("NormalDir");
} // namespace

KaAcqChannelPositionConfig::KaAcqChannelPositionConfig(KaAcqChannelConfig *channel)
    : KaConfigItem(channel->moduleTypeInfo(), channel)
    , m_channel(channel)
    , m_normalDirection(&KaAcqChannelPositionNormalDirections::towardProbe())
{ }

// Parented to the given channel, not to other's; only the two values are copied.
KaAcqChannelPositionConfig::KaAcqChannelPositionConfig(KaAcqChannelConfig *channel,
                                                       const KaAcqChannelPositionConfig &other)
    : KaConfigItem(channel->moduleTypeInfo(), channel)
    , m_channel(channel)
    , m_zeroPos(other.m_zeroPos)
    , m_normalDirection(other.m_normalDirection)
{ }

void KaAcqChannelPositionConfig::protSave(QJsonObject &json) const
{
    json.insert(zeroPosKey, m_zeroPos);
    json.insert(normalDirKey, m_normalDirection->id());
}

void KaAcqChannelPositionConfig::protLoad(const QJsonObject &json)
{
    m_zeroPos = json.value(zeroPosKey).toDouble(0);
    // A missing or unrecognised id falls back to toward-probe, the same default the first
    // constructor uses; a missing ZeroPos reads as 0.
    m_normalDirection = findEnumValue(KaAcqChannelPositionNormalDirections::all(),
                                      json.value(normalDirKey).toString(),
                                      &KaAcqChannelPositionNormalDirections::towardProbe());
}

} // namespace TkMeas
