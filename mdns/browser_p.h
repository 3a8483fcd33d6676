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
    // Known answers carried by one query, so a flood of foreign PTR records
    // of the type cannot make the query too large to send.
    static constexpr int MaxKnownAnswers = 64;

    BrowserPrivate(Browser *browser, AbstractServer *server, const QByteArray &type, Cache *cache);

    bool updateService(const QByteArray &fullName, const QNetworkInterface &netIface);
    bool acceptsName(const QByteArray &name) const;
    bool enumerating() const;

    AbstractServer *const server;
    const QByteArray type;
    Cache *const cache;
    QSet<QByteArray> enumerationTargets;
    QMap<QByteArray, Service> services;
    // Children, so they move with the object to its thread.
    QTimer queryTimer{this};
    QTimer serviceTimer{this};
    const int queryResetInterval = 1000;
    const int queryMaxInterval = 5000;
    int queryInterval = 500;

public slots:
    void onMessageReceived(const Mdns::Message &message, const QNetworkInterface &netIface);
    void onShouldQuery(const Mdns::Record &record);
    void onRecordExpired(const Mdns::Record &record);
    void onQueryTimeout();
    void onServiceTimeout();

private:
    Browser *const q;
};

} // namespace Mdns
