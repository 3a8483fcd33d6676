/*
 * Unit tests for Provider, which publishes one Service as PTR, SRV and TXT records once a Prober
 * has confirmed the instance name. The fixture builds a FakeServer, a Hostname registered as
 * ka-host.local., and a Provider on both. It then clears the sent list so tests see only the
 * provider's traffic. Probes are ended by calling the running ProberPrivate's onTimeout. The host
 * name is moved by driving HostnamePrivate's timer slots, so the whole cycle of probe, announce,
 * answer and goodbye runs without waiting.
 */
#include "mdns/dns.h"
#include "mdns/hostname.h"
#include "mdns/hostname_p.h"
#include "mdns/prober_p.h"
#include "mdns/provider.h"
#include "mdns/service.h"

#include "fakeserver.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace Mdns;
using namespace Fixture;

namespace {

const QByteArray type = "_ka-test._tcp.local.";
const QByteArray full = "Inst." + type;

// A test service whose serial attribute can be changed to check re-announcement, plus a flag
// attribute with no value.
Service service(const QByteArray &serial = "42")
{
    Service s;
    s.setType(type);
    s.setName("Inst");
    s.setPort(5020);
    s.setAttributes({{"serial", serial}, {"flag", std::nullopt}});
    return s;
}

// One letter per record: B browse PTR, P PTR, S SRV, T TXT; a 0 after a
// letter for TTL 0.
QString kinds(const Message &m)
{
    QString out;
    for (const Record &r : m.records()) {
        if (r.type() == PTR)
            out += r.name() == MdnsServiceTypeEnumeration ? QLatin1Char('B') : QLatin1Char('P');
        else if (r.type() == SRV)
            out += QLatin1Char('S');
        else if (r.type() == TXT)
            out += QLatin1Char('T');
        else
            out += QLatin1Char('?');
        if (r.ttl() == 0)
            out += QLatin1Char('0');
    }
    return out;
}

// The lifetime a live record is sent with: the SRV, which depends on the host
// name, 120 s; the PTRs and the TXT 4500 s.
quint32 liveTtl(const Record &r)
{
    return r.type() == SRV ? 120 : 4500;
}

} // namespace

class tst_Provider : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void probesThenAnnounces();
    void probeConflictRenamesInstance();
    void answersQuestions_data();
    void answersQuestions();
    void goodbyeOnDestruction();
    void newHostnameProbesAgainAndSaysGoodbye();
    void newDataIsAnnouncedAtOnce();
    void waitsForTheHostname();

private:
    // The prober still at work; a confirmed one waits for its deletion.
    ProberPrivate *runningProbe() const
    {
        // Returns the first prober not in the Confirmed state, or nullptr when none is at work.
        for (ProberPrivate *d : provider->findChildren<ProberPrivate *>()) {
            if (d->state != ProberPrivate::Confirmed)
                return d;
        }
        return nullptr;
    }

    // Lets the running probe end without conflict.
    void confirm()
    {
        ProberPrivate *d = runningProbe();
        // On failure QVERIFY returns from confirm() only, so the calling test goes on and fails at
        // its next check.
        QVERIFY(d);
        d->onTimeout();
    }

    std::unique_ptr<FakeServer> server;
    std::unique_ptr<Hostname> hostname;
    std::unique_ptr<Provider> provider;
};

void tst_Provider::init()
{
    server = std::make_unique<FakeServer>();
    // The hostname is registered at once, so the provider never has to wait for it.
    hostname = std::make_unique<Hostname>(server.get(), QStringLiteral("ka-host"));
    hostname->findChild<HostnamePrivate *>()->onRegistrationTimeout();
    provider = std::make_unique<Provider>(server.get(), hostname.get());
    // Clearing drops the hostname's claim, so sent holds only what the provider sends.
    server->sent.clear();
}

void tst_Provider::cleanup()
{
    // Reverse order of creation. The provider holds pointers to the hostname and the server and
    // sends its goodbye from its destructor, so both must still exist then.
    provider.reset();
    hostname.reset();
    server.reset();
}

