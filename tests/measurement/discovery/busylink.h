#pragma once

// A plant network with many services: python3-zeroconf in the peer namespace
// announces module services of both families and many services of a foreign
// type, while a discovery server in a thread of its own browses the two
// families and tcpdump records what crosses the link. Shared by the test and
// the benchmark of the discovery server; inside tests/netns/netns-run only.

#include "mdns/dns.h"
#include "mdns/message.h"
#include "measurement/discovery/netautodiscoveryrecord.h"
#include "measurement/discovery/netautodiscoveryserver.h"
#include "measurement/discovery/nolanetautodiscoveryservicetype.h"
#include "measurement/discovery/tessalnetautodiscoveryservicetype.h"

#include "moduletxt.h"
#include "tests/netns/mdnscapture.h"
#include "tests/netns/netnspeer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkInterface>
#include <QSet>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <ctime>
#include <memory>
#include <pthread.h>
#include <vector>

namespace BusyLink {

const QByteArray TessalType = "_orbeta-tessal-mb._tcp.local.";
const QByteArray NolaType = "_vm-nola-mb._tcp.local.";
// The foreign services' types: _plant-other-1._tcp.local. and so on.
const QByteArray ForeignTypePrefix = "_plant-other-";

inline QByteArray foreignType(int n)
{
    return ForeignTypePrefix + QByteArray::number(n) + "._tcp.local.";
}

struct Options
{
    int modulesPerFamily = 100;
    int foreign = 1000;
    int foreignPerPeer = 500;
    // The peer answers each probe of a registration with every instance it
    // holds of that type (and so does another peer of the same type): with
    // all of them of one type the set-up itself flooded the link for
    // minutes on a busy machine.
    int foreignPerType = 100;
    int settleS = 5; // after the last registration, before the window opens
    int windowS = 60;
    // TTL of the modules' SRV and address records from the end of the
    // set-up on; 0 leaves the peer's own (two minutes) throughout.
    int moduleHostTtlS = 0;
    bool endOnRemoval = true; // a test fails fast, a benchmark sees it through
};

// Our side's traffic in the window, and what the peers answered.
struct Figures
{
    double seconds = 0;
    int datagrams = 0;
    qint64 bytes = 0;
    int peakPerSecond = 0;
    int questions = 0;
    int foreignQuestions = 0; // questions of ours about foreign names, whole run
    int largestV4 = 0; // largest UDP payload we sent, whole run
    int largestV6 = 0;
    int truncated = 0; // datagrams of ours with TC set, whole run
    int browses = 0; // browse queries of ours in the window
    int refreshQuestions = 0; // questions of ours about one module, in the window
    int answers = 0; // peer responses that followed them
    qint64 answerBytes = 0;
    double browseGapS = 0; // our side's longest silence between browses, whole run

