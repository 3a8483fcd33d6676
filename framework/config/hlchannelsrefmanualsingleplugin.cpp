#include "framework/config/hlchannelsrefmanualsingleplugin.h"

HLChannelsRefManualSinglePlugin *HLChannelsRefManualSinglePlugin::instance()
{
    // Lives, as the device plugins do, until the process ends.
    static HLChannelsRefManualSinglePlugin plugin;
    return &plugin;
}

QString HLChannelsRefManualSinglePlugin::typeKey() const
{
    return QStringLiteral("chref_manual_single");
}
