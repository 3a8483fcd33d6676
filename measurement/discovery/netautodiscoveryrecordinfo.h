#pragma once

#include "mdns/record.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QString>

#include <memory>

namespace Mdns {
class Service;
}

namespace TkMeas {

class NetAutodiscoveryServiceType;

// What one discovered service instance says about itself; the family's
// subclass reads its TXT attributes into fields of its own.
class NetAutodiscoveryRecordInfo
{
public:
    NetAutodiscoveryRecordInfo();
    NetAutodiscoveryRecordInfo(const NetAutodiscoveryRecordInfo &other);
    virtual ~NetAutodiscoveryRecordInfo();

    // A new copy of the most derived object; the caller owns it.
    virtual std::unique_ptr<NetAutodiscoveryRecordInfo> clone() const = 0;
    virtual const NetAutodiscoveryServiceType *serviceType() const = 0;
    virtual void parseAttributes(const Mdns::Attributes &attributes) = 0;

    // Takes host name, instance name, port and attributes of the service,
    // and the interface when it is a valid one; a new host name clears the
    // address of the old host.
    void update(const Mdns::Service &service, const QNetworkInterface &netIface);

    QString hostName;
    QString instanceName;
    QHostAddress hostAddress; // IPv4 only, null until resolved
    quint16 port = 0;
    QNetworkInterface netInterface;

private:
    NetAutodiscoveryRecordInfo &operator=(const NetAutodiscoveryRecordInfo &) = delete;
};

} // namespace TkMeas