    QString text() const
    {
        const double s = seconds > 0 ? seconds : 1;
        const double b = browses > 0 ? browses : 1;
        return QStringLiteral("idle window %1 s: %2 datagrams/s, %3 bytes/s, peak %4 "
                              "datagrams in one second, %5 questions/s\n"
                              "largest datagram sent: IPv4 %6 bytes, IPv6 %7 bytes; %8 sent "
                              "with TC\n"
                              "questions about foreign services: %9, about one module "
                              "in the window: %13\n"
                              "browse queries: %10, each answered by %11 datagrams, %12 bytes; "
                              "at most %14 s between two browses, whole run")
                .arg(seconds, 0, 'f', 1)
                .arg(datagrams / s, 0, 'f', 2)
                .arg(bytes / s, 0, 'f', 0)
                .arg(peakPerSecond)
                .arg(questions / s, 0, 'f', 2)
                .arg(largestV4)
                .arg(largestV6)
                .arg(truncated)
                .arg(foreignQuestions)
                .arg(browses)
                .arg(answers / b, 0, 'f', 2)
                .arg(answerBytes / b, 0, 'f', 0)
                .arg(refreshQuestions)
                .arg(browseGapS, 0, 'f', 1);
    }
};

inline qint64 nowUs()
{
    return QDateTime::currentMSecsSinceEpoch() * 1000;
}

// Resident set size of this process in kB.
inline qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

inline bool isForeignName(const QByteArray &name)
{
    return name.startsWith(ForeignTypePrefix) || name.contains("._plant-other-")
            || name.startsWith("other-");
}

// A module's instance or host name, as the fleets name them.
inline bool isModuleName(const QByteArray &name)
{
    return name.endsWith('.' + TessalType) || name.endsWith('.' + NolaType)
            || name.startsWith("tessal-") || name.startsWith("nola-");
}

// The addresses our side sends from, as the capture shows them.
inline QSet<QString> ourAddresses()
{
    QSet<QString> ours;
    const QNetworkInterface veth = QNetworkInterface::interfaceFromName(QStringLiteral("veth0"));
    for (const QNetworkAddressEntry &entry : veth.addressEntries()) {
        QHostAddress address = entry.ip();
        address.setScopeId(QString()); // captured addresses carry no scope
        ours.insert(address.toString());
    }
    return ours;
}

inline bool isBrowse(const Mdns::Query &q)
{
    return q.type() == Mdns::PTR && (q.name() == TessalType || q.name() == NolaType);
}

// When our side first browsed over IPv4 from fromUs on; 0 if not yet.
inline qint64 firstBrowse(const QList<NetnsCapture::Datagram> &all, qint64 fromUs)
{
    const QSet<QString> ours = ourAddresses();
    for (const NetnsCapture::Datagram &d : all) {
        if (d.timeUs < fromUs || d.ipv6 || !ours.contains(d.source.toString()))
            continue;
        Mdns::Message message;
        if (!Mdns::fromPacket(d.payload, message))
            continue;
        const QList<Mdns::Query> queries = message.queries();
        if (std::any_of(queries.cbegin(), queries.cend(), isBrowse))
            return d.timeUs;
    }
    return 0;
}

inline Figures measure(const QList<NetnsCapture::Datagram> &all, qint64 fromUs, qint64 toUs)
{
    const QSet<QString> ours = ourAddresses();

    Figures f;
    f.seconds = (toUs - fromUs) / 1e6;
    QMap<qint64, int> perSecond;
    QList<qint64> browseTimes;
    for (const NetnsCapture::Datagram &d : all) {
        if (!ours.contains(d.source.toString()))
            continue;
        Mdns::Message message;
        const bool parsed = Mdns::fromPacket(d.payload, message);
        if (d.ipv6)
            f.largestV6 = qMax(f.largestV6, int(d.payload.size()));
        else
            f.largestV4 = qMax(f.largestV4, int(d.payload.size()));
        if (parsed && message.isTruncated())
            ++f.truncated;
        bool browse = false;
        for (const Mdns::Query &q : message.queries()) {
            if (isForeignName(q.name()))
                ++f.foreignQuestions;
            browse = browse || isBrowse(q);
        }
        if (d.timeUs < fromUs || d.timeUs >= toUs)
            continue;
        ++f.datagrams;
        f.bytes += d.payload.size();
        f.questions += message.queries().size();
        for (const Mdns::Query &q : message.queries())
            f.refreshQuestions += isModuleName(q.name()) && !d.ipv6 ? 1 : 0;
        ++perSecond[(d.timeUs - fromUs) / 1000000];
        // One browse per family and round; the IPv6 copy is the same query.
        if (browse && !d.ipv6) {
            ++f.browses;
            browseTimes << d.timeUs;
        }
    }
    for (int n : qAsConst(perSecond))
        f.peakPerSecond = qMax(f.peakPerSecond, n);
    // Peer responses from a browse until the next browse, at most 1 s.
    for (int i = 0; i < browseTimes.size(); ++i) {
        const qint64 start = browseTimes.at(i);
        qint64 end = start + 1000000;
        if (i + 1 < browseTimes.size())
            end = qMin(end, browseTimes.at(i + 1));
        for (const NetnsCapture::Datagram &d : all) {
            if (d.timeUs < start || d.timeUs >= end || ours.contains(d.source.toString()))
                continue;
            Mdns::Message message;
            if (Mdns::fromPacket(d.payload, message) && message.isResponse()) {
                ++f.answers;
                f.answerBytes += d.payload.size();
            }
        }
    }
    return f;
}

// The RcvbufErrors counter of a /proc/net/snmp text: UDP datagrams the
// kernel dropped because a socket's receive buffer was full; -1 when the
// text does not say.
inline qint64 receiveBufferErrors(const QByteArray &snmp)
{
    QList<QByteArray> names;
    for (const QByteArray &line : snmp.split('\n')) {
        if (!line.startsWith("Udp: "))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (names.isEmpty()) {
            names = fields;
            continue;
        }
        const int at = names.indexOf("RcvbufErrors");
        return at > 0 && at < fields.size() ? fields.at(at).toLongLong() : -1;
    }
    return -1;
}

// The same for this namespace.
inline qint64 receiveBufferErrors()
{
    QFile snmp(QStringLiteral("/proc/net/snmp"));
    return snmp.open(QIODevice::ReadOnly) ? receiveBufferErrors(snmp.readAll()) : -1;
}

// The same for the peer namespace, where the peers' sockets are.
inline qint64 peerReceiveBufferErrors()
{
    return receiveBufferErrors(
            NetnsPeer::run({QStringLiteral("cat"), QStringLiteral("/proc/net/snmp")}));
}

// The longest our side was silent between two browse queries from its
// first on, in seconds: a few when it keeps up with the link (it browses
// every 5 s), far more when it falls behind what it receives.
inline double longestBrowseGapS(const QList<NetnsCapture::Datagram> &all)
{
    const QSet<QString> ours = ourAddresses();
    qint64 lastUs = 0;
    qint64 longestUs = 0;
    for (const NetnsCapture::Datagram &d : all) {
        if (d.ipv6 || !ours.contains(d.source.toString()))
            continue;
        Mdns::Message message;
        if (!Mdns::fromPacket(d.payload, message))
            continue;
        const QList<Mdns::Query> queries = message.queries();
        if (!std::any_of(queries.cbegin(), queries.cend(), isBrowse))
            continue;
        if (lastUs > 0)
            longestUs = qMax(longestUs, d.timeUs - lastUs);
        lastUs = d.timeUs;
    }
    return longestUs / 1e6;
}

// Bytes waiting in this namespace's receive queues of port 5353: what our
// side has been sent and not yet read.
inline qint64 mdnsReceiveQueueBytes()
{
    qint64 total = 0;
    for (const char *path : {"/proc/net/udp", "/proc/net/udp6"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        // After the heading: slot, local address:port, remote address:port,
        // state, transmit:receive queue, all in hexadecimal.
        for (int i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
            if (fields.size() < 5 || !fields.at(1).endsWith(":14E9"))
                continue;
            bool ok = false;
            const qint64 queued = fields.at(4).split(':').value(1).toLongLong(&ok, 16);
            total += ok ? queued : 0;
        }
    }
    return total;
}

// When a peer last sent a datagram, in microseconds since the epoch; 0 if
// none has.
inline qint64 lastPeerDatagramUs(const QList<NetnsCapture::Datagram> &all)
{
    const QSet<QString> ours = ourAddresses();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (!ours.contains(it->source.toString()))
            return it->timeUs;
    }
    return 0;
}

// Datagrams the peers sent from fromUs until toUs, over both families.
inline int peerDatagrams(const QList<NetnsCapture::Datagram> &all, qint64 fromUs, qint64 toUs)
{
    const QSet<QString> ours = ourAddresses();
    return int(std::count_if(all.cbegin(), all.cend(), [&](const NetnsCapture::Datagram &d) {
        return d.timeUs >= fromUs && d.timeUs < toUs && !ours.contains(d.source.toString());
    }));
}

// Who stopped talking about one module: when the peer last sent its SRV
// record and when our side last asked for it, in seconds of the capture.
inline QString exchangeOf(const QList<NetnsCapture::Datagram> &all, const QString &instance)
{
    const QByteArray type = instance.startsWith(QLatin1String("Tessal")) ? TessalType : NolaType;
    const QByteArray name = instance.toUtf8() + '.' + type;
    const QSet<QString> ours = ourAddresses();
    qint64 askedUs = 0;
    qint64 answeredUs = 0;
    quint32 ttl = 0;
    for (const NetnsCapture::Datagram &d : all) {
        Mdns::Message message;
        if (d.ipv6 || !Mdns::fromPacket(d.payload, message))
            continue;
        if (ours.contains(d.source.toString())) {
            for (const Mdns::Query &q : message.queries())
                askedUs = q.name() == name && q.type() == Mdns::SRV ? d.timeUs : askedUs;
        } else if (message.isResponse()) {
            for (const Mdns::Record &r : message.records()) {
                if (r.name() == name && r.type() == Mdns::SRV) {
                    answeredUs = d.timeUs;
                    ttl = r.ttl();
                }
            }
        }
    }
    const qint64 startUs = all.isEmpty() ? 0 : all.first().timeUs;
    const auto at = [startUs](qint64 us) {
        return us > 0 ? QStringLiteral("%1 s").arg((us - startUs) / 1e6, 0, 'f', 1)
                      : QStringLiteral("never");
    };
    return QStringLiteral("%1: the peer last sent its SRV record at %2 (TTL %3 s), our side "
                          "last asked for it at %4, of a capture of %5")
            .arg(instance, at(answeredUs))
            .arg(ttl)
            .arg(at(askedUs), at(all.isEmpty() ? 0 : all.last().timeUs));
}

inline QJsonObject fleet(const QString &name, const QByteArray &type, const QString &prefix,
                         int first, int count, const QString &hostPrefix, int port,
                         const QJsonObject &txt, int hostTtlS = 0)
{
    QJsonObject command{
            {"op", "register-many"},
            {"name", name},
            {"type", QString::fromUtf8(type.left(type.size() - int(strlen(".local."))))},
            {"prefix", prefix},
            {"first", first},
            {"count", count},
            {"host-prefix", hostPrefix},
            {"port", port},
            {"txt", txt}};
    if (hostTtlS > 0)
        command.insert("host-ttl", hostTtlS);
    return command;
}

using RecordPtr = QSharedPointer<TkMeas::NetAutodiscoveryRecord>;

class Scenario
{
public:
    // The modules' SRV and address records' TTL while the set-up runs, when
    // the window has one of its own: longer than any set-up takes.
    static constexpr int SetupTtlS = 4500;

