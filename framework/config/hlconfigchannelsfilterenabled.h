#pragma once

#include "framework/config/hlconfigchannelsfilter.h"

// Accepts the channels whose enabled state (available and enabled) is the
// given one.
class HLConfigChannelsFilterEnabled : public HLConfigChannelsFilter
{
    Q_OBJECT

public:
    explicit HLConfigChannelsFilterEnabled(bool enabled, QObject *parent = nullptr);

    bool accept(HLConfigChannel *ch) override;
    HLConfigChannelsFilter *clone() const override;

private:
    bool m_enabled;
};
