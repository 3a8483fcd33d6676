#include "framework/config/hlchannelsrefmanualmultipleplugin.h"

HLChannelsRefManualMultiplePlugin *HLChannelsRefManualMultiplePlugin::instance()
{
    // Lives, as the device plugins do, until the process ends.
    static HLChannelsRefManualMultiplePlugin plugin;
    return &plugin;
}

QString HLChannelsRefManualMultiplePlugin::typeKey() const
{
    return QStringLiteral("chref_manual_multiple");
}
