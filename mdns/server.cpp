/*
 * Runs the multicast DNS transport. For each interface that is up, can multicast and is not
 * loopback, it keeps one IPv4 and one IPv6 UDP socket bound to the mDNS port and joined to that
 * family's group on that interface. A single-shot timer rescans the interfaces, adding sockets for
 * new ones, retrying sockets that failed and dropping interfaces that vanished. Received datagrams
 * are decoded and emitted with their interface, and outgoing messages are encoded per family and
 * written to every socket. stop removes all sockets and ends the rescans.
 */
#include "mdns/server.h"

#include "mdns/dns.h"
#include "mdns/mdnslogging.h"
#include "mdns/server_p.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace Mdns {

namespace {

// Datagrams taken from one socket per wake-up; the rest wait for the next.
constexpr int MaxDatagramsPerRead = 256;

bool usable(const QNetworkInterface &iface)
{
    const auto flags = iface.flags();
    return flags.testFlag(QNetworkInterface::CanMulticast)
            && flags.testFlag(QNetworkInterface::IsUp)
            && !flags.testFlag(QNetworkInterface::IsLoopBack);
}

} // namespace

ServerPrivate::ServerPrivate(Server *server, int ifaceCheckIntervalMs)
    : QObject(server)
    , q(server)
{
    // Single shot and restarted at the end of each scan, so one scan never overlaps the next.
    timer.setInterval(ifaceCheckIntervalMs);
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &ServerPrivate::checkIfaces);
}

ServerPrivate::~ServerPrivate()
{
    for (Entry &entry : ifaces)
        removeSockets(entry);
}

void ServerPrivate::checkIfaces()
{
    // After stop, a queued timeout does nothing, so no sockets come back.
    if (stopped)
        return;
    // Names still present are struck off as they are seen; those left over afterwards have gone.
    QStringList oldNames = ifaces.keys();
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : all) {
        if (!usable(iface))
            continue;
        const QString name = iface.name();
        auto it = ifaces.find(name);
        // Either socket may come back null; the entry is kept anyway and the missing socket is
        // retried at the next scan.
        if (it == ifaces.end()) {
            qCDebug(lcMdns).noquote() << "interface" << name << "found";
            Entry entry;
            entry.iface = iface;
            entry.ipv4 = createSocket(MdnsIpv4Address, iface);
            entry.ipv6 = createSocket(MdnsIpv6Address, iface);
            ifaces.insert(name, entry);
        } else if (!it->ipv4 || !it->ipv6) {
            // A socket that could not be made (no address yet, for example)
            // is tried again with the interface as it is now.
            it->iface = iface;
            if (!it->ipv4)
                it->ipv4 = createSocket(MdnsIpv4Address, iface);
            if (!it->ipv6)
                it->ipv6 = createSocket(MdnsIpv6Address, iface);
        }
        oldNames.removeAll(name);
    }
    for (const QString &name : qAsConst(oldNames)) {
        qCDebug(lcMdns).noquote() << "interface" << name << "gone";
        Entry entry = ifaces.take(name);
        removeSockets(entry);
    }
    timer.start();
}

