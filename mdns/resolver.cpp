/*
 * Resolves one host name to addresses. Each resolver watches responses for A and AAAA records of
 * its name, adds them to the cache and emits each new address once; a zero-delay timer first
 * reports what the cache already held. Resolvers of one transport register with a shared
 * ResolverQuestions child, which asks once per name. It asks again with a doubling pause until any
 * resolver of that name reports an answer or all of them have left.
 */
#include "mdns/resolver.h"

#include "mdns/abstractserver.h"
#include "mdns/cache.h"
#include "mdns/dns.h"
#include "mdns/mdnslogging.h"
#include "mdns/resolver_p.h"

namespace Mdns {

ResolverQuestions::ResolverQuestions(AbstractServer *server)
    : QObject(server)
{ }

// Finds the single instance among the transport's direct children or makes one; as a child it is
// deleted with the transport.
ResolverQuestions *ResolverQuestions::of(AbstractServer *server)
{
    auto *questions = server->findChild<ResolverQuestions *>(QString(), Qt::FindDirectChildrenOnly);
    return questions ? questions : new ResolverQuestions(server);
}

void ResolverQuestions::join(ResolverPrivate *resolver)
{
    // A later resolver of a name already being asked for only waits and sends nothing itself.
    auto it = m_pending.find(resolver->name);
    if (it != m_pending.end()) {
        it->waiting.append(resolver);
        return;
    }
    Pending pending;
    pending.waiting.append(resolver);
    pending.intervalMs = firstIntervalMs;
    pending.timer = new QTimer(this);
    pending.timer->setSingleShot(true);
    const QByteArray name = resolver->name;
    connect(pending.timer, &QTimer::timeout, this, [this, name] { askAgain(name); });
    pending.timer->start(pending.intervalMs);
    m_pending.insert(name, pending);
    // The first question goes out now; the timer handles the repeats.
    resolver->query();
}

void ResolverQuestions::leave(ResolverPrivate *resolver)
{
    auto it = m_pending.find(resolver->name);
    if (it == m_pending.end())
        return;
    // Null entries are resolvers already destroyed; once no one is waiting, the schedule ends.
    it->waiting.removeAll(resolver);
    it->waiting.removeAll(nullptr);
    if (it->waiting.isEmpty())
        answered(resolver->name);
}

void ResolverQuestions::answered(const QByteArray &name)
{
    const auto it = m_pending.find(name);
    if (it == m_pending.end())
        return;
    delete it->timer;
    m_pending.erase(it);
}

int ResolverQuestions::intervalMs(const QByteArray &name) const
{
    const auto it = m_pending.constFind(name);
    return it == m_pending.constEnd() ? 0 : it->intervalMs;
}

void ResolverQuestions::askAgain(const QByteArray &name)
{
    const auto it = m_pending.find(name);
    if (it == m_pending.end())
        return;
    it->waiting.removeAll(nullptr);
    if (it->waiting.isEmpty()) {
        answered(name);
        return;
    }
    qCDebug(lcMdns).noquote() << "no address of" << name << "yet; asking again";
    // The pause doubles in 64-bit arithmetic and is capped: 1000, 2000, 4000 ms and so on, up to
    // maxIntervalMs.
    it->intervalMs = int(qMin(qint64(it->intervalMs) * 2, qint64(maxIntervalMs)));
    it->timer->start(it->intervalMs);
    // Any one waiting resolver sends the shared question, since all of them ask for the same name.
    it->waiting.first()->query();
}

ResolverPrivate::ResolverPrivate(Resolver *resolver, AbstractServer *server, const QByteArray &name,
                                 Cache *cache)
    : QObject(resolver)
    , server(server)
    , name(name)
    , cache(cache ? cache : new Cache(this))
    , questions(ResolverQuestions::of(server))
    , q(resolver)
{
    connect(server, &AbstractServer::messageReceived, this, &ResolverPrivate::onMessageReceived);
    connect(&timer, &QTimer::timeout, this, &ResolverPrivate::onTimeout);
    timer.setSingleShot(true);
    this->cache->setInterest(this, {}, {name});
}

ResolverPrivate::~ResolverPrivate()
{
    if (questions)
        questions->leave(this);
}

void ResolverPrivate::query()
{
    Message message;
    QList<Record> known;
    // Asks for A and AAAA in one message and lists the cached records of both as known answers.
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
    // Only the first report ends the shared schedule; later ones do nothing.
    if (answered)
        return;
    answered = true;
    if (questions)
        questions->answered(name);
}

void ResolverPrivate::onTimeout()
{
    QList<Record> known;
    cache->lookupRecords(name, A, known);
    cache->lookupRecords(name, AAAA, known);
    // A cache hit counts as an answer and stops further questions for the name.
    if (!known.isEmpty())
        reported();
    for (const Record &record : qAsConst(known))
        emit q->resolved(record.address());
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
        // Each address is emitted once per resolver however often responses repeat it, while the
        // cache still gets every copy.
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
    d->questions->join(d);
    // Zero delay, so cached addresses are emitted after the constructor returns and the caller has
    // had a chance to connect resolved.
    d->timer.start(0);
}

Resolver::~Resolver() = default;

} // namespace Mdns
