/*
 * Implements the reference to a module at a fixed IPv4 address. It matches modules and compares
 * references by address, and it saves the address and connection timeout as a nested JSON object.
 * Its display name and key are built from the address text. Because needsDiscovery is false, the
 * resolver can make a module straight from it without a discovery record.
 */
#include "measurement/module/kadevicerefipaddr.h"

#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceinterfaces.h"
#include "measurement/core/devicerefmethods.h"
#include "measurement/core/stdconfigkeys.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kamodule.h"

namespace TkMeas {

// Copies the address and timeout from other, but uses the given device info.
KaDeviceRefIpAddr::KaDeviceRefIpAddr(const DeviceInfo &info, const KaDeviceRefIpAddr &other)
    : KaDeviceRefIpAddr(info, other.m_addr, other.m_conToutMs)
{ }

KaDeviceRefIpAddr::KaDeviceRefIpAddr(const DeviceInfo &info, const QHostAddress &addr,
                                     int conToutMs)
    : DeviceRef(info, DeviceInterfaces::ethernet(), DeviceRefMethods::ipAddr())
    , m_addr(addr)
    , m_conToutMs(conToutMs)
{ }

const QString &KaDeviceRefIpAddr::typeId()
{
    static const QString id = QStringLiteral("ka_ipaddr");
    return id;
}

DeviceRef *KaDeviceRefIpAddr::clone() const
{
    return new KaDeviceRefIpAddr(*this);
}

int KaDeviceRefIpAddr::checkDevice(const Device *device) const
{
    const auto *module = qobject_cast<const KaModule *>(device);
    if (!module)
        return 0;
    // A module made from an IP reference must match that reference fully, on address and base
    // fields. Any other module only has its address text compared with this one.
    if (const KaDeviceRefIpAddr *made = module->ipRef()) {
        if (!made->sameRef(*this))
            return 0;
    } else if (module->ipAddrString() != addrText()) {
        return 0;
    }
    // Once the address matches, the base class gives the final score.
    return DeviceRef::checkDevice(device);
}

bool KaDeviceRefIpAddr::sameRef(const DeviceRef &other) const
{
    return sameRefAs(other) && DeviceRef::sameRef(other);
}

bool KaDeviceRefIpAddr::sameRefAs(const DeviceRef &other) const
{
    // The type check makes the static_cast below valid; a reference of any other type never
    // matches.
    if (other.refType() != typeId())
        return false;
    return static_cast<const KaDeviceRefIpAddr &>(other).m_addr == m_addr;
}

bool KaDeviceRefIpAddr::sameDevice(const Device *device) const
{
    const auto *module = qobject_cast<const KaModule *>(device);
    if (!module)
        return false;
    // Unlike checkDevice, this compares only the address, not the base fields.
    if (const KaDeviceRefIpAddr *made = module->ipRef())
        return sameRefAs(*made);
    return module->ipAddrString() == addrText();
}

bool KaDeviceRefIpAddr::keepsSerial() const
{
    return false;
}

bool KaDeviceRefIpAddr::needsDiscovery() const
{
    return false;
}

QString KaDeviceRefIpAddr::refType() const
{
    return typeId();
}

void KaDeviceRefIpAddr::save(QJsonObject &json) const
{
    DeviceRef::save(json);
    // Stored as an object under the ip key that holds the address text (empty for a null address)
    // and the timeout.
    json.insert(StdConfigKeys::ip(),
                QJsonObject{{StdConfigKeys::ipv4Addr(), addrText()},
                            {StdConfigKeys::conTout(), m_conToutMs}});
}

void KaDeviceRefIpAddr::load(const QJsonObject &json)
{
    DeviceRef::load(json);
    const QJsonObject ip = json.value(StdConfigKeys::ip()).toObject();
    const QString text = ip.value(StdConfigKeys::ipv4Addr()).toString();
    // Only IPv4 addresses name a module; anything else loads as no address.
    const QHostAddress addr(text);
    m_addr = addr.protocol() == QAbstractSocket::IPv4Protocol ? addr : QHostAddress();
    // A missing timeout loads as defaultConTout, which is 3000.
    m_conToutMs = ip.value(StdConfigKeys::conTout()).toInt(KaDeviceRefNetSvc::defaultConTout);
}

QString KaDeviceRefIpAddr::displayName() const
{
    return QStringLiteral("%1, %2 %3")
            .arg(DeviceRef::displayName(), KaModule::tr("IP"), addrText());
}

QString KaDeviceRefIpAddr::key() const
{
    // The base key with "_ip" and the address text added; a null address leaves the key ending in
    // "_ip".
    return QStringLiteral("%1_ip%2").arg(DeviceRef::key(), addrText());
}

} // namespace TkMeas
