/*
 * Converts between mDNS messages and their wire form. Reader parses a received packet with
 * bounds-checked reads and pointer-following name decoding; fromPacket drives it through the
 * header, then the questions, then every record. Writer appends integers, names, and record data
 * to one byte array, keeping a compression table that can be rolled back to a Mark. Datagram puts
 * a Writer behind a header whose counts are patched in by finish(). toPackets fills Datagrams with
 * questions and then records, opening a new one whenever the current one is full, and sets TC
 * where known answers continue; toPacket accepts only a result that fits in a single datagram.
 */
#include "mdns/dns.h"

#include "mdns/message.h"

#include "mdns/service.h"

#include <QHash>
#include <QNetworkInterface>

#include <cstring>
#include <memory>

namespace Mdns {

// The mDNS port, its IPv4 and IPv6 multicast groups, and the DNS-SD name whose PTR records
// enumerate service types.
const quint16 MdnsPort = 5353;
const QHostAddress MdnsIpv4Address(QStringLiteral("224.0.0.251"));
const QHostAddress MdnsIpv6Address(QStringLiteral("ff02::fb"));
const QByteArray MdnsServiceTypeEnumeration("_services._dns-sd._udp.local.");

namespace {

// A name on the wire: at most 255 bytes, labels at most 63.
constexpr int MaxNameWireLength = 255;
constexpr int MaxLabelLength = 63;
// Compression pointers hold 14 bits; offsets from here on are never pointed at.
constexpr int MaxPointerOffset = 0x3FFF;
// The transaction ID, the flags and four section counts, at two bytes each.
constexpr int HeaderSize = 12;
constexpr int MinQuestionSize = 5; // root name, type, class
constexpr int MinRecordSize = 11; // root name, type, class, TTL, data length

// Every offset below is an int into a packet of at most a few kilobytes to
// 64 KB, so nothing can wrap; every read is checked against the end first.
class Reader
{
public:
    // Only a pointer into packet's bytes is kept, so packet must outlive the Reader and stay
    // unchanged.
    explicit Reader(const QByteArray &packet)
        : m_data(reinterpret_cast<const quint8 *>(packet.constData()))
        , m_size(packet.size())
    { }

    int size() const { return m_size; }

    bool parseInteger(int &offset, quint8 &value) const
    {
        // Written as a subtraction so that offset + 1 is never formed and cannot overflow.
        if (offset < 0 || m_size - offset < 1)
            return false;
        value = m_data[offset];
        offset += 1;
        return true;
    }

    bool parseInteger(int &offset, quint16 &value) const
    {
        if (offset < 0 || m_size - offset < 2)
            return false;
        // Network byte order: the bytes 0x01 0xBB give 443.
        value = quint16((m_data[offset] << 8) | m_data[offset + 1]);
        offset += 2;
        return true;
    }

    bool parseInteger(int &offset, quint32 &value) const
    {
        if (offset < 0 || m_size - offset < 4)
            return false;
        value = (quint32(m_data[offset]) << 24) | (quint32(m_data[offset + 1]) << 16)
                | (quint32(m_data[offset + 2]) << 8) | quint32(m_data[offset + 3]);
        offset += 4;
        return true;
    }

    // A pointer must go strictly below every earlier position of the same
    // name, so loops are impossible; the name's wire length is capped so a
    // datagram cannot expand into huge names.
    bool parseName(int &offset, QByteArray &name) const
    {
        // pos walks the wire. bound is the lowest position seen so far, so each pointer target
        // must be strictly smaller than the one before. resume is where the caller continues after
        // the first pointer. wireLength already counts the terminating zero byte.
        int pos = offset;
        int bound = offset;
        int resume = -1;
        int wireLength = 1;
        QByteArray result;
        for (;;) {
            quint8 length = 0;
            if (!parseInteger(pos, length))
                return false;
            if (length == 0)
                break;
            // The top two bits pick the kind: 00 is a label of up to 63 bytes, 11 is a pointer,
            // and the reserved 01 and 10 fail the name.
            switch (length & 0xC0) {
            case 0x00:
                wireLength += length + 1;
                if (wireLength > MaxNameWireLength || m_size - pos < length)
                    return false;
                result.append(reinterpret_cast<const char *>(m_data + pos), length);
                result.append('.');
                pos += length;
                break;
            case 0xC0: {
                quint8 low = 0;
                if (!parseInteger(pos, low))
                    return false;
                // The 14-bit offset spans both bytes; for example, 0xC0 0x0C points at offset 12,
                // the first name after the header.
                const int target = ((length & 0x3F) << 8) | low;
                if (target >= bound)
                    return false;
                bound = target;
                if (resume < 0)
                    resume = pos;
                pos = target;
                break;
            }
            default:
                return false;
            }
        }
        // A compressed name ends in the packet right after its first pointer's two bytes, not
        // where the label walk stopped.
        offset = resume >= 0 ? resume : pos;
        // The root name decodes to an empty array; any other name keeps a trailing dot, as in
        // "host.local.".
        name = result;
        return true;
    }

