// The discovery server on a busy link: 200 modules of both families among
// 1000 services of ten foreign types, all announced by python3-zeroconf in the
// peer namespace, while tcpdump records what our side sends.
#include "busylink.h"

#include "tests/netns/netnsguard.h"

#include <QtTest>

class tst_NetAutodiscoveryServerBusy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void modulesStayListedAndTheLinkQuiet();
};

void tst_NetAutodiscoveryServerBusy::initTestCase()
{
    KA_REQUIRE_NETNS();
}

void tst_NetAutodiscoveryServerBusy::modulesStayListedAndTheLinkQuiet()
{
    // The window holds the refresh of the modules' records at half their
    // life: announced with 40 s at the end of the set-up, they are asked for
    // again some 20 s later, in the middle of a window that opens 5 to 10 s
    // after the set-up and lasts 25 s.
    BusyLink::Options options;
    options.moduleHostTtlS = 40;
    options.windowS = 25;
    BusyLink::Scenario link(options);
    const QString failed = link.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // On a link this busy the modules keep coming for a while; when none
    // new has come for this long, the rest will not.
    const int stallMs = int(PeerWait::scaledMs(30000));
    QVERIFY2(link.waitForModules(PeerWait::remainingMs(), stallMs),
             qPrintable(QStringLiteral("%1 of %2 modules found, each next one awaited %3 ms")
                                .arg(link.distinctAppended())
                                .arg(link.moduleCount())
                                .arg(stallMs)));
    link.watch();

    // Every module found once, none removed while announced, the list stable.
    QCOMPARE(link.appended.size(), link.moduleCount());
    QCOMPARE(link.distinctAppended(), link.moduleCount());
    QVERIFY2(link.removed.isEmpty(), qPrintable(link.removal()));
    QCOMPARE(link.listedAtEnd, link.moduleCount());

    const BusyLink::Figures figures = link.figures();
    qInfo("%s", qPrintable(figures.text()));
    qInfo("resident size %lld kB before, %lld kB after", link.residentBefore, link.residentAfter);
    qInfo("datagrams dropped at our sockets: %lld, at the peers' sockets: %lld", link.dropped(),
          link.peerDropped());
    qInfo("link at rest %lld ms after the last registration", link.quietWaitMs);
    QVERIFY(figures.browses > 0);
    QVERIFY(figures.refreshQuestions > 0);
    // Every datagram fits an Ethernet frame; nothing of ours asks about
    // services that nobody browses.
    QVERIFY2(figures.largestV4 <= 1472, qPrintable(QString::number(figures.largestV4)));
    QVERIFY2(figures.largestV6 <= 1232, qPrintable(QString::number(figures.largestV6)));
    QCOMPARE(figures.foreignQuestions, 0);
}

QTEST_GUILESS_MAIN(tst_NetAutodiscoveryServerBusy)
#include "tst_netautodiscoveryserverbusy.moc"
