/*
 * Unit tests for Hostname, run against a FakeServer from the test fixture. Each test delivers
 * messages into the server and checks what the Hostname sent: claims in server.sent, and replies
 * to questions in server.unicast. Timers are never waited on. Tests call onRegistrationTimeout and
 * onRebroadcastTimeout on the HostnamePrivate child directly, so each step of the claim, register
 * and rebroadcast cycle is under the test's control. The private state checked is current,
 * holdingOff and the two timers.
 */
#include "mdns/dns.h"
#include "mdns/hostname.h"
#include "mdns/hostname_p.h"

#include "fakeserver.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Mdns;
using namespace Fixture;

namespace {

// Flattens a message's queries to "name/type" strings, e.g. "name.local./1" for an A question and
// "name.local./28" for AAAA, so a whole probe can be compared as one list.
QStringList questions(const Message &m)
{
    QStringList out;
    for (const Query &q : m.queries())
        out << QString::fromUtf8(q.name()) + QLatin1Char('/') + QString::number(q.type());
    return out;
}

// Builds a plain question, not a response, as if sent from the given address on the mDNS port. The
// sender's address decides whether, and with which address, a registered Hostname answers.
Message question(const QByteArray &name, quint16 type, const QString &from)
{
    Message m;
    m.setAddress(QHostAddress(from));
    m.setPort(MdnsPort);
    Query q;
    q.setName(name);
    q.setType(type);
    m.addQuery(q);
    return m;
}

} // namespace

class tst_Hostname : public QObject
{
    Q_OBJECT

private slots:
    void dotsBecomeDashes();
    void conflictAddsSuffix();
    void registers();
    void answersAddressQuestions_data();
    void answersAddressQuestions();
    void rebroadcastClaimsBaseNameAgain();
    void tooManyConflictsHoldOff();
};

void tst_Hostname::dotsBecomeDashes()
{
    FakeServer server;
    // Dots in the requested name become dashes and ".local." is appended. The first claim goes out
    // from the constructor itself.
    Hostname hostname(&server, QStringLiteral("kaview.plant.example"));
    QCOMPARE(server.sent.size(), 1);
    QCOMPARE(questions(server.sent.first()),
             (QStringList{"kaview-plant-example.local./1", "kaview-plant-example.local./28"}));
    // The claim is a question, and until it stands the host name stays empty.
    QVERIFY(!server.sent.first().isResponse());
    QVERIFY(!hostname.isRegistered());
    QVERIFY(hostname.hostname().isEmpty());
}

void tst_Hostname::conflictAddsSuffix()
{
    FakeServer server;
    Hostname hostname(&server, QStringLiteral("name"));
    // A response holding an address for the claimed name is a conflict. The next claim counts the
    // suffix up to -2, then -3, rather than stacking suffixes; an IPv6 address conflicts just as
    // an IPv4 one does.
    server.deliver(response({address("name.local.", "198.18.0.9")}));
    QCOMPARE(questions(server.sent.last()).first(), QStringLiteral("name-2.local./1"));
    server.deliver(response({address("name-2.local.", "fe80::9")}));
    QCOMPARE(questions(server.sent.last()).first(), QStringLiteral("name-3.local./1"));
    // Questions and other names are no conflict.
    Message asked = response({address("name-3.local.", "198.18.0.9")});
    asked.setResponse(false);
    server.deliver(asked);
    server.deliver(response({address("other.local.", "198.18.0.9")}));
    // Nor are records of the name other than addresses.
    server.deliver(response({txt("name-3.local.", {}), srv("name-3.local.", "x.local.", 80),
                             ptr("name-3.local.", "x")}));
    // Three sends: the first claim and the two renames. None of the five deliveries after the last
    // rename sent anything.
    QCOMPARE(server.sent.size(), 3);
    // The current claim is read from the private object, because hostname() stays empty until
    // registration.
    HostnamePrivate *d = hostname.findChild<HostnamePrivate *>();
    QCOMPARE(d->current, QByteArray("name-3.local."));
}

void tst_Hostname::registers()
{
    FakeServer server;
    Hostname hostname(&server, QStringLiteral("name"));
    QSignalSpy changed(&hostname, &Hostname::hostnameChanged);
    // The conflict restarts the claim as name-2, so the registration timer is running for that
    // name.
    server.deliver(response({address("name.local.", "198.18.0.9")}));
    HostnamePrivate *d = hostname.findChild<HostnamePrivate *>();
    // A claim stands after 2 s unanswered, and is made again every 10 min.
    QCOMPARE(d->registrationTimer.interval(), 2000);
    QVERIFY(d->registrationTimer.isSingleShot());
    QVERIFY(d->registrationTimer.isActive());
    QCOMPARE(changed.count(), 0);
    // Firing the timer by hand stands in for 2 s passing without a conflict.
    d->onRegistrationTimeout();
    QVERIFY(hostname.isRegistered());
    QCOMPARE(hostname.hostname(), QByteArray("name-2.local."));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toByteArray(), QByteArray("name-2.local."));
    QVERIFY(d->rebroadcastTimer.isActive());
    QVERIFY(d->rebroadcastTimer.isSingleShot());
    QCOMPARE(d->rebroadcastTimer.interval(), 10 * 60 * 1000);
    // Registered, a response with the name is no longer a conflict.
    server.deliver(response({address("name-2.local.", "198.18.0.9")}));
    // Only the first claim and the rename went out; no third claim.
    QCOMPARE(server.sent.size(), 2);
}