QUdpSocket *ServerPrivate::createSocket(const QHostAddress &group, const QNetworkInterface &iface)
{
    // The socket is a child of this object, so it goes with the server even if it is never
    // removed.
    auto *socket = new QUdpSocket(this);
    connect(socket, &QUdpSocket::readyRead, this, &ServerPrivate::onReadyRead);
    const bool ipv4 = group.protocol() == QAbstractSocket::IPv4Protocol;
    // Every socket of a family binds the same wildcard address and port; ShareAddress and
    // ReuseAddressHint let the sockets of all interfaces coexist.
    if (!socket->bind(ipv4 ? QHostAddress(QHostAddress::AnyIPv4)
                           : QHostAddress(QHostAddress::AnyIPv6),
                      MdnsPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        qCWarning(lcMdns).noquote()
                << "cannot bind the" << (ipv4 ? "IPv4" : "IPv6") << "socket of" << iface.name()
                << "to port" << MdnsPort << "-" << socket->errorString();
        // A bind failure is reported through error, while a failed group join below is only
        // logged.
        emit q->error(socket->errorString());
        delete socket;
        return nullptr;
    }
    // Outgoing multicast leaves through this interface.
    socket->setMulticastInterface(iface);
    // Multicast DNS is sent with the IP hop limit 255.
    socket->setSocketOption(QAbstractSocket::MulticastTtlOption, 255);
    if (!setMulticastMembership(socket, group, iface, true)) {
        qCDebug(lcMdns).noquote() << "cannot join" << group.toString() << "on" << iface.name();
        delete socket;
        return nullptr;
    }
    qCDebug(lcMdns).noquote() << "joined" << group.toString() << "on" << iface.name();
    return socket;
}

void ServerPrivate::removeSocket(QUdpSocket *&socket, const QHostAddress &group)
{
    if (!socket)
        return;
    // The interface is taken from the socket itself.
    setMulticastMembership(socket, group, socket->multicastInterface(), false);
    socket->close();
    // Deferred, as the socket may be the one whose readyRead is being handled.
    socket->deleteLater();
    socket = nullptr;
}

void ServerPrivate::removeSockets(Entry &entry)
{
    removeSocket(entry.ipv4, MdnsIpv4Address);
    removeSocket(entry.ipv6, MdnsIpv6Address);
}

bool ServerPrivate::setMulticastMembership(QUdpSocket *socket, const QHostAddress &group,
                                           const QNetworkInterface &iface, bool join)
{
    // Joins go through setsockopt on the descriptor; a socket without one gives a negative value
    // and fails.
    const int fd = int(socket->socketDescriptor());
    if (fd < 0)
        return false;
    if (group.protocol() == QAbstractSocket::IPv6Protocol) {
        ipv6_mreq mreq;
        std::memset(&mreq, 0, sizeof(mreq));
        const Q_IPV6ADDR bytes = group.toIPv6Address();
        std::memcpy(&mreq.ipv6mr_multiaddr, bytes.c, 16);
        // Index 0 lets the system pick the interface.
        mreq.ipv6mr_interface = iface.isValid() ? unsigned(iface.index()) : 0;
        return ::setsockopt(fd, IPPROTO_IPV6, join ? IPV6_JOIN_GROUP : IPV6_LEAVE_GROUP, &mreq,
                            sizeof(mreq))
                == 0;
    }
    if (group.protocol() == QAbstractSocket::IPv4Protocol) {
        quint32 ifaceAddress = 0;
        // IPv4 names the interface by its first IPv4 address; an interface with none cannot join,
        // so the socket is dropped and retried at the next scan.
        if (iface.isValid()) {
            bool found = false;
            const QList<QNetworkAddressEntry> entries = iface.addressEntries();
            for (const QNetworkAddressEntry &entry : entries) {
                if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                    ifaceAddress = entry.ip().toIPv4Address();
                    found = true;
                    break;
                }
            }
            if (!found)
                return false;
        }
        ip_mreq mreq;
        std::memset(&mreq, 0, sizeof(mreq));
        mreq.imr_multiaddr.s_addr = htonl(group.toIPv4Address());
        mreq.imr_interface.s_addr = htonl(ifaceAddress);
        return ::setsockopt(fd, IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &mreq,
                            sizeof(mreq))
                == 0;
    }
    return false;
}

const ServerPrivate::Entry *ServerPrivate::entryOf(const QUdpSocket *socket) const
{
    for (const Entry &entry : ifaces) {
        if (entry.ipv4 == socket || entry.ipv6 == socket)
            return &entry;
    }
    return nullptr;
}

