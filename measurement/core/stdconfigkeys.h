/*
 * Declares the shared configuration key names as static accessors; each returns a const reference
 * to one object that lives until the program ends, so a caller may keep the reference instead of
 * copying the name.
 */
#pragma once

#include <QLatin1String>

namespace TkMeas {

// The JSON member names shared by every configuration class.
class StdConfigKeys
{
public:
    // The function-local statics behind these accessors are built on first use, so calling one
    // during another object's static initialisation still finds the key ready.
    static const QLatin1String &id();
    static const QLatin1String &enabled();
    static const QLatin1String &valid();
    static const QLatin1String &type();
    static const QLatin1String &value();
    static const QLatin1String &serial();
    static const QLatin1String &version();
    static const QLatin1String &mcuVer();
    static const QLatin1String &boardRev();
    static const QLatin1String &customName();
    static const QLatin1String &clkId();
    static const QLatin1String &netSvc();
    static const QLatin1String &instanceName();
    static const QLatin1String &minValue();
    static const QLatin1String &maxValue();
    static const QLatin1String &channel();
    static const QLatin1String &mode();
    static const QLatin1String &rangeNum();
    static const QLatin1String &freq();
    static const QLatin1String &threshold();
    static const QLatin1String &upper();
    static const QLatin1String &under();
    static const QLatin1String &polarity();
    static const QLatin1String &position();
    static const QLatin1String &syncModeEn();
    static const QLatin1String &points();
    static const QLatin1String &steps();
    static const QLatin1String &signal();
    // Its text, "TimeMS", does not follow the accessor's casing.
    static const QLatin1String &timeMs();
    static const QLatin1String &duration();
    static const QLatin1String &delay();
    static const QLatin1String &event();
    static const QLatin1String &ip();
    static const QLatin1String &channels();
    static const QLatin1String &dacChannels();
    static const QLatin1String &doutChannels();
    static const QLatin1String &ipv4Addr();
    static const QLatin1String &conTout();
};

} // namespace TkMeas
