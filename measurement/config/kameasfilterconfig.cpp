/*
 * Keeps the frequency and on/off state of one measurement filter. The minimum, maximum and default
 * frequency, and whether disabling is allowed, are forwarded to the owning measurement. The
 * high-pass or low-pass variant is picked by m_kind, so the answers follow the measurement's
 * channel at each call. New filters take the type's defaults; copies take another filter's values.
 */
#include "measurement/config/kameasfilterconfig.h"

#include "measurement/config/kameasconfig.h"
#include "measurement/core/stdconfigkeys.h"

#include <algorithm>

namespace TkMeas {

// defaultFreq() and defaultEnabled() need m_kind and m_measurement, which the initializer list has
// already set.
KaMeasFilterConfig::KaMeasFilterConfig(KaMeasConfig *measurement, int kind)
    : KaConfigItem(measurement->moduleTypeInfo(), measurement)
    , m_kind(kind)
    , m_measurement(measurement)
{
    m_freq = defaultFreq();
    m_enabled = defaultEnabled();
}

KaMeasFilterConfig::KaMeasFilterConfig(KaMeasConfig *measurement, const KaMeasFilterConfig &other)
    : KaConfigItem(measurement->moduleTypeInfo(), measurement)
    , m_kind(other.m_kind)
    , m_measurement(measurement)
    , m_freq(other.m_freq)
    , m_enabled(other.m_enabled)
{ }

double KaMeasFilterConfig::minFreq() const
{
    // Any kind other than HighPass is treated as low-pass.
    return m_kind == HighPass ? m_measurement->hpFilterMinFreq() : m_measurement->lpFilterMinFreq();
}

double KaMeasFilterConfig::maxFreq() const
{
    return m_kind == HighPass ? m_measurement->hpFilterMaxFreq() : m_measurement->lpFilterMaxFreq();
}

double KaMeasFilterConfig::defaultFreq() const
{
    return m_kind == HighPass ? m_measurement->hpFilterDefaultFreq()
                              : m_measurement->lpFilterDefaultFreq();
}

bool KaMeasFilterConfig::defaultEnabled() const
{
    return m_kind == HighPass ? m_measurement->hpFilterDefaultEnabled()
                              : m_measurement->lpFilterDefaultEnabled();
}

bool KaMeasFilterConfig::disableAllowed() const
{
    return m_kind == HighPass ? m_measurement->hpFilterDisableAllowed()
                              : m_measurement->lpFilterDisableAllowed();
}

void KaMeasFilterConfig::setEnabled(bool enabled)
{
    // When the type does not allow disabling, every request is ignored, even a request to enable.
    if (enabled == m_enabled || !disableAllowed())
        return;
    m_enabled = enabled;
    emit configChanged();
}

void KaMeasFilterConfig::setFreq(double freq)
{
    // Example: with a range of 10 to 1000, 5 is stored as 10 and 2000 as 1000. If min exceeds max,
    // the result is max.
    changeField(m_freq, std::min(std::max(freq, minFreq()), maxFreq()));
}

void KaMeasFilterConfig::protSave(QJsonObject &json) const
{
    // A filter that cannot be disabled is always saved as enabled, whatever m_enabled holds.
    json.insert(StdConfigKeys::enabled(), !disableAllowed() || m_enabled);
    json.insert(StdConfigKeys::freq(), m_freq);
}

void KaMeasFilterConfig::protLoad(const QJsonObject &json)
{
    // Load applies no clamping or disableAllowed check; absent keys take the type's defaults.
    m_enabled = json.value(StdConfigKeys::enabled()).toBool(defaultEnabled());
    m_freq = json.value(StdConfigKeys::freq()).toDouble(defaultFreq());
}

} // namespace TkMeas
