/*
 * Builds the module-family view of a configured device from its module configuration and keeps its
 * exchange id current. The constructor turns acquisition channels, relay outputs of every output
 * type and discrete inputs into channel objects. It adds the outputs and inputs to the device's
 * source itself, and it creates the events, waveform-source and reference controllers. Afterwards
 * it follows reference changes, name changes and configuration loads. Each of these goes through
 * checkExchangeId(), which compares the current id with the one last keyed; on a difference, every
 * Ka channel of this module in the source announces new scope keys.
 */
#include "framework/config/hlconfigdeviceka.h"

#include "framework/config/hlconfigchannelka.h"
#include "framework/config/hlconfigchannelkaacq.h"
#include "framework/config/hlconfigchannelkadin.h"
#include "framework/config/hlconfigchannelkadout.h"
#include "framework/config/hlconfigchannelkaeventsctl.h"
#include "framework/config/hlconfigchannelkarefsctl.h"
#include "framework/config/hlconfigchannelkawfsrcctl.h"
#include "framework/config/hlconfigchannelssource.h"
#include "framework/config/hlconfigdevice.h"
#include "framework/config/hlconfigdevicechannelsource.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kadinconfig.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/config/kadoutconfig.h"
#include "measurement/config/kaexchconfig.h"
#include "measurement/core/deviceconfig.h"
#include "measurement/module/kadevicerefnetsvc.h"

HLConfigDeviceKa::HLConfigDeviceKa(HLConfigDevice *device, HLConfigChannelsSource *source)
    : HLConfigObject(device->config(), device)
    , m_device(device)
{
    const QSharedPointer<TkMeas::DeviceConfig> &ll = device->llConfig();
    // Stays null when there is no low-level configuration or it is not a module configuration; the
    // device then gets no channels, no controllers and no signal connections.
    m_kaConfig = ll ? qobject_cast<TkMeas::KaConfig *>(ll->devSpecificConfig()) : nullptr;
    if (!m_kaConfig)
        return;
    // Seeded before any channel exists, so the first checkExchangeId() reacts only to a real
    // change.
    m_keyedExchangeId = exchangeId();

    const TkMeas::KaAcqConfig *acq = m_kaConfig->acqConfig();
    // Only channels present in both the declared count and the list are wrapped: a count of 5 with
    // a list of 3 gives 3 channels. The acquisition channels are handed the source instead of
    // being added to it here.
    const int acqCount = qMin(acq->channelsCount(), acq->channels().size());
    for (int i = 0; i < acqCount; ++i)
        m_acqChannels.append(new HLConfigChannelKaAcq(this, source, acq->channels().at(i)));

    const TkMeas::KaDoutConfig *dout = m_kaConfig->doutConfig();
    for (const TkMeas::KaDoutChannelType *type : TkMeas::KaDoutChannelTypes::all()) {
        for (int i = 0; i < dout->channelsCount(type); ++i) {
            TkMeas::KaDoutChannelConfig *cfg = dout->channel(type, i);
            // Slots without a configuration are skipped, so a channel's index in m_doutChannels
            // can differ from its index within its type.
            if (!cfg)
                continue;
            auto *ch = new HLConfigChannelKaDout(this, cfg);
            m_doutChannels.append(ch);
            source->addChannel(ch);
        }
    }

    const TkMeas::KaDinConfig *din = m_kaConfig->dinConfig();
    // Same rule as for acquisition: the smaller of the count and the list size.
    const int dinCount = qMin(din->count(), din->channels().size());
    for (int i = 0; i < dinCount; ++i) {
        auto *ch = new HLConfigChannelKaDin(this, din->channels().at(i));
        m_dinChannels.append(ch);
        source->addChannel(ch);
    }

    m_eventsCtl = new HLConfigChannelKaEventsCtl(this, source);
    m_wfSrcCtl = new HLConfigChannelKaWfSrcCtl(this, source);
    m_refsCtl = new HLConfigChannelKaRefsCtl(this);

    // Each of these three paths ends in checkExchangeId(); the first two then also announce the id
    // and the display name.
    connect(device, &HLConfigDevice::deviceRefChanged, this, &HLConfigDeviceKa::onDevRefChanged);
    connect(m_kaConfig, &TkMeas::KaConfig::devnameChanged, this,
            &HLConfigDeviceKa::onDevNameChanged);
    // A load of the module configuration sets the name without a notice.
    connect(ll.data(), &TkMeas::DeviceConfig::configChanged, this,
            &HLConfigDeviceKa::checkExchangeId);
}

HLConfigDeviceKa::~HLConfigDeviceKa() = default;

QString HLConfigDeviceKa::exchangeIdFor(const TkMeas::DeviceRef *ref) const
{
    // A custom name wins over the reference. Only a reference of the network-service type whose
    // object also casts to that class yields its instance name. Example: custom name "A" with a
    // service reference named "B" gives "A".
    if (m_kaConfig && !m_kaConfig->customName().isEmpty())
        return m_kaConfig->customName();
    if (ref && ref->refType() == TkMeas::KaDeviceRefNetSvc::typeId()) {
        if (const auto *svc = dynamic_cast<const TkMeas::KaDeviceRefNetSvc *>(ref))
            return svc->instanceName();
    }
    return QString();
}

QString HLConfigDeviceKa::exchangeId() const
{
    return exchangeIdFor(m_device->devRef());
}

bool HLConfigDeviceKa::isExchangeEnabled() const
{
    // Needs a module configuration, a non-empty id and publishing enabled in the exchange
    // configuration.
    return m_kaConfig && !exchangeId().isEmpty() && m_kaConfig->exchConfig()->isPubEnabled();
}

QString HLConfigDeviceKa::exchangeScopeKey(const QString &id)
{
    // For example "pump1" gives "exch:pump1".
    return id.isEmpty() ? QString() : QStringLiteral("exch:") + id;
}

void HLConfigDeviceKa::checkExchangeId()
{
    if (!m_kaConfig)
        return;
    const QString id = exchangeId();
    // An unchanged id ends here, so repeated configChanged notices tell the channels nothing.
    if (id == m_keyedExchangeId)
        return;
    m_keyedExchangeId = id;
    // Only channels of the device's source that are Ka channels and belong to this extension are
    // told; other channels of the same source are left alone.
    for (HLConfigChannel *ch : m_device->channelSource()->channels()) {
        auto *kaCh = qobject_cast<HLConfigChannelKa *>(ch);
        if (kaCh && kaCh->devKa() == this)
            kaCh->notifyScopeKeysChanged();
    }
}

void HLConfigDeviceKa::onDevNameChanged(QString)
{
    // The channels are found under their new name before anyone follows it.
    checkExchangeId();
    emit exchangeIdModified(exchangeId());
    emit displayNameModified();
}

void HLConfigDeviceKa::onDevRefChanged(TkMeas::DeviceRef *ref, TkMeas::DeviceRef *prevRef)
{
    checkExchangeId();
    // The new reference's id is compared with the previous reference's, not with
    // m_keyedExchangeId, so a custom name that hides both references emits no id change here.
    const QString id = exchangeIdFor(ref);
    if (id != exchangeIdFor(prevRef))
        emit exchangeIdModified(id);
    // The display name is announced on every reference change, also when the id stays.
    emit displayNameModified();
}
