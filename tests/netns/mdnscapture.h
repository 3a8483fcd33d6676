#pragma once

// What crosses veth0 of this namespace, captured by tcpdump and read back as
// whole UDP datagrams of port 5353 (IP fragments put together again), for
// tests and benchmarks that measure mDNS traffic. Only for processes inside
// the namespaces of tests/netns/netns-run.

#include "tests/peers/peerwait.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>

namespace NetnsCapture {

struct Datagram
{
    qint64 timeUs = 0; // capture time, microseconds since the epoch
    QHostAddress source;
    bool ipv6 = false;
    QByteArray payload; // the UDP payload
};

namespace Detail {

// The pieces of one fragmented datagram, by fragment offset.
struct Pieces
{
    QMap<int, QByteArray> parts;
    int total = -1; // known once the last fragment is in
    qint64 firstTimeUs = 0;
};

inline quint16 be16(const char *p)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(p));
}

// The whole datagram once every piece from 0 to the end is in, else empty.
inline QByteArray assemble(const Pieces &pieces)
{
    if (pieces.total < 0)
        return QByteArray();
    QByteArray whole;
    for (auto it = pieces.parts.constBegin(); it != pieces.parts.constEnd(); ++it) {
        if (it.key() != whole.size())
            return QByteArray();
        whole += it.value();
    }
    return whole.size() == pieces.total ? whole : QByteArray();
}

class Reader
{
public:
    QList<Datagram> datagrams;

    // One IP packet (without the link header) as captured at timeUs.
    void packet(qint64 timeUs, const QByteArray &ip)
    {
        if (ip.size() < 1)
            return;
        const int version = quint8(ip.at(0)) >> 4;
        if (version == 4)
            ipv4(timeUs, ip);
        else if (version == 6)
            ipv6(timeUs, ip);
    }

private:
    void ipv4(qint64 timeUs, const QByteArray &ip)
    {
        if (ip.size() < 20)
            return;
        const char *p = ip.constData();
        const int headerLength = (quint8(p[0]) & 0x0F) * 4;
        const int totalLength = qMin(int(be16(p + 2)), ip.size());
        if (quint8(p[9]) != 17 || headerLength < 20 || totalLength < headerLength)
            return;
        const quint16 flags = be16(p + 6);
        const int offset = (flags & 0x1FFF) * 8;
        const bool more = flags & 0x2000;
        const QHostAddress source(qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(p + 12)));
        const QByteArray data = ip.mid(headerLength, totalLength - headerLength);
        const QByteArray key = ip.mid(12, 8) + ip.mid(4, 2);
        piece(timeUs, source, false, key, offset, more, data);
    }

    void ipv6(qint64 timeUs, const QByteArray &ip)
    {
        if (ip.size() < 40)
            return;
        const char *p = ip.constData();
        const int end = qMin(40 + int(be16(p + 4)), ip.size());
        Q_IPV6ADDR address;
        std::memcpy(address.c, p + 8, 16);
        const QHostAddress source(address);
        int next = quint8(p[6]);
        int at = 40;
        // Hop-by-hop, routing and destination options are skipped; a
        // fragment header leads to the fragment itself.
        while (at < end) {
            if (next == 17) {
                piece(timeUs, source, true, QByteArray(), 0, false, ip.mid(at, end - at));
                return;
            }
            if (next == 0 || next == 43 || next == 60) {
                if (end - at < 8)
                    return;
                const int length = (quint8(p[at + 1]) + 1) * 8;
                next = quint8(p[at]);
                at += length;
                continue;
            }
            if (next == 44) {
                if (end - at < 8 || quint8(p[at]) != 17)
                    return;
                const quint16 field = be16(p + at + 2);
                const QByteArray key = ip.mid(8, 32) + ip.mid(at + 4, 4);
                piece(timeUs, source, true, key, field & 0xFFF8, field & 1,
                      ip.mid(at + 8, end - at - 8));
                return;
            }
            return;
        }
    }

    // A whole UDP datagram, or a piece of one under key.
    void piece(qint64 timeUs, const QHostAddress &source, bool v6, const QByteArray &key,
               int offset, bool more, const QByteArray &data)
    {
        QByteArray udp;
        if (offset == 0 && !more) {
            udp = data;
        } else {
            Pieces &pieces = m_pending[key];
            if (pieces.parts.isEmpty())
                pieces.firstTimeUs = timeUs;
            pieces.parts.insert(offset, data);
            if (!more)
                pieces.total = offset + data.size();
            udp = assemble(pieces);
            if (udp.isEmpty())
                return;
            timeUs = pieces.firstTimeUs;
            m_pending.remove(key);
        }
        if (udp.size() < 8)
            return;
        const quint16 sourcePort = be16(udp.constData());
        const quint16 destinationPort = be16(udp.constData() + 2);
        const int length = qMin(int(be16(udp.constData() + 4)), udp.size());
        if ((sourcePort != 5353 && destinationPort != 5353) || length < 8)
            return;
        datagrams.append({timeUs, source, v6, udp.mid(8, length - 8)});
    }

    QHash<QByteArray, Pieces> m_pending;
};

} // namespace Detail