    explicit Scenario(const Options &options)
        : m_options(options)
    { }

    // The server, its records and resolvers live in the discovery thread and
    // go there, while it still runs.
    ~Scenario()
    {
        m_capture.stop();
        QObject reaper;
        if (m_server) {
            QObject::disconnect(m_server.data(), nullptr, &m_context, nullptr);
            QCoreApplication::sendPostedEvents(&m_context);
            reaper.moveToThread(&m_thread);
            QMetaObject::invokeMethod(
                    &reaper,
                    [this] {
                        m_server->stop();
                        m_server.reset();
                    },
                    Qt::BlockingQueuedConnection);
        }
        appended.clear();
        removed.clear();
        m_thread.quit();
        m_thread.wait(10000);
    }

    // Capture, discovery server, modules, then the foreign services; empty
    // when all is running, otherwise what failed (with what a peer printed).
    QString start()
    {
        if (!m_capture.start())
            return m_capture.error();
        residentBefore = residentKb();
        droppedBefore = receiveBufferErrors();
        peerDroppedBefore = peerReceiveBufferErrors();
        m_server.reset(new TkMeas::NetAutodiscoveryServer);
        m_server->addServiceType(TkMeas::TessalNetAutodiscoveryServiceType::instance());
        m_server->addServiceType(TkMeas::NolaNetAutodiscoveryServiceType::instance());
        QObject::connect(m_server.data(), &TkMeas::NetAutodiscoveryServer::recordAppend, &m_context,
                         [this](const RecordPtr &r) { appended << r; });
        QObject::connect(m_server.data(), &TkMeas::NetAutodiscoveryServer::recordRemoved,
                         &m_context, [this](const RecordPtr &r) { removed << r; });
        m_server->moveToThread(&m_thread);
        m_thread.start(QThread::LowPriority);
        QMetaObject::invokeMethod(
                m_server.data(),
                [this] { m_hasCpuClock = pthread_getcpuclockid(pthread_self(), &m_cpuClock) == 0; },
                Qt::BlockingQueuedConnection);
        startedUs = nowUs();

        const int n = m_options.modulesPerFamily;
        auto &modules = addPeer();
        if (!modules.start())
            return modules.error();
        // Short-lived module records are announced only once the foreign
        // services are in: on a busy machine registering those takes the
        // peers and our side long, and a record must not need refreshing
        // while the link is still flooded by the set-up.
        const int ttl = m_options.moduleHostTtlS;
        const int setupTtl = ttl > 0 ? SetupTtlS : 0;
        if (!modules.command(fleet("tessal", TessalType, "Tessal-ACIN ", 1, n, "tessal-", 502,
                                   ModuleTxt::acin("Tessal", "000000"), setupTtl))
            || !modules.command(fleet("nola", NolaType, "NOLA ACIN ", 1, n, "nola-", 1502,
                                      ModuleTxt::acin("NOLA", "000000"), setupTtl))) {
            return modules.error();
        }
        // The foreign services come later, so they are the newest records
        // while the cache fills.
        std::vector<std::pair<NetnsPeer::Zeroconf *, int>> foreignPeers; // and its fleets
        for (int first = 1; first <= m_options.foreign; first += m_options.foreignPerPeer) {
            auto &peer = addPeer();
            if (!peer.start())
                return peer.error();
            const int last = qMin(first + m_options.foreignPerPeer, m_options.foreign + 1);
            int fleets = 0;
            for (int at = first; at < last; at += m_options.foreignPerType, ++fleets) {
                const int count = qMin(m_options.foreignPerType, last - at);
                const int type = (at - 1) / m_options.foreignPerType + 1;
                peer.send(fleet(QStringLiteral("other-%1").arg(type), foreignType(type), "Other ",
                                at, count, "other-", 9100, {}));
            }
            foreignPeers.push_back({&peer, fleets});
        }
        for (const auto &[peer, fleets] : foreignPeers) {
            for (int i = 0; i < fleets; ++i) {
                if (!peer->waitForAnswer(QStringLiteral("register-many")))
                    return peer->error();
            }
        }
        if (ttl > 0) {
            // The short-lived records go out once the registrations' own
            // flood is over: during it our side, on a busy machine, drops
            // part of what it is sent unread, and a dropped announcement
            // leaves the long-lived record in place, with nothing to refresh.
            waitForQuietLink();
            for (const char *family : {"tessal", "nola"}) {
                if (!modules.command({{"op", "update-many"}, {"name", family}, {"host-ttl", ttl}}))
                    return modules.error();
            }
        }
        registeredUs = nowUs();
        return QString();
    }

