/*
 * Tests the DNS wire codec: fromPacket parses datagrams written here as hex into a Message,
 * toPacket writes a Message into one packet, and toPackets splits a Message into datagrams of a
 * given size. dump() renders a parsed Message as one line per question and record, so each table
 * row states its whole expected result as text. Every parse goes through decodeBounded, which runs
 * it on its own thread and gives up once the decode has used too much processor time. The writing
 * tests check name compression, size limits to the exact byte, refusal that leaves the output
 * untouched, TC flags when splitting, reply addressing, and which fields Record equality compares.
 */
#include "mdns/dns.h"
#include "mdns/message.h"
#include "tests/peers/peerwait.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

#include <pthread.h>
#include <time.h>

using namespace Mdns;

namespace {

// One line per question and record, so a table row states the whole result.
QString dump(const Message &message)
{
    QStringList lines;
    if (message.isResponse())
        lines << QStringLiteral("response");
    if (message.isTruncated())
        lines << QStringLiteral("truncated");
    for (const Query &q : message.queries()) {
        lines << QStringLiteral("Q %1 %2%3")
                         .arg(QString::fromLatin1(q.name()))
                         .arg(q.type())
                         .arg(q.unicastResponse() ? QStringLiteral(" U") : QString());
    }
    // The data printed depends on the type: the address for A and AAAA, the target for PTR,
    // priority, weight, port and target for SRV, a bracketed key list for TXT, and the next name
    // plus bitmap hex for NSEC. Other types print no data.
    for (const Record &r : message.records()) {
        QString data;
        switch (r.type()) {
        case A:
        case AAAA:
            data = r.address().toString();
            break;
        case PTR:
            data = QString::fromLatin1(r.target());
            break;
        case SRV:
            data = QStringLiteral("%1 %2 %3 %4")
                           .arg(r.priority())
                           .arg(r.weight())
                           .arg(r.port())
                           .arg(QString::fromLatin1(r.target()));
            break;
        case TXT: {
            QStringList parts;
            const Attributes attributes = r.attributes();
            // A key whose value is absent prints alone, while a present value, even an empty one,
            // prints after '=', so a row can tell the two apart.
            for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
                parts << QString::fromLatin1(it.key())
                                + (it.value() ? QLatin1Char('=') + QString::fromLatin1(*it.value())
                                              : QString());
            }
            data = QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
            break;
        }
        case NSEC: {
            const Bitmap bitmap = r.bitmap();
            data = QString::fromLatin1(r.nextDomainName()) + QLatin1Char(' ')
                    + QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bitmap.data()),
                                                     bitmap.length())
                                                  .toHex());
            break;
        }
        default:
            break;
        }
        // trimmed drops the trailing space left when the data is empty, for example for an unknown
        // type or an NSEC with an empty bitmap.
        lines << QStringLiteral("R %1 %2 %3%4 %5")
                         .arg(QString::fromLatin1(r.name()))
                         .arg(r.type())
                         .arg(r.ttl())
                         .arg(r.flushCache() ? QStringLiteral(" F") : QString())
                         .arg(data)
                         .trimmed();
    }
    return lines.join(QLatin1Char('\n'));
}

// Response header with one record in the answer section.
const QByteArray resp1 = "0000 8400 0000 0001 0000 0000 ";
// "local." and "a.local." written out.
const QByteArray local = "05 6c6f63616c 00 ";
const QByteArray aLocal = "01 61 05 6c6f63616c 00 ";
// "_t._tcp.local." written out (15 bytes).
const QByteArray tTcpLocal = "02 5f74 04 5f746370 05 6c6f63616c 00 ";

// A datagram of a few bytes is parsed in microseconds, so a decode that has
// spent this much processor time is in a loop; counted in the decoding
// thread's own processor time, a crowded machine that runs it late does not
// make it look endless.
constexpr qint64 EndlessDecodeCpuMs = 200;

// Parsed and Refused are fromPacket returning true and false, and Endless means decodeBounded
// stopped waiting for it.
enum class Decoded { Parsed, Refused, Endless };

