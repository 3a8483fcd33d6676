/*
 * Matches, compares and stores device references. A reference holds its own clone of the identity
 * and of an optional parent, plus pointers to shared interface and method objects that are static
 * values. checkDevice compares a live device by type, serial and interface kind. sameRef compares
 * two references, and sameDevice builds the device's own reference and compares against it. save
 * nests the parent as an object; load reads the interface, method, flags and identity, passing the
 * current interface and method as lookup defaults.
 */
#include "measurement/core/deviceref.h"

#include "measurement/core/device.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceinterface.h"
#include "measurement/core/deviceinterfaces.h"
#include "measurement/core/devicerefmethod.h"
#include "measurement/core/devicerefmethods.h"
#include "measurement/core/devicetypeinfo.h"

#include <QJsonValue>

#include <memory>

namespace TkMeas {

namespace {

const QLatin1String &refTypeKey()
{
    static const QLatin1String key("RefType");
    return key;
}

const QLatin1String &devIfaceKey()
{
    static const QLatin1String key("DevIface");
    return key;
}

const QLatin1String &refMethodKey()
{
    static const QLatin1String key("RefMethod");
    return key;
}

const QLatin1String &flagsKey()
{
    static const QLatin1String key("Flags");
    return key;
}

const QLatin1String &devInfoKey()
{
    static const QLatin1String key("DevInfo");
    return key;
}

const QLatin1String &parentKey()
{
    static const QLatin1String key("Parent");
    return key;
}

bool isUnknown(const DeviceInterface *iface)
{
    // A null interface counts as unknown, so both cases skip interface matching.
    return !iface || *iface == DeviceInterfaces::unknown();
}

} // namespace

DeviceRef::DeviceRef(const DeviceInfo &info, const DeviceInterface &iface,
                     const DeviceRefMethod &method, int flags, const DeviceRef *parent)
    : m_info(info.clone())
    , m_iface(&iface)
    , m_method(&method)
    , m_flags(flags)
    , m_parent(parent ? parent->clone() : nullptr)
{ }

DeviceRef::DeviceRef(const DeviceRef &other)
    : m_info(other.m_info->clone())
    , m_iface(other.m_iface)
    , m_method(other.m_method)
    , m_flags(other.m_flags)
    , m_parent(other.m_parent ? other.m_parent->clone() : nullptr)
{ }

DeviceRef::~DeviceRef() = default;

DeviceRef *DeviceRef::clone() const
{
    return new DeviceRef(*this);
}

int DeviceRef::checkDevice(const Device *device) const
{
    // A device of another type never matches, and no device matches when this reference has no
    // type.
    if (!device || !m_info->type() || !m_info->type()->isSameType(device->devTypeInfo()))
        return 0;
    const bool opened = device->isOpened();
    if (!m_info->serial().isEmpty()) {
        const QString devSerial = device->serial();
        // A closed device may not have read its serial yet, so an empty serial leaves the answer
        // open; once the device is opened, an empty serial fails the comparison below.
        if (devSerial.isEmpty() && !opened)
            return 2;
        if (devSerial != m_info->serial())
            return 0;
    }
    // With no interface to check, type and serial decide: a matching type with an empty stored
    // serial returns 1.
    if (!checkIface() || isUnknown(m_iface))
        return 1;
    const DeviceInterface *devIface = device->interface();
    // A known device interface or an open device gives a definite answer, and only a closed device
    // with an unknown interface returns 2. A stored usb reference against a closed device with an
    // unknown interface gives 2; the same device once opened gives 0.
    if (!isUnknown(devIface) || opened)
        return devIface && *devIface == *m_iface ? 1 : 0;
    return 2;
}

bool DeviceRef::sameRef(const DeviceRef &other) const
{
    if (refType() != other.refType())
        return false;
    // Interfaces rule out a match only when both are known: a usb reference and one with an
    // unknown interface can still be the same.
    if (checkIface() && !isUnknown(m_iface) && !isUnknown(other.m_iface)
        && *m_iface != *other.m_iface)
        return false;
    if (!m_info->sameDevice(*other.m_info))
        return false;
    // Parents are compared only when both sides have one, so a missing parent on either side does
    // not rule out a match.
    if (m_parent && other.m_parent)
        return m_parent->sameRef(*other.m_parent);
    return true;
}

bool DeviceRef::sameRefAs(const DeviceRef &other) const
{
    return sameRef(other);
}

bool DeviceRef::sameDevice(const Device *device) const
{
    if (!device)
        return false;
    // The device's reference is owned here and deleted on return, and a device that creates none
    // never matches.
    const std::unique_ptr<DeviceRef> own(device->createRef());
    return own && sameRefAs(*own);
}

bool DeviceRef::keepsSerial() const
{
    return true;
}

bool DeviceRef::needsDiscovery() const
{
    return false;
}

QString DeviceRef::refType() const
{
    return defaultRefType();
}

int DeviceRef::refSubType() const
{
    return 0;
}

void DeviceRef::save(QJsonObject &json) const
{
    json.insert(refTypeKey(), refType());
    json.insert(devIfaceKey(), m_iface->id());
    json.insert(refMethodKey(), m_method->id());
    json.insert(flagsKey(), m_flags);
    // Starts from any stored identity object, so extra keys in it are kept.
    QJsonObject infoJson = json.value(devInfoKey()).toObject();
    m_info->save(infoJson);
    json.insert(devInfoKey(), infoJson);
    if (m_parent) {
        QJsonObject parentJson;
        // Each parent saves its own parent the same way, so a chain of parents becomes nested
        // Parent objects.
        m_parent->save(parentJson);
        json.insert(parentKey(), parentJson);
    }
}

void DeviceRef::load(const QJsonObject &json)
{
    // The current interface and method are passed as the lookup default, for use when a stored id
    // is not in the list.
    m_iface = DeviceInterfaces::findById(json.value(devIfaceKey()).toString(), m_iface);
    m_method = DeviceRefMethods::findById(json.value(refMethodKey()).toString(), m_method);
    // A missing flags entry loads as 0.
    m_flags = json.value(flagsKey()).toInt(0);
    m_info->load(json.value(devInfoKey()).toObject());
}

QString DeviceRef::displayName() const
{
    const QString serial = m_info->serial();
    QString text = m_info->modificationName();
    if (!serial.isEmpty())
        text += QStringLiteral(" (%1)").arg(serial);
    return text;
}

QString DeviceRef::key() const
{
    // For modification M1 over usb with serial 42 this gives M1_usb_42, and without a serial it
    // gives M1_usb.
    QString text = QStringLiteral("%1_%2").arg(m_info->modificationName(), m_iface->id());
    const QString serial = m_info->serial();
    if (!serial.isEmpty())
        text += QStringLiteral("_%1").arg(serial);
    return text;
}

bool DeviceRef::checkIface() const
{
    return true;
}

int DeviceRef::childSlot() const
{
    return 0;
}

QString DeviceRef::refTypeFromJson(const QJsonObject &json)
{
    // Stored data without a type key counts as the default reference type.
    return json.value(refTypeKey()).toString(defaultRefType());
}

QString DeviceRef::defaultRefType()
{
    static const QString type = QStringLiteral("default");
    return type;
}

QString DeviceRef::keySafe() const
{
    // Slashes from any part become dashes, so M/2_usb gives M-2_usb and the result holds no slash.
    return key().replace(QLatin1Char('/'), QLatin1Char('-'));
}

const DeviceRef *DeviceRef::setParent(const DeviceRef &parent)
{
    m_parent.reset(parent.clone());
    return m_parent.get();
}

void DeviceRef::setSerial(const QString &serial)
{
    m_info->setSerial(serial);
}

void DeviceRef::setInfo(const DeviceInfo &info)
{
    m_info.reset(info.clone());
}

} // namespace TkMeas
