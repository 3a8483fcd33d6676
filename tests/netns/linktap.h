#pragma once

// What crosses veth0 of this namespace, seen from inside the test process as
// it passes: a packet socket on the link, read in the thread that started
// the tap. Unlike a capture by tcpdump it keeps step with the code under
// test: the kernel hands a datagram that comes in to the tap and to this
// namespace's sockets in one go, and one that a socket here sends to the tap
// before the send returns. So a wait for what the code makes of an answer
// can end as soon as the answer has crossed the link and the code has had
// its turn (settle), instead of at the end of the test's time; and a check
// that the code sent something needs no wait at all. The tap joins no group,
// so a socket of the code under test that fails to join hears nothing, as it
// would without the tap. Only for processes inside the namespaces of
// tests/netns/netns-run.

#include "mdns/dns.h"
#include "mdns/message.h"
#include "tests/netns/mdnscapture.h"
#include "tests/peers/peerwait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

namespace NetnsCapture {

// How long a peer may take to answer once what it answers is done (its
// registration, a question of ours on the link): moments, though a busy
// machine may hold it for seconds.
inline int peerAnswersMs()
{
    return int(PeerWait::scaledMs(10000));
}

// One datagram of port 5353 as the tap saw it.
struct Seen
{
    Datagram datagram;
    bool sent = false; // by this namespace, not by a peer
    bool decoded = false;
    Mdns::Message message;
};

class LinkTap
{
public:
    LinkTap() = default;
    LinkTap(const LinkTap &) = delete;
    LinkTap &operator=(const LinkTap &) = delete;
    ~LinkTap()
    {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool start(const QString &iface = QStringLiteral("veth0"))
    {
        const unsigned index = ::if_nametoindex(iface.toLocal8Bit().constData());
        m_fd = ::socket(AF_PACKET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, htons(ETH_P_ALL));
        sockaddr_ll address{};
        address.sll_family = AF_PACKET;
        address.sll_protocol = htons(ETH_P_ALL);
        address.sll_ifindex = int(index);
        if (index == 0 || m_fd < 0
            || ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
            m_error = QStringLiteral("no packet socket on %1: %2")
                              .arg(iface, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                         [this] { read(); });
        return true;
    }

    QString error() const { return m_error; }

    // Everything seen so far; what is still waiting in the socket is read
    // first.
    const QList<Seen> &seen()
    {
        read();
        return m_seen;
    }

    // Where what was seen so far ends: the checks below look from there on.
    int mark() { return seen().size(); }

    // Whether a peer sent, from the mark from on, a response with a record
    // that accepts() takes.
    bool peerSent(const std::function<bool(const Mdns::Record &)> &accepts, int from = 0)
    {
        const QList<Seen> &all = seen();
        for (int i = from; i < all.size(); ++i) {
            if (all.at(i).sent || !all.at(i).decoded || !all.at(i).message.isResponse())
                continue;
            for (const Mdns::Record &record : all.at(i).message.records()) {
                if (accepts(record))
                    return true;
            }
        }
        return false;
    }

    // Whether a peer announced the service instance fullName from the mark
    // on: its PTR and SRV records, live.
    bool peerAnnounced(const QByteArray &fullName, int from = 0)
    {
        const QByteArray type = fullName.mid(fullName.indexOf('.') + 1);
        return peerSent(
                       [&](const Mdns::Record &r) {
                           return r.type() == Mdns::PTR && r.name() == type
                                   && r.target() == fullName && r.ttl() > 0;
                       },
                       from)
                && peerSent(
                        [&](const Mdns::Record &r) {
                            return r.type() == Mdns::SRV && r.name() == fullName && r.ttl() > 0;
                        },
                        from);
    }

    // Whether a peer gave the instance fullName a TXT record in which key
    // has value from the mark on.
    bool peerSentTxt(const QByteArray &fullName, const QByteArray &key, const QByteArray &value,
                     int from = 0)
    {
        return peerSent(
                [&](const Mdns::Record &r) {
                    return r.type() == Mdns::TXT && r.name() == fullName && r.ttl() > 0
                            && r.attributes().value(key) == std::optional<QByteArray>(value);
                },
                from);
    }

    // Whether a peer said goodbye to the instance fullName from the mark on.
    bool peerWithdrew(const QByteArray &fullName, int from = 0)
    {
        return peerSent(
                [&](const Mdns::Record &r) {
                    return r.type() == Mdns::PTR && r.target() == fullName && r.ttl() == 0;
                },
                from);
    }

    // Whether a peer gave the address of host from the mark on.
    bool peerAddressed(const QByteArray &host, const QHostAddress &address, int from = 0)
    {
        return peerSent(
                [&](const Mdns::Record &r) {
                    return (r.type() == Mdns::A || r.type() == Mdns::AAAA) && r.name() == host
                            && r.address() == address && r.ttl() > 0;
                },
                from);
    }

    // Whether this namespace asked for the instances of type (a PTR
    // question) from the mark from on, over family.
    bool weBrowsed(const QByteArray &type, int from = 0,
                   QAbstractSocket::NetworkLayerProtocol family = QAbstractSocket::AnyIPProtocol)
    {
        return weSent(
                [&](const Mdns::Message &m) {
                    return !m.isResponse()
                            && std::any_of(m.queries().cbegin(), m.queries().cend(),
                                           [&](const Mdns::Query &q) {
                                               return q.type() == Mdns::PTR && q.name() == type;
                                           });
                },
                from, family);
    }

    // Whether this namespace sent, from the mark from on, a message that
    // accepts() takes; with family, only over that family.
    bool weSent(const std::function<bool(const Mdns::Message &)> &accepts, int from = 0,
                QAbstractSocket::NetworkLayerProtocol family = QAbstractSocket::AnyIPProtocol)
    {
        const QList<Seen> &all = seen();
        for (int i = from; i < all.size(); ++i) {
            const Seen &s = all.at(i);
            const bool v6 = family == QAbstractSocket::IPv6Protocol;
            if (s.sent && s.decoded
                && (family == QAbstractSocket::AnyIPProtocol || s.datagram.ipv6 == v6)
                && accepts(s.message))
                return true;
        }
        return false;
    }

    // What was seen from the mark from on, one datagram a line, for a
    // failure message.
    QString describe(int from = 0)
    {
        QStringList lines;
        const QList<Seen> &all = seen();
        for (int i = from; i < all.size(); ++i)
            lines << line(all.at(i));
        if (lines.isEmpty())
            return QStringLiteral("nothing crossed the link");
        constexpr int shown = 40;
        if (lines.size() > shown)
            lines = QStringList{QStringLiteral("...")} + lines.mid(lines.size() - shown);
        return QStringLiteral("on the link: ") + lines.join(QStringLiteral("; "));
    }

    // Lets the code under test take what crossed the link so far: a turn of
    // the events of the thread of in (when it has another), then of this
    // thread, which takes what that one queued for it. The kernel hands a
    // datagram to the sockets within microseconds of the tap.
    static void settle(QObject *in = nullptr)
    {
        if (in && in->thread() != QThread::currentThread()) {
            QMetaObject::invokeMethod(
                    in, [] { PeerWait::runDue(SettleMs); }, Qt::BlockingQueuedConnection);
        }
        PeerWait::runDue(SettleMs);
    }

    // Waits, with this thread's events running, until done() holds, up to
    // timeoutMs (a peer's answer by default) within the test's own limit
    // (PeerWait). It gives up at once when came() holds, what should bring
    // done() about has crossed the link, and done() still does not once the
    // code under test, in this thread or in that of in, has had its turn.
    bool waitFor(const std::function<bool()> &done, const std::function<bool()> &came,
                 QObject *in = nullptr, int timeoutMs = peerAnswersMs())
    {
        QDeadlineTimer until = PeerWait::deadline();
        if (timeoutMs >= 0 && timeoutMs < until.remainingTime())
            until = QDeadlineTimer(timeoutMs);
        for (;;) {
            if (done())
                return true;
            read();
            if (came()) {
                settle(in);
                return done();
            }
            if (until.hasExpired())
                return false;
            // Woken by the tap or after a while: the code under test may
            // bring done() about without anything crossing the link.
            QEventLoop loop;
            QTimer tick;
            tick.setSingleShot(true);
            QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &loop,
                             &QEventLoop::quit);
            tick.start(20);
            loop.exec();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

private:
    static constexpr int SettleMs = 10;

    void read()
    {
        if (m_fd < 0)
            return;
        QByteArray buffer(65536, Qt::Uninitialized);
        for (;;) {
            sockaddr_ll from{};
            socklen_t length = sizeof(from);
            const ssize_t got = ::recvfrom(m_fd, buffer.data(), size_t(buffer.size()), 0,
                                           reinterpret_cast<sockaddr *>(&from), &length);
            if (got < 0)
                return;
            const int before = m_reader.datagrams.size();
            m_reader.packet(QDateTime::currentMSecsSinceEpoch() * 1000,
                            QByteArray(buffer.constData(), int(got)));
            for (int i = before; i < m_reader.datagrams.size(); ++i) {
                Seen s;
                s.datagram = m_reader.datagrams.at(i);
                s.sent = from.sll_pkttype == PACKET_OUTGOING;
                s.decoded = Mdns::fromPacket(s.datagram.payload, s.message);
                m_seen.append(s);
            }
            m_reader.datagrams.clear();
        }
    }

    static QString line(const Seen &s)
    {
        QString text = QStringLiteral("%1 %2 %3")
                               .arg(s.sent ? QStringLiteral("ours") : s.datagram.source.toString(),
                                    s.datagram.ipv6 ? QStringLiteral("v6") : QStringLiteral("v4"));
        if (!s.decoded)
            return text.arg(QStringLiteral("undecodable %1 bytes").arg(s.datagram.payload.size()));
        QStringList parts;
        for (const Mdns::Query &q : s.message.queries())
            parts << QStringLiteral("%1?%2").arg(QString::fromUtf8(q.name())).arg(q.type());
        for (const Mdns::Record &r : s.message.records())
            parts << QStringLiteral("%1/%2/%3")
                             .arg(QString::fromUtf8(r.name()))
                             .arg(r.type())
                             .arg(r.ttl());
        return text.arg(
                (s.message.isResponse() ? QStringLiteral("response ") : QStringLiteral("query "))
                + parts.join(QLatin1Char(' ')));
    }

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Detail::Reader m_reader;
    QList<Seen> m_seen;
    QString m_error;
};

} // namespace NetnsCapture
