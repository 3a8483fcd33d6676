#pragma once

#include "framework/config/hlconfigchannelsrefplugin.h"

// The kind of the hand-picked channel references of one channel.
class HLChannelsRefManualSinglePlugin : public HLConfigChannelsRefPlugin
{
    Q_OBJECT

public:
    static HLChannelsRefManualSinglePlugin *instance();

    QString typeKey() const override;

private:
    HLChannelsRefManualSinglePlugin() = default;
};