    int moduleCount() const { return 2 * m_options.modulesPerFamily; }

    // Processor time the discovery thread has used so far, in milliseconds;
    // -1 when it cannot be read.
    double discoveryCpuMs() const
    {
        timespec t{};
        if (!m_hasCpuClock || clock_gettime(m_cpuClock, &t) != 0)
            return -1;
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }

    QList<NetnsCapture::Datagram> captured() { return m_capture.sofar(); }

    // Waits, within the test's time, until the peers have sent nothing for
    // two seconds and our side has read everything it was sent; quietWaitMs
    // tells how long that took.
    bool waitForQuietLink()
    {
        constexpr qint64 quietUs = 2000000;
        QElapsedTimer waited;
        waited.start();
        QElapsedTimer looked;
        const bool quiet = QTest::qWaitFor(
                [&] {
                    if (looked.isValid() && looked.elapsed() < 500)
                        return false; // the capture is read twice a second
                    looked.start();
                    return nowUs() - lastPeerDatagramUs(m_capture.sofar()) >= quietUs
                            && mdnsReceiveQueueBytes() == 0;
                },
                PeerWait::remainingMs());
        quietWaitMs = waited.elapsed();
        return quiet;
    }

    // With stallMs, given up as soon as that long has passed without a new
    // module: a link that is slow still counts as found, one where nothing
    // is found fails in that time instead of timeoutMs.
    bool waitForModules(int timeoutMs, int stallMs = -1)
    {
        int seen = distinctAppended();
        QElapsedTimer sinceNew;
        sinceNew.start();
        const bool ended = QTest::qWaitFor(
                [&] {
                    const int now = distinctAppended();
                    if (now != seen) {
                        seen = now;
                        sinceNew.start();
                    }
                    return now >= moduleCount() || (stallMs > 0 && sinceNew.elapsed() > stallMs);
                },
                timeoutMs);
        Q_UNUSED(ended)
        return distinctAppended() >= moduleCount();
    }

