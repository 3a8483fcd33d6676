/*
 * Holds one hand-picked channel of a source reference through a channel pointer that it owns, and
 * reports that channel coming and going as one-item channel list changes. The configuration is
 * taken from the source reference, and there is none without a source. Saving and loading go
 * through the pointer as a sub-item; a clone copies the key only.
 */
#include "framework/config/hlchannelsrefmanualsingleconfig.h"

#include "framework/config/hlchannelsrefmanualsingleplugin.h"
#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelptr.h"
#include "framework/config/hlconfigkeys.h"

HLChannelsRefManualSingleConfig::HLChannelsRefManualSingleConfig(HLConfigChannelsRef *srcRef,
                                                                 QObject *parent)
    : HLConfigChannelsRef(srcRef ? srcRef->config() : nullptr, parent)
    , m_srcRef(srcRef)
    , m_ptr(new HLConfigChannelPtr(srcRef, true))
{
    // With this config as its parent, the pointer is deleted together with the config.
    m_ptr->setParent(this);
    connect(m_ptr, &HLConfigChannelPtr::channelAppend, this,
            &HLChannelsRefManualSingleConfig::onChannelAppend);
    connect(m_ptr, &HLConfigChannelPtr::channelRemoved, this,
            &HLChannelsRefManualSingleConfig::onChannelRemoved);
}

HLChannelsRefManualSingleConfig::~HLChannelsRefManualSingleConfig() = default;

HLConfigChannel *HLChannelsRefManualSingleConfig::channel() const
{
    return m_ptr->channel();
}

HLConfigChannelsRefPlugin *HLChannelsRefManualSingleConfig::plugin() const
{
    return HLChannelsRefManualSinglePlugin::instance();
}

QList<HLConfigChannel *> HLChannelsRefManualSingleConfig::channels() const
{
    // An absent channel gives an empty list, not a list holding null.
    if (HLConfigChannel *ch = m_ptr->channel())
        return {ch};
    return {};
}

HLConfigChannelsRef *HLChannelsRefManualSingleConfig::clone() const
{
    // The copy has no parent and uses the same source; it takes only the key, so both configs hold
    // the same pick.
    auto *copy = new HLChannelsRefManualSingleConfig(m_srcRef);
    copy->m_ptr->setChannelKey(m_ptr->channelKey());
    return copy;
}

void HLChannelsRefManualSingleConfig::setChannel(HLConfigChannel *ch)
{
    // Picking the current channel again does nothing, so the config is not marked modified.
    if (ch == m_ptr->channel())
        return;
    m_ptr->setChannel(ch);
    setModified();
}

void HLChannelsRefManualSingleConfig::onChannelAppend(HLConfigChannel *ch)
{
    emit channelsAppend({ch});
}

void HLChannelsRefManualSingleConfig::onChannelRemoved(HLConfigChannel *ch)
{
    emit channelsRemoved({ch});
}

void HLChannelsRefManualSingleConfig::refLoad(const QJsonObject &obj, TkError &err)
{
    loadSubItem(obj, m_ptr, HLConfigKeys::channelPtr(), err);
}

void HLChannelsRefManualSingleConfig::refSave(QJsonObject &obj)
{
    saveSubItem(obj, m_ptr, HLConfigKeys::channelPtr());
}
