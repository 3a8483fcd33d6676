/*
 * Holds whether the module publishes its data. The flag is stored as an enabled field in a nested
 * object under the pub key. setPubEnabled signals only when the value actually changes.
 */
#include "measurement/config/kaexchconfig.h"

#include "measurement/config/kaconfig.h"
#include "measurement/core/stdconfigkeys.h"

namespace TkMeas {

namespace {
const QString &pubKey()
{
    static const QString key = QStringLiteral("pub");
    return key;
}
} // namespace

KaExchConfig::KaExchConfig(KaConfig *root)
    : KaConfigItem(root)
{ }

KaExchConfig::KaExchConfig(KaConfig *root, const KaExchConfig &other)
    : KaConfigItem(root->moduleTypeInfo(), root)
    , m_pubEnabled(other.m_pubEnabled)
{ }

void KaExchConfig::setPubEnabled(bool enabled)
{
    if (m_pubEnabled == enabled)
        return;
    m_pubEnabled = enabled;
    emit pubEnableStateChanged();
    emit configChanged();
}

void KaExchConfig::protSave(QJsonObject &json) const
{
    json.insert(pubKey(), QJsonObject{{StdConfigKeys::enabled(), m_pubEnabled}});
}

void KaExchConfig::protLoad(const QJsonObject &json)
{
    // A missing pub object or enabled field loads as false, the same as the default.
    m_pubEnabled = json.value(pubKey()).toObject().value(StdConfigKeys::enabled()).toBool(false);
}

} // namespace TkMeas
