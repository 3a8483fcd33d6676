// Notification messages of one subscription in the order of their sequence
// numbers: gaps asked for again, given up, held behind, and the wrap.
#include "opcua/notificationorder.h"

#include <QtTest>

using namespace OpcUa;

namespace {

// Runs events through the order: "N" a data message, "kN" a keep-alive that
// announces N, "gN" giving up on N. After each event the steps are taken.
struct Outcome
{
    QList<quint32> asked;
    QStringList steps; // "D<n>" delivered, "L<n>" lost from n on
    int held = 0; // messages still held at the end
};

Outcome run(const QString &events)
{
    NotificationOrder order;
    Outcome out;
    for (const QString &e : events.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (e.startsWith(QLatin1Char('g'))) {
            order.giveUp(e.mid(1).toUInt());
        } else {
            NotificationMessage m;
            m.hasData = !e.startsWith(QLatin1Char('k'));
            m.sequenceNumber = (m.hasData ? e : e.mid(1)).toUInt();
            for (quint32 n : order.receive(m))
                out.asked.append(n);
        }
        NotificationOrder::Step step;
        while (order.next(&step)) {
            // A delivered step carries its own message: "D?" when not.
            const bool delivered = step.kind == NotificationOrder::Step::Deliver;
            const bool own = step.message.sequenceNumber == step.sequenceNumber;
            out.steps.append(!delivered    ? QStringLiteral("L%1").arg(step.sequenceNumber)
                                     : own ? QStringLiteral("D%1").arg(step.sequenceNumber)
                                           : QStringLiteral("D?"));
        }
    }
    out.held = order.heldCount();
    return out;
}

// "2 4" as numbers, so that a failed comparison names the first that differs.
QList<quint32> numbers(const QString &text)
{
    QList<quint32> out;
    for (const QString &n : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.append(n.toUInt());
    return out;
}

} // namespace

class tst_NotificationOrder : public QObject
{
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void wideGapIsLostBeyondWhatIsAsked();
    void holdsBoundedBehindAMissingOne();
    void repeatsOfHandedOnMessagesAreNotHeld();
    void gapAskedForUpToTheBound_data();
    void gapAskedForUpToTheBound();
    void heldToTheBoundThenGivenUp();
};

void tst_NotificationOrder::order_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("steps");
    QTest::newRow("in order") << "1 2 3"
                              << ""
                              << "D1 D2 D3";
    QTest::newRow("starts anywhere") << "7 8"
                                     << ""
                                     << "D7 D8";
    QTest::newRow("keep-alive first") << "k1 1 2"
                                      << ""
                                      << "D1 D2";
    QTest::newRow("keep-alives between") << "1 k2 k2 2 k3"
                                         << ""
                                         << "D1 D2";
    QTest::newRow("gap filled again") << "1 3 4 2 5"
                                      << "2"
                                      << "D1 D2 D3 D4 D5";
    QTest::newRow("gap given up") << "1 3 g2 4"
                                  << "2"
                                  << "D1 L2 D3 D4";
    QTest::newRow("two gaps, the later filled first") << "1 3 5 4 2"
                                                      << "2 4"
                                                      << "D1 D2 D3 D4 D5";
    QTest::newRow("repeats dropped") << "1 2 2 1 3"
                                     << ""
                                     << "D1 D2 D3";
    QTest::newRow("late after giving up, dropped") << "1 3 g2 2 4"
                                                   << "2"
                                                   << "D1 L2 D3 D4";
    QTest::newRow("keep-alive shows a lost last message") << "1 k3 g2"
                                                          << "2"
                                                          << "D1 L2";
    QTest::newRow("keep-alive, then it comes again") << "1 k3 2 3"
                                                     << "2"
                                                     << "D1 D2 D3";
    QTest::newRow("giving up a number not missing does nothing") << "1 g5 2"
                                                                 << ""
                                                                 << "D1 D2";
    QTest::newRow("wrap skips 0") << "4294967294 4294967295 1 2"
                                  << ""
                                  << "D4294967294 D4294967295 D1 D2";
    QTest::newRow("gap across the wrap") << "4294967295 2 1"
                                         << "1"
                                         << "D4294967295 D1 D2";
    // Half the number space away reads as old, not as a gap of 2^31.
    QTest::newRow("far jump back") << "5 2147483654 6"
                                   << ""
                                   << "D5 D6";
}

