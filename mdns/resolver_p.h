#pragma once

#include "mdns/message.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QObject>
#include <QSet>
#include <QTimer>

namespace Mdns {

class AbstractServer;
class Cache;
class Resolver;

class ResolverPrivate : public QObject
{
    Q_OBJECT

public:
    static constexpr int FirstRetryMs = 1000;
    static constexpr int MaxRetryMs = 20000;

    ResolverPrivate(Resolver *resolver, AbstractServer *server, const QByteArray &name,
                    Cache *cache);

    void query();
    void reported();

    AbstractServer *const server;
    const QByteArray name;
    Cache *const cache;
    QSet<QHostAddress> addresses;
    // Children, so they move with the object to its thread.
    QTimer timer{this};
    QTimer retryTimer{this};
    int retryInterval = FirstRetryMs;
    bool answered = false;

public slots:
    void onMessageReceived(const Mdns::Message &message);
    void onTimeout();
    void onRetryTimeout();

private:
    Resolver *const q;
};

} // namespace Mdns
