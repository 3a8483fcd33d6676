/*
 * Holds the state that every channel-like item shares: an enabled flag with its default, an
 * optional custom name, and the root the item belongs to. Names derive from defaultName() unless a
 * custom name is set. Setters go through changeField(), so only real changes emit signals. Derived
 * classes store their own fields through protSaveChannel() and protLoadChannel().
 */
#include "measurement/config/kachannelconfig.h"

#include "measurement/config/kaconfig.h"
#include "measurement/config/kaexchconfig.h"
#include "measurement/core/stdconfigkeys.h"

namespace TkMeas {

// root must be non-null, because its module type is read here and its exchange part is connected
// in connectRoot().
KaChannelConfig::KaChannelConfig(KaConfig *root, QObject *parent, bool defaultEnabled)
    : KaConfigItem(root->moduleTypeInfo(), parent)
    , m_defaultEnabled(defaultEnabled)
    , m_enabled(defaultEnabled)
    , m_root(root)
{
    connectRoot();
}

KaChannelConfig::KaChannelConfig(const KaChannelConfig &other, KaConfig *root, QObject *parent)
    : KaConfigItem(root->moduleTypeInfo(), parent)
    , m_defaultEnabled(other.m_defaultEnabled)
    , m_enabled(other.m_enabled)
    , m_customName(other.m_customName)
    , m_root(root)
{
    connectRoot();
}

void KaChannelConfig::connectRoot()
{
    // A signal-to-signal connection: every channel re-announces the module's publish state change,
    // so listeners can watch the channel rather than the root.
    connect(m_root->exchConfig(), &KaExchConfig::pubEnableStateChanged, this,
            &KaChannelConfig::pubEnableStateChanged);
}

QString KaChannelConfig::displayName() const
{
    return m_customName.isEmpty() ? defaultName() : m_customName;
}

QString KaChannelConfig::fullName() const
{
    // Example: default name A with custom name B gives "A: B"; with no custom name, the result is
    // just A.
    return m_customName.isEmpty() ? defaultName()
                                  : defaultName() + QLatin1String(": ") + m_customName;
}

void KaChannelConfig::setEnabled(bool enabled)
{
    changeField(m_enabled, enabled);
}

bool KaChannelConfig::isPubEnabled(int kind) const
{
    return kind == 0 && m_root->exchConfig()->isPubEnabled();
}

void KaChannelConfig::setCustomName(const QString &name)
{
    if (changeField(m_customName, name))
        emit displayNameChanged();
}

void KaChannelConfig::protSave(QJsonObject &json) const
{
    json.insert(StdConfigKeys::enabled(), m_enabled);
    json.insert(StdConfigKeys::customName(), m_customName);
    protSaveChannel(json);
}

void KaChannelConfig::protLoad(const QJsonObject &json)
{
    // A missing key loads the default, and a missing name loads as empty, so displayName() falls
    // back to defaultName(). Fields are set directly, without signals.
    m_enabled = json.value(StdConfigKeys::enabled()).toBool(m_defaultEnabled);
    m_customName = json.value(StdConfigKeys::customName()).toString();
    protLoadChannel(json);
}

} // namespace TkMeas