    int distinctAppended() const
    {
        QSet<QString> names;
        for (const RecordPtr &r : appended)
            names.insert(r->instanceName());
        return names.size();
    }

    // Lets the link settle, then watches it for the window; a test ends it
    // early when a record is removed.
    void watch()
    {
        const qint64 settleUntil = registeredUs + qint64(m_options.settleS) * 1000000;
        const bool settled = QTest::qWaitFor([&] { return nowUs() >= settleUntil; },
                                             m_options.settleS * 1000 + 1000);
        Q_UNUSED(settled)
        // On a loaded machine our side may still be working through what
        // the registrations sent: the idle window opens with its first
        // browse query from here on.
        const qint64 settledUs = nowUs();
        QElapsedTimer looked;
        qint64 browsedUs = 0;
        const bool browsing = QTest::qWaitFor(
                [&] {
                    if (looked.isValid() && looked.elapsed() < 500)
                        return false; // the capture is read twice a second
                    looked.start();
                    browsedUs = firstBrowse(m_capture.sofar(), settledUs);
                    return browsedUs > 0;
                },
                PeerWait::remainingMs());
        windowFromUs = browsing ? browsedUs : nowUs();
        const bool gone
                = QTest::qWaitFor([this] { return m_options.endOnRemoval && !removed.isEmpty(); },
                                  m_options.windowS * 1000);
        Q_UNUSED(gone)
        windowToUs = nowUs();
        listedAtEnd = m_server->records().size();
        residentAfter = residentKb();
        droppedAfter = receiveBufferErrors();
        peerDroppedAfter = peerReceiveBufferErrors();
    }

