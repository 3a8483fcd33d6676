#pragma once

#include "framework/config/hlconfigobject.h"

#include <QList>

class HLConfigChannelKaAcq;
class HLConfigChannelKaDin;
class HLConfigChannelKaDout;
class HLConfigChannelKaEventsCtl;
class HLConfigChannelKaRefsCtl;
class HLConfigChannelKaWfSrcCtl;
class HLConfigChannelsSource;
class HLConfigDevice;

namespace TkMeas {
class DeviceRef;
class KaConfig;
} // namespace TkMeas

// The module-family extension of a configured device: the items of its
// module configuration as channels of the device's source (each acquisition
// channel followed by its measurements, then the relay outputs, the
// discrete inputs, the events and the waveform sources), the reference
// channels of its module references, and the exchange id under which other
// modules refer to it. It stores nothing of its own.
class HLConfigDeviceKa : public HLConfigObject
{
    Q_OBJECT

public:
    HLConfigDeviceKa(HLConfigDevice *device, HLConfigChannelsSource *source);
    ~HLConfigDeviceKa() override;

    HLConfigDevice *device() const { return m_device; }
    // Null when the device's configuration is no module configuration.
    TkMeas::KaConfig *kaConfig() const { return m_kaConfig; }
    HLConfigChannelKaRefsCtl *refsCtl() const { return m_refsCtl; }
    HLConfigChannelKaEventsCtl *eventsCtl() const { return m_eventsCtl; }
    HLConfigChannelKaWfSrcCtl *wfSrcCtl() const { return m_wfSrcCtl; }
    const QList<HLConfigChannelKaAcq *> &acqChannels() const { return m_acqChannels; }
    const QList<HLConfigChannelKaDout *> &doutChannels() const { return m_doutChannels; }
    const QList<HLConfigChannelKaDin *> &dinChannels() const { return m_dinChannels; }

    // The custom device name, else the service instance name of a
    // service-name reference, else empty.
    QString exchangeId() const;
    QString exchangeIdFor(const TkMeas::DeviceRef *ref) const;
    bool isExchangeEnabled() const;
    // The exchange id the channels' scope keys carry: the one their last
    // scopeKeysChanged() told. A load of the module configuration moves it
    // once the load is done, for all the module's channels together, also
    // for those the load made.
    QString keyedExchangeId() const { return m_keyedExchangeId; }
    // The scope key under which the channels of the module with this
    // exchange id are found (Ka channels carry it, remote references name
    // it); empty for an empty id.
    static QString exchangeScopeKey(const QString &id);

signals:
    void exchangeIdModified(QString id);
    void displayNameModified();

protected:
    void configLoad(const QJsonObject &, TkError &) override { }
    void configSave(QJsonObject &) override { }

private slots:
    void onDevRefChanged(TkMeas::DeviceRef *ref, TkMeas::DeviceRef *prevRef);
    void onDevNameChanged(QString name);
    void checkExchangeId();

private:
    HLConfigDevice *m_device;
    TkMeas::KaConfig *m_kaConfig = nullptr;
    HLConfigChannelKaRefsCtl *m_refsCtl = nullptr;
    HLConfigChannelKaEventsCtl *m_eventsCtl = nullptr;
    HLConfigChannelKaWfSrcCtl *m_wfSrcCtl = nullptr;
    QList<HLConfigChannelKaAcq *> m_acqChannels;
    QList<HLConfigChannelKaDout *> m_doutChannels;
    QList<HLConfigChannelKaDin *> m_dinChannels;
    // The exchange id as the channels' scope keys last told it; a change,
    // also a silent one by a load of the module configuration, is
    // announced by each channel's scopeKeysChanged().
    QString m_keyedExchangeId;
};
