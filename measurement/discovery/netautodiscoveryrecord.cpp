#include "measurement/discovery/netautodiscoveryrecord.h"

#include "measurement/discovery/netautodiscoveryrecordinfo.h"
#include "measurement/discovery/netautodiscoveryservicetype.h"

#include <QMutexLocker>

namespace TkMeas {

NetAutodiscoveryRecord::NetAutodiscoveryRecord(const NetAutodiscoveryServiceType *type,
                                               const Mdns::Service &service,
                                               const QNetworkInterface &netIface, QObject *parent)
    : QObject(parent)
    , m_serviceType(type)
    , m_info(type->createRecordInfo())
{
    m_info->update(service, netIface);
    m_instanceName = m_info->instanceName;
}

NetAutodiscoveryRecord::~NetAutodiscoveryRecord() = default;

QSharedPointer<NetAutodiscoveryRecord>
NetAutodiscoveryRecord::makeShared(NetAutodiscoveryRecord *record)
{
    return QSharedPointer<NetAutodiscoveryRecord>(record, &QObject::deleteLater);
}

NetAutodiscoveryRecordInfo *NetAutodiscoveryRecord::info() const
{
    QMutexLocker locker(&m_mutex);
    return m_info->clone();
}

NetAutodiscoveryRecordInfo *NetAutodiscoveryRecord::lockInfo() const
{
    m_mutex.lock();
    return m_info.get();
}

void NetAutodiscoveryRecord::unlockInfo() const
{
    m_mutex.unlock();
}

void NetAutodiscoveryRecord::update(const Mdns::Service &service, const QNetworkInterface &netIface)
{
    {
        QMutexLocker locker(&m_mutex);
        m_info->update(service, netIface);
    }
    emit dataChanged();
}

void NetAutodiscoveryRecord::updateHostAddress(const QHostAddress &addr)
{
    if (addr.protocol() != QAbstractSocket::IPv4Protocol)
        return;
    {
        QMutexLocker locker(&m_mutex);
        m_info->hostAddress = addr;
    }
    emit hostAddressChanged();
    emit dataChanged();
}

} // namespace TkMeas