// Reads a clock as milliseconds; for example, 1 s and 250000000 ns give 1250. It returns -1 when
// clock_gettime fails, which never counts as over the limit.
qint64 cpuMs(clockid_t clock)
{
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0)
        return -1;
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// fromPacket under a bound of its own: in a thread, given up once it has
// run EndlessDecodeCpuMs (times the build's factor) without ending, or when
// the test's time is up. A decode given up keeps running detached, on a
// copy of the datagram that is never freed.
Decoded decodeBounded(const QByteArray &packet, Message &message, qint64 *spentMs)
{
    // The worker and this function share Run, so that a detached worker still owns the packet, the
    // message and the result it writes to.
    struct Run
    {
        QByteArray packet;
        Message message;
        // The result stays at -1 until the worker stores 1 for parsed or 0 for refused. It is
        // atomic because the polling thread reads it while the worker writes it.
        std::atomic<int> result{-1};
    };
    auto run = std::make_shared<Run>();
    run->packet = packet;
    std::thread worker([run] { run->result = fromPacket(run->packet, run->message) ? 1 : 0; });
    clockid_t clock{};
    // If the thread's CPU clock cannot be obtained, spent stays at -1 and only the test's deadline
    // bounds the wait.
    const bool timed = pthread_getcpuclockid(worker.native_handle(), &clock) == 0;
    // PeerWait scales the CPU limit by the build's factor.
    const qint64 limit = PeerWait::scaledMs(EndlessDecodeCpuMs);
    const QDeadlineTimer until = PeerWait::deadline();
    *spentMs = 0;
    // The loop polls every millisecond and keeps the highest CPU time it reads, for the failure
    // message.
    while (run->result < 0) {
        const qint64 spent = timed ? cpuMs(clock) : -1;
        if (spent > *spentMs)
            *spentMs = spent;
        // The result is checked again after reading the clock, so that a decode which ended in the
        // meantime is not counted as endless.
        if (run->result >= 0)
            break;
        if (*spentMs > limit || until.hasExpired()) {
            // A thread cannot be stopped from outside, so detaching it lets the test go on while
            // the thread keeps spinning.
            worker.detach();
            return Decoded::Endless;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The worker is joined before its message is copied, so its writes are complete.
    worker.join();
    message = run->message;
    return run->result == 1 ? Decoded::Parsed : Decoded::Refused;
}

QByteArray label63(char c)
{
    // Builds one full-length label as hex: the length byte 3f (63), then 63 copies of c.
    return QByteArray("3f") + QByteArray(63, c).toHex();
}

// A records whose names are one label each, none a suffix of another (so
// nothing compresses), taking exactly bytes bytes on the wire: a record is
// its label's length and 16 bytes, 17 to 79 in all. bytes is 0 or at least 17.
QList<Record> filler(int bytes, const QByteArray &tag)
{
    QList<Record> out;
    // add makes one record of size bytes. Its label is the tag, then the record's index, then 'f'
    // padding up to size - 16 bytes.
    const auto add = [&](int size) {
        QByteArray label = tag + QByteArray::number(out.size());
        label += QByteArray(size - 16 - label.size(), 'f');
        Record r;
        r.setName(label + '.');
        r.setType(A);
        r.setAddress(QHostAddress(quint32(0xc6120000 + out.size())));
        out << r;
    };
    // Whole 79-byte records are taken while more than two records' worth remains, so that the
    // rest, 80 to 158 bytes, can be split into two legal records. For example, 200 gives 79, and
    // the remaining 121 splits into 60 and 61.
    while (bytes > 2 * 79) {
        add(79);
        bytes -= 79;
    }
    if (bytes > 79) {
        add(bytes / 2);
        bytes -= bytes / 2;
    }
    // A rest below 17 reaches this line only when the caller passed fewer than 17 bytes, and add
    // cannot build such a record.
    if (bytes > 0)
        add(bytes);
    return out;
}

// A record with every field set, each to a value none of its neighbours
// holds.
Record everyField()
{
    // The record is of SRV type, yet it also sets the fields an SRV does not carry, so that
    // equality can be shown to compare each field.
    Record r;
    r.setName("i._t._tcp.local.");
    r.setType(SRV);
    r.setTtl(120);
    r.setAddress(QHostAddress("198.18.0.2"));
    r.setTarget("h.local.");
    r.setNextDomainName("n.local.");
    r.setPriority(1);
    r.setWeight(2);
    r.setPort(3);
    r.addAttribute("k", QByteArray("v"));
    const quint8 bits[] = {0x40, 0x08};
    Bitmap bitmap;
    bitmap.setData(2, bits);
    r.setBitmap(bitmap);
    return r;
}

} // namespace

class tst_DnsCodec : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void writeCompressesRepeatedNames();
    void writeEmptyTxtIsOneZeroByte();
    void roundTrip();
    void writeNeverPointsPastFourteenBits();
    void writeTakesWhatFitsToTheByte_data();
    void writeTakesWhatFitsToTheByte();
    void writeRefusesWhatItCannotEncode_data();
    void writeRefusesWhatItCannotEncode();
    void splitIntoDatagrams_data();
    void splitIntoDatagrams();
    void splitRefusesWhatItCannotEncode();
    void datagramFilledToItsSize_data();
    void datagramFilledToItsSize();
    void reply();
    void headerFlagsWritten_data();
    void headerFlagsWritten();
    void recordEquality_data();
    void recordEquality();
};

