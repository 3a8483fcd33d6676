/*
 * Publishes one service. update fills the proposed PTR, SRV and TXT records and, once a host name
 * is known, starts a Prober on the SRV record. When the prober confirms a name, the proposed
 * records become the published ones, are multicast, and announced is emitted; a later confirmation
 * first sends goodbyes for the records already out. Questions for the published records are
 * answered from then on, and the destructor sends a zero-TTL goodbye.
 */
#include "mdns/provider.h"

#include "mdns/abstractserver.h"
#include "mdns/dns.h"
#include "mdns/hostname.h"
#include "mdns/mdnslogging.h"
#include "mdns/prober.h"
#include "mdns/provider_p.h"
#include "mdns/service.h"

namespace Mdns {

ProviderPrivate::ProviderPrivate(Provider *provider, AbstractServer *server)
    : QObject(provider)
    , server(server)
    , q(provider)
{
    connect(server, &AbstractServer::messageReceived, this, &ProviderPrivate::onMessageReceived);
}

ProviderPrivate::~ProviderPrivate()
{
    delete prober;
}

// Any probe still running is dropped, so only the latest proposal can be confirmed.
void ProviderPrivate::probe()
{
    delete prober;
    prober = new Prober(server, proposedSrv, this);
    connect(prober, &Prober::nameConfirmed, this, &ProviderPrivate::onNameConfirmed);
}

void ProviderPrivate::onHostnameChanged(const QByteArray &hostname)
{
    // Before the first update there is nothing to probe; the new target is kept for it.
    proposedSrv.setTarget(hostname);
    if (initialized)
        probe();
}

void ProviderPrivate::onNameConfirmed(const QByteArray &name)
{
    // A rename, by a new host name or a new instance name, first retracts the records out under
    // the old name.
    if (confirmed)
        goodbye();
    confirmed = true;
    // The confirmed name may carry a "-2" style suffix, so every record is renamed to it.
    proposedPtr.setTarget(name);
    proposedSrv.setName(name);
    proposedTxt.setName(name);
    announce();
    // Deleted later: this runs inside its signal.
    prober->deleteLater();
    prober = nullptr;
}

void ProviderPrivate::announce()
{
    publishedBrowsePtr = proposedBrowsePtr;
    publishedPtr = proposedPtr;
    publishedSrv = proposedSrv;
    publishedTxt = proposedTxt;
    Message message;
    message.setResponse(true);
    message.addRecord(publishedPtr);
    message.addRecord(publishedSrv);
    message.addRecord(publishedTxt);
    qCDebug(lcMdns).noquote() << "announcing" << publishedSrv.name() << "on"
                              << publishedSrv.target() << "port" << publishedSrv.port();
    server->sendMessageToAll(message);
    emit q->announced(publishedSrv.name());
}

void ProviderPrivate::goodbye()
{
    // server is a QPointer: with the transport gone there is nowhere to send.
    if (!server)
        return;
    Message message;
    message.setResponse(true);
    // Copies, so the published records keep their TTLs.
    for (Record record : {publishedPtr, publishedSrv, publishedTxt}) {
        record.setTtl(0);
        message.addRecord(record);
    }
    server->sendMessageToAll(message);
}

void ProviderPrivate::onMessageReceived(const Message &message)
{
    if (!confirmed || message.isResponse())
        return;
    bool browsePtr = false;
    bool ptr = false;
    bool srv = false;
    bool txt = false;
    const QList<Query> queries = message.queries();
    for (const Query &query : queries) {
        if (query.type() == PTR && query.name() == MdnsServiceTypeEnumeration)
            browsePtr = true;
        else if (query.type() == PTR && query.name() == publishedPtr.name())
            ptr = true;
        else if (query.type() == SRV && query.name() == publishedSrv.name())
            srv = true;
        else if (query.type() == TXT && query.name() == publishedTxt.name())
            txt = true;
    }
    // What the asker already knows is not told again.
    const QList<Record> known = message.records();
    for (const Record &record : known) {
        if (record == publishedPtr)
            ptr = false;
        else if (record == publishedSrv)
            srv = false;
        else if (record == publishedTxt)
            txt = false;
    }
    // An answer to the PTR question brings the SRV and TXT records along, even when the asker
    // listed them as known.
    if (ptr)
        srv = txt = true;
    Message reply;
    reply.reply(message);
    if (browsePtr)
        reply.addRecord(publishedBrowsePtr);
    if (ptr)
        reply.addRecord(publishedPtr);
    if (srv)
        reply.addRecord(publishedSrv);
    if (txt)
        reply.addRecord(publishedTxt);
    // Nothing is sent when every asked-for record was already known.
    if (!reply.records().isEmpty())
        server->sendMessage(reply);
}

Provider::Provider(AbstractServer *server, Hostname *hostname, QObject *parent)
    : QObject(parent)
    , d(new ProviderPrivate(this, server))
{
    registerMetaTypes();
    // Takes the current host name now, which may still be empty; later changes arrive through
    // onHostnameChanged.
    connect(hostname, &Hostname::hostnameChanged, d, &ProviderPrivate::onHostnameChanged);
    d->proposedSrv.setTarget(hostname->hostname());
}

Provider::~Provider()
{
    if (d->confirmed)
        d->goodbye();
}

void Provider::update(const Service &service)
{
    // Example: name "Kitchen" and type "_http._tcp.local." give "Kitchen._http._tcp.local.".
    const QByteArray fullName = service.name() + '.' + service.type();
    // Same instance and type as the last update; the first update never counts as the same.
    const bool sameName = d->initialized && d->requested == fullName;
    d->requested = fullName;
    d->proposedBrowsePtr.setName(MdnsServiceTypeEnumeration);
    d->proposedBrowsePtr.setType(PTR);
    d->proposedBrowsePtr.setTtl(ProviderPrivate::OtherRecordTtl);
    d->proposedBrowsePtr.setTarget(service.type());
    d->proposedPtr.setName(service.type());
    d->proposedPtr.setType(PTR);
    d->proposedPtr.setTtl(ProviderPrivate::OtherRecordTtl);
    d->proposedSrv.setType(SRV);
    d->proposedSrv.setFlushCache(true);
    d->proposedSrv.setTtl(ProviderPrivate::HostRecordTtl);
    d->proposedSrv.setPort(service.port());
    Record txt;
    txt.setType(TXT);
    txt.setFlushCache(true);
    txt.setTtl(ProviderPrivate::OtherRecordTtl);
    const Attributes attributes = service.attributes();
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
        txt.addAttribute(it.key(), it.value());
    d->initialized = true;
    // Keeps the possibly suffixed published name so the TXT record matches the SRV already out;
    // the PTR and SRV proposals, which carry the new port and TTLs, are announced with it.
    if (sameName && d->confirmed) {
        // The name is ours already: only the data is new.
        txt.setName(d->publishedTxt.name());
        d->proposedTxt = txt;
        d->announce();
        return;
    }
    d->proposedPtr.setTarget(fullName);
    d->proposedSrv.setName(fullName);
    txt.setName(fullName);
    d->proposedTxt = txt;
    // With no host name yet, the probe waits for onHostnameChanged.
    if (!d->proposedSrv.target().isEmpty())
        d->probe();
}

bool Provider::isAnnounced() const
{
    return d->confirmed;
}

} // namespace Mdns
