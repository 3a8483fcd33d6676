#pragma once

#include "framework/config/hlconfigobject.h"

#include <QList>
#include <QPointer>

class HLConfigChannel;
class HLConfigChannelsRef;
class HLConfigInput;

// A stored pointer to one channel, kept by the channel's configuration key
// ("ChKey") so that it finds the channel again when a channel with the key
// comes back. When tracking, it follows the appearances and removals of its
// reference's channels.
class HLConfigChannelPtr : public HLConfigObject
{
    Q_OBJECT

public:
    HLConfigChannelPtr(HLConfigChannelsRef *ref, bool trackChanges);
    // Follows the input's reference as it changes.
    HLConfigChannelPtr(HLConfigInput *input, bool trackChanges);
    ~HLConfigChannelPtr() override;

    HLConfigChannel *channel() const { return m_channel; }
    HLConfigChannelsRef *channelsRef() const { return m_ref; }
    // The attached channel's key, else the kept one.
    QString channelKey() const;
    // Attaches ch (null detaches and forgets the key).
    void setChannel(HLConfigChannel *ch);
    // As a load of the key: detaches, takes the key and looks it up.
    void setChannelKey(const QString &key);
    // Looks the key up in the reference; a key that is not found is kept, so
    // the pointer attaches again when its channel appears.
    void updateChannel();

signals:
    void channelAppend(HLConfigChannel *ch);
    void channelRemoved(HLConfigChannel *ch);

public slots:
    void onChannelsAppend(QList<HLConfigChannel *> chs);
    void onChannelsRemoved(QList<HLConfigChannel *> chs);
    // Looks the channel up in the new reference and, when tracking, follows
    // the new reference instead of the old one.
    void setChannelsRef(HLConfigChannelsRef *ref);

protected:
    void configLoad(const QJsonObject &obj, TkError &err) override;
    void configSave(QJsonObject &obj) override;

private:
    void track(HLConfigChannelsRef *ref);
    void detachKeepingKey();

    QString m_key;
    QPointer<HLConfigChannel> m_channel;
    QPointer<HLConfigChannelsRef> m_ref;
    bool m_trackChanges;
};
