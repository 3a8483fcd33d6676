#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QtGlobal>

namespace Mdns {

class Message;

// Record type codes used by the engine; ANY only matches in cache look-ups.
enum : quint16 {
    A = 1,
    PTR = 12,
    TXT = 16,
    AAAA = 28,
    SRV = 33,
    NSEC = 47,
    ANY = 255,
};

extern const quint16 MdnsPort;
extern const QHostAddress MdnsIpv4Address;
extern const QHostAddress MdnsIpv6Address;
extern const QByteArray MdnsServiceTypeEnumeration;

// Largest datagram the writer builds: the UDP payload limit of IPv4.
constexpr int MaxDatagramSize = 65507;
// Largest datagram sent on a link: what an Ethernet frame holds over IPv4,
// and what the smallest link of IPv6 holds.
constexpr int MaxIpv4Payload = 1472;
constexpr int MaxIpv6Payload = 1232;

// Registers the engine's value types for queued signals and signal spies;
// every engine object calls it, only the first call does anything.
void registerMetaTypes();

// Parses a whole received datagram into a fresh message. False when any part
// is malformed; the message is then incomplete and must be dropped.
bool fromPacket(const QByteArray &packet, Message &message);

// Appends the serialised message to packet. False, with packet unchanged, when
// the message cannot be encoded (a label over 63 bytes, a name over 255 bytes,
// a TXT string over 255 bytes, or more than one datagram in all).
bool toPacket(const Message &message, QByteArray &packet);

// Appends the message to packets as datagrams of at most maxSize bytes:
// questions first, then records, as many as fit in each. A query's known
// answers that need several datagrams set TC on all but the last, so
// responders wait for the rest; a response becomes several complete ones. A
// record too large for any datagram goes out alone. False, with packets
// unchanged, when the message cannot be encoded.
bool toPackets(const Message &message, int maxSize, QList<QByteArray> &packets);

} // namespace Mdns
