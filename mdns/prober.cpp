/*
 * Probes a record's name before it is claimed. It multicasts a question for the name with the
 * proposed record attached, waits ProbeMs, and confirms the name if no response carried a record
 * of the same name and type meanwhile. Each conflict raises the numeric suffix after the first
 * label and probes again at once. Once the rate limit trips, the prober instead holds off for the
 * returned pause and then probes under the new name.
 */
#include "mdns/prober.h"

#include "mdns/abstractserver.h"
#include "mdns/dns.h"
#include "mdns/mdnslogging.h"
#include "mdns/prober_p.h"

namespace Mdns {

ProberPrivate::ProberPrivate(Prober *prober, AbstractServer *server, const Record &record)
    : QObject(prober)
    , server(server)
    , proposed(record)
    , q(prober)
{
    // Splits at the first dot: "printer.local." gives baseName "printer" and rest ".local.", so
    // suffix 3 later yields "printer-3.local."; a name with no dot keeps an empty rest.
    const QByteArray name = record.name();
    const int dot = name.indexOf('.');
    baseName = dot < 0 ? name : name.left(dot);
    rest = dot < 0 ? QByteArray() : name.mid(dot);
    connect(server, &AbstractServer::messageReceived, this, &ProberPrivate::onMessageReceived);
    connect(&timer, &QTimer::timeout, this, &ProberPrivate::onTimeout);
    timer.setSingleShot(true);
}

QByteArray ProberPrivate::proposedName() const
{
    // Suffix 1 is the name as given; "-1" is never written.
    if (suffix == 1)
        return baseName + rest;
    return baseName + '-' + QByteArray::number(suffix) + rest;
}

void ProberPrivate::assertRecord()
{
    state = Probing;
    proposed.setName(proposedName());
    Message message;
    Query query;
    query.setName(proposed.name());
    query.setType(ANY);
    message.addQuery(query);
    message.addRecord(proposed);
    server->sendMessageToAll(message);
    timer.start(ProbeMs);
}

void ProberPrivate::onMessageReceived(const Message &message)
{
    if (state != Probing || !message.isResponse())
        return;
    const QList<Record> records = message.records();
    for (const Record &record : records) {
        // Once a hold-off has started, the remaining records of this response are ignored; after
        // an immediate reprobe they are checked against the new name.
        if (state != Probing)
            break;
        if (record.name() != proposed.name() || record.type() != proposed.type())
            continue;
        qCDebug(lcMdns).noquote() << "name" << proposed.name() << "is taken by"
                                  << message.address().toString();
        ++suffix;
        const int pause = rateLimit.conflict();
        if (pause == 0) {
            assertRecord();
        } else {
            // Too many conflicts: the next probe waits, and until it goes out
            // nothing is claimed that a peer could contest.
            qCWarning(lcMdns).noquote() << "too many name conflicts; probing again in" << pause
                                        << "ms as" << proposedName();
            state = HoldingOff;
            proposed.setName(proposedName());
            timer.start(pause);
        }
    }
}

void ProberPrivate::onTimeout()
{
    if (state == HoldingOff) {
        assertRecord();
        return;
    }
    if (state != Probing)
        return;
    state = Confirmed;
    emit q->nameConfirmed(proposed.name());
}

Prober::Prober(AbstractServer *server, const Record &record, QObject *parent)
    : QObject(parent)
    , d(new ProberPrivate(this, server, record))
{
    registerMetaTypes();
    d->assertRecord();
}

Prober::~Prober() = default;

} // namespace Mdns
