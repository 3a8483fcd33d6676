/*
 * Runs mDNS discovery for the registered service types. Each type gets a browser on the shared
 * transport and cache, and the browsers' signals drive the record list. A new service becomes a
 * shared record, is announced with recordAppend and gets a resolver for its host. An update
 * rewrites the record and replaces the resolver when the host name changed, and a removal emits
 * recordRemoved and drops the server's reference. m_records is guarded by m_mutex for readers on
 * other threads, while m_types and m_resolvers are used without it.
 */
#include "measurement/discovery/netautodiscoveryserver.h"

#include "mdns/browser.h"
#include "mdns/cache.h"
#include "mdns/resolver.h"
#include "mdns/server.h"
#include "mdns/service.h"
#include "measurement/discovery/discoverylogging.h"
#include "measurement/discovery/netautodiscoveryrecordinfo.h"
#include "measurement/discovery/netautodiscoveryrecordinfolocker.h"
#include "measurement/discovery/netautodiscoveryservicetype.h"

#include <QMutexLocker>

namespace TkMeas {

namespace {

constexpr int IfaceCheckIntervalMs = 5000;

// The TXT data of a service, each value in hex as it came off the wire.
QString txtDump(const Mdns::Attributes &attributes)
{
    QStringList parts;
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
        // Hex keeps every byte visible: key "fw" with value "1" prints as 6677=31, and a key
        // without a value prints with no '='.
        QString part = QString::fromLatin1(it.key().toHex());
        if (it.value())
            part += QLatin1Char('=') + QString::fromLatin1(it.value()->toHex());
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

void traceService(const char *what, const Mdns::Service &service, const QNetworkInterface &netIface)
{
    qCDebug(lcDiscovery).noquote()
            << what << service.name() << "of" << service.type() << "on" << service.hostname()
            << "port" << service.port() << "via" << netIface.name();
    qCDebug(lcDiscoveryWire).noquote()
            << "TXT of" << service.name() << ":" << txtDump(service.attributes());
}

} // namespace

NetAutodiscoveryServer::NetAutodiscoveryServer(QObject *parent)
    : QObject(parent)
    , m_transport(new Mdns::Server(this, IfaceCheckIntervalMs))
    , m_cache(new Mdns::Cache(this))
{
    // As a function-local static, the registration runs once, on the first construction, so queued
    // connections can carry the shared record type.
    static const int registered = qRegisterMetaType<QSharedPointer<TkMeas::NetAutodiscoveryRecord>>(
            "QSharedPointer<TkMeas::NetAutodiscoveryRecord>");
    Q_UNUSED(registered)
}

NetAutodiscoveryServer::~NetAutodiscoveryServer()
{
    // data() is null for resolvers already deleted elsewhere, and deleting null does nothing.
    for (const Resolving &resolving : qAsConst(m_resolvers))
        delete resolving.resolver.data();
}

void NetAutodiscoveryServer::addServiceType(const NetAutodiscoveryServiceType *type)
{
    auto *browser = new Mdns::Browser(m_transport, type->fullName().toUtf8(), m_cache, this);
    connect(browser, &Mdns::Browser::serviceAdded, this, &NetAutodiscoveryServer::onServiceAdded);
    connect(browser, &Mdns::Browser::serviceUpdated, this,
            &NetAutodiscoveryServer::onServiceUpdated);
    connect(browser, &Mdns::Browser::serviceRemoved, this,
            &NetAutodiscoveryServer::onServiceRemoved);
    m_types.append({type, browser});
}

QList<QSharedPointer<NetAutodiscoveryRecord>> NetAutodiscoveryServer::records() const
{
    QMutexLocker locker(&m_mutex);
    return m_records;
}

QSharedPointer<NetAutodiscoveryRecord>
NetAutodiscoveryServer::findRecord(const Mdns::Service &service) const
{
    const QString instance = QString::fromUtf8(service.name());
    const QString type = QString::fromUtf8(service.type());
    QMutexLocker locker(&m_mutex);
    for (const QSharedPointer<NetAutodiscoveryRecord> &record : m_records) {
        // Instance name and type must both match, so one instance name announced under two
        // registered types yields two separate records.
        if (record->instanceName() == instance && record->serviceType()->fullName() == type)
            return record;
    }
    return {};
}

void NetAutodiscoveryServer::restart()
{
    for (const TypeEntry &entry : qAsConst(m_types))
        entry.browser->restart();
}

void NetAutodiscoveryServer::stop()
{
    // serverStopped then makes every live resolver schedule its own deletion.
    m_transport->stop();
    m_cache->stop();
    for (const TypeEntry &entry : qAsConst(m_types))
        entry.browser->stop();
    emit serverStopped();
}

void NetAutodiscoveryServer::onServiceAdded(const Mdns::Service &service,
                                            const QNetworkInterface &netIface)
{
    const QString type = QString::fromUtf8(service.type());
    const NetAutodiscoveryServiceType *serviceType = nullptr;
    // Services of unregistered types are ignored, and the first matching entry is used.
    for (const TypeEntry &entry : qAsConst(m_types)) {
        if (entry.type->fullName() == type) {
            serviceType = entry.type;
            break;
        }
    }
    if (!serviceType)
        return;
    traceService("found", service, netIface);

    const QSharedPointer<NetAutodiscoveryRecord> record = NetAutodiscoveryRecord::makeShared(
            new NetAutodiscoveryRecord(serviceType, service, netIface));
    {
        QMutexLocker locker(&m_mutex);
        m_records.append(record);
    }
    // Listeners get the record before its address is known; hostAddressChanged follows once the
    // resolver answers.
    emit recordAppend(record);
    resolveHost(record, service.hostname());
}

void NetAutodiscoveryServer::resolveHost(const QSharedPointer<NetAutodiscoveryRecord> &record,
                                         const QByteArray &hostname)
{
    // One pass drops this record's current resolver and also prunes entries whose resolver is
    // already gone, for example after serverStopped.
    for (auto it = m_resolvers.begin(); it != m_resolvers.end();) {
        if (it->resolver && it->record == record.data()) {
            // Nothing the old host says reaches the record any more.
            disconnect(it->resolver.data(), nullptr, record.data(), nullptr);
            it->resolver->deleteLater();
            it = m_resolvers.erase(it);
        } else if (!it->resolver) {
            it = m_resolvers.erase(it);
        } else {
            ++it;
        }
    }
    auto *resolver = new Mdns::Resolver(m_transport, hostname, m_cache);
    // The resolver is deleted with the record or when the server stops, whichever comes first.
    connect(record.data(), &QObject::destroyed, resolver, &QObject::deleteLater);
    connect(this, &NetAutodiscoveryServer::serverStopped, resolver, &QObject::deleteLater);
    connect(resolver, &Mdns::Resolver::resolved, record.data(),
            &NetAutodiscoveryRecord::updateHostAddress);
    m_resolvers.append({record.data(), resolver});
}

void NetAutodiscoveryServer::onServiceUpdated(const Mdns::Service &service,
                                              const QNetworkInterface &netIface)
{
    const QSharedPointer<NetAutodiscoveryRecord> record = findRecord(service);
    if (!record)
        return;
    traceService("changed", service, netIface);
    const QString hostname = QString::fromUtf8(service.hostname());
    bool moved = false;
    {
        // The lock is released before update(), which takes the same non-recursive mutex itself.
        const NetAutodiscoveryRecordInfoLocker locked(record.data());
        // This must be read before update(), which overwrites hostName.
        moved = locked->hostName != hostname;
    }
    record->update(service, netIface);
    if (moved)
        resolveHost(record, service.hostname());
}

void NetAutodiscoveryServer::onServiceRemoved(const Mdns::Service &service)
{
    const QSharedPointer<NetAutodiscoveryRecord> record = findRecord(service);
    if (!record)
        return;
    qCDebug(lcDiscovery).noquote() << "gone" << service.name() << "of" << service.type();
    // Emitted while the record is still listed; the local shared pointer keeps it alive until this
    // function returns.
    emit recordRemoved(record);
    QMutexLocker locker(&m_mutex);
    // Other holders keep the record alive; its resolver goes only when the record is destroyed.
    m_records.removeOne(record);
}

} // namespace TkMeas