void tst_DnsCodec::parse_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");

    // Well-formed datagrams.
    QTest::newRow("empty, AA flag alone marks a response")
            << QByteArray("0000 0400 0000 0000 0000 0000") << true << "response";
    // The TC bit prints as truncated, and the top bit of the question's class prints as the U
    // mark.
    QTest::newRow("query, truncated, QU bit")
            << QByteArray("1234 0200 0001 0000 0000 0000" + aLocal + "0001 8001") << true
            << "truncated\nQ a.local. 1 U";
    // The top bit of a record's class is the cache-flush bit, which prints as F.
    QTest::newRow("A with cache flush")
            << QByteArray(resp1 + aLocal + "0001 8001 00000078 0004 c6120002") << true
            << "response\nR a.local. 1 120 F 198.18.0.2";
    QTest::newRow("AAAA") << QByteArray(
            resp1 + aLocal + "001c 0001 00000078 0010 fe800000000000000000000000000001")
                          << true << "response\nR a.local. 28 120 fe80::1";
    QTest::newRow("PTR with compressed target")
            << QByteArray(resp1 + tTcpLocal + "000c 0001 00001194 0004 0169 c00c") << true
            << "response\nR _t._tcp.local. 12 4500 i._t._tcp.local.";
    QTest::newRow("SRV") << QByteArray(resp1 + "0169" + tTcpLocal
                                       + "0021 8001 00000078 000f 0000 0000 01f6 0168" + local)
                         << true << "response\nR i._t._tcp.local. 33 120 F 0 0 502 h.local.";
    // Each TXT string is split at its first '=', so a=b=c gives key a with value b=c. A string
    // without '=' is a key without a value, and a key that repeats keeps its last value.
    QTest::newRow("TXT split at first =, last of a repeated key wins")
            << QByteArray(resp1 + aLocal
                          + "0010 0001 00000078 0013 05613d623d63 04666c6167 036b3d31 036b3d32")
            << true << "response\nR a.local. 16 120 [a=b=c flag k=2]";
    QTest::newRow("TXT present empty value")
            << QByteArray(resp1 + aLocal + "0010 0001 00000078 0003 026b3d") << true
            << "response\nR a.local. 16 120 [k=]";
    // Both a single zero-length string and empty data parse to no attributes, which matches how
    // writeEmptyTxtIsOneZeroByte writes an empty TXT.
    QTest::newRow("TXT of one zero byte")
            << QByteArray(resp1 + aLocal + "0010 0001 00000078 0001 00") << true
            << "response\nR a.local. 16 120 []";
    QTest::newRow("TXT of data length 0") << QByteArray(resp1 + aLocal + "0010 0001 00000078 0000")
                                          << true << "response\nR a.local. 16 120 []";
    // A zero-length string ends the TXT data, and the string after it is skipped rather than read
    // as a key.
    QTest::newRow("TXT zero string skips the rest of its data")
            << QByteArray(resp1 + aLocal + "0010 0001 00000078 0005 016b 00 0178") << true
            << "response\nR a.local. 16 120 [k]";
    // NSEC data is the next domain name, here a pointer back to the record's name, followed by
    // window blocks, and only window 0's bitmap is kept.
    QTest::newRow("NSEC window 0")
            << QByteArray(resp1 + aLocal + "002f 8001 00000078 0009 c00c 0005 4000000008") << true
            << "response\nR a.local. 47 120 F a.local. 4000000008";
    // A window 1 block after window 0 is read past and dropped.
    QTest::newRow("NSEC window 0 then window 1")
            << QByteArray(resp1 + aLocal + "002f 8001 00000078 000c c00c 0005 4000000008 0101 40")
            << true << "response\nR a.local. 47 120 F a.local. 4000000008";
    // With only window 1, the record is kept with an empty bitmap, and the record after it still
    // parses.
    QTest::newRow("NSEC window 1 only is kept without bitmap")
            << QByteArray("0000 8400 0000 0002 0000 0000" + aLocal
                          + "002f 0001 00000078 0005 c00c 0101 40"
                            "c00c 0001 0001 00000078 0004 c6120002")
            << true << "response\nR a.local. 47 120 a.local.\nR a.local. 1 120 198.18.0.2";
    // A type the codec does not interpret keeps its header, and its data is skipped by the data
    // length, so the next record is read from the right place.
    QTest::newRow("unknown type skipped by its data length")
            << QByteArray("0000 8400 0000 0001 0000 0001" + aLocal
                          + "000d 0001 00000078 0003 616263"
                            "c00c 0001 0001 00000078 0004 c6120002")
            << true << "response\nR a.local. 13 120\nR a.local. 1 120 198.18.0.2";
    // A pointer may lead to an earlier name that itself ends in a pointer: c.b.local. points into
    // b.local., which points to local., and each step goes backward.
    QTest::newRow("backward pointer chain, offset after the first pointer")
            << QByteArray("0000 0000 0003 0000 0000 0000" + local + "0001 0001" // at 12
                          + "0162 c00c 0001 0001" // at 23: b.local.
                          + "0163 c017 000c 0001") // at 31: c.b.local.
            << true << "Q local. 1\nQ b.local. 1\nQ c.b.local. 12";
    // Answer, authority and additional records all come back in one list, in wire order.
    QTest::newRow("records of all three sections, in packet order")
            << QByteArray("0000 8400 0000 0001 0001 0001" + aLocal
                          + "0001 0001 00000001 0004 01020304"
                            "c00c 0001 0001 00000002 0004 05060708"
                            "c00c 0001 0001 00000003 0004 090a0b0c")
            << true
            << "response\nR a.local. 1 1 1.2.3.4\nR a.local. 1 2 5.6.7.8\nR a.local. 1 3 "
               "9.10.11.12";
    // 63 + 63 + 63 + 61 label bytes, four length bytes and the root make exactly 255, the longest
    // name accepted.
    QTest::newRow("name of exactly 255 bytes on the wire")
            << QByteArray("0000 0000 0001 0000 0000 0000" + label63('a') + label63('b')
                          + label63('c') + "3d" + QByteArray(61, 'd').toHex() + "00 0001 0001")
            << true
            << "Q " + QString(63, 'a') + '.' + QString(63, 'b') + '.' + QString(63, 'c') + '.'
                    + QString(61, 'd') + ". 1";

    // The least a question and a record can take, claimed by the header
    // beside exactly those bytes; the root name reads as the empty name.
    QTest::newRow("question of the root name alone")
            << QByteArray("0000 0000 0001 0000 0000 0000 00 0001 0001") << true << "Q  1";
    QTest::newRow("record of the root name, no data")
            << QByteArray("0000 8400 0000 0001 0000 0000 00 000d 0001 00000078 0000") << true
            << "response\nR  13 120";
    QTest::newRow("least question and least record together")
            << QByteArray("0000 8400 0001 0000 0000 0001 00 0001 0001 00 000d 0001 00000001 0000")
            << true << "response\nQ  1\nR  13 1";

    // Malformed datagrams.
    QTest::newRow("header shorter than 12 bytes")
            << QByteArray("0000 8400 0000 0000 0000 00") << false << QString();
    QTest::newRow("question missing its class")
            << QByteArray("0000 0000 0001 0000 0000 0000" + aLocal + "0001") << false << QString();
    // The last field of the datagram with one of its two bytes.
    QTest::newRow("question's class cut after one byte")
            << QByteArray("0000 0000 0001 0000 0000 0000" + aLocal + "0001 00") << false
            << QString();
    // A pointer that does not lead strictly backward, out of the name being read, is refused: one
    // to its own offset, one forward, or one back to the start of the same name.
    QTest::newRow("pointer to itself")
            << QByteArray("0000 0000 0001 0000 0000 0000 c00c 0001 0001") << false << QString();
    QTest::newRow("forward pointer")
            << QByteArray("0000 0000 0001 0000 0000 0000 c00e 0001 0001 00") << false << QString();
    QTest::newRow("loop back to the name's start")
            << QByteArray("0000 0000 0001 0000 0000 0000 0161 c00c 0001 0001") << false
            << QString();
    QTest::newRow("second pointer to the same target")
            << QByteArray("0000 0000 0002 0000 0000 0000 016100 c00f 0001 c00f 0001 0001") << false
            << QString();
    QTest::newRow("pointer missing its second byte")
            << QByteArray("0000 0000 0001 0000 0000 0000 c0") << false << QString();
    // Label lengths whose top two bits are 01 or 10 are refused, because only plain labels (00)
    // and pointers (11) are read.
    QTest::newRow("label type 0x40")
            << QByteArray("0000 0000 0001 0000 0000 0000 4161 00 0001 0001") << false << QString();
    QTest::newRow("label type 0x80")
            << QByteArray("0000 0000 0001 0000 0000 0000 8161 00 0001 0001") << false << QString();
    QTest::newRow("label past the end")
            << QByteArray("0000 0000 0001 0000 0000 0000 056162") << false << QString();
    // Four 63-byte labels exceed 255 bytes on the wire, and the same limit holds when a name is
    // assembled through a pointer.
    QTest::newRow("name over 255 bytes")
            << QByteArray("0000 0000 0001 0000 0000 0000" + label63('a') + label63('b')
                          + label63('c') + label63('d') + "00 0001 0001")
            << false << QString();
    QTest::newRow("compressed name over 255 bytes")
            << QByteArray("0000 0000 0002 0000 0000 0000" + label63('a') + label63('b')
                          + "00 0001 0001" + label63('c') + label63('d') + "c00c 0001 0001")
            << false << QString();
    QTest::newRow("record header cut short")
            << QByteArray(resp1 + aLocal + "0001 0001 000000") << false << QString();
    QTest::newRow("data length past the end")
            << QByteArray(resp1 + aLocal + "0063 0001 00000078 0010 0102") << false << QString();
    // A and AAAA data must be exactly 4 and 16 bytes long. Shorter or longer data lengths are
    // refused, as is data running past the packet.
    QTest::newRow("A with 3 data bytes") << QByteArray("0000 8400 0000 0001 0000 0000" + aLocal
                                                       + "0001 0001 00000078 0003 c61200 00")
                                         << false << QString();
    QTest::newRow("A value past the end")
            << QByteArray(resp1 + aLocal + "0001 0001 00000078 0004 c612") << false << QString();
    QTest::newRow("A with 5 data bytes") << QByteArray("0000 8400 0000 0001 0000 0000" + aLocal
                                                       + "0001 0001 00000078 0005 c6120002 00")
                                         << false << QString();
    QTest::newRow("AAAA with 17 data bytes") << QByteArray(
            resp1 + aLocal + "001c 0001 00000078 0011 fe800000000000000000000000000001 00")
                                             << false << QString();
    QTest::newRow("AAAA with 4 data bytes")
            << QByteArray(resp1 + aLocal + "001c 0001 00000078 0004 fe800000") << false
            << QString();
    // A name inside record data must end exactly at the data length, neither past it nor short of
    // it.
    QTest::newRow("PTR target past its data length")
            << QByteArray(resp1 + aLocal + "000c 0001 00000078 0002 0169 c00c") << false
            << QString();
    QTest::newRow("PTR target shorter than its data length")
            << QByteArray(resp1 + aLocal + "000c 0001 00000078 0005 c00c 000000") << false
            << QString();
    QTest::newRow("SRV data length too short")
            << QByteArray(resp1 + aLocal + "0021 0001 00000078 0004 0000 0000 01f6 c00c") << false
            << QString();
    QTest::newRow("TXT string past its data length")
            << QByteArray(resp1 + aLocal + "0010 0001 00000078 0002 05 6162636465") << false
            << QString();
    QTest::newRow("TXT string past the end")
            << QByteArray(resp1 + aLocal + "0010 0001 00000078 0002 05 61") << false << QString();
    QTest::newRow("NSEC bitmap past its data length")
            << QByteArray(resp1 + aLocal + "002f 0001 00000078 0006 c00c 0005 4000") << false
            << QString();
    QTest::newRow("NSEC block header cut")
            << QByteArray(resp1 + aLocal + "002f 0001 00000078 0003 c00c 00") << false << QString();
    // The counts are checked against the bytes present. Claiming 65535 records where one fits is
    // refused, and so are counts whose sum wraps in 16 bits.
    QTest::newRow("65535 records claimed in a 23-byte packet")
            << QByteArray("0000 8400 0000 ffff 0000 0000 00 0001 0001 00000078 0000") << false
            << QString();
    QTest::newRow("counts that wrap in 16 bits")
            << QByteArray("0000 8400 0000 ffff 0000 0001") << false << QString();
    QTest::newRow("questions claimed but absent")
            << QByteArray("0000 0000 0003 0000 0000 0000" + aLocal + "0001 0001") << false
            << QString();
}

