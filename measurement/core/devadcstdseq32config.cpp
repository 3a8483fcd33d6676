/*
 * Adds a per-channel input mode and range number to the sequential ADC, and looks up range limits
 * by number in the family's adcRanges() list. Both setters ignore an invalid channel or an
 * unchanged value, and notify the configuration before emitting their own signals.
 */
#include "measurement/core/devadcstdseq32config.h"

namespace TkMeas {

const DevIdValue DevAdcStdSeq32Config::adcChModeIds[]
        = {{"comm", Comm}, {"diff", Diff}, {"zero", Zero}, {nullptr, 0}};

DevAdcStdSeq32Config::DevAdcStdSeq32Config(int channels, QObject *parent)
    : DevAdcSeqBaseConfig(channels, parent)
    , m_channels(adcChannelsCount())
{ }

DevAdcStdSeq32Config::AdcChMode DevAdcStdSeq32Config::adcChMode(int ch) const
{
    return isValidChannel(ch) ? m_channels.at(ch).mode : Comm;
}

int DevAdcStdSeq32Config::adcChRangeNum(int ch) const
{
    return isValidChannel(ch) ? m_channels.at(ch).rangeNum : 0;
}

QPair<double, double> DevAdcStdSeq32Config::range(int ch) const
{
    // An invalid channel reads range number 0; a number past the list, such as 3 with two ranges,
    // gives {0, 0}.
    return adcRanges().value(adcChRangeNum(ch), qMakePair(0.0, 0.0));
}

double DevAdcStdSeq32Config::adcChRangeMin(int ch) const
{
    return range(ch).first;
}

double DevAdcStdSeq32Config::adcChRangeMax(int ch) const
{
    return range(ch).second;
}

void DevAdcStdSeq32Config::adcSetChMode(int ch_num, AdcChMode mode)
{
    if (!isValidChannel(ch_num) || m_channels.at(ch_num).mode == mode)
        return;
    m_channels[ch_num].mode = mode;
    notifyConfigChanged();
    emit adcChModeChanged(ch_num);
}

void DevAdcStdSeq32Config::adcSetChRangeNum(int ch_num, int range_num)
{
    if (!isValidChannel(ch_num) || m_channels.at(ch_num).rangeNum == range_num)
        return;
    m_channels[ch_num].rangeNum = range_num;
    notifyConfigChanged();
    emit adcChRangeChanged(ch_num, adcChRangeMin(ch_num), adcChRangeMax(ch_num));
    emit adcChConfigChanged(ch_num);
}

} // namespace TkMeas
