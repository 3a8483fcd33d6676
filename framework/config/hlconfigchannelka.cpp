/*
 * Ties a channel to its module configuration item. The custom name and enabled flag come from the
 * item, and the item's change signals drive the channel's modified state and enable notices. The
 * item is held through a QPointer, so after it is deleted the channel still answers: an empty
 * custom name, ignored renames, and its last enabled flag.
 */
#include "framework/config/hlconfigchannelka.h"

#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kachannelconfig.h"

// The enabled flag is cached here so checkEnabled() can later tell a real change from a repeat.
HLConfigChannelKa::HLConfigChannelKa(HLConfigDeviceKa *devKa, TkMeas::KaChannelConfig *chCfg)
    : HLConfigDeviceChannel(devKa->device(), chCfg->number())
    , m_devKa(devKa)
    , m_chCfg(chCfg)
    , m_enabled(chCfg->isEnabled())
{
    connect(chCfg, &TkMeas::KaChannelConfig::configChanged, this,
            &HLConfigChannelKa::onDevChConfigChanged);
    connect(chCfg, &TkMeas::KaChannelConfig::pubEnableStateChanged, this,
            &HLConfigChannelKa::setObjectModified);
    connect(chCfg, &TkMeas::KaChannelConfig::displayNameChanged, this,
            &HLConfigChannel::displayNameChanged);
}

HLConfigChannelKa::~HLConfigChannelKa() = default;

QString HLConfigChannelKa::customName() const
{
    return m_chCfg ? m_chCfg->customName() : QString();
}

void HLConfigChannelKa::setCustomName(const QString &name)
{
    if (m_chCfg)
        m_chCfg->setCustomName(name);
}

bool HLConfigChannelKa::isPubEnabled(int kind) const
{
    return m_devKa->isExchangeEnabled() && m_chCfg && m_chCfg->isPubEnabled(kind);
}

QStringList HLConfigChannelKa::scopeKeys() const
{
    QStringList keys = HLConfigDeviceChannel::scopeKeys();
    // Keys change only with their notice: a channel a load makes is filed
    // where its module's other channels are until the load is done.
    const QString exchange = HLConfigDeviceKa::exchangeScopeKey(m_devKa->keyedExchangeId());
    if (!exchange.isEmpty())
        keys.append(exchange);
    return keys;
}

void HLConfigChannelKa::checkEnabled()
{
    if (!m_chCfg)
        return;
    const bool enabled = m_chCfg->isEnabled();
    // Comparing with the cache makes enableStateChanged() fire only when the flag actually flips,
    // not on every item change.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    notifyEnableStateChanged();
    setModified();
}

void HLConfigChannelKa::onDevChConfigChanged()
{
    checkEnabled();
    // Every item change marks the channel modified, whether or not the enabled flag moved; when it
    // did move, checkEnabled() has already marked it too.
    setModified();
}