void tst_DnsCodec::parse()
{
    QFETCH(QByteArray, hex);
    QFETCH(bool, ok);
    QFETCH(QString, expected);

    Message message;
    qint64 spentMs = 0;
    const Decoded decoded = decodeBounded(QByteArray::fromHex(hex), message, &spentMs);
    // An Endless result fails first, reporting the CPU time spent, before any other check.
    QVERIFY2(decoded != Decoded::Endless,
             qPrintable(QStringLiteral("the decode did not end: %1 ms of processor time spent")
                                .arg(spentMs)));
    QCOMPARE(decoded == Decoded::Parsed, ok);
    // dump is compared only for rows that parse, and a refused row's expected text is empty.
    if (ok)
        QCOMPARE(dump(message), expected);
}

void tst_DnsCodec::writeCompressesRepeatedNames()
{
    Message message;
    message.setResponse(true);
    Record ptr;
    ptr.setName("_t._tcp.local.");
    ptr.setType(PTR);
    ptr.setTarget("i._t._tcp.local.");
    message.addRecord(ptr);
    Record srv;
    srv.setName("i._t._tcp.local.");
    srv.setType(SRV);
    // The SRV's flush bit and TTL are set so that they show in its bytes. The PTR's TTL is left at
    // the Record default, which is what its bytes hold.
    srv.setFlushCache(true);
    srv.setTtl(120);
    srv.setPort(502);
    srv.setTarget("h.local.");
    message.addRecord(srv);

    QByteArray packet;
    QVERIFY(toPacket(message, packet));
    // The PTR target is one label plus a pointer (data length 4); the SRV
    // name is a pointer to that target, its own target a label plus pointer.
    QCOMPARE(packet.toHex(),
             QByteArray::fromHex("0000 8400 0000 0002 0000 0000" + tTcpLocal
                                 + "000c 0001 00000e10 0004 0169 c00c" // PTR at 12, target at 37
                                   "c025 0021 8001 00000078 000a 0000 0000 01f6 0168 c014")
                     .toHex());
}

