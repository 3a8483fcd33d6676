/*
 * Stores each channel's ICP source current and sensor output resistance, and keeps the resistance
 * derived from the current through an optional updater per channel. Setting the current, attaching
 * an updater, or the updater's rOutChanged signal all lead to refresh(). refresh() asks the
 * updater for the resistance at the channel's current and stores it through the ordinary setter,
 * so the same change signal and configuration notice follow. One updater may serve several
 * channels; its connection is dropped only when the last channel lets go of it.
 */
#include "measurement/core/devadcicpconfig.h"

#include "measurement/core/devadcicpsensorroutupdater.h"
#include "measurement/core/fuzzyequal.h"

#include <algorithm>

namespace TkMeas {

DevAdcICPConfig::DevAdcICPConfig(int channels, QObject *parent)
    : DeviceConfigIface(parent)
    , m_channels(qMax(0, channels))
{ }

DevAdcICPConfig::~DevAdcICPConfig() = default;

double DevAdcICPConfig::adcICPChISrcVal(int ch) const
{
    return isValidChannel(ch) ? m_channels.at(ch).isrc : 0;
}

double DevAdcICPConfig::adcICPChSensorROut(int ch) const
{
    return isValidChannel(ch) ? m_channels.at(ch).rout : 0;
}

DevAdcICPSensorRoutUpdater *DevAdcICPConfig::adcICPChSensorROutUpdater(int ch) const
{
    return isValidChannel(ch) ? m_channels.at(ch).updater.data() : nullptr;
}

void DevAdcICPConfig::adcICPChSetISrcVal(int ch, double isrc_ma)
{
    if (!isValidChannel(ch) || fuzzyEqual(m_channels.at(ch).isrc, isrc_ma))
        return;
    m_channels[ch].isrc = isrc_ma;
    emit adcICPChISrcValChanged(ch);
    notifyConfigChanged();
    // The resistance is recomputed after the signals, so listeners see the current change before
    // the resistance change it causes.
    refresh(ch);
}

void DevAdcICPConfig::adcICPChSetSensorROut(int ch, double rout)
{
    if (!isValidChannel(ch) || fuzzyEqual(m_channels.at(ch).rout, rout))
        return;
    m_channels[ch].rout = rout;
    emit adcICPChSensorROutChanged(ch);
    // A stored value changed: the configuration is told like for any other.
    notifyConfigChanged();
}

void DevAdcICPConfig::adcICPChSetSensorROutUpdater(int ch, DevAdcICPSensorRoutUpdater *updater)
{
    if (!isValidChannel(ch) || m_channels.at(ch).updater == updater)
        return;
    DevAdcICPSensorRoutUpdater *old = m_channels.at(ch).updater;
    m_channels[ch].updater = updater;
    // The old updater keeps its connection while another channel uses it.
    const bool oldStillUsed = std::any_of(m_channels.cbegin(), m_channels.cend(),
                                          [old](const Channel &c) { return c.updater == old; });
    if (old && !oldStillUsed)
        disconnect(old, &DevAdcICPSensorRoutUpdater::rOutChanged, this,
                   &DevAdcICPConfig::onRSensorChanged);
    if (!updater)
        return;
    connect(updater, &DevAdcICPSensorRoutUpdater::rOutChanged, this,
            &DevAdcICPConfig::onRSensorChanged, Qt::UniqueConnection);
    refresh(ch);
}

void DevAdcICPConfig::onRSensorChanged()
{
    // Every channel the updater serves, not only the first.
    const auto *updater = qobject_cast<DevAdcICPSensorRoutUpdater *>(sender());
    if (!updater)
        return;
    for (int ch = 0; ch < m_channels.size(); ++ch) {
        if (m_channels.at(ch).updater == updater)
            refresh(ch);
    }
}

void DevAdcICPConfig::refresh(int ch)
{
    if (DevAdcICPSensorRoutUpdater *updater = m_channels.at(ch).updater)
        adcICPChSetSensorROut(ch, updater->calcROut(m_channels.at(ch).isrc));
}

} // namespace TkMeas
