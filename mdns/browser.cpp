#include "mdns/browser.h"

#include "mdns/abstractserver.h"
#include "mdns/browser_p.h"
#include "mdns/cache.h"
#include "mdns/dns.h"

namespace Mdns {

namespace {

void addKnownAnswers(Message &message, const QList<Record> &records, int max)
{
    for (int i = 0; i < records.size() && i < max; ++i)
        message.addRecord(records.at(i));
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
    queryTimer.setInterval(queryInterval);
    queryTimer.setSingleShot(true);
    serviceTimer.setInterval(100);
    serviceTimer.setSingleShot(true);
}

bool BrowserPrivate::enumerating() const
{
    return type == MdnsServiceTypeEnumeration;
}

bool BrowserPrivate::acceptsName(const QByteArray &name) const
{
    return enumerating() || name.endsWith('.' + type);
}

void BrowserPrivate::onQueryTimeout()
{
    Message message;
    Query query;
    query.setName(type);
    query.setType(PTR);
    message.addQuery(query);
    QList<Record> known;
    cache->lookupRecords(type, PTR, known);
    addKnownAnswers(message, known, MaxKnownAnswers);
    server->sendMessageToAll(message);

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
        cache->addRecord(record);
        switch (record.type()) {
        case PTR:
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
    QList<QByteArray> unresolved;
    for (const QByteArray &name : qAsConst(names)) {
        if (updateService(name, netIface))
            unresolved.append(name);
    }
    if (unresolved.isEmpty())
        return;
    Message followUp;
    for (const QByteArray &name : qAsConst(unresolved)) {
        for (quint16 recordType : {quint16(SRV), quint16(TXT)}) {
            Query query;
            query.setName(name);
            query.setType(recordType);
            followUp.addQuery(query);
        }
    }
    server->sendMessageToAll(followUp);
}

bool BrowserPrivate::updateService(const QByteArray &fullName, const QNetworkInterface &netIface)
{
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
    for (const Record &txt : qAsConst(txts)) {
        const Attributes more = txt.attributes();
        for (auto it = more.constBegin(); it != more.constEnd(); ++it)
            attributes.insert(it.key(), it.value());
    }
    service.setAttributes(attributes);

    const auto known = services.constFind(fullName);
    const bool isNew = known == services.constEnd();
    const bool changed = !isNew && known.value() != service;
    services.insert(fullName, service);
    if (isNew)
        emit q->serviceAdded(service, netIface);
    else if (changed)
        emit q->serviceUpdated(service, netIface);
    return false;
}

void BrowserPrivate::onRecordExpired(const Record &record)
{
    QByteArray fullName;
    switch (record.type()) {
    case PTR:
        fullName = record.target();
        break;
    case SRV:
        fullName = record.name();
        break;
    case TXT:
        if (acceptsName(record.name()))
            updateService(record.name(), QNetworkInterface());
        return;
    default:
        return;
    }
    const auto known = services.find(fullName);
    if (known == services.end())
        return;
    const Service service = known.value();
    services.erase(known);
    emit q->serviceRemoved(service);
}

void BrowserPrivate::onShouldQuery(const Record &record)
{
    Message message;
    Query query;
    query.setName(record.name());
    query.setType(record.type());
    message.addQuery(query);
    server->sendMessageToAll(message);
}

void BrowserPrivate::onServiceTimeout()
{
    if (enumerationTargets.isEmpty())
        return;
    Message message;
    QList<Record> known;
    for (const QByteArray &target : qAsConst(enumerationTargets)) {
        Query query;
        query.setName(target);
        query.setType(PTR);
        message.addQuery(query);
        cache->lookupRecords(target, PTR, known);
    }
    addKnownAnswers(message, known, MaxKnownAnswers);
    enumerationTargets.clear();
    server->sendMessageToAll(message);
}

Browser::Browser(AbstractServer *server, const QByteArray &type, Cache *cache, QObject *parent)
    : QObject(parent)
    , d(new BrowserPrivate(this, server, type, cache))
{
    registerMetaTypes();
    d->onQueryTimeout();
}

Browser::~Browser() = default;

void Browser::restart()
{
    const QMap<QByteArray, Service> known = d->services;
    d->services.clear();
    for (const Service &service : known)
        emit serviceRemoved(service);
    d->enumerationTargets.clear();
    d->queryInterval = d->queryResetInterval / 2;
    d->cache->clear();
    d->onQueryTimeout();
}

void Browser::stop()
{
    d->queryTimer.stop();
    d->serviceTimer.stop();
}

} // namespace Mdns
