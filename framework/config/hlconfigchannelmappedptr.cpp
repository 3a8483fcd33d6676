/*
 * Identifies one mapped configuration instance by three things: its input, a tracking channel
 * pointer that follows the input's channel reference, and an instance number. Each object owns its
 * own pointer, so a copy builds a fresh one instead of sharing it. The pointer is attached to the
 * same channel, or else seeded with the same key. Loading and saving put the instance number
 * beside the pointer's sub-object.
 */
#include "framework/config/hlconfigchannelmappedptr.h"

#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelptr.h"
#include "framework/config/hlconfiginput.h"
#include "framework/config/hlconfigkeys.h"

#include <QJsonValue>

namespace {

const QLatin1String keyInstanceNum = HLConfigKeys::instanceNum();
const QLatin1String keyChannel = HLConfigKeys::channel();

} // namespace

HLConfigChannelMappedPtr::HLConfigChannelMappedPtr(HLConfigInput *input, HLConfigChannel *ch,
                                                   int instanceNum)
    : HLConfigItem(input->config())
    , m_input(input)
    , m_ptr(std::make_unique<HLConfigChannelPtr>(input, true))
    , m_instanceNum(instanceNum)
{
    m_ptr->setChannel(ch);
}

HLConfigChannelMappedPtr::HLConfigChannelMappedPtr(HLConfigInput *input, int instanceNum)
    : HLConfigChannelMappedPtr(input, nullptr, instanceNum)
{ }

HLConfigChannelMappedPtr::HLConfigChannelMappedPtr(const HLConfigChannelMappedPtr &other)
    : HLConfigItem(other)
    , m_input(other.m_input)
    , m_ptr(std::make_unique<HLConfigChannelPtr>(other.m_input, true))
    , m_instanceNum(other.m_instanceNum)
{
    // A copy of an attached pointer attaches to the same channel. A detached one carries only the
    // key, so it still finds the channel when it appears.
    if (other.channel())
        m_ptr->setChannel(other.channel());
    else
        m_ptr->setChannelKey(other.channelKey());
}

HLConfigChannelMappedPtr &HLConfigChannelMappedPtr::operator=(const HLConfigChannelMappedPtr &other)
{
    if (this == &other)
        return *this;
    // The new pointer is fully built before any member changes; move-assigning m_ptr then deletes
    // the old one.
    HLConfigChannelMappedPtr copy(other);
    m_input = copy.m_input;
    m_ptr = std::move(copy.m_ptr);
    m_instanceNum = copy.m_instanceNum;
    return *this;
}

HLConfigChannelMappedPtr::~HLConfigChannelMappedPtr() = default;

HLConfigChannel *HLConfigChannelMappedPtr::channel() const
{
    return m_ptr->channel();
}

QString HLConfigChannelMappedPtr::channelKey() const
{
    return m_ptr->channelKey();
}

bool HLConfigChannelMappedPtr::matches(const HLConfigChannel *ch) const
{
    if (!ch)
        return false;
    const QString key = channelKey();
    // An empty key never matches, so a channel without a key is never taken for an unset pointer.
    return !key.isEmpty() && key == ch->configKey();
}

void HLConfigChannelMappedPtr::itemLoad(const QJsonObject &obj, TkError &err)
{
    // A missing or non-numeric value loads as instance 0.
    m_instanceNum = obj.value(keyInstanceNum).toInt(0);
    loadSubItem(obj, m_ptr.get(), keyChannel, err);
}

void HLConfigChannelMappedPtr::itemSave(QJsonObject &obj)
{
    obj.insert(keyInstanceNum, m_instanceNum);
    saveSubItem(obj, m_ptr.get(), keyChannel);
}
