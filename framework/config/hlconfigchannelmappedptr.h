#pragma once

#include "framework/config/hlconfigitem.h"

#include <QPair>

#include <memory>

class HLConfigChannel;
class HLConfigChannelPtr;
class HLConfigInput;

// One instance of a mapped configuration of an input's channel: the
// channel, kept by its key and following the input, and the instance's
// number among the configurations of that channel. Stored as
// {"InstanceNum", "Channel": {"ChKey"}}.
class HLConfigChannelMappedPtr : public HLConfigItem
{
public:
    HLConfigChannelMappedPtr(HLConfigInput *input, HLConfigChannel *ch, int instanceNum);
    HLConfigChannelMappedPtr(HLConfigInput *input, int instanceNum);
    HLConfigChannelMappedPtr(const HLConfigChannelMappedPtr &other);
    HLConfigChannelMappedPtr &operator=(const HLConfigChannelMappedPtr &other);
    ~HLConfigChannelMappedPtr() override;

    HLConfigInput *input() const { return m_input; }
    HLConfigChannelPtr *ptr() const { return m_ptr.get(); }
    HLConfigChannel *channel() const;
    QString channelKey() const;
    int instanceNum() const { return m_instanceNum; }
    void setInstanceNum(int num) { m_instanceNum = num; }
    bool matches(const HLConfigChannel *ch) const;
    // What mapped configurations are ordered by.
    QPair<QString, int> orderKey() const { return qMakePair(channelKey(), m_instanceNum); }

protected:
    void itemLoad(const QJsonObject &obj, TkError &err) override;
    void itemSave(QJsonObject &obj) override;

private:
    HLConfigInput *m_input;
    std::unique_ptr<HLConfigChannelPtr> m_ptr;
    int m_instanceNum;
};
