#pragma once

#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigobject.h"

#include "measurement/config/kaconfigref.h"

#include <QPointer>

class HLConfigChannelKaRefFilter;
class HLConfigChannelKaRefType;
class HLConfigChannelsRef;
class HLConfigChannelsRefDynamicList;
class HLConfigDeviceKa;

// Finds the configuration channel a module reference designates among the
// configuration's channels, follows it as channels come and go, gives the
// reference's display text, and keeps the reference's device id in step
// with the referenced module's exchange id. It stores nothing of its own.
class HLConfigChannelKaRef : public HLConfigObject
{
    Q_OBJECT

public:
    // The dynamic list over srcRef adopts filter and is its one owner.
    HLConfigChannelKaRef(HLConfigDeviceKa *devKa, TkMeas::KaConfigRef *kaRef,
                         HLConfigChannelsRef *srcRef, HLConfigChannelKaRefFilter *filter);
    ~HLConfigChannelKaRef() override;

    virtual const HLConfigChannelKaRefType &type() const = 0;
    virtual QString channelDisplayName() const = 0;

    HLConfigDeviceKa *devKa() const { return m_devKa; }
    // Null once the reference channel let go of it.
    TkMeas::KaConfigRef *kaRef() const { return m_kaRef; }
    HLConfigChannelKaRefFilter *filter() const { return m_filter; }
    HLConfigChannelsRefDynamicList *channelsRef() const { return m_channelsRef; }
    HLConfigChannel *channel() const { return m_channel; }

    // Drops the module reference, the matched channel and every connection
    // at once, so that nothing queued runs on a reference already freed.
    void detach();

signals:
    void channelDetected(HLConfigChannel *ch);
    void channelRemoved(HLConfigChannel *ch);
    void channelParamsChanged(HLConfigChannel *ch);
    void channelDisplayNameChanged();
    void deviceDisplayNameChanged();

protected:
    void configLoad(const QJsonObject &, TkError &) override { }
    void configSave(QJsonObject &) override { }

private slots:
    void onRefChannelsAppend(QList<HLConfigChannel *> chs);
    void onRefChannelsRemoved(QList<HLConfigChannel *> chs);
    void onFilterChannelParamsChanged();
    void updateDevId(QString id);

private:
    void followChannel(bool follow);

    HLConfigDeviceKa *m_devKa;
    QPointer<TkMeas::KaConfigRef> m_kaRef;
    HLConfigChannelKaRefFilter *m_filter;
    HLConfigChannelsRefDynamicList *m_channelsRef;
    QPointer<HLConfigChannel> m_channel;
};
