/*
 * Browses one DNS-SD service type over an AbstractServer, with BrowserPrivate holding all state.
 * Every response record goes into a Cache. The instance names that a response touches go through
 * updateService, which builds a Service from the cached PTR, SRV and TXT records and emits added
 * or updated. Cache expiries remove services, and the cache's refresh requests are gathered for 20
 * ms and sent as one message. PTR questions repeat at growing intervals. When the type is the
 * enumeration name, each service type that is announced is asked for its instances after a 100 ms
 * pause.
 */
#include "mdns/browser.h"

#include "mdns/abstractserver.h"
#include "mdns/browser_p.h"
#include "mdns/cache.h"
#include "mdns/dns.h"

namespace Mdns {

namespace {

// Every known answer goes along; the transport spreads a long list over
// several datagrams.
void addKnownAnswers(Message &message, const QList<Record> &records)
{
    for (const Record &record : records)
        message.addRecord(record);
}

void addQuery(Message &message, const QByteArray &name, quint16 type)
{
    Query query;
    query.setName(name);
    query.setType(type);
    message.addQuery(query);
}

// The questions for an instance's SRV and TXT records.
void addServiceQueries(Message &message, const QByteArray &fullName)
{
    // SRV brings the host and port, TXT the attributes.
    addQuery(message, fullName, SRV);
    addQuery(message, fullName, TXT);
}

} // namespace

BrowserPrivate::BrowserPrivate(Browser *browser, AbstractServer *server, const QByteArray &type,
                               Cache *cache)
    : QObject(browser)
    , server(server)
    , type(type)
    , cache(cache ? cache : new Cache(this))
    , q(browser)
{
    connect(server, &AbstractServer::messageReceived, this, &BrowserPrivate::onMessageReceived);
    connect(this->cache, &Cache::shouldQuery, this, &BrowserPrivate::onShouldQuery);
    connect(this->cache, &Cache::recordExpired, this, &BrowserPrivate::onRecordExpired);
    connect(&queryTimer, &QTimer::timeout, this, &BrowserPrivate::onQueryTimeout);
    connect(&serviceTimer, &QTimer::timeout, this, &BrowserPrivate::onServiceTimeout);
    connect(&refreshTimer, &QTimer::timeout, this, &BrowserPrivate::onRefreshTimeout);
    queryTimer.setInterval(queryInterval);
    queryTimer.setSingleShot(true);
    // serviceTimer restarts on every enumeration PTR, so it fires 100 ms after the last one in a
    // burst.
    serviceTimer.setInterval(100);
    serviceTimer.setSingleShot(true);
    refreshTimer.setInterval(RefreshGatherMs);
    refreshTimer.setSingleShot(true);
    // Registering interest keeps this type's records when the cache is full; hosts are added once
    // services are known.
    this->cache->setInterest(this, {type}, {});
}

bool BrowserPrivate::enumerating() const
{
    return type == MdnsServiceTypeEnumeration;
}

bool BrowserPrivate::acceptsName(const QByteArray &name) const
{
    // Example: type "_http._tcp.local." accepts "Printer._http._tcp.local." but not
    // "_http._tcp.local." itself.
    return enumerating() || name.endsWith('.' + type);
}

// The records this browser keeps fresh: those of its type and the addresses
// of its services' hosts. Records nobody needs are left to expire.
bool BrowserPrivate::refreshes(const Record &record) const
{
    if (record.type() == A || record.type() == AAAA)
        return hosts.contains(record.name());
    return Cache::isServiceRecord(record, type);
}

void BrowserPrivate::updateInterest()
{
    // The cache is told only when the set of service hosts actually changes.
    QSet<QByteArray> now;
    for (const Service &service : qAsConst(services))
        now.insert(service.hostname());
    if (now == hosts)
        return;
    hosts = now;
    cache->setInterest(this, {type}, hosts);
}

void BrowserPrivate::onQueryTimeout()
{
    Message message;
    addQuery(message, type, PTR);
    QList<Record> known;
    cache->lookupRecords(type, PTR, known);
    addKnownAnswers(message, known);
    // An instance known by name only, or without its TXT record, lost an
    // answer somewhere; with its PTR record among the known answers nothing
    // would bring it again.
    if (!enumerating()) {
        for (const Record &pointer : qAsConst(known)) {
            Record found;
            // A zero TTL marks a goodbye that is waiting to expire, so its instance is not asked
            // for.
            if (pointer.ttl() == 0)
                continue;
            // Without an SRV record both questions go; with SRV but no TXT, only the TXT question
            // goes.
            if (!cache->lookupRecord(pointer.target(), SRV, found))
                addServiceQueries(message, pointer.target());
            else if (!cache->lookupRecord(pointer.target(), TXT, found))
                addQuery(message, pointer.target(), TXT);
        }
    }
    server->sendMessageToAll(message);

    // Example: the constructor's immediate call sets 1000 ms, then 2000, 4000, and from then on
    // the 5000 ms cap.
    queryInterval = qMin(queryInterval * 2, queryMaxInterval);
    queryTimer.start(queryInterval);
}

void BrowserPrivate::onMessageReceived(const Message &message, const QNetworkInterface &netIface)
{
    if (!message.isResponse())
        return;
    QSet<QByteArray> names;
    const QList<Record> records = message.records();
    for (const Record &record : records) {
        // Every record is cached before any name is resolved, so updateService sees the whole
        // message.
        cache->addRecord(record);
        switch (record.type()) {
        case PTR:
            // An enumeration PTR points at a service type; these types are gathered for
            // onServiceTimeout.
            if (enumerating() && record.name() == MdnsServiceTypeEnumeration) {
                enumerationTargets.insert(record.target());
                serviceTimer.start();
            } else if (enumerating() || record.name() == type) {
                names.insert(record.target());
            }
            break;
        case SRV:
        case TXT:
            if (acceptsName(record.name()))
                names.insert(record.name());
            break;
        default:
            break;
        }
    }
    // Names that are pointed at but have no SRV record yet are asked for in one follow-up message.
    QList<QByteArray> unresolved;
    for (const QByteArray &name : qAsConst(names)) {
        if (updateService(name, netIface))
            unresolved.append(name);
    }
    if (unresolved.isEmpty())
        return;
    Message followUp;
    for (const QByteArray &name : qAsConst(unresolved))
        addServiceQueries(followUp, name);
    server->sendMessageToAll(followUp);
}

bool BrowserPrivate::updateService(const QByteArray &fullName, const QNetworkInterface &netIface)
{
    // Splits at the first dot: "Printer._http._tcp.local." gives instance "Printer" and type
    // "_http._tcp.local.".
    const int dot = fullName.indexOf('.');
    if (dot < 0)
        return false;
    const QByteArray instance = fullName.left(dot);
    const QByteArray serviceType = fullName.mid(dot + 1);

    // Only an instance that a live cached PTR record points at exists: after
    // a goodbye for its PTR record neither another instance's PTR nor a
    // repeated goodbye waiting for its expiry may revive it.
    QList<Record> pointers;
    cache->lookupRecords(serviceType, PTR, pointers);
    bool pointedAt = false;
    for (const Record &pointer : qAsConst(pointers))
        pointedAt = pointedAt || (pointer.target() == fullName && pointer.ttl() > 0);
    if (!pointedAt)
        return false;

    Record srv;
    // Returning true tells onMessageReceived to ask for SRV and TXT.
    if (!cache->lookupRecord(fullName, SRV, srv))
        return true;

    Service service;
    service.setType(serviceType);
    service.setName(instance);
    service.setHostname(srv.target());
    service.setPort(srv.port());
    QList<Record> txts;
    cache->lookupRecords(fullName, TXT, txts);
    Attributes attributes;
    // The attributes of every cached TXT record for the instance are merged into one set.
    for (const Record &txt : qAsConst(txts)) {
        const Attributes more = txt.attributes();
        for (auto it = more.constBegin(); it != more.constEnd(); ++it)
            attributes.insert(it.key(), it.value());
    }
    service.setAttributes(attributes);

    const auto known = services.constFind(fullName);
    const bool isNew = known == services.constEnd();
    const bool changed = !isNew && known.value() != service;
    const bool moved = !isNew && known.value().hostname() != service.hostname();
    services.insert(fullName, service);
    // Interest is updated before the signal, so the cache already keeps a new host's addresses.
    if (isNew || moved)
        updateInterest();
    if (isNew)
        emit q->serviceAdded(service, netIface);
    else if (changed || moved) // a new host has addresses of its own
        emit q->serviceUpdated(service, netIface);
    // False means the service was built, or the name did not belong to a live instance.
    return false;
}

void BrowserPrivate::onRecordExpired(const Record &record)
{
    QByteArray fullName;
    switch (record.type()) {
    case PTR:
        // Only a pointer of the browsed type stands for one of its instances.
        if (!enumerating() && record.name() != type)
            return;
        fullName = record.target();
        break;
    case SRV:
        fullName = record.name();
        break;
    case TXT:
        // A TXT expiry does not remove the service; it is rebuilt without that record and may be
        // reported as updated with a null interface.
        if (acceptsName(record.name()))
            updateService(record.name(), QNetworkInterface());
        return;
    default:
        return;
    }
    // Services are keyed by full instance name, the PTR target or SRV owner.
    const auto known = services.find(fullName);
    if (known == services.end())
        return;
    const Service service = known.value();
    services.erase(known);
    updateInterest();
    emit q->serviceRemoved(service);
}

void BrowserPrivate::onShouldQuery(const Record &record)
{
    if (!refreshes(record))
        return;
    // Each name and type is asked at most once per batch.
    for (const Query &pending : qAsConst(refreshQueries)) {
        if (pending.name() == record.name() && pending.type() == record.type())
            return;
    }
    Query query;
    query.setName(record.name());
    query.setType(record.type());
    refreshQueries.append(query);
    // Only the first request starts the timer, so a batch goes out at most 20 ms after it.
    if (!refreshTimer.isActive())
        refreshTimer.start();
}

void BrowserPrivate::onRefreshTimeout()
{
    // The list can be empty after stop or restart has cleared it.
    if (refreshQueries.isEmpty())
        return;
    Message message;
    for (const Query &query : qAsConst(refreshQueries))
        message.addQuery(query);
    refreshQueries.clear();
    server->sendMessageToAll(message);
}

void BrowserPrivate::onServiceTimeout()
{
    if (enumerationTargets.isEmpty())
        return;
    Message message;
    QList<Record> known;
    for (const QByteArray &target : qAsConst(enumerationTargets)) {
        addQuery(message, target, PTR);
        // Cached pointers for each type go along as known answers.
        cache->lookupRecords(target, PTR, known);
    }
    addKnownAnswers(message, known);
    enumerationTargets.clear();
    server->sendMessageToAll(message);
}

Browser::Browser(AbstractServer *server, const QByteArray &type, Cache *cache, QObject *parent)
    : QObject(parent)
    , d(new BrowserPrivate(this, server, type, cache))
{
    registerMetaTypes();
    // The first PTR question goes out at once, not after an interval.
    d->onQueryTimeout();
}

Browser::~Browser() = default;

void Browser::restart()
{
    // A copy is taken first, so the removal signals go out after the map and the cache interest
    // are already cleared.
    const QMap<QByteArray, Service> known = d->services;
    d->services.clear();
    d->updateInterest();
    for (const Service &service : known)
        emit serviceRemoved(service);
    d->enumerationTargets.clear();
    d->refreshQueries.clear();
    // Half the reset value, so after the immediate send below the next interval is 1000 ms.
    d->queryInterval = d->queryResetInterval / 2;
    // A cache passed in to the constructor is cleared too, for every user of it.
    d->cache->clear();
    d->onQueryTimeout();
}

void Browser::stop()
{
    // Only the outgoing questions stop; incoming responses are still handled through the server
    // connection.
    d->queryTimer.stop();
    d->serviceTimer.stop();
    d->refreshTimer.stop();
    d->refreshQueries.clear();
}

} // namespace Mdns
