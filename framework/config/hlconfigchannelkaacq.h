#pragma once

#include "framework/config/hlconfigchannelka.h"
#include "framework/config/hlconfigchannelkadatadescr.h"

class HLConfigChannelKaMeas;

namespace TkMeas {
class KaAcqChannelConfig;
class KaMeasConfig;
} // namespace TkMeas

// Volts within the module type's input range.
class HLConfigChannelKaAcqDataDescr : public HLConfigChannelKaDataDescr
{
    Q_OBJECT

public:
    HLConfigChannelKaAcqDataDescr(HLConfigDevice *device, TkMeas::KaAcqChannelConfig *acqCfg,
                                  QObject *parent);

    double maxValue() const override;
    double minValue() const override;

private:
    QPointer<TkMeas::KaAcqChannelConfig> m_acqCfg;
};

// An acquisition channel, followed in its source by its measurement
// channels in the order of their numbers.
class HLConfigChannelKaAcq : public HLConfigChannelKa
{
    Q_OBJECT

public:
    // Adds itself and its measurement channels to source.
    HLConfigChannelKaAcq(HLConfigDeviceKa *devKa, HLConfigChannelsSource *source,
                         TkMeas::KaAcqChannelConfig *acqChCfg);
    ~HLConfigChannelKaAcq() override;

    TkMeas::KaAcqChannelConfig *acqConfig() const;
    const QList<HLConfigChannelKaMeas *> &measChannels() const { return m_measChannels; }

    const HLConfigChannelDirection &direction() const override;
    HLConfigChannelDataDescr *dataDescr() const override { return m_descr; }
    QString typeId() const override;
    // The type id of every channel of this kind.
    static QString channelTypeId();
    QString defaultName() const override;

private slots:
    void addMeas(TkMeas::KaMeasConfig *measCfg);
    void removeMeas(TkMeas::KaMeasConfig *measCfg);

private:
    HLConfigChannelsSource *m_chSource;
    HLConfigChannelKaAcqDataDescr *m_descr;
    QList<HLConfigChannelKaMeas *> m_measChannels;
};
