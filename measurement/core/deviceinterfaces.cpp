/*
 * Defines each interface kind as a function-local static of its own final subclass, created on
 * first call, so every caller gets the same object for a kind. Ids are fixed strings that name the
 * kind in stored data. Display names go through tr on each call and so follow the current
 * translation. all() lists every kind except unknown in a fixed order, and findById searches that
 * list.
 */
#include "measurement/core/deviceinterfaces.h"

#include "measurement/core/deviceinterface.h"

namespace TkMeas {

const DeviceInterface &DeviceInterfaces::unknown()
{
    // A local class per kind keeps id and name together, since DeviceInterface can be built only
    // through a derived class.
    class Value final : public DeviceInterface
    {
    public:
        // Since all() omits unknown, findById can only return this object when a caller passes it
        // as the default.
        QString id() const override { return QStringLiteral("unk"); }
        QString displayName() const override { return DeviceInterfaces::tr("Unknown"); }
    };
    // Initialised once on first call, and C++ makes that first initialisation thread-safe.
    static const Value value;
    return value;
}

const DeviceInterface &DeviceInterfaces::usb()
{
    class Value final : public DeviceInterface
    {
    public:
        QString id() const override { return QStringLiteral("usb"); }
        QString displayName() const override { return DeviceInterfaces::tr("USB"); }
    };
    static const Value value;
    return value;
}

const DeviceInterface &DeviceInterfaces::pci()
{
    class Value final : public DeviceInterface
    {
    public:
        QString id() const override { return QStringLiteral("pci"); }
        QString displayName() const override { return DeviceInterfaces::tr("PCI"); }
    };
    static const Value value;
    return value;
}

const DeviceInterface &DeviceInterfaces::pcie()
{
    class Value final : public DeviceInterface
    {
    public:
        QString id() const override { return QStringLiteral("pcie"); }
        QString displayName() const override { return DeviceInterfaces::tr("PCI-Express"); }
    };
    static const Value value;
    return value;
}

const DeviceInterface &DeviceInterfaces::ethernet()
{
    class Value final : public DeviceInterface
    {
    public:
        QString id() const override { return QStringLiteral("eth"); }
        QString displayName() const override { return DeviceInterfaces::tr("Ethernet"); }
    };
    static const Value value;
    return value;
}

const DeviceInterface &DeviceInterfaces::moxModule()
{
    class Value final : public DeviceInterface
    {
    public:
        QString id() const override { return QStringLiteral("moxmod"); }
        QString displayName() const override { return DeviceInterfaces::tr("MOX module"); }
    };
    static const Value value;
    return value;
}

const DeviceInterface &DeviceInterfaces::local()
{
    class Value final : public DeviceInterface
    {
    public:
        QString id() const override { return QStringLiteral("local"); }
        QString displayName() const override { return DeviceInterfaces::tr("Local"); }
    };
    static const Value value;
    return value;
}

const QList<const DeviceInterface *> &DeviceInterfaces::all()
{
    // Holds the same addresses the accessors return, so a pointer taken from here compares equal
    // to one taken from an accessor.
    static const QList<const DeviceInterface *> values{&usb(),      &pci(),       &pcie(),
                                                       &ethernet(), &moxModule(), &local()};
    return values;
}

const DeviceInterface *DeviceInterfaces::findById(const QString &id,
                                                  const DeviceInterface *defaultValue)
{
    // The search runs only over all(), so unknown() can come back only as defaultValue.
    return findEnumValue(all(), id, defaultValue);
}

} // namespace TkMeas
