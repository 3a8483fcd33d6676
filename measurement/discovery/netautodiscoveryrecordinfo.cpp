#include "measurement/discovery/netautodiscoveryrecordinfo.h"

#include "mdns/service.h"

namespace TkMeas {

NetAutodiscoveryRecordInfo::NetAutodiscoveryRecordInfo() = default;

NetAutodiscoveryRecordInfo::NetAutodiscoveryRecordInfo(const NetAutodiscoveryRecordInfo &other)
        = default;

NetAutodiscoveryRecordInfo::~NetAutodiscoveryRecordInfo() = default;

void NetAutodiscoveryRecordInfo::update(const Mdns::Service &service,
                                        const QNetworkInterface &netIface)
{
    const QString host = QString::fromUtf8(service.hostname());
    // The address belongs to the host: a service that moved to another one
    // is at no known address until that host answers.
    if (host != hostName)
        hostAddress.clear();
    hostName = host;
    instanceName = QString::fromUtf8(service.name());
    port = service.port();
    if (netIface.isValid())
        netInterface = netIface;
    parseAttributes(service.attributes());
}

} // namespace TkMeas
