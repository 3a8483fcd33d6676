/*
 * Keeps the enabled channels as one bit each in a 32-bit mask, along with the ADC frequency, the
 * channel frequency and the use-maximum flag. Each setter ignores a value equal to the stored one,
 * comparing frequencies fuzzily; otherwise it stores the value, emits its signals and notifies the
 * configuration.
 */
#include "measurement/core/devadcseqbaseconfig.h"

#include "measurement/core/fuzzyequal.h"

#include <algorithm>

namespace TkMeas {

DevAdcSeqBaseConfig::DevAdcSeqBaseConfig(int channels, QObject *parent)
    : DevAdcConfig(parent)
    , m_channels(std::clamp(channels, 0, maxChannels))
{ }

bool DevAdcSeqBaseConfig::adcChEnabled(int ch) const
{
    // Validity is checked first and the count is clamped to 32, so the shift stays below 32; with
    // mask 0x5, channels 0 and 2 read enabled.
    return isValidChannel(ch) && (m_enabledMask & (1u << ch));
}

void DevAdcSeqBaseConfig::adcSetChEnabled(int ch_num, bool en)
{
    // A channel outside the list is refused, never folded onto another bit.
    if (!isValidChannel(ch_num) || adcChEnabled(ch_num) == en)
        return;
    // Toggling is enough because the check above ensures the bit differs from en.
    m_enabledMask ^= 1u << ch_num;
    emit adcChEnableStateChanged(ch_num, adcChEnabled(ch_num));
    emit adcChConfigChanged(ch_num);
    notifyConfigChanged();
}

void DevAdcSeqBaseConfig::adcSetFreq(double freq)
{
    if (fuzzyEqual(m_adcFreq, freq))
        return;
    m_adcFreq = freq;
    emit adcConfiguredFreqChanged();
    notifyConfigChanged();
}

void DevAdcSeqBaseConfig::adcSetChFreq(double ch_freq)
{
    if (fuzzyEqual(m_chFreq, ch_freq))
        return;
    m_chFreq = ch_freq;
    announceChFreqChange();
}

void DevAdcSeqBaseConfig::adcSetUseMaxChFreq(bool en)
{
    if (m_useMaxChFreq == en)
        return;
    m_useMaxChFreq = en;
    announceChFreqChange();
}

void DevAdcSeqBaseConfig::announceChFreqChange()
{
    emit adcChConfiguredFreqChanged(-1);
    emit adcChConfigChanged(-1);
    notifyConfigChanged();
}

} // namespace TkMeas
