/*
 * Implements the reference to a module by its mDNS service instance name. It needs discovery and
 * matches only modules that carry a discovery record with that instance name. It saves the name
 * and timeout as a nested JSON object under the netSvc key.
 */
#include "measurement/module/kadevicerefnetsvc.h"

#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceinterfaces.h"
#include "measurement/core/devicerefmethods.h"
#include "measurement/core/stdconfigkeys.h"
#include "measurement/module/kamodule.h"

namespace TkMeas {

KaDeviceRefNetSvc::KaDeviceRefNetSvc(const DeviceInfo &info, const KaDeviceRefNetSvc &other)
    : KaDeviceRefNetSvc(info, other.m_instanceName, other.m_conToutMs)
{ }

KaDeviceRefNetSvc::KaDeviceRefNetSvc(const DeviceInfo &info, const QString &instanceName,
                                     int conToutMs)
    : DeviceRef(info, DeviceInterfaces::ethernet(), DeviceRefMethods::netName())
    , m_instanceName(instanceName)
    , m_conToutMs(conToutMs)
{ }

const QString &KaDeviceRefNetSvc::typeId()
{
    static const QString id = QStringLiteral("ka_netsvc");
    return id;
}

DeviceRef *KaDeviceRefNetSvc::clone() const
{
    return new KaDeviceRefNetSvc(*this);
}

int KaDeviceRefNetSvc::checkDevice(const Device *device) const
{
    const auto *module = qobject_cast<const KaModule *>(device);
    // A module without a discovery record never matches, even if it was made from this reference.
    if (!module || !module->hasNetRecord() || module->netRecordInstanceName() != m_instanceName)
        return 0;
    // A serial in the reference's device info pins the match; an empty serial accepts any module
    // with that instance name.
    const QString serial = info()->serial();
    if (!serial.isEmpty() && serial != module->netRecordSerial())
        return 0;
    return DeviceRef::checkDevice(device);
}

bool KaDeviceRefNetSvc::sameRef(const DeviceRef &other) const
{
    return sameRefAs(other) && DeviceRef::sameRef(other);
}

bool KaDeviceRefNetSvc::sameRefAs(const DeviceRef &other) const
{
    if (other.refType() != typeId())
        return false;
    // Only the instance name is compared; the refType check makes the cast valid.
    return static_cast<const KaDeviceRefNetSvc &>(other).m_instanceName == m_instanceName;
}

bool KaDeviceRefNetSvc::keepsSerial() const
{
    return false;
}

bool KaDeviceRefNetSvc::needsDiscovery() const
{
    // The resolver makes these modules only from discovery records, never from the reference
    // alone.
    return true;
}

QString KaDeviceRefNetSvc::refType() const
{
    return typeId();
}

void KaDeviceRefNetSvc::save(QJsonObject &json) const
{
    DeviceRef::save(json);
    json.insert(StdConfigKeys::netSvc(),
                QJsonObject{{StdConfigKeys::instanceName(), m_instanceName},
                            {StdConfigKeys::conTout(), m_conToutMs}});
}

void KaDeviceRefNetSvc::load(const QJsonObject &json)
{
    DeviceRef::load(json);
    const QJsonObject netSvc = json.value(StdConfigKeys::netSvc()).toObject();
    m_instanceName = netSvc.value(StdConfigKeys::instanceName()).toString();
    // Missing fields load as an empty instance name and a timeout of 0.
    m_conToutMs = netSvc.value(StdConfigKeys::conTout()).toInt(0);
}

QString KaDeviceRefNetSvc::displayName() const
{
    return QStringLiteral("%1, %2 '%3'")
            .arg(DeviceRef::displayName(), KaModule::tr("Net Name"), m_instanceName);
}

QString KaDeviceRefNetSvc::key() const
{
    // The base key with "_netsvc" and the instance name added.
    return QStringLiteral("%1_netsvc%2").arg(DeviceRef::key(), m_instanceName);
}

} // namespace TkMeas
