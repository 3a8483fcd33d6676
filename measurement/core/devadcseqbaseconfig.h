#pragma once

#include "measurement/core/devadcconfig.h"

namespace TkMeas {

// An ADC that samples its enabled channels in sequence: one ADC frequency,
// and a channel frequency given or taken as the highest the sequence allows.
// At most 32 channels, one bit each in the enabled mask.
class DevAdcSeqBaseConfig : public DevAdcConfig
{
    Q_OBJECT
public:
    static constexpr int maxChannels = 32;

    // channels is clamped to 0..32.
    explicit DevAdcSeqBaseConfig(int channels, QObject *parent = nullptr);

    int adcChannelsCount() const override { return m_channels; }
    bool adcChEnabled(int ch) const override;
    double adcChFreq() const override { return m_chFreq; }

    quint32 enabledMask() const { return m_enabledMask; }
    double adcFreq() const { return m_adcFreq; }
    bool useMaxChFreq() const { return m_useMaxChFreq; }

public slots:
    void adcSetChEnabled(int ch_num, bool en);
    void adcSetFreq(double freq);
    void adcSetChFreq(double ch_freq);
    void adcSetUseMaxChFreq(bool en);

private:
    // Every channel's frequency follows the two settings.
    void announceChFreqChange();

    int m_channels;
    double m_adcFreq = 0;
    double m_chFreq = 0;
    bool m_useMaxChFreq = false;
    quint32 m_enabledMask = 0;
};

} // namespace TkMeas