    // The caller guarantees end <= size, so each length byte read here is in range. A string
    // without '=' becomes an attribute with no value, and "a=" gives an empty value, so the two
    // stay distinct.
    bool parseTxt(int offset, int end, Record &record) const
    {
        while (offset < end) {
            const int length = m_data[offset++];
            if (length == 0)
                break; // a zero-length string ends the list; the rest is skipped
            if (end - offset < length)
                return false;
            const QByteArray string(reinterpret_cast<const char *>(m_data + offset), length);
            offset += length;
            const int equals = string.indexOf('=');
            if (equals < 0)
                record.addAttribute(string, std::nullopt);
            else
                record.addAttribute(string.left(equals), string.mid(equals + 1));
        }
        return true;
    }

    // Window blocks of an NSEC record: block 0 becomes the bitmap, any other
    // window is skipped; every block lies inside the record data.
    bool parseNsecBlocks(int offset, int end, Record &record) const
    {
        // Only the first window-0 block sets the bitmap; a repeated window 0 is skipped like the
        // others.
        bool haveWindow0 = false;
        while (offset < end) {
            if (end - offset < 2)
                return false;
            const quint8 window = m_data[offset];
            const quint8 length = m_data[offset + 1];
            offset += 2;
            if (end - offset < length)
                return false;
            if (window == 0 && !haveWindow0) {
                Bitmap bitmap;
                bitmap.setData(length, m_data + offset);
                record.setBitmap(bitmap);
                haveWindow0 = true;
            }
            offset += length;
        }
        return true;
    }

    // Fields are read through a local position and the caller's offset moves only on success. The
    // record may be partly filled when false is returned, which is why a failed message is dropped
    // as a whole.
    bool parseRecord(int &offset, Record &record) const
    {
        QByteArray name;
        quint16 type = 0;
        quint16 recordClass = 0;
        quint32 ttl = 0;
        quint16 dataLength = 0;
        int pos = offset;
        if (!parseName(pos, name) || !parseInteger(pos, type) || !parseInteger(pos, recordClass)
            || !parseInteger(pos, ttl) || !parseInteger(pos, dataLength)) {
            return false;
        }
        // end is checked against the packet, so no type-specific read below can run past the data.
        const int end = pos + dataLength;
        if (end > m_size)
            return false;
        record.setName(name);
        record.setType(type);
        // The top bit of the class is the cache-flush flag; the class value itself is not checked.
        record.setFlushCache(recordClass & 0x8000);
        record.setTtl(ttl);

        switch (type) {
        case A: {
            quint32 ipv4 = 0;
            // An A record must be exactly four bytes; any other length fails the whole packet.
            if (dataLength != 4 || !parseInteger(pos, ipv4))
                return false;
            record.setAddress(QHostAddress(ipv4));
            break;
        }
        case AAAA:
            if (dataLength != 16)
                return false;
            record.setAddress(QHostAddress(m_data + pos));
            pos = end;
            break;
        case PTR: {
            QByteArray target;
            // The target may be compressed to a pointer elsewhere in the packet, but its own wire
            // bytes must end exactly at end.
            if (!parseName(pos, target) || pos != end)
                return false;
            record.setTarget(target);
            break;
        }
        case SRV: {
            quint16 priority = 0;
            quint16 weight = 0;
            quint16 port = 0;
            QByteArray target;
            // The fixed six bytes must lie inside the data before the target name is read, and the
            // name must then fill the rest exactly.
            if (!parseInteger(pos, priority) || !parseInteger(pos, weight)
                || !parseInteger(pos, port) || pos > end || !parseName(pos, target) || pos != end) {
                return false;
            }
            record.setPriority(priority);
            record.setWeight(weight);
            record.setPort(port);
            record.setTarget(target);
            break;
        }
        case TXT:
            if (!parseTxt(pos, end, record))
                return false;
            pos = end;
            break;
        case NSEC: {
            QByteArray next;
            // The next-domain name comes first; the window blocks fill the remaining bytes up to
            // end.
            if (!parseName(pos, next) || pos > end || !parseNsecBlocks(pos, end, record))
                return false;
            record.setNextDomainName(next);
            pos = end;
            break;
        }
        // Unknown types keep their header fields and skip their data, so one odd record does not
        // fail the packet.
        default:
            pos = end;
            break;
        }
        offset = pos;
        return true;
    }

private:
    const quint8 *m_data;
    int m_size;
};

// Appends to the caller's array in place, so the Datagram's bytes grow as items are written.
class Writer
{
public:
    // Where the packet stood, so a question or record that does not fit can
    // be taken back, with the names it added to the compression table.
    struct Mark
    {
        int size;
        int names;
    };

