/*
 * Supplies the JSON key names of the configuration. Each comes from a function that returns a
 * reference to one function-local static string, so every call returns the same object. Keys
 * shared with the measurement layer are forwarded from its standard keys, so both layers write
 * identical names.
 */
#include "framework/config/hlconfigkeys.h"

#include "measurement/core/stdconfigkeys.h"

const QLatin1String &HLConfigKeys::chRef()
{
    // A function-local static is built on first use and lives until the program ends, so the
    // returned reference stays valid.
    static const QLatin1String value("ChRef");
    return value;
}

const QLatin1String &HLConfigKeys::channel()
{
    static const QLatin1String value("Channel");
    return value;
}

const QLatin1String &HLConfigKeys::channelPtr()
{
    static const QLatin1String value("ChannelPtr");
    return value;
}

const QLatin1String &HLConfigKeys::channels()
{
    // Forwarded rather than duplicated: this key always equals the measurement layer's.
    return TkMeas::StdConfigKeys::channels();
}

const QLatin1String &HLConfigKeys::customName()
{
    return TkMeas::StdConfigKeys::customName();
}

const QLatin1String &HLConfigKeys::enabled()
{
    return TkMeas::StdConfigKeys::enabled();
}

const QLatin1String &HLConfigKeys::instanceNum()
{
    static const QLatin1String value("InstanceNum");
    return value;
}

const QLatin1String &HLConfigKeys::key()
{
    static const QLatin1String value("Key");
    return value;
}

const QLatin1String &HLConfigKeys::type()
{
    return TkMeas::StdConfigKeys::type();
}

const QLatin1String &HLConfigKeys::typeKey()
{
    static const QLatin1String value("TypeKey");
    return value;
}

const QLatin1String &HLConfigKeys::version()
{
    return TkMeas::StdConfigKeys::version();
}

const QLatin1String &HLConfigKeys::instanceRef()
{
    static const QLatin1String value("InstanceRef");
    return value;
}

const QLatin1String &HLConfigKeys::objType()
{
    static const QLatin1String value("ObjType");
    return value;
}

const QLatin1String &HLConfigKeys::instanceId()
{
    static const QLatin1String value("InstanceID");
    return value;
}

const QLatin1String &HLConfigKeys::scope()
{
    static const QLatin1String value("Scope");
    return value;
}

const QLatin1String &HLConfigKeys::instanceNameKey()
{
    static const QLatin1String value("InstanceNameKey");
    return value;
}

const QLatin1String &HLConfigKeys::types()
{
    static const QLatin1String value("Types");
    return value;
}

const QLatin1String &HLConfigKeys::lastId()
{
    static const QLatin1String value("LastID");
    return value;
}

// Short lowercase keys, unlike the capitalised ones above.
const QLatin1String &HLConfigKeys::ll()
{
    static const QLatin1String value("ll");
    return value;
}

const QLatin1String &HLConfigKeys::ka()
{
    static const QLatin1String value("ka");
    return value;
}

const QLatin1String &HLConfigKeys::configKey()
{
    static const QLatin1String value("ConfigKey");
    return value;
}

const QLatin1String &HLConfigKeys::chKey()
{
    static const QLatin1String value("ChKey");
    return value;
}