void tst_Provider::probesThenAnnounces()
{
    QSignalSpy announced(provider.get(), &Provider::announced);
    provider->update(service());
    // update() starts a probe at once: a question for the instance name with the proposed SRV,
    // which points at the registered host and carries port 5020 and TTL 120.
    QCOMPARE(server->sent.size(), 1);
    const Message probe = server->sent.first();
    QCOMPARE(probe.queries().first().name(), full);
    QCOMPARE(probe.records().size(), 1);
    const Record proposed = probe.records().first();
    QCOMPARE(proposed.type(), quint16(SRV));
    QCOMPARE(proposed.target(), QByteArray("ka-host.local."));
    QCOMPARE(proposed.port(), quint16(5020));
    QCOMPARE(proposed.ttl(), quint32(120));
    QVERIFY(!provider->isAnnounced());

    confirm();
    QVERIFY(provider->isAnnounced());
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.first().first().toByteArray(), full);
    const Message announcement = server->sent.last();
    QVERIFY(announcement.isResponse());
    // The announcement carries PTR, SRV and TXT in that order; the PTR maps the type to the full
    // instance name.
    QCOMPARE(kinds(announcement), QStringLiteral("PST"));
    const QList<Record> records = announcement.records();
    QCOMPARE(records.at(0).name(), type);
    QCOMPARE(records.at(0).target(), full);
    // The PTR is shared with other instances of the type; SRV and TXT are
    // ours alone, and a peer flushes what it held of them.
    QVERIFY(!records.at(0).flushCache());
    QVERIFY(records.at(2).flushCache());
    QCOMPARE(records.at(0).ttl(), quint32(4500));
    QCOMPARE(records.at(1).ttl(), quint32(120));
    QCOMPARE(records.at(2).ttl(), quint32(4500));
    QCOMPARE(records.at(1).name(), full);
    QVERIFY(records.at(1).flushCache());
    QCOMPARE(records.at(2).name(), full);
    QCOMPARE(records.at(2).attributes(),
             (Attributes{{"serial", QByteArray("42")}, {"flag", std::nullopt}}));
    // The prober has done its work.
    QTRY_VERIFY(!provider->findChild<ProberPrivate *>());
}

void tst_Provider::probeConflictRenamesInstance()
{
    QSignalSpy announced(provider.get(), &Provider::announced);
    provider->update(service());
    // A peer's SRV for the probed name renames the instance to Inst-2 before anything is
    // announced.
    server->deliver(response({srv(full, "peer.local.", 80)}));
    QCOMPARE(server->sent.last().queries().first().name(), "Inst-2." + type);
    confirm();
    QCOMPARE(announced.first().first().toByteArray(), "Inst-2." + type);
    const QList<Record> records = server->sent.last().records();
    // All three records use the new name: the PTR points to it, and the SRV and TXT are named by
    // it.
    QCOMPARE(records.at(0).target(), "Inst-2." + type);
    QCOMPARE(records.at(1).name(), "Inst-2." + type);
    QCOMPARE(records.at(2).name(), "Inst-2." + type);
}

void tst_Provider::answersQuestions_data()
{
    QTest::addColumn<QList<QPair<QByteArray, int>>>("asked");
    QTest::addColumn<QString>("known"); // letters as in kinds()
    QTest::addColumn<bool>("isResponse");
    QTest::addColumn<QString>("answered"); // empty: nothing is sent

    using Asked = QList<QPair<QByteArray, int>>;
    // Known answers sent with the question suppress only the records they match. So a known SRV
    // still comes along with a PTR answer, while a known PTR suppresses the whole answer, SRV and
    // TXT included.
    QTest::newRow("PTR brings SRV and TXT") << Asked{{type, PTR}} << "" << false << "PST";
    QTest::newRow("SRV alone") << Asked{{full, SRV}} << "" << false << "S";
    QTest::newRow("TXT alone") << Asked{{full, TXT}} << "" << false << "T";
    QTest::newRow("known SRV is not told again") << Asked{{full, SRV}} << "S" << false << "";
    QTest::newRow("known TXT is not told again") << Asked{{full, TXT}} << "T" << false << "";
    QTest::newRow("a known TXT leaves the SRV")
            << Asked{{full, SRV}, {full, TXT}} << "T" << false << "S";
    QTest::newRow("known SRV still comes with the PTR")
            << Asked{{type, PTR}} << "S" << false << "PST";
    QTest::newRow("known PTR brings nothing") << Asked{{type, PTR}} << "P" << false << "";
    // A question for the service type enumeration is answered with the browse PTR alone.
    QTest::newRow("service type enumeration")
            << Asked{{MdnsServiceTypeEnumeration, PTR}} << "" << false << "B";
    // Whatever order the questions come in, the reply is in B, P, S, T order.
    QTest::newRow("everything, in order")
            << Asked{{full, TXT}, {full, SRV}, {MdnsServiceTypeEnumeration, PTR}, {type, PTR}} << ""
            << false << "BPST";
    QTest::newRow("another name") << Asked{{"Other." + type, SRV}} << "" << false << "";
    QTest::newRow("another type of the name") << Asked{{full, A}} << "" << false << "";
    QTest::newRow("a response is no question") << Asked{{type, PTR}} << "" << true << "";
}

