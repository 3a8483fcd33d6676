/*
 * Ties a module reference to the single configuration channel it designates. A dynamic list over
 * the source channels, filtered by the reference's filter, reports candidates. The first candidate
 * becomes the matched channel: it is handed to the filter, announced, and followed for changes of
 * its name and of its module's display name and exchange id. When that channel leaves the list,
 * the match is cleared, and a new match is made at once only if exactly one candidate remains.
 * detach() must run before the module reference is freed.
 */
#include "framework/config/hlconfigchannelkaref.h"

#include "framework/config/hlconfigchannelka.h"
#include "framework/config/hlconfigchannelkareffilter.h"
#include "framework/config/hlconfigchannelsrefdynamiclist.h"
#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kaconfigref.h"

HLConfigChannelKaRef::HLConfigChannelKaRef(HLConfigDeviceKa *devKa, TkMeas::KaConfigRef *kaRef,
                                           HLConfigChannelsRef *srcRef,
                                           HLConfigChannelKaRefFilter *filter)
    : HLConfigObject(devKa->config(), devKa)
    , m_devKa(devKa)
    , m_kaRef(kaRef)
    , m_filter(filter)
    , m_channelsRef(new HLConfigChannelsRefDynamicList(srcRef, {filter}, this))
{
    // Candidates already in the list are matched before the signals are connected, so the match is
    // ready when the constructor returns.
    onRefChannelsAppend(m_channelsRef->channels());
    connect(m_channelsRef, &HLConfigChannelsRef::channelsAppend, this,
            &HLConfigChannelKaRef::onRefChannelsAppend);
    connect(m_channelsRef, &HLConfigChannelsRef::channelsRemoved, this,
            &HLConfigChannelKaRef::onRefChannelsRemoved);
    connect(m_filter, &HLConfigChannelKaRefFilter::channelParamsChanged, this,
            &HLConfigChannelKaRef::onFilterChannelParamsChanged);
}

HLConfigChannelKaRef::~HLConfigChannelKaRef() = default;

void HLConfigChannelKaRef::followChannel(bool follow)
{
    // m_channel is a QPointer: if the matched channel was destroyed there is nothing to connect or
    // disconnect.
    HLConfigChannel *ch = m_channel;
    if (!ch)
        return;
    auto *kaCh = qobject_cast<HLConfigChannelKa *>(ch);
    // Only module channels have a device to follow. Any other channel gets just its own name
    // change followed.
    HLConfigDeviceKa *chDevKa = kaCh ? kaCh->devKa() : nullptr;
    if (follow) {
        connect(ch, &HLConfigChannel::displayNameChanged, this,
                &HLConfigChannelKaRef::channelDisplayNameChanged);
        if (chDevKa) {
            connect(chDevKa, &HLConfigDeviceKa::displayNameModified, this,
                    &HLConfigChannelKaRef::deviceDisplayNameChanged);
            connect(chDevKa, &HLConfigDeviceKa::exchangeIdModified, this,
                    &HLConfigChannelKaRef::updateDevId);
        }
        return;
    }
    disconnect(ch, &HLConfigChannel::displayNameChanged, this,
               &HLConfigChannelKaRef::channelDisplayNameChanged);
    if (chDevKa) {
        disconnect(chDevKa, &HLConfigDeviceKa::displayNameModified, this,
                   &HLConfigChannelKaRef::deviceDisplayNameChanged);
        disconnect(chDevKa, &HLConfigDeviceKa::exchangeIdModified, this,
                   &HLConfigChannelKaRef::updateDevId);
    }
}

void HLConfigChannelKaRef::onRefChannelsAppend(QList<HLConfigChannel *> chs)
{
    // While a channel is held, later appends are ignored until it leaves. Without a reference
    // nothing is matched. When several channels arrive at once, the first wins.
    if (chs.isEmpty() || m_channel || !m_kaRef)
        return;
    m_channel = chs.first();
    // m_channel is set before this call, because setRefChannel emits channelParamsChanged and the
    // forwarded signal carries m_channel.
    m_filter->setRefChannel(m_channel);
    emit channelDetected(m_channel);
    emit channelDisplayNameChanged();
    emit deviceDisplayNameChanged();
    followChannel(true);
}

void HLConfigChannelKaRef::onRefChannelsRemoved(QList<HLConfigChannel *> chs)
{
    // Removing other channels leaves a held match alone. With no match held, which includes a
    // matched channel that was destroyed, the code goes straight to re-matching.
    if (m_channel && !chs.contains(m_channel.data()))
        return;
    if (m_channel) {
        followChannel(false);
        // Copied before nulling, so channelRemoved still carries the channel that left.
        HLConfigChannel *old = m_channel;
        emit channelRemoved(old);
        m_channel = nullptr;
        // This re-emits channelParamsChanged, now forwarded with a null channel.
        m_filter->setRefChannel(nullptr);
        emit deviceDisplayNameChanged();
        emit channelDisplayNameChanged();
    }
    // A name that another module took while this one still held it has one
    // holder again: its channel, listed meanwhile, is the match. With more
    // left the reference stays ambiguous until the next append.
    const QList<HLConfigChannel *> left = m_channelsRef->channels();
    if (left.size() == 1)
        onRefChannelsAppend(left);
}

void HLConfigChannelKaRef::onFilterChannelParamsChanged()
{
    emit channelParamsChanged(m_channel);
}

void HLConfigChannelKaRef::updateDevId(QString id)
{
    // Only a valid reference that already names a remote module follows that module's exchange id.
    // A reference with no device id stays on the own module.
    if (!m_kaRef || !m_kaRef->isValid() || m_kaRef->deviceId().isEmpty())
        return;
    // Never an empty id: that would name the own module. The reference keeps
    // the old one and, filtered again, lets the remote channel go.
    if (id.isEmpty()) {
        m_filter->setModified();
        return;
    }
    m_kaRef->setDeviceID(id);
}

void HLConfigChannelKaRef::detach()
{
    if (m_channel)
        followChannel(false);
    m_channel = nullptr;
    // Cuts every signal from the dynamic list and from the filter to this object.
    disconnect(m_channelsRef, nullptr, this, nullptr);
    disconnect(m_filter, nullptr, this, nullptr);
    // The filter also drops its reference and its link to the referenced module.
    m_filter->clearRef();
    m_kaRef = nullptr;
}
