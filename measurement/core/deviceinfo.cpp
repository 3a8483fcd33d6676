/*
 * Holds a device identity as its own clone of a type description plus a serial number, and reads
 * and writes it as JSON. Copying clones the type again, and a replaced or destroyed clone is
 * deleted only when isDynamic reports true. load first switches to the modification of the current
 * type named in the data, then reads the serial, then calls protLoad.
 */
#include "measurement/core/deviceinfo.h"

#include "measurement/core/devicetypeinfo.h"
#include "measurement/core/stdconfigkeys.h"

namespace TkMeas {

namespace {

const DeviceTypeInfo *cloneType(const DeviceTypeInfo *type)
{
    return type ? type->clone() : nullptr;
}

void releaseType(const DeviceTypeInfo *type)
{
    // A non-dynamic description is never deleted here.
    if (type && type->isDynamic())
        delete type;
}

const QLatin1String &modKey()
{
    static const QLatin1String key("Mod");
    return key;
}

} // namespace

DeviceInfo::DeviceInfo(const DeviceTypeInfo *type, const QString &serial)
    : m_type(cloneType(type))
    , m_serial(serial)
{ }

DeviceInfo::DeviceInfo(const DeviceInfo &other)
    : m_type(cloneType(other.m_type))
    , m_serial(other.m_serial)
{ }

DeviceInfo &DeviceInfo::operator=(const DeviceInfo &other)
{
    if (this != &other) {
        setType(other.m_type);
        m_serial = other.m_serial;
    }
    return *this;
}

DeviceInfo::~DeviceInfo()
{
    releaseType(m_type);
}

bool DeviceInfo::sameDevice(const DeviceInfo &other) const
{
    if (modificationName() != other.modificationName())
        return false;
    // An empty serial on either side matches any serial: "" against "A12" gives true, while "A12"
    // against "B7" gives false.
    return m_serial.isEmpty() || other.m_serial.isEmpty() || m_serial == other.m_serial;
}

DeviceInfo *DeviceInfo::clone() const
{
    return new DeviceInfo(*this);
}

QString DeviceInfo::modificationName() const
{
    return m_type ? m_type->deviceModificationName() : QString();
}

void DeviceInfo::save(QJsonObject &json) const
{
    json.insert(StdConfigKeys::serial(), m_serial);
    // With no type, the type and modification are written as empty strings.
    json.insert(StdConfigKeys::type(), m_type ? m_type->deviceTypeName() : QString());
    json.insert(modKey(), modificationName());
    protSave(json);
}

void DeviceInfo::load(const QJsonObject &json)
{
    const QString mod = json.value(modKey()).toString();
    // A search runs only when the stored modification differs from the current one, and only
    // within the current type's modification list; with no match, or with no type, the type stays
    // as it was.
    if (m_type && mod != modificationName()) {
        const QList<const DeviceTypeInfo *> mods = m_type->modificationList();
        for (const DeviceTypeInfo *candidate : mods) {
            if (candidate && candidate->deviceModificationName() == mod) {
                setType(candidate);
                break;
            }
        }
    }
    // A missing serial key loads as an empty serial, which sameDevice treats as unknown.
    m_serial = json.value(StdConfigKeys::serial()).toString();
    protLoad(json);
}

void DeviceInfo::protSave(QJsonObject &) const { }

void DeviceInfo::protLoad(const QJsonObject &) { }

void DeviceInfo::setType(const DeviceTypeInfo *type)
{
    // Clone first: the new type may be owned by the old one.
    const DeviceTypeInfo *newType = cloneType(type);
    releaseType(m_type);
    m_type = newType;
}

} // namespace TkMeas