    explicit Writer(QByteArray &packet)
        : m_packet(packet)
    { }

    int offset() const { return m_packet.size(); }

    Mark mark() const { return {int(m_packet.size()), int(m_added.size())}; }

    // Removing the names added after the mark keeps later names from pointing into bytes that were
    // cut off.
    void rollback(const Mark &mark)
    {
        m_packet.truncate(mark.size);
        while (m_added.size() > mark.names)
            m_nameOffsets.remove(m_added.takeLast());
    }

    void writeInteger(quint8 value) { m_packet.append(char(value)); }

    void writeInteger(quint16 value)
    {
        m_packet.append(char(value >> 8));
        m_packet.append(char(value));
    }

    void writeInteger(quint32 value)
    {
        writeInteger(quint16(value >> 16));
        writeInteger(quint16(value));
    }

    void patchInteger(int at, quint16 value)
    {
        m_packet[at] = char(value >> 8);
        m_packet[at + 1] = char(value);
    }

    // size leaves out the final dot; on the wire a name takes size + 2 bytes. For example, "a.b"
    // is written as 1 a 1 b 0, which is five bytes.
    bool writeName(const QByteArray &fullName)
    {
        int size = fullName.size();
        if (fullName.endsWith('.'))
            --size;
        if (size + 2 > MaxNameWireLength)
            return false;
        // Suffixes are looked up in place; only one that goes into the table
        // is copied.
        const char *const data = fullName.constData();
        // Suffixes are tried from the longest down. Suppose "host.local." was written at offset
        // 12. Then "local" sits at 17, and "printer.local." is written as its label followed by
        // the pointer 0xC011.
        for (int at = 0; at < size;) {
            const QByteArray suffix = QByteArray::fromRawData(data + at, size - at);
            const auto known = m_nameOffsets.constFind(suffix);
            if (known != m_nameOffsets.constEnd()) {
                writeInteger(quint16(0xC000 | known.value()));
                return true;
            }
            if (offset() < MaxPointerOffset) {
                const QByteArray key(data + at, size - at);
                m_nameOffsets.insert(key, offset());
                m_added.append(key);
            }
            const char *const dotAt
                    = static_cast<const char *>(std::memchr(data + at, '.', size_t(size - at)));
            // With no dot left, the last label runs to the end of the name.
            const int dot = dotAt ? int(dotAt - (data + at)) : size - at;
            // An empty label, from a leading dot or "..", fails here after bytes have been
            // written; Datagram's rollback removes them.
            if (dot == 0 || dot > MaxLabelLength)
                return false;
            writeInteger(quint8(dot));
            m_packet.append(data + at, dot);
            at += dot + 1;
        }
        // The root byte ends an uncompressed name; the empty name and "." consist of this byte
        // alone.
        writeInteger(quint8(0));
        return true;
    }

    void writeAddress(const QHostAddress &address, quint16 type)
    {
        // An A record whose address is not IPv4 is written as four zero bytes.
        if (type == A) {
            bool ok = false;
            const quint32 ipv4 = address.toIPv4Address(&ok);
            writeInteger(ok ? ipv4 : quint32(0));
        } else {
            const Q_IPV6ADDR ipv6 = address.toIPv6Address();
            m_packet.append(reinterpret_cast<const char *>(ipv6.c), 16);
        }
    }

    bool writeTxt(const Attributes &attributes)
    {
        // Empty attributes become one zero-length string, so a TXT record's data is never empty.
        if (attributes.isEmpty()) {
            writeInteger(quint8(0));
            return true;
        }
        for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
            QByteArray string = it.key();
            if (it.value())
                string += '=' + *it.value();
            // The length prefix is a single byte, which limits each "key=value" string to 255
            // bytes.
            if (string.size() > 255)
                return false;
            writeInteger(quint8(string.size()));
            m_packet.append(string);
        }
        return true;
    }

