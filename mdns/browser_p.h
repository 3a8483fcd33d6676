#pragma once

#include "mdns/message.h"
#include "mdns/service.h"

#include <QMap>
#include <QNetworkInterface>
#include <QObject>
#include <QSet>
#include <QTimer>

namespace Mdns {

class AbstractServer;
class Browser;
class Cache;

class BrowserPrivate : public QObject
{
    Q_OBJECT

public:
    BrowserPrivate(Browser *browser, AbstractServer *server, const QByteArray &type, Cache *cache);

    bool updateService(const QByteArray &fullName, const QNetworkInterface &netIface);
    bool acceptsName(const QByteArray &name) const;
    bool enumerating() const;
    bool refreshes(const Record &record) const;
    void updateInterest();

    AbstractServer *const server;
    const QByteArray type;
    Cache *const cache;
    QSet<QByteArray> enumerationTargets;
    QMap<QByteArray, Service> services;
    // Target hosts of the known services, whose addresses the cache keeps.
    QSet<QByteArray> hosts;
    // Refresh questions are gathered this long and sent together: the refresh
    // points of records that came together are spread by up to 19 ms.
    static constexpr int RefreshGatherMs = 20;
    QList<Query> refreshQueries;
    // Children, so they move with the object to its thread.
    QTimer queryTimer{this};
    QTimer serviceTimer{this};
    QTimer refreshTimer{this};
    const int queryResetInterval = 1000;
    const int queryMaxInterval = 5000;
    int queryInterval = 500;

public slots:
    void onMessageReceived(const Mdns::Message &message, const QNetworkInterface &netIface);
    void onShouldQuery(const Mdns::Record &record);
    void onRecordExpired(const Mdns::Record &record);
    void onQueryTimeout();
    void onServiceTimeout();
    void onRefreshTimeout();

private:
    Browser *const q;
};

} // namespace Mdns
