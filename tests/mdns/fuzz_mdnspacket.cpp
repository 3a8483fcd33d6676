// Any datagram either fails cleanly or parses; what parses and can be written
// again must parse again, also when split into datagrams for a link.
#include "mdns/dns.h"
#include "mdns/message.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65535)
        return 0;
    const QByteArray packet(reinterpret_cast<const char *>(data), int(size));
    Mdns::Message message;
    if (!Mdns::fromPacket(packet, message))
        return 0;
    QByteArray written;
    if (!Mdns::toPacket(message, written))
        return 0;
    Mdns::Message again;
    if (!Mdns::fromPacket(written, again))
        std::abort();
    if (again.records().size() != message.records().size()
        || again.queries().size() != message.queries().size())
        std::abort();
    // Split for a link, every datagram parses and together they hold it all.
    QList<QByteArray> datagrams;
    if (!Mdns::toPackets(message, Mdns::MaxIpv6Payload, datagrams))
        std::abort();
    int queries = 0;
    int records = 0;
    for (const QByteArray &datagram : qAsConst(datagrams)) {
        Mdns::Message part;
        if (!Mdns::fromPacket(datagram, part))
            std::abort();
        queries += part.queries().size();
        records += part.records().size();
    }
    if (queries != message.queries().size() || records != message.records().size())
        std::abort();
    return 0;
}
