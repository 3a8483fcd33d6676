/*
 * Base filter for module references. It admits a channel only if the reference is valid, the
 * channel belongs to a module, the subclass's kind test passes, the exchange filter accepts it,
 * and its module is the one the reference names. That module is found by exchange id when a device
 * id is set and enabled, and is otherwise the filter's own module. scopeKeys() makes the same
 * choice between a remote exchange key and the own device key. The filter also follows the matched
 * channel's module and writes that module's new exchange id into the reference, and any change of
 * the reference marks the filter modified.
 */
#include "framework/config/hlconfigchannelkareffilter.h"

#include "framework/config/hlconfigchannelka.h"
#include "framework/config/hlconfigdevice.h"
#include "framework/config/hlconfigdevicechannel.h"
#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kaconfigref.h"

HLConfigChannelKaRefFilter::HLConfigChannelKaRefFilter(HLConfigDeviceKa *devKa,
                                                       TkMeas::KaConfigRef *kaRef, QObject *parent)
    : HLConfigChannelFilterKaExch(devKa->device(), kaRef->auxFlag(), parent)
    , m_kaRef(kaRef)
    , m_devKa(devKa)
{
    // Any change of the reference's configuration makes the channels be filtered again.
    connect(kaRef, &TkMeas::KaConfigRef::configChanged, this, &HLConfigChannelsFilter::setModified);
}

HLConfigChannelKaRefFilter::~HLConfigChannelKaRefFilter() = default;

bool HLConfigChannelKaRefFilter::accept(HLConfigChannel *ch)
{
    // All tests are pure: the cheap ones (reference, kind and numbers) go
    // first, since most channels of a configuration fail them.
    if (!m_kaRef || !m_kaRef->isValid())
        return false;
    auto *kaCh = qobject_cast<HLConfigChannelKa *>(ch);
    HLConfigDeviceKa *chDevKa = kaCh ? kaCh->devKa() : nullptr;
    if (!chDevKa || !acceptKind(kaCh))
        return false;
    if (!HLConfigChannelFilterKaExch::accept(ch))
        return false;
    const QString devId = m_kaRef->deviceId();
    // Example: with device id "B" set and enabled, only channels of a module whose exchange id is
    // "B" pass; with the id disabled or empty, only channels of devKa's own module pass.
    if (m_kaRef->isDeviceIdEnabled() && !devId.isEmpty())
        return chDevKa->exchangeId() == devId;
    return chDevKa == m_devKa;
}

QStringList HLConfigChannelKaRefFilter::scopeKeys() const
{
    if (!m_kaRef || !m_kaRef->isValid())
        return {QString()};
    // The same choice as accept(): a remote exchange key when a device id is set and enabled, and
    // otherwise the own device's key.
    const QString devId = m_kaRef->deviceId();
    if (m_kaRef->isDeviceIdEnabled() && !devId.isEmpty())
        return {HLConfigDeviceKa::exchangeScopeKey(devId)};
    return {HLConfigDeviceChannel::deviceScopeKey(m_devKa->device())};
}

void HLConfigChannelKaRefFilter::setRefChannel(HLConfigChannel *ch)
{
    // The old module is released first, so only the currently matched module's exchange-id changes
    // reach this filter.
    if (m_refDevKa)
        disconnect(m_refDevKa, &HLConfigDeviceKa::exchangeIdModified, this,
                   &HLConfigChannelKaRefFilter::onDevExchangeIdChanged);
    auto *kaCh = qobject_cast<HLConfigChannelKa *>(ch);
    m_refDevKa = kaCh ? kaCh->devKa() : nullptr;
    if (m_refDevKa)
        connect(m_refDevKa, &HLConfigDeviceKa::exchangeIdModified, this,
                &HLConfigChannelKaRefFilter::onDevExchangeIdChanged);
    // The hook gets the new channel, which may be null, before channelParamsChanged is emitted.
    onChannelSet(ch);
    emit channelParamsChanged();
}

void HLConfigChannelKaRefFilter::clearRef()
{
    // Removes every connection from the reference to this filter, including the configChanged
    // link.
    if (m_kaRef)
        disconnect(m_kaRef, nullptr, this, nullptr);
    m_kaRef = nullptr;
    if (m_refDevKa)
        disconnect(m_refDevKa, nullptr, this, nullptr);
    m_refDevKa = nullptr;
}

void HLConfigChannelKaRefFilter::onDevExchangeIdChanged(QString)
{
    // Ignored for the own module and once the reference is gone; only a remote module's id is
    // copied.
    if (!m_refDevKa || m_refDevKa == m_devKa || !m_kaRef)
        return;
    const QString id = m_refDevKa->exchangeId();
    // An empty id would make the reference name the own module: it keeps
    // the old id and, filtered again, no longer matches the remote one.
    if (id.isEmpty()) {
        setModified();
        return;
    }
    m_kaRef->setDeviceID(id);
}