void tst_NotificationOrder::order()
{
    QFETCH(QString, events);
    QFETCH(QString, asked);
    QFETCH(QString, steps);
    const Outcome out = run(events);
    QCOMPARE(out.asked, numbers(asked));
    QCOMPARE(out.steps, steps.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    // Once all is handed on, nothing stays held.
    QCOMPARE(out.held, 0);
}

void tst_NotificationOrder::wideGapIsLostBeyondWhatIsAsked()
{
    // From 1 to 1000: the first 16 missing numbers are asked for, the rest
    // is one lost run; the asked ones come back.
    QString events = QStringLiteral("1 1000");
    for (int n = 2; n < 2 + NotificationOrder::maxAsked; ++n)
        events += QStringLiteral(" %1").arg(n);
    const Outcome out = run(events);
    QCOMPARE(out.asked.size(), NotificationOrder::maxAsked);
    QCOMPARE(out.asked.first(), 2u);
    QCOMPARE(out.asked.last(), quint32(1 + NotificationOrder::maxAsked));
    QCOMPARE(out.steps.size(), 2 + NotificationOrder::maxAsked + 1);
    QCOMPARE(out.steps.at(out.steps.size() - 2),
             QStringLiteral("L%1").arg(2 + NotificationOrder::maxAsked));
    QCOMPARE(out.steps.last(), QStringLiteral("D1000"));
}

void tst_NotificationOrder::holdsBoundedBehindAMissingOne()
{
    // 2 never comes and is never given up: past the limit of held messages
    // it is given up, and everything held goes on.
    QString events = QStringLiteral("1");
    const int held = NotificationOrder::maxHeld + 1;
    for (int n = 3; n < 3 + held; ++n)
        events += QStringLiteral(" %1").arg(n);
    const Outcome out = run(events);
    QCOMPARE(out.asked, QList<quint32>{2});
    QCOMPARE(out.steps.size(), 2 + held);
    QCOMPARE(out.steps.at(1), QStringLiteral("L2"));
    QCOMPARE(out.steps.last(), QStringLiteral("D%1").arg(2 + held));
}

void tst_NotificationOrder::repeatsOfHandedOnMessagesAreNotHeld()
{
    // Every message comes twice, the second time right after it was handed
    // on (a Republish answer behind the Publish answer). The repeats take no
    // room: a gap after as many of them as may be held is still waited for
    // while later messages come, not given up, and fills when its message
    // comes again.
    QString events;
    const int repeated = NotificationOrder::maxHeld;
    for (int n = 1; n <= repeated; ++n)
        events += QStringLiteral("%1 %1 ").arg(n);
    events += QStringLiteral("%1 %2 %3").arg(repeated + 2).arg(repeated + 3).arg(repeated + 1);
    const Outcome out = run(events);
    QCOMPARE(out.asked, QList<quint32>{quint32(repeated + 1)});
    QCOMPARE(out.steps.size(), repeated + 3);
    QCOMPARE(out.steps.at(repeated), QStringLiteral("D%1").arg(repeated + 1));
    QCOMPARE(out.steps.last(), QStringLiteral("D%1").arg(repeated + 3));
    QCOMPARE(out.held, 0);
}

void tst_NotificationOrder::gapAskedForUpToTheBound_data()
{
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("lost");
    // A gap of as many numbers as are asked for at once is asked for whole;
    // one more, and the last of it is lost without asking.
    QTest::newRow("the most asked for") << NotificationOrder::maxAsked << 0;
    QTest::newRow("one more") << NotificationOrder::maxAsked + 1 << 1;
}

void tst_NotificationOrder::gapAskedForUpToTheBound()
{
    QFETCH(int, gap);
    QFETCH(int, lost);
    const int after = gap + 2;
    QString events = QStringLiteral("1 %1").arg(after);
    for (int n = 2; n < 2 + NotificationOrder::maxAsked; ++n)
        events += QStringLiteral(" %1").arg(n);
    const Outcome out = run(events);
    QCOMPARE(out.asked.size(), NotificationOrder::maxAsked);
    QCOMPARE(out.asked.first(), 2u);
    QCOMPARE(out.asked.last(), quint32(1 + NotificationOrder::maxAsked));
    QStringList steps;
    for (int n = 1; n < 2 + NotificationOrder::maxAsked; ++n)
        steps.append(QStringLiteral("D%1").arg(n));
    if (lost)
        steps.append(QStringLiteral("L%1").arg(2 + NotificationOrder::maxAsked));
    steps.append(QStringLiteral("D%1").arg(after));
    QCOMPARE(out.steps, steps);
}

void tst_NotificationOrder::heldToTheBoundThenGivenUp()
{
    // 2 is missing; as many messages as may be held wait behind it, the next
    // one gives it up.
    NotificationOrder order;
    NotificationMessage m;
    m.hasData = true;
    m.sequenceNumber = 1;
    QVERIFY(order.receive(m).isEmpty());
    NotificationOrder::Step step;
    QVERIFY(order.next(&step));
    QCOMPARE(step.sequenceNumber, 1u);
    for (int i = 0; i < NotificationOrder::maxHeld; ++i) {
        m.sequenceNumber = quint32(3 + i);
        const QVector<quint32> asked = order.receive(m);
        QCOMPARE(asked, i == 0 ? QVector<quint32>{2} : QVector<quint32>());
        QVERIFY2(!order.next(&step), qPrintable(QStringLiteral("step after %1 held").arg(i + 1)));
    }
    QCOMPARE(order.heldCount(), NotificationOrder::maxHeld);
    m.sequenceNumber = quint32(3 + NotificationOrder::maxHeld);
    QVERIFY(order.receive(m).isEmpty());
    QCOMPARE(order.heldCount(), NotificationOrder::maxHeld + 1);
    QVERIFY(order.next(&step));
    QCOMPARE(int(step.kind), int(NotificationOrder::Step::Lost));
    QCOMPARE(step.sequenceNumber, 2u);
    QCOMPARE(step.message.sequenceNumber, 0u);
    QVERIFY(step.message.dataChanges.isEmpty());
    int delivered = 0;
    while (order.next(&step)) {
        QCOMPARE(int(step.kind), int(NotificationOrder::Step::Deliver));
        QCOMPARE(step.sequenceNumber, quint32(3 + delivered));
        QCOMPARE(step.message.sequenceNumber, step.sequenceNumber);
        ++delivered;
    }
    QCOMPARE(delivered, NotificationOrder::maxHeld + 1);
    QCOMPARE(order.heldCount(), 0);
}

QTEST_APPLESS_MAIN(tst_NotificationOrder)
#include "tst_notificationorder.moc"