void tst_DnsCodec::writeEmptyTxtIsOneZeroByte()
{
    // A TXT with no attributes is written with data length 1 and a single zero byte, not with
    // empty data.
    Message message;
    Record txt;
    txt.setName("a.local.");
    txt.setType(TXT);
    message.addRecord(txt);
    QByteArray packet;
    QVERIFY(toPacket(message, packet));
    QCOMPARE(packet.toHex(),
             QByteArray::fromHex("0000 0000 0000 0001 0000 0000" + aLocal
                                 + "0010 0001 00000e10 0001 00")
                     .toHex());
}

void tst_DnsCodec::roundTrip()
{
    Message message;
    message.setTransactionId(0xbeef);
    message.setResponse(true);
    Query query;
    query.setName("_t._tcp.local.");
    query.setType(PTR);
    query.setUnicastResponse(true);
    message.addQuery(query);

    QList<Record> records;
    Record a;
    a.setName("h.local.");
    a.setType(A);
    a.setFlushCache(true);
    a.setTtl(120);
    a.setAddress(QHostAddress("198.18.0.2"));
    records << a;
    Record aaaa = a;
    aaaa.setType(AAAA);
    aaaa.setAddress(QHostAddress("fe80::1:2"));
    records << aaaa;
    Record ptr;
    ptr.setName("_t._tcp.local.");
    ptr.setType(PTR);
    // The instance label contains a space, and it must come back unchanged.
    ptr.setTarget("Module one._t._tcp.local.");
    records << ptr;
    Record srv;
    srv.setName("Module one._t._tcp.local.");
    srv.setType(SRV);
    srv.setPriority(1);
    srv.setWeight(2);
    srv.setPort(502);
    srv.setTarget("h.local.");
    records << srv;
    Record txt;
    txt.setName("Module one._t._tcp.local.");
    txt.setType(TXT);
    txt.addAttribute("serial", QByteArray("S7"));
    // flag has no value and empty has an empty value, and the round trip must keep the two apart.
    txt.addAttribute("flag", std::nullopt);
    txt.addAttribute("empty", QByteArray(""));
    records << txt;
    Record nsec;
    nsec.setName("h.local.");
    nsec.setType(NSEC);
    nsec.setNextDomainName("h.local.");
    Bitmap bitmap;
    const quint8 bits[] = {0x40, 0x00, 0x00, 0x08};
    bitmap.setData(4, bits);
    nsec.setBitmap(bitmap);
    records << nsec;
    for (const Record &r : records)
        message.addRecord(r);

    QByteArray packet;
    QVERIFY(toPacket(message, packet));
    Message parsed;
    QVERIFY(fromPacket(packet, parsed));
    QCOMPARE(parsed.transactionId(), quint16(0xbeef));
    QVERIFY(parsed.isResponse());
    QCOMPARE(parsed.queries().size(), 1);
    QCOMPARE(parsed.queries().first().name(), query.name());
    QCOMPARE(parsed.queries().first().type(), quint16(PTR));
    QVERIFY(parsed.queries().first().unicastResponse());
    const QList<Record> back = parsed.records();
    QCOMPARE(back.size(), records.size());
    for (int i = 0; i < records.size(); ++i) {
        // Equality ignores the TTL and the flush bit, so these two are compared separately.
        QVERIFY2(back.at(i) == records.at(i), qPrintable(QString::number(i)));
        QCOMPARE(back.at(i).ttl(), records.at(i).ttl());
        QCOMPARE(back.at(i).flushCache(), records.at(i).flushCache());
    }
    QVERIFY(!back.at(4).attributes().value("flag").has_value());
    QVERIFY(back.at(4).attributes().value("empty").has_value());

    // Whatever section a record came from, it is written as an answer.
    const QByteArray threeSections = QByteArray::fromHex(
            "0000 8400 0000 0001 0001 0001" + aLocal
            + "0001 0001 00000001 0004 01020304 c00c 0001 0001 00000002 0004 05060708"
              "c00c 0001 0001 00000003 0004 090a0b0c");
    Message sections;
    QVERIFY(fromPacket(threeSections, sections));
    QByteArray rewritten;
    QVERIFY(toPacket(sections, rewritten));
    // Bytes 4 to 11 of the header are its four counts: no questions, three answers, and no
    // authority or additional records.
    QCOMPARE(rewritten.mid(4, 8).toHex(), QByteArray("0000000300000000"));
}

