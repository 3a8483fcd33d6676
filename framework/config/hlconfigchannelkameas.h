#pragma once

#include "framework/config/hlconfigchannelka.h"
#include "framework/config/hlconfigchannelkadatadescr.h"

class HLConfigChannelKaAcq;

namespace TkMeas {
class KaMeasConfig;
} // namespace TkMeas

// The measurement's limits, read at each call, in its type's unit.
class HLConfigChannelKaMeasDataDescr : public HLConfigChannelKaDataDescr
{
    Q_OBJECT

public:
    HLConfigChannelKaMeasDataDescr(HLConfigDevice *device, TkMeas::KaMeasConfig *measCfg,
                                   QObject *parent);

    double maxValue() const override;
    double minValue() const override;
    const TkMeas::Unit &valueUnit() const override;

private:
    QPointer<TkMeas::KaMeasConfig> m_measCfg;
};

// A measurement of an acquisition channel: enabled only while its
// acquisition channel is, and numbered as the measurement.
class HLConfigChannelKaMeas : public HLConfigChannelKa
{
    Q_OBJECT

public:
    HLConfigChannelKaMeas(HLConfigChannelKaAcq *acq, TkMeas::KaMeasConfig *measCfg);
    ~HLConfigChannelKaMeas() override;

    HLConfigChannelKaAcq *acq() const { return m_acq; }
    TkMeas::KaMeasConfig *measConfig() const;

    const HLConfigChannelDirection &direction() const override;
    HLConfigChannelDataDescr *dataDescr() const override { return m_descr; }
    QString typeId() const override;
    // The type id of every channel of this kind.
    static QString channelTypeId();
    QString defaultName() const override;
    bool isEnabled() const override;
    // Measurements are numbered per acquisition channel: the channel's
    // number is part of the id, so that keys of two channels' measurements
    // differ.
    QString sourceChannelId() const override;

private slots:
    void onAcqEnableStateChanged();

private:
    HLConfigChannelKaMeasDataDescr *m_descr;
    HLConfigChannelKaAcq *m_acq;
};
