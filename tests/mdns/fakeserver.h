/*
 * Provides an mDNS transport that never touches the network, plus Fixture helpers that build
 * records and responses for tests. Multicast messages collect in sent together with their send
 * times, and unicast ones collect in unicast. deliver() emits messageReceived as if a datagram had
 * arrived on the given interface, so a test can drive the code under test synchronously.
 */
#pragma once

#include "mdns/abstractserver.h"
#include "mdns/dns.h"

#include <QElapsedTimer>
#include <QList>

// In-process transport: keeps what is sent, delivers what the test hands it.
class FakeServer : public Mdns::AbstractServer
{
    Q_OBJECT

public:
    using Mdns::AbstractServer::AbstractServer;

    void sendMessage(const Mdns::Message &message) override { unicast.append(message); }
    void sendMessageToAll(const Mdns::Message &message) override
    {
        sent.append(message);
        // Kept index for index with sent, so tests that clear one clear the other as well.
        sentAtMs.append(clock.elapsed());
    }
    void stop() override { stopped = true; }

    void deliver(const Mdns::Message &message, const QNetworkInterface &iface = QNetworkInterface())
    {
        emit messageReceived(message, iface);
    }

    QList<Mdns::Message> sent;
    // When each of sent went, in ms from the server's making: timers are
    // timed where they fire, however late the test looks.
    QList<qint64> sentAtMs;
    // Starts at construction, so each elapsed time counts from the server's making.
    QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    QList<Mdns::Message> unicast;
    bool stopped = false;
};

namespace Fixture {

inline Mdns::Record ptr(const QByteArray &type, const QByteArray &instance, quint32 ttl = 4500)
{
    Mdns::Record r;
    r.setName(type);
    r.setType(Mdns::PTR);
    r.setTtl(ttl);
    // For example, instance "Module A" with type "_x._tcp.local." targets "Module
    // A._x._tcp.local.".
    r.setTarget(instance + '.' + type);
    return r;
}

inline Mdns::Record srv(const QByteArray &fullName, const QByteArray &host, quint16 port,
                        quint32 ttl = 120)
{
    Mdns::Record r;
    r.setName(fullName);
    r.setType(Mdns::SRV);
    // SRV records are always built with the cache-flush bit set.
    r.setFlushCache(true);
    r.setTtl(ttl);
    r.setTarget(host);
    r.setPort(port);
    return r;
}

inline Mdns::Record txt(const QByteArray &fullName, const Mdns::Attributes &attributes,
                        bool flush = true, quint32 ttl = 4500)
{
    Mdns::Record r;
    r.setName(fullName);
    r.setType(Mdns::TXT);
    r.setFlushCache(flush);
    r.setTtl(ttl);
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
        r.addAttribute(it.key(), it.value());
    return r;
}

inline Mdns::Record address(const QByteArray &host, const QString &addr, quint32 ttl = 120)
{
    Mdns::Record r;
    r.setName(host);
    r.setAddress(QHostAddress(addr));
    // IPv4 addresses give A records; any other family gives AAAA.
    r.setType(r.address().protocol() == QAbstractSocket::IPv4Protocol ? Mdns::A : Mdns::AAAA);
    r.setFlushCache(true);
    r.setTtl(ttl);
    return r;
}

inline Mdns::Message response(const QList<Mdns::Record> &records)
{
    Mdns::Message m;
    m.setResponse(true);
    for (const Mdns::Record &r : records)
        m.addRecord(r);
    return m;
}

inline Mdns::Record goodbye(Mdns::Record r)
{
    // A TTL of 0 turns the record into a goodbye for it.
    r.setTtl(0);
    return r;
}

} // namespace Fixture
