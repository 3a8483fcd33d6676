#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

namespace Mdns {

class AbstractServer;
class Cache;
class ResolverPrivate;

// Finds the addresses of one host name: reports what the cache knows, then
// every new address any response carries. Asks again with a growing pause
// until the host has answered.
class Resolver : public QObject
{
    Q_OBJECT

public:
    // name: host name in full form, final dot included; cache may be null.
    Resolver(AbstractServer *server, const QByteArray &name, Cache *cache,
             QObject *parent = nullptr);
    ~Resolver() override;

signals:
    void resolved(const QHostAddress &address);

private:
    ResolverPrivate *const d;
};

} // namespace Mdns
