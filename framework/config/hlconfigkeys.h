#pragma once

#include <QLatin1String>

// The JSON keys of the configuration framework. The shared ones forward to
// the measurement library's table, so both layers write the same text.
class HLConfigKeys
{
public:
    static const QLatin1String &chRef();
    static const QLatin1String &channel();
    static const QLatin1String &channelPtr();
    static const QLatin1String &channels();
    static const QLatin1String &customName();
    static const QLatin1String &enabled();
    static const QLatin1String &instanceNum();
    static const QLatin1String &key();
    static const QLatin1String &type();
    static const QLatin1String &typeKey();
    static const QLatin1String &version();

    // Instance ids.
    static const QLatin1String &instanceRef();
    static const QLatin1String &objType();
    static const QLatin1String &instanceId();
    static const QLatin1String &scope();
    static const QLatin1String &instanceNameKey();
    static const QLatin1String &types();
    static const QLatin1String &lastId();

    // Device sections, channel keys and channel pointers.
    static const QLatin1String &ll();
    static const QLatin1String &ka();
    static const QLatin1String &configKey();
    static const QLatin1String &chKey();
};
