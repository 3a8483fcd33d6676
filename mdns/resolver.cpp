#include "mdns/resolver.h"

#include "mdns/abstractserver.h"
#include "mdns/cache.h"
#include "mdns/dns.h"
#include "mdns/resolver_p.h"

namespace Mdns {

ResolverPrivate::ResolverPrivate(Resolver *resolver, AbstractServer *server, const QByteArray &name,
                                 Cache *cache)
    : QObject(resolver)
    , server(server)
    , name(name)
    , cache(cache ? cache : new Cache(this))
    , q(resolver)
{
    connect(server, &AbstractServer::messageReceived, this, &ResolverPrivate::onMessageReceived);
    connect(&timer, &QTimer::timeout, this, &ResolverPrivate::onTimeout);
    connect(&retryTimer, &QTimer::timeout, this, &ResolverPrivate::onRetryTimeout);
    timer.setSingleShot(true);
    retryTimer.setSingleShot(true);
}

void ResolverPrivate::query()
{
    Message message;
    QList<Record> known;
    for (quint16 type : {quint16(A), quint16(AAAA)}) {
        Query question;
        question.setName(name);
        question.setType(type);
        message.addQuery(question);
        cache->lookupRecords(name, type, known);
    }
    for (const Record &record : qAsConst(known))
        message.addRecord(record);
    server->sendMessageToAll(message);
}

void ResolverPrivate::reported()
{
    answered = true;
    retryTimer.stop();
}

void ResolverPrivate::onTimeout()
{
    QList<Record> known;
    cache->lookupRecords(name, A, known);
    cache->lookupRecords(name, AAAA, known);
    if (!known.isEmpty())
        reported();
    for (const Record &record : qAsConst(known))
        emit q->resolved(record.address());
}

void ResolverPrivate::onRetryTimeout()
{
    if (answered)
        return;
    query();
    retryInterval = qMin(retryInterval * 2, MaxRetryMs);
    retryTimer.start(retryInterval);
}

void ResolverPrivate::onMessageReceived(const Message &message)
{
    if (!message.isResponse())
        return;
    const QList<Record> records = message.records();
    for (const Record &record : records) {
        if (record.name() != name || (record.type() != A && record.type() != AAAA))
            continue;
        cache->addRecord(record);
        if (addresses.contains(record.address()))
            continue;
        addresses.insert(record.address());
        reported();
        emit q->resolved(record.address());
    }
}

Resolver::Resolver(AbstractServer *server, const QByteArray &name, Cache *cache, QObject *parent)
    : QObject(parent)
    , d(new ResolverPrivate(this, server, name, cache))
{
    registerMetaTypes();
    d->query();
    d->timer.start(0);
    d->retryTimer.start(d->retryInterval);
}

Resolver::~Resolver() = default;

} // namespace Mdns
