#pragma once

#include "framework/config/hlconfigobject.h"

#include <QList>

class HLConfigChannelKaWfSrc;
class HLConfigChannelsSource;
class HLConfigDeviceKa;

namespace TkMeas {
class KaWaveformSrcConfig;
} // namespace TkMeas

// Keeps one channel per waveform source of the module configuration in the
// device's channel source, as sources are added and removed.
class HLConfigChannelKaWfSrcCtl : public HLConfigObject
{
    Q_OBJECT

public:
    HLConfigChannelKaWfSrcCtl(HLConfigDeviceKa *devKa, HLConfigChannelsSource *source);
    ~HLConfigChannelKaWfSrcCtl() override;

    HLConfigDeviceKa *devKa() const { return m_devKa; }
    const QList<HLConfigChannelKaWfSrc *> &channels() const { return m_channels; }

protected:
    void configLoad(const QJsonObject &, TkError &) override { }
    void configSave(QJsonObject &) override { }

private slots:
    void addWfSrc(TkMeas::KaWaveformSrcConfig *wfSrcCfg);
    void removeWfSrc(TkMeas::KaWaveformSrcConfig *wfSrcCfg);

private:
    HLConfigDeviceKa *m_devKa;
    HLConfigChannelsSource *m_source;
    QList<HLConfigChannelKaWfSrc *> m_channels;
};
