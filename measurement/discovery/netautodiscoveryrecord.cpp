/*
 * Implements the shared discovery record. The constructor fills a new info object from the first
 * mDNS answer. Later answers and resolved addresses rewrite it under the record's mutex, and
 * signals go out only after the mutex is released. makeShared gives the shared pointer a deleter
 * that defers deletion to the event loop while an application object exists.
 */
#include "measurement/discovery/netautodiscoveryrecord.h"

#include "measurement/discovery/netautodiscoveryrecordinfo.h"
#include "measurement/discovery/netautodiscoveryservicetype.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace TkMeas {

namespace {

// Records go in their own thread's event loop, since the last reference may
// drop anywhere. Once the application object is gone (static clean-up at
// exit) no event loop is left to do that and no other thread runs.
void releaseRecord(NetAutodiscoveryRecord *record)
{
    if (QCoreApplication::instance())
        record->deleteLater();
    else
        delete record;
}

} // namespace

NetAutodiscoveryRecord::NetAutodiscoveryRecord(const NetAutodiscoveryServiceType *type,
                                               const Mdns::Service &service,
                                               const QNetworkInterface &netIface, QObject *parent)
    : QObject(parent)
    , m_serviceType(type)
    , m_info(type->createRecordInfo())
{
    m_info->update(service, netIface);
    // update() never changes this copy, so instanceName() reads it without the mutex and keeps the
    // first announced name.
    m_instanceName = m_info->instanceName;
}

NetAutodiscoveryRecord::~NetAutodiscoveryRecord() = default;

QSharedPointer<NetAutodiscoveryRecord>
NetAutodiscoveryRecord::makeShared(NetAutodiscoveryRecord *record)
{
    return QSharedPointer<NetAutodiscoveryRecord>(record, &releaseRecord);
}

std::unique_ptr<NetAutodiscoveryRecordInfo> NetAutodiscoveryRecord::info() const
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
    bool addressGone = false;
    {
        QMutexLocker locker(&m_mutex);
        const bool hadAddress = !m_info->hostAddress.isNull();
        m_info->update(service, netIface);
        // Only the loss of an address is reported here, for example when a new host name made
        // update() clear it; new addresses arrive through updateHostAddress().
        addressGone = hadAddress && m_info->hostAddress.isNull();
    }
    // Signals go out after the locker's scope, so a directly connected slot calling info() does
    // not deadlock on the non-recursive mutex.
    if (addressGone)
        emit hostAddressChanged();
    emit dataChanged();
}

void NetAutodiscoveryRecord::updateHostAddress(const QHostAddress &addr)
{
    // Other protocols are dropped without a signal, which keeps hostAddress IPv4 only.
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