// The UDP datagrams of port 5353 in a pcap file of an Ethernet link.
inline QList<Datagram> readPcap(const QByteArray &file)
{
    Detail::Reader reader;
    if (file.size() < 24)
        return reader.datagrams;
    const quint32 magic = qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(file.data()));
    const bool little = magic == 0xa1b2c3d4 || magic == 0xa1b23c4d;
    const auto u32 = [&](int at) {
        const auto *p = reinterpret_cast<const uchar *>(file.constData() + at);
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    };
    const bool nanoseconds = magic == 0xa1b23c4d || magic == 0x4d3cb2a1;
    if (!little && magic != 0xd4c3b2a1 && magic != 0x4d3cb2a1)
        return reader.datagrams;
    if (u32(20) != 1) // Ethernet only
        return reader.datagrams;
    int at = 24;
    while (file.size() - at >= 16) {
        const qint64 seconds = u32(at);
        const qint64 fraction = u32(at + 4);
        const int length = int(u32(at + 8));
        at += 16;
        if (length < 0 || file.size() - at < length)
            break;
        const qint64 timeUs = seconds * 1000000 + (nanoseconds ? fraction / 1000 : fraction);
        if (length >= 14) {
            const quint16 etherType = Detail::be16(file.constData() + at + 12);
            if (etherType == 0x0800 || etherType == 0x86DD)
                reader.packet(timeUs, file.mid(at + 14, length - 14));
        }
        at += length;
    }
    return reader.datagrams;
}

// tcpdump on one interface of this namespace, writing to a scratch file.
class Capture
{
public:
    ~Capture() { stop(); }

    bool start(const QString &iface = QStringLiteral("veth0"))
    {
        if (!m_dir.isValid())
            return false;
        m_file = m_dir.filePath(QStringLiteral("capture.pcap"));
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral("tcpdump"),
                        {QStringLiteral("-i"), iface, QStringLiteral("-n"), QStringLiteral("-U"),
                         QStringLiteral("-s"), QStringLiteral("0"), QStringLiteral("-w"), m_file});
        // tcpdump says so on stderr once its socket is open.
        QByteArray said;
        if (m_process.waitForStarted(30000)
            && PeerWait::waitFor(
                    m_process, QProcess::StandardError, said,
                    [](const QByteArray &err) { return err.contains("listening on"); })) {
            return true;
        }
        m_error = PeerWait::report(QStringLiteral("tcpdump"), m_process) + QStringLiteral(" ")
                + PeerWait::tail(said);
        qWarning("%s", qPrintable(m_error));
        return false;
    }

    // Why start() failed, with what tcpdump printed.
    QString error() const { return m_error; }

    // What the capture holds so far: tcpdump writes each packet as it comes.
    QList<Datagram> sofar() const
    {
        QFile file(m_file);
        return file.open(QIODevice::ReadOnly) ? readPcap(file.readAll()) : QList<Datagram>();
    }

    // Ends the capture and reads what it holds.
    QList<Datagram> stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000)) {
                m_process.kill();
                m_process.waitForFinished(2000);
            }
            QFile file(m_file);
            if (file.open(QIODevice::ReadOnly))
                m_datagrams = readPcap(file.readAll());
        }
        return m_datagrams;
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
    QProcess m_process;
    QList<Datagram> m_datagrams;
    QString m_error;
};

} // namespace NetnsCapture
