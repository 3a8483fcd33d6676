#pragma once

#include <QLatin1String>

// The JSON keys of the configuration framework, the shared ones taken from
// the measurement library's table.
class HLConfigKeys
{
public:
    static const QLatin1String &type();
};