    Figures figures()
    {
        const QList<NetnsCapture::Datagram> all = m_capture.stop();
        Figures f = measure(all, windowFromUs, windowToUs);
        f.browseGapS = longestBrowseGapS(all);
        return f;
    }

    // Datagrams the kernel dropped for our side's full receive buffers: what
    // the peers sent that our side never got.
    qint64 dropped() const
    {
        return droppedBefore >= 0 && droppedAfter >= 0 ? droppedAfter - droppedBefore : -1;
    }

    // The same at the peers' sockets (each peer's socket gets every
    // datagram on the link, the other peers' too).
    qint64 peerDropped() const
    {
        return peerDroppedBefore >= 0 && peerDroppedAfter >= 0
                ? peerDroppedAfter - peerDroppedBefore
                : -1;
    }

    // What the link shows of the first module removed, and which side fell
    // behind, for a failure.
    QString removal()
    {
        if (removed.isEmpty())
            return QString();
        const QList<NetnsCapture::Datagram> all = m_capture.stop();
        return QStringLiteral("%1 removed; %2; datagrams dropped at our sockets: %3, at the "
                              "peers' sockets: %4; our side was silent for up to %5 s between "
                              "browse queries")
                .arg(removed.size())
                .arg(exchangeOf(all, removed.first()->instanceName()))
                .arg(dropped())
                .arg(peerDropped())
                .arg(longestBrowseGapS(all), 0, 'f', 1);
    }

    QList<RecordPtr> appended;
    QList<RecordPtr> removed;
    int listedAtEnd = 0;
    qint64 startedUs = 0; // the discovery thread runs from here on
    qint64 registeredUs = 0;
    qint64 quietWaitMs = -1; // from the last registration until the link was at rest
    qint64 windowFromUs = 0;
    qint64 windowToUs = 0;
    qint64 residentBefore = 0;
    qint64 residentAfter = 0;
    qint64 droppedBefore = -1;
    qint64 droppedAfter = -1;
    qint64 peerDroppedBefore = -1;
    qint64 peerDroppedAfter = -1;

private:
    NetnsPeer::Zeroconf &addPeer()
    {
        m_peers.push_back(std::make_unique<NetnsPeer::Zeroconf>());
        return *m_peers.back();
    }

    const Options m_options;
    NetnsCapture::Capture m_capture;
    QObject m_context;
    QThread m_thread;
    QSharedPointer<TkMeas::NetAutodiscoveryServer> m_server;
    std::vector<std::unique_ptr<NetnsPeer::Zeroconf>> m_peers;
    clockid_t m_cpuClock{};
    bool m_hasCpuClock = false;
};

} // namespace BusyLink