void tst_DnsCodec::writeNeverPointsPastFourteenBits()
{
    // Enough distinct names to push the writer past offset 0x3FFF, then every
    // name once more: suffixes first written there must be written out again.
    Message message;
    QList<Record> records;
    for (int i = 0; i < 400; ++i) {
        Record r;
        // Each name is a long, distinct label under local., so the first pass of 400 records alone
        // runs well past offset 0x3FFF.
        r.setName(QByteArray("host-") + QByteArray::number(i) + QByteArray(40, 'x') + ".local.");
        r.setType(A);
        r.setAddress(QHostAddress(quint32(0xc6120000 + i)));
        records << r;
    }
    for (const Record &r : records)
        message.addRecord(r);
    for (const Record &r : records)
        message.addRecord(r);
    QByteArray packet;
    QVERIFY(toPacket(message, packet));
    // The packet is larger than 0x4000 bytes, which confirms that names were written at offsets a
    // 14-bit pointer cannot reach.
    QVERIFY(packet.size() > 0x4000);
    Message parsed;
    QVERIFY(fromPacket(packet, parsed));
    const QList<Record> back = parsed.records();
    QCOMPARE(back.size(), 800);
    // Every name in both passes reads back whole, so no pointer was cut down to 14 bits.
    for (int i = 0; i < 800; ++i)
        QCOMPARE(back.at(i).name(), records.at(i % 400).name());
}

void tst_DnsCodec::writeTakesWhatFitsToTheByte_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("txtLength");

    QTest::newRow("label of 63 bytes") << (QByteArray(63, 'a') + ".local.") << 0;
    // 63 + 63 + 63 + 61 bytes of labels, four length bytes and the root.
    QTest::newRow("name of 255 bytes on the wire")
            << (QByteArray(63, 'a') + '.' + QByteArray(63, 'b') + '.' + QByteArray(63, 'c') + '.'
                + QByteArray(61, 'd') + '.')
            << 0;
    // The string is 'k=' plus 253 bytes of value, 255 in all, the most that a single length byte
    // can state.
    QTest::newRow("TXT string of 255 bytes") << QByteArray("a.local.") << 255;
}

// The last of each size the writer takes, read back as it was.
void tst_DnsCodec::writeTakesWhatFitsToTheByte()
{
    QFETCH(QByteArray, name);
    QFETCH(int, txtLength);

    Message message;
    Record r;
    r.setName(name);
    r.setType(TXT);
    // txtLength - 2 makes room for 'k='.
    if (txtLength)
        r.addAttribute("k", QByteArray(txtLength - 2, 'v'));
    message.addRecord(r);
    QByteArray packet;
    QVERIFY(toPacket(message, packet));
    Message parsed;
    QVERIFY(fromPacket(packet, parsed));
    QCOMPARE(parsed.records().size(), 1);
    QCOMPARE(parsed.records().first().name(), name);
    // Equality covers the TXT attributes, so the value survived the write at full length.
    QVERIFY(parsed.records().first() == r);
}

void tst_DnsCodec::writeRefusesWhatItCannotEncode_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("txtLength");
    QTest::addColumn<int>("records");

    QTest::newRow("label of 64 bytes") << (QByteArray(64, 'a') + ".local.") << 0 << 1;
    QTest::newRow("empty label") << QByteArray("a..local.") << 0 << 1;
    // Five labels of 60 bytes plus their length bytes and the root take 306 bytes on the wire.
    QTest::newRow("name over 255 bytes") << (QByteArray(60, 'a') + '.').repeated(5) << 0 << 1;
    QTest::newRow("TXT string of 256 bytes") << QByteArray("a.local.") << 256 << 1;
    QTest::newRow("name of 256 bytes on the wire")
            << (QByteArray(63, 'a') + '.' + QByteArray(63, 'b') + '.' + QByteArray(63, 'c') + '.'
                + QByteArray(62, 'd') + '.')
            << 0 << 1;
    // 300 TXT records, each with a 250-byte string, together need more than one packet, so
    // toPacket refuses them rather than splitting.
    QTest::newRow("more than one datagram") << QByteArray("a.local.") << 250 << 300;
}

void tst_DnsCodec::writeRefusesWhatItCannotEncode()
{
    QFETCH(QByteArray, name);
    QFETCH(int, txtLength);
    QFETCH(int, records);

    Message message;
    for (int i = 0; i < records; ++i) {
        Record r;
        r.setName(name);
        r.setType(TXT);
        // The string is the key, "=" and the value.
        const QByteArray key = "k" + QByteArray::number(i);
        if (txtLength)
            r.addAttribute(key, QByteArray(txtLength - key.size() - 1, 'v'));
        message.addRecord(r);
    }
    // A refused write must leave the output exactly as it was.
    QByteArray packet("keep");
    QVERIFY(!toPacket(message, packet));
    QCOMPARE(packet, QByteArray("keep"));
}

void tst_DnsCodec::splitIntoDatagrams_data()
{
    QTest::addColumn<bool>("response");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("bigRecordAt"); // index of a 2000-byte TXT record, or -1
    QTest::addColumn<int>("maxSize");
    // One letter per datagram: T with the TC bit, - without.
    QTest::addColumn<QString>("truncation");

    QTest::newRow("query that fits") << false << 1 << 10 << -1 << 1472 << "-";
    // A query whose known answers overflow is split, and every datagram except the last has TC
    // set, marking that more known answers follow.
    QTest::newRow("known answers over IPv4 datagrams") << false << 1 << 100 << -1 << 1472 << "TTT-";
    QTest::newRow("known answers over IPv6 datagrams") << false << 1 << 100 << -1 << 1232 << "TTT-";
    // 100 questions alone fill two datagrams, and neither is marked TC.
    QTest::newRow("questions alone need no TC") << false << 100 << 0 << -1 << 1232 << "--";
    // A response is cut into complete responses, none of them marked truncated.
    QTest::newRow("response split into whole responses")
            << true << 0 << 100 << -1 << 1472 << "----";
    // The 2000-byte TXT at index 5 gets a datagram of its own even though it exceeds maxSize,
    // which leaves the PTRs before it and after it in separate datagrams.
    QTest::newRow("oversized record goes alone") << true << 0 << 10 << 5 << 1472 << "---";
    // Even a message with nothing in it yields a header-only datagram.
    QTest::newRow("empty query is one header") << false << 0 << 0 << -1 << 1472 << "-";
}

