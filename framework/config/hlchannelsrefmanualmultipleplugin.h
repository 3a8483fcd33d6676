#pragma once

#include "framework/config/hlconfigchannelsrefplugin.h"

// The kind of the hand-picked channel references of a channel list.
class HLChannelsRefManualMultiplePlugin : public HLConfigChannelsRefPlugin
{
    Q_OBJECT

public:
    static HLChannelsRefManualMultiplePlugin *instance();

    QString typeKey() const override;

private:
    HLChannelsRefManualMultiplePlugin() = default;
};
