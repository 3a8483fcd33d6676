/*
 * Claims a ".local." host name made from the local host name, keeps it, and answers A and AAAA
 * queries for it. assertHostname sends queries for the proposed name and starts registrationTimer.
 * An A or AAAA response for that name before the timer fires raises the suffix and claims again,
 * at once or after a rate-limited pause. When the timer fires, the name counts as registered,
 * hostnameChanged is emitted if it differs from the last round's name, and rebroadcastTimer later
 * restarts the claim from suffix 1. While registered, queries get the address on the interface
 * whose subnet holds the asker.
 */
#include "mdns/hostname.h"

#include "mdns/abstractserver.h"
#include "mdns/dns.h"
#include "mdns/hostname_p.h"
#include "mdns/mdnslogging.h"

#include <QHostInfo>
#include <QNetworkInterface>

namespace Mdns {

HostnamePrivate::HostnamePrivate(Hostname *hostname, AbstractServer *server,
                                 const QString &localHostName)
    : QObject(hostname)
    , server(server)
    , localHostName(localHostName)
    , q(hostname)
{
    connect(server, &AbstractServer::messageReceived, this, &HostnamePrivate::onMessageReceived);
    connect(&registrationTimer, &QTimer::timeout, this, &HostnamePrivate::onRegistrationTimeout);
    connect(&rebroadcastTimer, &QTimer::timeout, this, &HostnamePrivate::onRebroadcastTimeout);
    registrationTimer.setSingleShot(true);
    rebroadcastTimer.setSingleShot(true);
}

QByteArray HostnamePrivate::proposedName() const
{
    // Dots would split the name into labels, so they become dashes; for example, "my.pc" with
    // suffix 2 gives "my-pc-2.local.".
    QByteArray name = localHostName.toUtf8().replace('.', '-');
    if (suffix != 1)
        name += '-' + QByteArray::number(suffix);
    return name + ".local.";
}

void HostnamePrivate::assertHostname()
{
    holdingOff = false;
    current = proposedName();
    Message message;
    for (quint16 type : {quint16(A), quint16(AAAA)}) {
        Query query;
        query.setName(current);
        query.setType(type);
        message.addQuery(query);
    }
    server->sendMessageToAll(message);
    // If no conflicting response arrives before this timer fires, the name becomes registered.
    registrationTimer.start(registrationMs);
}

QHostAddress HostnamePrivate::localAddress(const QHostAddress &asker, quint16 type)
{
    const auto family = type == A ? QAbstractSocket::IPv4Protocol : QAbstractSocket::IPv6Protocol;
    const QList<QNetworkInterface> ifaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : ifaces) {
        const QList<QNetworkAddressEntry> entries = iface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            if (!asker.isInSubnet(entry.ip(), entry.prefixLength()))
                continue;
            // The asker's subnet picks the interface; the answer is that
            // interface's first address of the asked family, if it has one.
            for (const QNetworkAddressEntry &own : entries) {
                if (own.ip().protocol() == family)
                    return own.ip();
            }
            return QHostAddress();
        }
    }
    return QHostAddress();
}

void HostnamePrivate::onMessageReceived(const Message &message)
{
    const QList<Record> records = message.records();
    if (message.isResponse()) {
        // Conflicts are ignored once the name is held, and also during a pause, whose name is
        // already chosen.
        if (registered || holdingOff)
            return;
        for (const Record &record : records) {
            // After a pause starts, later records in the same message are skipped. After an
            // immediate reclaim, current is the new name, so records for the old name no longer
            // match.
            if (holdingOff || (record.type() != A && record.type() != AAAA)
                || record.name() != current) {
                continue;
            }
            qCDebug(lcMdns).noquote()
                    << "host name" << current << "is taken by" << message.address().toString();
            ++suffix;
            // A pause of zero means the next name is claimed at once; otherwise the claim waits
            // that many milliseconds.
            const int pause = rateLimit.conflict();
            if (pause == 0) {
                assertHostname();
            } else {
                qCWarning(lcMdns).noquote() << "too many host name conflicts; claiming"
                                            << proposedName() << "in" << pause << "ms";
                holdingOff = true;
                current = proposedName();
                registrationTimer.start(pause);
            }
        }
        return;
    }
    // Queries are answered only for a registered name; the name being probed is never answered.
    if (!registered)
        return;
    Message reply;
    reply.reply(message);
    const QList<Query> queries = message.queries();
    for (const Query &query : queries) {
        if ((query.type() != A && query.type() != AAAA) || query.name() != current)
            continue;
        const QHostAddress address = localAddress(message.address(), query.type());
        // A query is left out when the asker is on no local subnet or that interface has no
        // address of the asked family.
        if (address.isNull())
            continue;
        Record answer;
        answer.setName(current);
        answer.setType(query.type());
        answer.setAddress(address);
        reply.addRecord(answer);
    }
    if (!reply.records().isEmpty())
        server->sendMessage(reply);
}

void HostnamePrivate::onRegistrationTimeout()
{
    // The pause is over, so the name chosen at conflict time is now claimed.
    if (holdingOff) {
        assertHostname();
        return;
    }
    registered = true;
    // previous is empty until the first rebroadcast, so the first registration always emits.
    if (current != previous)
        emit q->hostnameChanged(current);
    rebroadcastTimer.start(rebroadcastMs);
}

void HostnamePrivate::onRebroadcastTimeout()
{
    // During a rebroadcast the name is unregistered, so hostname() is empty and queries go
    // unanswered until the claim succeeds again; starting over at suffix 1 retries the base name.
    previous = current;
    registered = false;
    suffix = 1;
    assertHostname();
}

Hostname::Hostname(AbstractServer *server, QObject *parent)
    : Hostname(server, QHostInfo::localHostName(), parent)
{ }

Hostname::Hostname(AbstractServer *server, const QString &localHostName, QObject *parent)
    : QObject(parent)
    , d(new HostnamePrivate(this, server, localHostName))
{
    registerMetaTypes();
    // Claiming starts at construction, before any caller can connect to hostnameChanged.
    d->assertHostname();
}

Hostname::~Hostname() = default;

bool Hostname::isRegistered() const
{
    return d->registered;
}

QByteArray Hostname::hostname() const
{
    // Empty while a claim is still in progress, including during each rebroadcast.
    return d->registered ? d->current : QByteArray();
}

} // namespace Mdns