void tst_Provider::answersQuestions()
{
    using Asked = QList<QPair<QByteArray, int>>;
    QFETCH(Asked, asked);
    QFETCH(QString, known);
    QFETCH(bool, isResponse);
    QFETCH(QString, answered);

    provider->update(service());
    // Nothing is answered before the name is confirmed.
    Message early;
    Query ptrQuestion;
    ptrQuestion.setName(type);
    ptrQuestion.setType(PTR);
    early.addQuery(ptrQuestion);
    server->deliver(early);
    QVERIFY(server->unicast.isEmpty());
    confirm();
    const QList<Record> published = server->sent.last().records(); // P, S, T

    Message message;
    message.setResponse(isResponse);
    // An IPv4 asker, so the reply goes to the IPv4 multicast group.
    message.setAddress(QHostAddress("198.18.0.2"));
    message.setPort(MdnsPort);
    for (const auto &question : asked) {
        Query q;
        q.setName(question.first);
        q.setType(quint16(question.second));
        message.addQuery(q);
    }
    // Each letter picks the published record at its position in "PST" and adds it as a known
    // answer.
    for (const QChar letter : known)
        message.addRecord(published.at(QStringLiteral("PST").indexOf(letter)));
    server->deliver(message);
    if (answered.isEmpty()) {
        QVERIFY(server->unicast.isEmpty());
        return;
    }
    QCOMPARE(server->unicast.size(), 1);
    const Message reply = server->unicast.first();
    QVERIFY(reply.isResponse());
    QCOMPARE(reply.address(), MdnsIpv4Address);
    QCOMPARE(kinds(reply), answered);
    // Answers carry the live TTLs, never the goodbye TTL of 0.
    for (const Record &r : reply.records())
        QCOMPARE(r.ttl(), liveTtl(r));
}

void tst_Provider::goodbyeOnDestruction()
{
    provider->update(service());
    confirm();
    const QList<Record> published = server->sent.last().records();
    // Destroying the provider sends the goodbye: the three published records at TTL 0.
    provider.reset();
    const Message goodbye = server->sent.last();
    QVERIFY(goodbye.isResponse());
    QCOMPARE(kinds(goodbye), QStringLiteral("P0S0T0"));
    QCOMPARE(goodbye.records(), published);

    // Never announced, nothing to withdraw.
    const int sent = server->sent.size();
    Provider silent(server.get(), hostname.get());
    silent.update(service());
    // Counted from the mark before the new provider was built, so only its messages are measured.
    const int probes = server->sent.size() - sent;
    QCOMPARE(probes, 1);
}

void tst_Provider::newHostnameProbesAgainAndSaysGoodbye()
{
    provider->update(service());
    confirm();
    // The host has had to take another name.
    auto *hd = hostname->findChild<HostnamePrivate *>();
    // A rebroadcast, a conflict on ka-host.local. and then registration move the host to
    // ka-host-2.local.
    hd->onRebroadcastTimeout();
    server->deliver(response({address("ka-host.local.", "198.18.0.9")}));
    hd->onRegistrationTimeout();
    QCOMPARE(hostname->hostname(), QByteArray("ka-host-2.local."));
    // The host change starts a new probe under the same instance name, with its SRV now pointing
    // at the new host.
    const Message probe = server->sent.last();
    QCOMPARE(probe.queries().first().name(), full);
    QCOMPARE(probe.records().first().target(), QByteArray("ka-host-2.local."));
    // Still answering under the old records until the probe ends.
    QVERIFY(provider->isAnnounced());
    // On confirmation two messages go out in this order: the goodbye for the records with the old
    // target, then the announcement with the new one.
    confirm();
    const int n = server->sent.size();
    QCOMPARE(kinds(server->sent.at(n - 2)), QStringLiteral("P0S0T0"));
    QCOMPARE(server->sent.at(n - 2).records().at(1).target(), QByteArray("ka-host.local."));
    QCOMPARE(kinds(server->sent.at(n - 1)), QStringLiteral("PST"));
    QCOMPARE(server->sent.at(n - 1).records().at(1).target(), QByteArray("ka-host-2.local."));
}

void tst_Provider::newDataIsAnnouncedAtOnce()
{
    QSignalSpy announced(provider.get(), &Provider::announced);
    provider->update(service());
    server->deliver(response({srv(full, "peer.local.", 80)})); // renamed Inst-2
    confirm();
    const int n = server->sent.size();
    // With the name confirmed, changed data goes out straight away in one announcement with no new
    // probe, and the instance keeps its renamed Inst-2.
    provider->update(service("43"));
    QCOMPARE(server->sent.size(), n + 1);
    const Message announcement = server->sent.last();
    QCOMPARE(kinds(announcement), QStringLiteral("PST"));
    QCOMPARE(announcement.records().at(2).name(), "Inst-2." + type);
    QCOMPARE(announcement.records().at(2).attributes().value("serial"),
             std::optional<QByteArray>("43"));
    // announced fires again for the re-announcement.
    QCOMPARE(announced.count(), 2);
    QVERIFY(!runningProbe());
}

void tst_Provider::waitsForTheHostname()
{
    Hostname unclaimed(server.get(), QStringLiteral("late"));
    Provider early(server.get(), &unclaimed);
    // Drops the unclaimed hostname's own claim from the sent list.
    server->sent.clear();
    early.update(service());
    // While the hostname is unregistered, the update sends nothing.
    QVERIFY(server->sent.isEmpty());
    // Registration releases the waiting probe, whose SRV points at late.local.
    unclaimed.findChild<HostnamePrivate *>()->onRegistrationTimeout();
    QCOMPARE(server->sent.size(), 1);
    QCOMPARE(server->sent.first().records().first().target(), QByteArray("late.local."));
}

QTEST_GUILESS_MAIN(tst_Provider)
#include "tst_provider.moc"
