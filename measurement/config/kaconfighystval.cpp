/*
 * Stores and restores a threshold and its hysteresis under the standard value key and a local
 * HystValue key.
 */
#include "measurement/config/kaconfighystval.h"

#include "measurement/core/stdconfigkeys.h"

namespace TkMeas {

KaConfigHystVal::KaConfigHystVal(QObject *parent)
    : KaConfigItem(parent)
{ }

KaConfigHystVal::KaConfigHystVal(const KaConfigHystVal &other, QObject *parent)
    : KaConfigItem(parent)
    , m_value(other.m_value)
    , m_hystValue(other.m_hystValue)
{ }

const QString &KaConfigHystVal::hystValueKey()
{
    static const QString key = QStringLiteral("HystValue");
    return key;
}

void KaConfigHystVal::protSave(QJsonObject &json) const
{
    json.insert(StdConfigKeys::value(), m_value);
    json.insert(hystValueKey(), m_hystValue);
}

void KaConfigHystVal::protLoad(const QJsonObject &json)
{
    // A missing or non-numeric key loads as 0, the same as a new item. Loading sets the fields
    // without emitting configChanged().
    m_value = json.value(StdConfigKeys::value()).toDouble(0);
    m_hystValue = json.value(hystValueKey()).toDouble(0);
}

} // namespace TkMeas