void tst_Hostname::answersAddressQuestions_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("asker");
    QTest::addColumn<QString>("answer"); // empty: nothing is sent

    // Only addresses of the exact host name are answered, and only to askers on a network the host
    // shares. A loopback asker gets the loopback address of the asked family.
    QTest::newRow("A from the loopback net") << QByteArray("name.local.") << int(A) << "127.0.0.7"
                                             << "127.0.0.1";
    QTest::newRow("AAAA from the loopback net") << QByteArray("name.local.") << int(AAAA) << "::1"
                                                << "::1";
    // An address from a documentation range, so not on any local network.
    QTest::newRow("asker on no local net")
            << QByteArray("name.local.") << int(A) << "203.0.113.5" << QString();
    QTest::newRow("another name") << QByteArray("other.local.") << int(A) << "127.0.0.7"
                                  << QString();
    QTest::newRow("another type") << QByteArray("name.local.") << int(TXT) << "127.0.0.7"
                                  << QString();
}

void tst_Hostname::answersAddressQuestions()
{
    QFETCH(QByteArray, name);
    QFETCH(int, type);
    QFETCH(QString, asker);
    QFETCH(QString, answer);

    FakeServer server;
    Hostname hostname(&server, QStringLiteral("name"));
    // Not yet registered: nothing is answered.
    server.deliver(question(name, quint16(type), asker));
    QVERIFY(server.unicast.isEmpty());
    // Registers by hand, so the second question is asked of a registered name.
    hostname.findChild<HostnamePrivate *>()->onRegistrationTimeout();
    server.deliver(question(name, quint16(type), asker));
    if (answer.isEmpty()) {
        QVERIFY(server.unicast.isEmpty());
        return;
    }
    QCOMPARE(server.unicast.size(), 1);
    const Message reply = server.unicast.first();
    QVERIFY(reply.isResponse());
    QCOMPARE(reply.port(), MdnsPort);
    // Replies go to the multicast group of the question's family, on the mDNS port, with one
    // record of TTL 3600 s.
    QCOMPARE(reply.address(), type == A ? MdnsIpv4Address : MdnsIpv6Address);
    QCOMPARE(reply.records().size(), 1);
    QCOMPARE(reply.records().first().name(), QByteArray("name.local."));
    QCOMPARE(reply.records().first().type(), quint16(type));
    QCOMPARE(reply.records().first().address(), QHostAddress(answer));
    QCOMPARE(reply.records().first().ttl(), 3600u);
}

void tst_Hostname::rebroadcastClaimsBaseNameAgain()
{
    FakeServer server;
    Hostname hostname(&server, QStringLiteral("name"));
    QSignalSpy changed(&hostname, &Hostname::hostnameChanged);
    HostnamePrivate *d = hostname.findChild<HostnamePrivate *>();
    server.deliver(response({address("name.local.", "198.18.0.9")}));
    d->onRegistrationTimeout();
    QCOMPARE(hostname.hostname(), QByteArray("name-2.local."));

    // The other host is gone: the base name comes back.
    d->onRebroadcastTimeout();
    // A rebroadcast drops the registration and claims the base name, not the suffixed one it held.
    QVERIFY(!hostname.isRegistered());
    QCOMPARE(questions(server.sent.last()).first(), QStringLiteral("name.local./1"));
    d->onRegistrationTimeout();
    QCOMPARE(hostname.hostname(), QByteArray("name.local."));
    // Two signals: name-2.local., then name.local.
    QCOMPARE(changed.count(), 2);
    // Claimed again unchanged: no signal.
    d->onRebroadcastTimeout();
    d->onRegistrationTimeout();
    QCOMPARE(changed.count(), 2);
}

void tst_Hostname::tooManyConflictsHoldOff()
{
    FakeServer server;
    Hostname hostname(&server, QStringLiteral("name"));
    HostnamePrivate *d = hostname.findChild<HostnamePrivate *>();
    // Each conflict is delivered on whatever name is current, so each one forces a rename.
    for (int i = 0; i < 15; ++i)
        server.deliver(response({address(d->current, "198.18.0.9")}));
    // 15 sends: the claim of name plus 14 renames, name-2 to name-15. The 15th conflict moves
    // current to name-16 but starts the 5 s hold-off instead of sending.
    QCOMPARE(server.sent.size(), 15);
    QVERIFY(d->holdingOff);
    QCOMPARE(d->registrationTimer.interval(), 5000);
    // During the hold-off a conflict neither sends nor renames, so the claim after the pause is
    // still name-16.
    server.deliver(response({address(d->current, "198.18.0.9")}));
    QCOMPARE(server.sent.size(), 15);
    d->onRegistrationTimeout(); // the pause is over: claims, does not register
    QVERIFY(!hostname.isRegistered());
    QCOMPARE(questions(server.sent.last()).first(), QStringLiteral("name-16.local./1"));
    // After the pause the timer returns to its normal registration interval.
    QCOMPARE(d->registrationTimer.interval(), d->registrationMs);
}

QTEST_GUILESS_MAIN(tst_Hostname)
#include "tst_hostname.moc"
