#include "framework/config/hlconfigkeys.h"

#include "measurement/core/stdconfigkeys.h"

const QLatin1String &HLConfigKeys::type()
{
    return TkMeas::StdConfigKeys::type();
}
