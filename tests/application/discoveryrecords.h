/*
 * Builds mDNS service descriptions and discovery records from a Module value whose fields default
 * to one fixed module. service() fills in the type, name, host name, port and TXT attributes.
 * record() pairs the service with its service type and a network interface in a shared record.
 */
#pragma once

// Discovered-module records made by hand, as the discovery server would make
// them from a browsed service: for table tests that need no network.

#include "mdns/service.h"
#include "measurement/discovery/netautodiscoveryrecord.h"
#include "measurement/discovery/nolanetautodiscoveryservicetype.h"
#include "measurement/discovery/tessalnetautodiscoveryservicetype.h"

#include <QNetworkInterface>

namespace DiscoveryRecords {

struct Module
{
    // Has no default, so it stays empty unless the caller sets it.
    QString instance;
    QString serial = QStringLiteral("000123");
    QString devName = QStringLiteral("Tessal-ACIN");
    QString fwVer = QStringLiteral("0.0.12");
    QString clkId = QStringLiteral("0011223344556677");
    // Tessal ACIN's identity numbers.
    int devTypeId = 2, devModId = 1, brdTypeId = 1, devRev = 1, systemId = 0;
    // Chooses which of the two discovery service types the module advertises.
    bool nola = false;
};

// Returns one of two singleton type objects, picked only by the nola flag.
inline const TkMeas::NetAutodiscoveryServiceType *serviceType(const Module &m)
{
    return m.nola ? TkMeas::NolaNetAutodiscoveryServiceType::instance()
                  : TkMeas::TessalNetAutodiscoveryServiceType::instance();
}

inline Mdns::Service service(const Module &m)
{
    Mdns::Service s;
    s.setType(serviceType(m)->fullName().toUtf8());
    s.setName(m.instance.toUtf8());
    // Derived from the serial, so the default serial "000123" gives "module-000123.local.".
    s.setHostname("module-" + m.serial.toUtf8() + ".local.");
    s.setPort(502);
    Mdns::Attributes txt;
    // TXT values are text: the numeric ids are written as decimal digits, so devTypeId 2 becomes
    // "2".
    txt.insert("serial", m.serial.toUtf8());
    txt.insert("devname", m.devName.toUtf8());
    txt.insert("fwver", m.fwVer.toUtf8());
    txt.insert("clk_id", m.clkId.toUtf8());
    txt.insert("devtype_id", QByteArray::number(m.devTypeId));
    txt.insert("devmod_id", QByteArray::number(m.devModId));
    txt.insert("brdtype_id", QByteArray::number(m.brdTypeId));
    txt.insert("devrev", QByteArray::number(m.devRev));
    txt.insert("system_id", QByteArray::number(m.systemId));
    s.setAttributes(txt);
    return s;
}

inline QSharedPointer<TkMeas::NetAutodiscoveryRecord>
record(const Module &m, const QNetworkInterface &iface = QNetworkInterface())
{
    return TkMeas::NetAutodiscoveryRecord::makeShared(
            new TkMeas::NetAutodiscoveryRecord(serviceType(m), service(m), iface));
}

// Gives a record with every default except the instance name.
inline QSharedPointer<TkMeas::NetAutodiscoveryRecord> record(const QString &instance)
{
    Module m;
    m.instance = instance;
    return record(m);
}

} // namespace DiscoveryRecords