    bool writeRecord(const Record &record)
    {
        if (!writeName(record.name()))
            return false;
        writeInteger(record.type());
        // Class 1 (IN), with the top bit set for cache flush, the same bit the parser reads.
        writeInteger(quint16(record.flushCache() ? 0x8001 : 0x0001));
        writeInteger(record.ttl());
        // The data length is written as a placeholder and patched once the data is in. For
        // example, a PTR target compressed to a pointer gives a length of 2.
        const int lengthAt = offset();
        writeInteger(quint16(0));
        bool ok = true;
        switch (record.type()) {
        case A:
        case AAAA:
            writeAddress(record.address(), record.type());
            break;
        case PTR:
            ok = writeName(record.target());
            break;
        case TXT:
            ok = writeTxt(record.attributes());
            break;
        case SRV:
            writeInteger(record.priority());
            writeInteger(record.weight());
            writeInteger(record.port());
            ok = writeName(record.target());
            break;
        case NSEC: {
            ok = writeName(record.nextDomainName());
            const Bitmap bitmap = record.bitmap();
            // All types go into a single window-0 block, the only window the parser keeps.
            writeInteger(quint8(0));
            writeInteger(bitmap.length());
            m_packet.append(reinterpret_cast<const char *>(bitmap.data()), bitmap.length());
            break;
        }
        default:
            break;
        }
        // The two placeholder bytes are not part of the data.
        const int dataLength = offset() - lengthAt - 2;
        // On failure the partial bytes stay; Datagram::add takes them back.
        if (!ok || dataLength > 0xFFFF)
            return false;
        patchInteger(lengthAt, quint16(dataLength));
        return true;
    }

private:
    QByteArray &m_packet;
    // Compression table of one message: name suffix without its final dot to
    // the offset it was first written at; m_added in the order written.
    QHash<QByteArray, int> m_nameOffsets;
    QList<QByteArray> m_added;
};

// One datagram being filled: the header first, its counts and flags set when
// it is done.
class Datagram
{
public:
    // Full means the item may still fit in a fresh datagram; Unwritable means it failed even in an
    // empty one.
    enum Fit { Written, Full, Unwritable };

    // The header starts with all four counts at zero. finish() fills in only the question and
    // answer counts, so every record goes out as an answer.
    Datagram(quint16 transactionId, quint16 flags)
        : m_writer(m_bytes)
    {
        m_bytes.reserve(MaxIpv6Payload);
        m_writer.writeInteger(transactionId);
        m_writer.writeInteger(flags);
        for (int i = 0; i < 4; ++i)
            m_writer.writeInteger(quint16(0));
    }

    Fit addQuery(const Query &query, int maxSize)
    {
        return add(maxSize, m_questions, [&query](Writer &writer) {
            if (!writer.writeName(query.name()))
                return false;
            writer.writeInteger(query.type());
            writer.writeInteger(quint16(query.unicastResponse() ? 0x8001 : 0x0001));
            return true;
        });
    }

    Fit addRecord(const Record &record, int maxSize)
    {
        return add(maxSize, m_records,
                   [&record](Writer &writer) { return writer.writeRecord(record); });
    }

    QByteArray finish()
    {
        // Offsets 4 and 6 hold the question count and the answer count.
        m_writer.patchInteger(4, m_questions);
        m_writer.patchInteger(6, m_records);
        return m_bytes;
    }

private:
    // What does not fit is taken back; only the first item of a datagram may
    // exceed maxSize, so an oversized record still goes out, alone.
    template<typename Write>
    Fit add(int maxSize, quint16 &count, Write write)
    {
        // empty is decided before writing, so that a failure in a fresh datagram is reported as
        // Unwritable and never as Full.
        const Writer::Mark mark = m_writer.mark();
        const bool empty = m_questions == 0 && m_records == 0;
        // The count of 0xFFFF is checked before the increment, so a 16-bit count never wraps to
        // zero.
        if (!write(m_writer) || m_writer.offset() > MaxDatagramSize || count == 0xFFFF) {
            m_writer.rollback(mark);
            return empty ? Unwritable : Full;
        }
        // With maxSize 1232, a record that takes a datagram to 1300 bytes stays if it is the first
        // item and is otherwise taken back as Full.
        if (m_writer.offset() > maxSize && !empty) {
            m_writer.rollback(mark);
            return Full;
        }
        ++count;
        return Written;
    }

    QByteArray m_bytes;
    Writer m_writer;
    quint16 m_questions = 0;
    quint16 m_records = 0;
};

} // namespace

