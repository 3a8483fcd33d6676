#pragma once

#include "measurement/discovery/netautodiscoveryrecord.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>

class QNetworkInterface;

namespace Mdns {
class Browser;
class Cache;
class Resolver;
class Server;
class Service;
} // namespace Mdns

namespace TkMeas {

class NetAutodiscoveryServiceType;

// Browses the registered service types over one transport and one shared
// cache and keeps every instance found as a shared record.
class NetAutodiscoveryServer : public QObject
{
    Q_OBJECT

public:
    // Opens the sockets at once: construct only inside the test namespaces
    // or in the program itself.
    explicit NetAutodiscoveryServer(QObject *parent = nullptr);
    ~NetAutodiscoveryServer() override;

    // Before the server moves to its thread; the first query leaves at once.
    void addServiceType(const NetAutodiscoveryServiceType *type);

    QList<QSharedPointer<NetAutodiscoveryRecord>> records() const;
    QSharedPointer<NetAutodiscoveryRecord> findRecord(const Mdns::Service &service) const;

public slots:
    void restart();
    void stop();

signals:
    void serverStopped();
    void recordAppend(QSharedPointer<TkMeas::NetAutodiscoveryRecord> rec);
    void recordRemoved(QSharedPointer<TkMeas::NetAutodiscoveryRecord> rec);

private slots:
    void onServiceAdded(const Mdns::Service &service, const QNetworkInterface &netIface);
    void onServiceUpdated(const Mdns::Service &service, const QNetworkInterface &netIface);
    void onServiceRemoved(const Mdns::Service &service);

private:
    // Asks for the addresses of the record's host from now on, in place of
    // the host it named before.
    void resolveHost(const QSharedPointer<NetAutodiscoveryRecord> &record,
                     const QByteArray &hostname);

    struct TypeEntry
    {
        const NetAutodiscoveryServiceType *type;
        Mdns::Browser *browser;
    };

    Mdns::Server *const m_transport;
    Mdns::Cache *const m_cache;
    mutable QMutex m_mutex;
    QList<TypeEntry> m_types;
    QList<QSharedPointer<NetAutodiscoveryRecord>> m_records;
    // Resolvers not yet deleted, with the record each reports to; they use
    // the transport and the cache, so they go when the server goes.
    struct Resolving
    {
        QPointer<NetAutodiscoveryRecord> record;
        QPointer<Mdns::Resolver> resolver;
    };
    QList<Resolving> m_resolvers;
};

} // namespace TkMeas
