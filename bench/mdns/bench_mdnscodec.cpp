// Parse and write rates of the mDNS codec for a typical module answer and for
// a large message full of compressed names.
#include "mdns/dns.h"
#include "mdns/message.h"

#include <QElapsedTimer>
#include <cstdio>

using namespace Mdns;

namespace {

// A single response whose names chain together: the PTR points at the instance name, SRV and TXT
// are named by that instance, and the SRV target is the A record's name, so the same names recur
// across records.
Message moduleAnswer()
{
    const QByteArray type = "_orbeta-tessal-mb._tcp.local.";
    const QByteArray instance = "Tessal-ACIN-000123." + type;
    Message message;
    message.setResponse(true);
    Record ptr;
    ptr.setName(type);
    ptr.setType(PTR);
    ptr.setTtl(4500);
    ptr.setTarget(instance);
    message.addRecord(ptr);
    Record srv;
    srv.setName(instance);
    srv.setType(SRV);
    srv.setFlushCache(true);
    srv.setTtl(120);
    srv.setPort(502);
    srv.setTarget("tessal-000123.local.");
    message.addRecord(srv);
    Record txt;
    txt.setName(instance);
    txt.setType(TXT);
    txt.setFlushCache(true);
    txt.setTtl(4500);
    // Fifteen keys, each with the value "value-of-" plus the key, so the TXT record carries
    // fifteen attributes.
    const char *keys[] = {"serial",     "devname", "modtype",    "devtype",   "devrev",
                          "brdtype_id", "brdtype", "fwver",      "hwtype",    "hwrev",
                          "systype",    "clk_id",  "devtype_id", "devmod_id", "system_id"};
    for (const char *key : keys)
        txt.addAttribute(key, QByteArray("value-of-") + key);
    message.addRecord(txt);
    Record a;
    a.setName("tessal-000123.local.");
    a.setType(A);
    a.setFlushCache(true);
    a.setTtl(120);
    a.setAddress(QHostAddress("198.18.0.2"));
    message.addRecord(a);
    return message;
}

// 170 rounds of two records give 340 records. Every PTR shares the type name and every SRV name
// ends in it. Unlike the module answer, no TTL or cache-flush bit is set.
Message largeMessage()
{
    const QByteArray type = "_orbeta-tessal-mb._tcp.local.";
    Message message;
    message.setResponse(true);
    for (int i = 0; i < 170; ++i) {
        const QByteArray instance = "Module-" + QByteArray::number(i) + '.' + type;
        Record ptr;
        ptr.setName(type);
        ptr.setType(PTR);
        ptr.setTarget(instance);
        message.addRecord(ptr);
        Record srv;
        srv.setName(instance);
        srv.setType(SRV);
        srv.setPort(502);
        srv.setTarget("host-" + QByteArray::number(i) + ".local.");
        message.addRecord(srv);
    }
    return message;
}

// Writes the message once to get the packet that every parse round reuses; if that write fails,
// nothing is timed. Each rate is rounds divided by seconds: 20000 rounds in 0.5 s prints 40000
// msg/s.
void measure(const char *label, const Message &message)
{
    QByteArray packet;
    if (!toPacket(message, packet)) {
        std::printf("%s: cannot be written\n", label);
        return;
    }
    const int rounds = 20000;
    QElapsedTimer timer;
    timer.start();
    int parsed = 0;
    for (int i = 0; i < rounds; ++i) {
        // A new Message each round, so every parse starts from an empty message.
        Message m;
        parsed += fromPacket(packet, m) ? 1 : 0;
    }
    const double parseSeconds = timer.nsecsElapsed() / 1e9;
    timer.restart();
    qint64 bytes = 0;
    for (int i = 0; i < rounds; ++i) {
        QByteArray out;
        toPacket(message, out);
        // Summing the sizes keeps each write's output in use and feeds the check in the printout.
        bytes += out.size();
    }
    const double writeSeconds = timer.nsecsElapsed() / 1e9;
    // The PARSE FAILED tag shows when any round failed to parse, or when the write rounds produced
    // no bytes at all.
    std::printf("%s (%d bytes, %d records): parse %.0f msg/s, write %.0f msg/s%s\n", label,
                packet.size(), int(message.records().size()), rounds / parseSeconds,
                rounds / writeSeconds, parsed == rounds && bytes > 0 ? "" : " (PARSE FAILED)");
}

} // namespace

int main()
{
    measure("module answer", moduleAnswer());
    measure("large message", largeMessage());
    return 0;
}
