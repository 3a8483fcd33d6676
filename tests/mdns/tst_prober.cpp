/*
 * Unit tests for Prober, which claims one record's name by probing and renames it on conflict.
 * Each test builds a Prober over a FakeServer, delivers responses into it, and reads both the sent
 * messages and the ProberPrivate child: its timer, state and proposed record. The timer's expiry
 * is simulated by calling onTimeout directly. That call confirms the name after a quiet probe, but
 * sends a fresh probe when it ends a hold-off.
 */
#include "mdns/dns.h"
#include "mdns/prober.h"
#include "mdns/prober_p.h"

#include "fakeserver.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Mdns;
using namespace Fixture;

namespace {

// A service type in the local domain; instance names are prefixed to it, e.g. "Inst." + type.
const QByteArray type = "_ka-test._tcp.local.";

QByteArray probedName(const Message &m)
{
    // Gives an empty array when the message has no question, so a comparison fails instead of
    // reading from an empty list.
    return m.queries().isEmpty() ? QByteArray() : m.queries().first().name();
}

} // namespace

class tst_Prober : public QObject
{
    Q_OBJECT

private slots:
    void probesAtOnce();
    void conflictRenames_data();
    void conflictRenames();
    void quietProbeConfirms();
    void tooManyConflictsHoldOff();
};

void tst_Prober::probesAtOnce()
{
    FakeServer server;
    const Record record = srv("Inst." + type, "h.local.", 5020);
    Prober prober(&server, record);
    // The probe leaves from the constructor: a question of type ANY for the name, the proposed
    // record carried alongside, and the 2 s timer started.
    QCOMPARE(server.sent.size(), 1);
    const Message probe = server.sent.first();
    QVERIFY(!probe.isResponse());
    QCOMPARE(probe.queries().size(), 1);
    QCOMPARE(probe.queries().first().name(), "Inst." + type);
    QCOMPARE(probe.queries().first().type(), quint16(ANY));
    QCOMPARE(probe.records(), QList<Record>{record});
    const ProberPrivate *d = prober.findChild<ProberPrivate *>();
    QVERIFY(d->timer.isActive());
    QCOMPARE(d->timer.interval(), 2000);
}

void tst_Prober::conflictRenames_data()
{
    QTest::addColumn<QList<Record>>("answer");
    QTest::addColumn<bool>("isResponse");
    QTest::addColumn<QByteArray>("probedNext"); // empty: no new probe

    const QByteArray full = "Inst." + type;
    // Only a response carrying an SRV for the very name being probed is a conflict. Other types,
    // other names and questions leave the probe alone.
    QTest::newRow("SRV of the name")
            << QList<Record>{srv(full, "other.local.", 80)} << true << "Inst-2." + type;
    QTest::newRow("another type of the name")
            << QList<Record>{txt(full, {})} << true << QByteArray();
    QTest::newRow("SRV of another name")
            << QList<Record>{srv("Other." + type, "other.local.", 80)} << true << QByteArray();
    QTest::newRow("a question with the SRV")
            << QList<Record>{srv(full, "other.local.", 80)} << false << QByteArray();
}

void tst_Prober::conflictRenames()
{
    QFETCH(QList<Record>, answer);
    QFETCH(bool, isResponse);
    QFETCH(QByteArray, probedNext);

    FakeServer server;
    Prober prober(&server, srv("Inst." + type, "h.local.", 5020));
    Message message = response(answer);
    message.setResponse(isResponse);
    server.deliver(message);
    if (probedNext.isEmpty()) {
        QCOMPARE(server.sent.size(), 1);
        return;
    }
    // The first probe, then one with the suffixed name; the proposed record is renamed as well.
    QCOMPARE(server.sent.size(), 2);
    QCOMPARE(probedName(server.sent.last()), probedNext);
    QCOMPARE(server.sent.last().records().first().name(), probedNext);
    // The next conflict, on the new name, gives -3.
    server.deliver(response({srv(probedNext, "other.local.", 80)}));
    QCOMPARE(probedName(server.sent.last()), "Inst-3." + type);
}

void tst_Prober::quietProbeConfirms()
{
    FakeServer server;
    Prober prober(&server, srv("Inst." + type, "h.local.", 5020));
    QSignalSpy confirmed(&prober, &Prober::nameConfirmed);
    server.deliver(response({srv("Inst." + type, "other.local.", 80)}));
    // Timer expiry with no further conflict confirms the name the probe had reached, Inst-2.
    prober.findChild<ProberPrivate *>()->onTimeout();
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(confirmed.first().first().toByteArray(), "Inst-2." + type);
    // Once confirmed, the name is kept.
    server.deliver(response({srv("Inst-2." + type, "other.local.", 80)}));
    // No new probe after confirmation: only the first probe and the rename were sent.
    QCOMPARE(server.sent.size(), 2);
    QCOMPARE(confirmed.count(), 1);
}

// A peer that claims every name we try: 14 renames go out at once, after
// the 15th conflict the next probe waits 5 s, and contested names meanwhile
// change nothing.
void tst_Prober::tooManyConflictsHoldOff()
{
    FakeServer server;
    Prober prober(&server, srv("Inst." + type, "h.local.", 5020));
    QSignalSpy confirmed(&prober, &Prober::nameConfirmed);
    ProberPrivate *d = prober.findChild<ProberPrivate *>();
    for (int i = 0; i < 15; ++i)
        server.deliver(response({srv(d->proposed.name(), "other.local.", 80)}));
    QCOMPARE(server.sent.size(), 15); // the first probe and 14 renames
    QCOMPARE(d->state, ProberPrivate::HoldingOff);
    QCOMPARE(d->timer.interval(), 5000);
    // The 15 conflicts hit Inst, then Inst-2 to Inst-15, so the proposal is now Inst-16, not yet
    // sent.
    QCOMPARE(d->proposed.name(), "Inst-16." + type);
    // A conflict during the hold-off does not advance the name; the probe after it is still
    // Inst-16.
    server.deliver(response({srv("Inst-16." + type, "other.local.", 80)}));
    QCOMPARE(server.sent.size(), 15);
    d->onTimeout(); // the pause is over
    QCOMPARE(confirmed.count(), 0);
    QCOMPARE(server.sent.size(), 16);
    QCOMPARE(probedName(server.sent.last()), "Inst-16." + type);
    // The timer is back to its 2 s probe interval.
    QCOMPARE(d->timer.interval(), 2000);
    // Still within the 10 s: the next conflict waits again.
    server.deliver(response({srv("Inst-16." + type, "other.local.", 80)}));
    QCOMPARE(d->state, ProberPrivate::HoldingOff);
    QCOMPARE(server.sent.size(), 16);
}

QTEST_GUILESS_MAIN(tst_Prober)
#include "tst_prober.moc"