// Instances of a type with long names, so a hundred need several datagrams.
void tst_DnsCodec::splitIntoDatagrams()
{
    QFETCH(bool, response);
    QFETCH(int, questions);
    QFETCH(int, records);
    QFETCH(int, bigRecordAt);
    QFETCH(int, maxSize);
    QFETCH(QString, truncation);

    const QByteArray type = "_orbeta-tessal-mb._tcp.local.";
    Message message;
    message.setResponse(response);
    message.setTransactionId(0x1234);
    for (int i = 0; i < questions; ++i) {
        Query query;
        query.setName("Module " + QByteArray::number(i) + '.' + type);
        query.setType(SRV);
        message.addQuery(query);
    }
    for (int i = 0; i < records; ++i) {
        Record record;
        record.setTtl(4500);
        if (i == bigRecordAt) {
            record.setName("Big." + type);
            record.setType(TXT);
            // Ten strings of 'keyN=' plus 195 bytes are 200 bytes each, plus a length byte, so the
            // TXT data is about 2010 bytes.
            for (int k = 0; k < 10; ++k)
                record.addAttribute("key" + QByteArray::number(k), QByteArray(195, 'v'));
        } else {
            record.setName(type);
            record.setType(PTR);
            record.setTarget("Tessal-ACIN module number " + QByteArray::number(i) + '.' + type);
        }
        message.addRecord(record);
    }

    // toPackets appends, so the entry already in the list must stay at the front.
    QList<QByteArray> datagrams{"kept"};
    QVERIFY(toPackets(message, maxSize, datagrams));
    QCOMPARE(datagrams.takeFirst(), QByteArray("kept")); // appended to
    QString flags;
    QList<Query> allQueries;
    QList<Record> allRecords;
    for (const QByteArray &datagram : qAsConst(datagrams)) {
        Message part;
        QVERIFY(fromPacket(datagram, part));
        flags += part.isTruncated() ? QLatin1Char('T') : QLatin1Char('-');
        QCOMPARE(part.isResponse(), response);
        QCOMPARE(part.transactionId(), quint16(0x1234));
        // Only the oversized TXT may exceed maxSize, and only in a datagram where it stands alone.
        const bool bigAlone = part.records().size() == 1 && part.queries().isEmpty()
                && part.records().first().type() == TXT;
        QVERIFY2(datagram.size() <= maxSize || bigAlone,
                 qPrintable(QString::number(datagram.size())));
        allQueries += part.queries();
        allRecords += part.records();
    }
    QCOMPARE(flags, truncation);
    // Everything arrives once, in order; each datagram's names compress on
    // their own.
    QCOMPARE(allQueries.size(), questions);
    for (int i = 0; i < questions; ++i)
        QCOMPARE(allQueries.at(i).name(), message.queries().at(i).name());
    QCOMPARE(allRecords, message.records());
    // A datagram is closed only when the next item would not fit in it (a
    // small record or question here, unless the next datagram holds the
    // oversized one).
    for (int i = 0; i + 1 < datagrams.size(); ++i) {
        // Every small item here is under 100 bytes, so a datagram closed early would leave more
        // than 100 bytes unused.
        if (datagrams.at(i + 1).size() <= maxSize)
            QVERIFY(datagrams.at(i).size() > maxSize - 100);
    }
}

void tst_DnsCodec::splitRefusesWhatItCannotEncode()
{
    // The first record is valid and the second has a 64-byte label, so the whole call fails and
    // appends nothing, not even a datagram for the first record.
    Message message;
    Record record;
    record.setName(QByteArray(64, 'a') + ".local.");
    record.setType(A);
    message.addRecord(Record());
    message.addRecord(record);
    QList<QByteArray> datagrams{"kept"};
    QVERIFY(!toPackets(message, MaxIpv4Payload, datagrams));
    QCOMPARE(datagrams, QList<QByteArray>{"kept"});
}

void tst_DnsCodec::datagramFilledToItsSize_data()
{
    QTest::addColumn<int>("maxSize");
    QTest::addColumn<int>("extra"); // bytes beyond maxSize
    QTest::addColumn<int>("datagrams");
    QTest::newRow("IPv4, exactly the size") << int(MaxIpv4Payload) << 0 << 1;
    QTest::newRow("IPv4, a byte over") << int(MaxIpv4Payload) << 1 << 2;
    QTest::newRow("IPv6, exactly the size") << int(MaxIpv6Payload) << 0 << 1;
    QTest::newRow("IPv6, a byte over") << int(MaxIpv6Payload) << 1 << 2;
}

// A message of exactly the largest size goes in one datagram; one a byte
// larger in two, each whole.
void tst_DnsCodec::datagramFilledToItsSize()
{
    QFETCH(int, maxSize);
    QFETCH(int, extra);
    QFETCH(int, datagrams);

    Message message;
    message.setResponse(true);
    // filler takes exactly maxSize - 12 + extra bytes, so together with the 12-byte header the
    // message is maxSize + extra.
    const QList<Record> records = filler(maxSize - 12 + extra, "r");
    for (const Record &r : records)
        message.addRecord(r);
    QList<QByteArray> out;
    QVERIFY(toPackets(message, maxSize, out));
    QCOMPARE(out.size(), datagrams);
    int total = 0;
    QList<Record> back;
    for (const QByteArray &datagram : qAsConst(out)) {
        QVERIFY2(datagram.size() <= maxSize, qPrintable(QString::number(datagram.size())));
        total += datagram.size();
        Message part;
        QVERIFY(fromPacket(datagram, part));
        back += part.records();
    }
    // Each further datagram carries its own 12-byte header, so two datagrams total maxSize + extra
    // + 12 bytes.
    QCOMPARE(total, maxSize + extra + 12 * (datagrams - 1));
    QCOMPARE(back, records);
}