void ServerPrivate::onReadyRead()
{
    // The loop ends once the socket is gone; at most MaxDatagramsPerRead are read per signal, so
    // other work gets a turn between batches.
    QPointer<QUdpSocket> socket = qobject_cast<QUdpSocket *>(sender());
    for (int i = 0; i < MaxDatagramsPerRead && socket && socket->hasPendingDatagrams(); ++i) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        // Looked up for each datagram: a handler may have removed the socket's interface, and then
        // reading ends.
        const Entry *entry = entryOf(socket);
        if (!entry)
            return;
        // Every socket bound to the port gets every group datagram of the
        // host; only the socket of the arrival interface passes it on.
        const int arrival = datagram.interfaceIndex();
        // Example: a datagram arriving on interface 3 is read by the sockets of interfaces 2 and 3
        // alike, and only the one whose index is 3 passes it on; an index of 0 or less means
        // unknown, and the datagram is kept.
        if (arrival > 0 && entry->iface.index() > 0 && arrival != entry->iface.index())
            continue;
        qCDebug(lcMdnsWire).noquote() << "received" << datagram.data().size() << "bytes from"
                                      << datagram.senderAddress().toString() << "on"
                                      << entry->iface.name() << ":" << datagram.data().toHex(' ');
        Message message;
        if (!fromPacket(datagram.data(), message)) {
            qCDebug(lcMdns).noquote() << "dropped an undecodable datagram from"
                                      << datagram.senderAddress().toString();
            continue;
        }
        // The sender's address and port let replies be addressed; see Message::reply.
        message.setAddress(datagram.senderAddress());
        message.setPort(quint16(datagram.senderPort()));
        // Copied first, as a handler may change ifaces while the signal runs.
        const QNetworkInterface iface = entry->iface;
        emit q->messageReceived(message, iface);
    }
}

void ServerPrivate::sendToAll(const QList<QByteArray> &ipv4Packets,
                              const QList<QByteArray> &ipv6Packets)
{
    const auto send = [](QUdpSocket *socket, const QList<QByteArray> &packets,
                         const QHostAddress &group, const QString &iface) {
        // An interface whose socket of this family failed gets nothing.
        if (!socket)
            return;
        for (const QByteArray &packet : packets) {
            qCDebug(lcMdnsWire).noquote()
                    << "sent" << packet.size() << "bytes to" << group.toString() << "on" << iface
                    << ":" << packet.toHex(' ');
            socket->writeDatagram(packet, group, MdnsPort);
        }
    };
    for (auto it = ifaces.cbegin(); it != ifaces.cend(); ++it) {
        send(it->ipv4, ipv4Packets, MdnsIpv4Address, it.key());
        send(it->ipv6, ipv6Packets, MdnsIpv6Address, it.key());
    }
}

void ServerPrivate::stop()
{
    stopped = true;
    timer.stop();
    for (Entry &entry : ifaces)
        removeSockets(entry);
    // Scanning does not resume after stop, so sends go nowhere from then on.
    ifaces.clear();
}

Server::Server(QObject *parent, int ifaceCheckIntervalMs)
    : AbstractServer(parent)
    , d(new ServerPrivate(this, ifaceCheckIntervalMs))
{
    registerMetaTypes();
    // The first scan runs in the constructor, so sockets exist before it returns, and it also
    // starts the rescan timer.
    d->checkIfaces();
}

Server::~Server() = default;

void Server::sendMessage(const Message &) { }

void Server::sendMessageToAll(const Message &message)
{
    // Each family gets datagrams that its links carry whole; most messages
    // fit both limits in one datagram.
    QList<QByteArray> ipv4;
    QList<QByteArray> ipv6;
    // Encoding is tried with the IPv4 limit first; if that fails, nothing goes out on either
    // family.
    if (!toPackets(message, MaxIpv4Payload, ipv4)) {
        qCWarning(lcMdns) << "cannot encode a message of" << message.queries().size()
                          << "questions and" << message.records().size() << "records";
        return;
    }
    // A single IPv4 datagram that is within the IPv6 limit is reused as is; otherwise the message
    // is encoded again with the IPv6 limit.
    if (ipv4.size() == 1 && ipv4.first().size() <= MaxIpv6Payload)
        ipv6 = ipv4;
    else
        toPackets(message, MaxIpv6Payload, ipv6);
    d->sendToAll(ipv4, ipv6);
}

void Server::stop()
{
    d->stop();
}

} // namespace Mdns
