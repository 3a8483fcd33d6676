/*
 * Builds a discrete input channel under its input list and gives it a name from its number.
 */
#include "measurement/config/kadinchannelconfig.h"

#include "measurement/config/kadinconfig.h"

namespace TkMeas {

KaDinChannelConfig::KaDinChannelConfig(KaDinConfig *din, int number)
    : KaChannelConfig(din->rootConfig(), parentInThisThread(din), false)
    , m_din(din)
    , m_number(number)
{ }

KaDinChannelConfig::KaDinChannelConfig(KaDinConfig *din, const KaDinChannelConfig &other)
    : KaChannelConfig(other, din->rootConfig(), din)
    , m_din(din)
    , m_number(other.m_number)
{ }

QString KaDinChannelConfig::defaultName() const
{
    // Number 0 gives "DIN 1"; tr translates only the prefix.
    return tr("DIN") + QLatin1Char(' ') + QString::number(m_number + 1);
}

} // namespace TkMeas