void tst_DnsCodec::reply()
{
    // A question from the mDNS port gets a multicast reply to the group of the question's address
    // family. A question from any other port gets a unicast reply to the sender's address and
    // port. In both cases the transaction id is copied and the reply is a response.
    Message question;
    question.setAddress(QHostAddress("198.18.0.2"));
    question.setPort(MdnsPort);
    question.setTransactionId(7);
    Message multicast;
    multicast.reply(question);
    QCOMPARE(multicast.address(), MdnsIpv4Address);
    QCOMPARE(multicast.port(), MdnsPort);
    QCOMPARE(multicast.transactionId(), quint16(7));
    QVERIFY(multicast.isResponse());

    question.setAddress(QHostAddress("fe80::2"));
    // The same Message is reused, and reply overwrites its address.
    multicast.reply(question);
    QCOMPARE(multicast.address(), MdnsIpv6Address);

    question.setPort(40000);
    Message unicast;
    unicast.reply(question);
    QCOMPARE(unicast.address(), QHostAddress("fe80::2"));
    QCOMPARE(unicast.port(), quint16(40000));
}

void tst_DnsCodec::headerFlagsWritten_data()
{
    QTest::addColumn<bool>("response");
    QTest::addColumn<bool>("truncated");
    QTest::addColumn<QByteArray>("flags"); // the header's second 16 bits, as hex

    QTest::newRow("query") << false << false << QByteArray("0000");
    QTest::newRow("response: QR and AA") << true << false << QByteArray("8400");
    QTest::newRow("query marked truncated") << false << true << QByteArray("0200");
    QTest::newRow("response marked truncated") << true << true << QByteArray("8600");
}

// A message that fits one datagram keeps the flags it was given, and reads
// back so.
void tst_DnsCodec::headerFlagsWritten()
{
    QFETCH(bool, response);
    QFETCH(bool, truncated);
    QFETCH(QByteArray, flags);

    Message message;
    message.setTransactionId(0x0102);
    message.setResponse(response);
    // Truncation is set by hand, and because the message fits one datagram, the writer keeps the
    // flag as given.
    message.setTruncated(truncated);
    message.addRecord(Record());
    QByteArray packet;
    QVERIFY(toPacket(message, packet));
    QCOMPARE(packet.left(4).toHex(), "0102" + flags);
    Message parsed;
    QVERIFY(fromPacket(packet, parsed));
    QCOMPARE(parsed.isResponse(), response);
    QCOMPARE(parsed.isTruncated(), truncated);
}

void tst_DnsCodec::recordEquality_data()
{
    QTest::addColumn<Record>("other");
    QTest::addColumn<bool>("equal");

    const Record base = everyField();

    // Each row copies the base record and applies one change, and changing only the TTL or the
    // flush bit still leaves the records equal.
    const auto row = [&](const char *name, bool equal, auto change) {
        Record other = base;
        change(other);
        QTest::newRow(name) << other << equal;
    };
    row("the same", true, [](Record &) {});
    row("another TTL", true, [](Record &r) { r.setTtl(4500); });
    row("the cache-flush bit", true, [](Record &r) { r.setFlushCache(true); });
    row("another name", false, [](Record &r) { r.setName("j._t._tcp.local."); });
    row("another type", false, [](Record &r) { r.setType(TXT); });
    row("another address", false, [](Record &r) { r.setAddress(QHostAddress("198.18.0.3")); });
    row("another target", false, [](Record &r) { r.setTarget("g.local."); });
    row("another next domain name", false, [](Record &r) { r.setNextDomainName("m.local."); });
    row("another priority", false, [](Record &r) { r.setPriority(2); });
    row("another weight", false, [](Record &r) { r.setWeight(3); });
    row("another port", false, [](Record &r) { r.setPort(2); });
    row("another value", false, [](Record &r) { r.addAttribute("k", QByteArray("w")); });
    // The absent value and the empty value each differ from the base's v, and the two rows also
    // show that absent and empty are not treated as the same.
    row("a value absent", false, [](Record &r) { r.addAttribute("k", std::nullopt); });
    row("a value empty", false, [](Record &r) { r.addAttribute("k", QByteArray("")); });
    row("one key more", false, [](Record &r) { r.addAttribute("l", QByteArray("v")); });
    row("another bitmap", false, [](Record &r) {
        const quint8 other[] = {0x40, 0x09};
        Bitmap b;
        b.setData(2, other);
        r.setBitmap(b);
    });
    // A bitmap that is a prefix of the base's bitmap still differs, so the bitmap's length counts.
    row("a shorter bitmap", false, [](Record &r) {
        const quint8 other[] = {0x40};
        Bitmap b;
        b.setData(1, other);
        r.setBitmap(b);
    });
}

// Equality, which the cache and the responders match records by, takes
// every field but the TTL and the cache-flush bit; both ways round.
void tst_DnsCodec::recordEquality()
{
    QFETCH(Record, other);
    QFETCH(bool, equal);

    const Record base = everyField();

    // Equality is checked both ways round and through != so that the operators agree.
    QCOMPARE(base == other, equal);
    QCOMPARE(other == base, equal);
    QCOMPARE(base != other, !equal);
}

// QTEST_APPLESS_MAIN runs the tests without an application object, so no Qt event loop is
// available here.
QTEST_APPLESS_MAIN(tst_DnsCodec)
#include "tst_dnscodec.moc"
