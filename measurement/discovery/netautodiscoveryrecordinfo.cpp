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
    hostName = QString::fromUtf8(service.hostname());
    instanceName = QString::fromUtf8(service.name());
    port = service.port();
    if (netIface.isValid())
        netInterface = netIface;
    parseAttributes(service.attributes());
}

} // namespace TkMeas