// The static local is initialised exactly once, even when several threads call this at the same
// time.
void registerMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<Mdns::Message>("Mdns::Message");
        qRegisterMetaType<Mdns::Query>("Mdns::Query");
        qRegisterMetaType<Mdns::Record>("Mdns::Record");
        qRegisterMetaType<Mdns::Service>("Mdns::Service");
        qRegisterMetaType<QNetworkInterface>("QNetworkInterface");
        return true;
    }();
    Q_UNUSED(registered)
}

// Queries and records are appended to whatever message already holds. Bytes after the last record
// are ignored.
bool fromPacket(const QByteArray &packet, Message &message)
{
    const Reader reader(packet);
    int offset = 0;
    quint16 id = 0;
    quint16 flags = 0;
    quint16 counts[4] = {};
    if (!reader.parseInteger(offset, id) || !reader.parseInteger(offset, flags))
        return false;
    for (quint16 &count : counts) {
        if (!reader.parseInteger(offset, count))
            return false;
    }
    message.setTransactionId(id);
    // Either the QR bit (0x8000) or the AA bit (0x0400) marks the message as a response; 0x0200 is
    // TC.
    message.setResponse(flags & 0x8400);
    message.setTruncated(flags & 0x0200);

    // Counts are summed in int: a header cannot claim more entries than the
    // bytes that follow could possibly hold.
    const int questions = counts[0];
    // Answer, authority, and additional records all end up in one list, in wire order.
    const int records = counts[1] + counts[2] + counts[3];
    // For example, 3 questions and 10 records need at least 15 + 110 = 125 bytes after the header,
    // so a 100-byte packet is rejected before any parsing.
    if (qint64(questions) * MinQuestionSize + qint64(records) * MinRecordSize
        > reader.size() - HeaderSize) {
        return false;
    }
    for (int i = 0; i < questions; ++i) {
        QByteArray name;
        quint16 type = 0;
        quint16 queryClass = 0;
        if (!reader.parseName(offset, name) || !reader.parseInteger(offset, type)
            || !reader.parseInteger(offset, queryClass)) {
            return false;
        }
        Query query;
        query.setName(name);
        query.setType(type);
        query.setUnicastResponse(queryClass & 0x8000);
        message.addQuery(query);
    }
    for (int i = 0; i < records; ++i) {
        Record record;
        if (!reader.parseRecord(offset, record))
            return false;
        message.addRecord(record);
    }
    return true;
}

// Datagrams collect in built and reach packets only when every item was placed, which leaves
// packets unchanged on failure.
bool toPackets(const Message &message, int maxSize, QList<QByteArray> &packets)
{
    const quint16 flags = message.isResponse() ? 0x8400 : 0;
    const QList<Query> queries = message.queries();
    const QList<Record> records = message.records();
    QList<QByteArray> built;
    auto datagram = std::make_unique<Datagram>(message.transactionId(), flags);
    // Each item goes into the current datagram, or into a fresh one when the
    // current one is full; an item that fits no datagram fails the message.
    const auto place = [&](auto add) {
        // The retry runs in an empty datagram, so it returns only Written or Unwritable, never
        // Full.
        Datagram::Fit fit = add(*datagram);
        if (fit == Datagram::Full) {
            built.append(datagram->finish());
            datagram = std::make_unique<Datagram>(message.transactionId(), flags);
            fit = add(*datagram);
        }
        return fit == Datagram::Written;
    };
    for (const Query &query : queries) {
        if (!place([&](Datagram &d) { return d.addQuery(query, maxSize); }))
            return false;
    }
    for (const Record &record : records) {
        if (!place([&](Datagram &d) { return d.addRecord(record, maxSize); }))
            return false;
    }
    // The last datagram is kept even when it is empty, so an empty message still yields one
    // header-only packet.
    built.append(datagram->finish());

    // Known answers spread over several datagrams: TC on all but the last, so
    // responders wait for the rest before they answer. A response is several
    // complete responses.
    const bool knownAnswersFollow = !message.isResponse() && !records.isEmpty();
    for (int i = 0; i < built.size(); ++i) {
        const bool truncated
                = message.isTruncated() || (knownAnswersFollow && i + 1 < built.size());
        if (truncated)
            built[i][2] = char(built.at(i).at(2) | 0x02);
    }
    packets += built;
    return true;
}

bool toPacket(const Message &message, QByteArray &packet)
{
    QList<QByteArray> packets;
    // The size limit is the largest datagram, so a second datagram appears only past 65507 bytes
    // or 65535 items; both cases fail.
    if (!toPackets(message, MaxDatagramSize, packets) || packets.size() != 1)
        return false;
    packet.append(packets.first());
    return true;
}

} // namespace Mdns
