#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

namespace Mdns {

class AbstractServer;
class Cache;
class ResolverPrivate;

// Finds the addresses of one host name: reports what the cache knows, then
// every new address any response carries. Until the host has answered it
// asks again, the pause doubling from 1 s up to an hour; resolvers of the
// same host on one transport share one question.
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
