/*
 * Supplies the fixed member names used when configuration is read and written. Each accessor
 * returns a reference to its own function-local static, which is built on first call under the
 * language's thread-safe static initialisation and kept until the program ends. The text points at
 * a string literal, so the returned reference never dangles.
 */
#include "measurement/core/stdconfigkeys.h"

namespace TkMeas {

// Stored in capitals; callers should take the name from this accessor rather than retype it, since
// a differently cased key is a different key.
const QLatin1String &StdConfigKeys::id()
{
    static const QLatin1String key("ID");
    return key;
}

const QLatin1String &StdConfigKeys::enabled()
{
    static const QLatin1String key("Enabled");
    return key;
}

const QLatin1String &StdConfigKeys::valid()
{
    static const QLatin1String key("Valid");
    return key;
}

const QLatin1String &StdConfigKeys::type()
{
    static const QLatin1String key("Type");
    return key;
}

const QLatin1String &StdConfigKeys::value()
{
    static const QLatin1String key("Value");
    return key;
}

const QLatin1String &StdConfigKeys::serial()
{
    static const QLatin1String key("Serial");
    return key;
}

const QLatin1String &StdConfigKeys::version()
{
    static const QLatin1String key("Version");
    return key;
}

const QLatin1String &StdConfigKeys::mcuVer()
{
    static const QLatin1String key("McuVer");
    return key;
}

const QLatin1String &StdConfigKeys::boardRev()
{
    static const QLatin1String key("BoardRev");
    return key;
}

const QLatin1String &StdConfigKeys::customName()
{
    static const QLatin1String key("CustomName");
    return key;
}

// The stored text ends in a capital ID, unlike the accessor's name.
const QLatin1String &StdConfigKeys::clkId()
{
    static const QLatin1String key("ClkID");
    return key;
}

const QLatin1String &StdConfigKeys::netSvc()
{
    static const QLatin1String key("NetSvc");
    return key;
}

const QLatin1String &StdConfigKeys::instanceName()
{
    static const QLatin1String key("InstanceName");
    return key;
}

const QLatin1String &StdConfigKeys::minValue()
{
    static const QLatin1String key("MinValue");
    return key;
}

const QLatin1String &StdConfigKeys::maxValue()
{
    static const QLatin1String key("MaxValue");
    return key;
}

// Channel and channels() below are separate keys; neither finds a value stored under the other.
const QLatin1String &StdConfigKeys::channel()
{
    static const QLatin1String key("Channel");
    return key;
}

const QLatin1String &StdConfigKeys::mode()
{
    static const QLatin1String key("Mode");
    return key;
}

const QLatin1String &StdConfigKeys::rangeNum()
{
    static const QLatin1String key("RangeNum");
    return key;
}

const QLatin1String &StdConfigKeys::freq()
{
    static const QLatin1String key("Freq");
    return key;
}

const QLatin1String &StdConfigKeys::threshold()
{
    static const QLatin1String key("Threshold");
    return key;
}

const QLatin1String &StdConfigKeys::upper()
{
    static const QLatin1String key("Upper");
    return key;
}

const QLatin1String &StdConfigKeys::under()
{
    static const QLatin1String key("Under");
    return key;
}

const QLatin1String &StdConfigKeys::polarity()
{
    static const QLatin1String key("Polarity");
    return key;
}

const QLatin1String &StdConfigKeys::position()
{
    static const QLatin1String key("Position");
    return key;
}

const QLatin1String &StdConfigKeys::syncModeEn()
{
    static const QLatin1String key("SyncModeEn");
    return key;
}

const QLatin1String &StdConfigKeys::points()
{
    static const QLatin1String key("Points");
    return key;
}

const QLatin1String &StdConfigKeys::steps()
{
    static const QLatin1String key("Steps");
    return key;
}

const QLatin1String &StdConfigKeys::signal()
{
    static const QLatin1String key("Signal");
    return key;
}

// The stored text is "TimeMS" with a capital S, not the accessor's "Ms".
const QLatin1String &StdConfigKeys::timeMs()
{
    static const QLatin1String key("TimeMS");
    return key;
}

const QLatin1String &StdConfigKeys::duration()
{
    static const QLatin1String key("Duration");
    return key;
}

const QLatin1String &StdConfigKeys::delay()
{
    static const QLatin1String key("Delay");
    return key;
}

const QLatin1String &StdConfigKeys::event()
{
    static const QLatin1String key("Event");
    return key;
}

// ip() and ipv4Addr() return different names, "IP" and "IPv4Addr", so each reads only its own
// member.
const QLatin1String &StdConfigKeys::ip()
{
    static const QLatin1String key("IP");
    return key;
}

const QLatin1String &StdConfigKeys::channels()
{
    static const QLatin1String key("Channels");
    return key;
}

// DacChannels and DoutChannels sit beside Channels as three distinct names.
const QLatin1String &StdConfigKeys::dacChannels()
{
    static const QLatin1String key("DacChannels");
    return key;
}

const QLatin1String &StdConfigKeys::doutChannels()
{
    static const QLatin1String key("DoutChannels");
    return key;
}

const QLatin1String &StdConfigKeys::ipv4Addr()
{
    static const QLatin1String key("IPv4Addr");
    return key;
}

// Returned exactly as spelled, "ConTout", with a capital T in the middle.
const QLatin1String &StdConfigKeys::conTout()
{
    static const QLatin1String key("ConTout");
    return key;
}

} // namespace TkMeas
