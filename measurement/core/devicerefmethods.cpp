/*
 * Defines each reference method as one static object of a local final subclass, so every caller of
 * an accessor gets the same instance. Ids are fixed strings used in stored data, and display names
 * are translated through tr on each call. all() lists the four methods in a fixed order, and
 * findById searches that list.
 */
#include "measurement/core/devicerefmethods.h"

#include "measurement/core/devicerefmethod.h"

namespace TkMeas {

const DeviceRefMethod &DeviceRefMethods::serialNumber()
{
    // A local subclass per method keeps id and display name together, since DeviceRefMethod can be
    // built only through a derived class.
    class Value final : public DeviceRefMethod
    {
    public:
        QString id() const override { return QStringLiteral("ref_method_serial"); }
        QString displayName() const override { return DeviceRefMethods::tr("Serial Number"); }
    };
    // Created on first call, with thread-safe initialisation, and kept until the program exits.
    static const Value value;
    return value;
}

const DeviceRefMethod &DeviceRefMethods::ipAddr()
{
    class Value final : public DeviceRefMethod
    {
    public:
        QString id() const override { return QStringLiteral("ref_method_ipaddr"); }
        QString displayName() const override { return DeviceRefMethods::tr("IP Address"); }
    };
    static const Value value;
    return value;
}

const DeviceRefMethod &DeviceRefMethods::netName()
{
    class Value final : public DeviceRefMethod
    {
    public:
        QString id() const override { return QStringLiteral("ref_method_netname"); }
        QString displayName() const override { return DeviceRefMethods::tr("Network name"); }
    };
    static const Value value;
    return value;
}

const DeviceRefMethod &DeviceRefMethods::crateSlot()
{
    class Value final : public DeviceRefMethod
    {
    public:
        QString id() const override { return QStringLiteral("ref_method_crate_slot"); }
        QString displayName() const override { return DeviceRefMethods::tr("Crate slot"); }
    };
    static const Value value;
    return value;
}

const QList<const DeviceRefMethod *> &DeviceRefMethods::all()
{
    // Every accessor's object appears here, so findById can reach each of the four methods.
    static const QList<const DeviceRefMethod *> values{&serialNumber(), &ipAddr(), &netName(),
                                                       &crateSlot()};
    return values;
}

const DeviceRefMethod *DeviceRefMethods::findById(const QString &id,
                                                  const DeviceRefMethod *defaultValue)
{
    return findEnumValue(all(), id, defaultValue);
}

} // namespace TkMeas
