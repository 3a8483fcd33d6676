/*
 * Implements an on/off value whose construction arguments also become its defaults. protLoad()
 * falls back to those defaults for keys the JSON lacks.
 */
#include "measurement/config/kaconfigoptionalval.h"

#include "measurement/core/stdconfigkeys.h"

namespace TkMeas {

KaConfigOptionalVal::KaConfigOptionalVal(bool enabled, double value, QObject *parent)
    : KaConfigItem(parent)
    , m_defaultValue(value)
    , m_defaultEnabled(enabled)
    , m_value(value)
    , m_enabled(enabled)
{ }

KaConfigOptionalVal::KaConfigOptionalVal(const KaConfigOptionalVal &other, QObject *parent)
    : KaConfigItem(parent)
    , m_defaultValue(other.m_defaultValue)
    , m_defaultEnabled(other.m_defaultEnabled)
    , m_value(other.m_value)
    , m_enabled(other.m_enabled)
{ }

void KaConfigOptionalVal::setDefaults(bool enabled, double value)
{
    // Only protLoad() reads the defaults, so they must be set before a load to affect it. Nothing
    // is emitted here.
    m_defaultEnabled = enabled;
    m_defaultValue = value;
}

void KaConfigOptionalVal::protSave(QJsonObject &json) const
{
    json.insert(StdConfigKeys::enabled(), m_enabled);
    json.insert(StdConfigKeys::value(), m_value);
}

void KaConfigOptionalVal::protLoad(const QJsonObject &json)
{
    // Example: defaults of off and 5 with an empty JSON object load as off and 5.
    m_enabled = json.value(StdConfigKeys::enabled()).toBool(m_defaultEnabled);
    m_value = json.value(StdConfigKeys::value()).toDouble(m_defaultValue);
}

} // namespace TkMeas
