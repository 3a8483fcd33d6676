#pragma once

namespace TkMeas {

// The output capability of a device type: how many analog (DAC) and digital
// output channels it has. No type of this system has one.
class DevOutInfo
{
public:
    constexpr DevOutInfo(int dacChannels, int digChannels)
        : m_dacChannels(dacChannels)
        , m_digChannels(digChannels)
    { }

    constexpr int dacChannelsCount() const { return m_dacChannels; }
    constexpr int digChannelsCount() const { return m_digChannels; }

private:
    int m_dacChannels;
    int m_digChannels;
};

} // namespace TkMeas
