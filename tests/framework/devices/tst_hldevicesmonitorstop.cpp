// The monitor's stop: whom it waits for, how long, and what it says when it gives up.

#include "framework/devices/hldevicesmonitor.h"
#include "framework/errors/hlerrors.h"

#include "monitorfixture.h"
#include "tests/peers/peerwait.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QtTest>

#include <memory>
#include <thread>

class tst_HLDevicesMonitorStop : public QObject
{
    Q_OBJECT
private slots:
    void stopWaitsForLateClients();
    void stopWithoutTrackers();
    void stopIsBoundedWhenClientNeverStops();
    void stopSaysWhatHoldsIt_data();
    void stopSaysWhatHoldsIt();
    void stopAbandonsAnOpenInFlight_data();
    void stopAbandonsAnOpenInFlight();
    void stopRequestedRightAfterStart();
};

void tst_HLDevicesMonitorStop::stopWaitsForLateClients()
{
    StartedMonitor f;
    f.add(QStringLiteral("e"), FakeDevice::Succeed);
    MonitorClient late(*f.monitor, QStringLiteral("e"), 500);
    MonitorClient waiting(*f.monitor, QStringLiteral("absent"), 300);
    KA_COMPARE_TOLD(f, late.count("connected"), 1);
    QElapsedTimer timer;
    timer.start();
    QTest::ignoreMessage(QtDebugMsg, "Device monitor quit");
    f.monitor->stop();
    QVERIFY(timer.elapsed() >= 450);
    // Bounded by the late client, not by the stop time-out.
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(5000, 10000),
             qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!f.monitor->isThreadRunning());
    QCOMPARE(late.events, (QStringList{"connected", "monitorStopped", "trackStopped"}));
    QCOMPARE(waiting.events, (QStringList{"monitorStopped", "trackStopped"}));
    QVERIFY(!f.devices.at(0)->isOpened());
}

void tst_HLDevicesMonitorStop::stopWithoutTrackers()
{
    StartedMonitor f;
    QVERIFY(f.waitPasses(0));
    QElapsedTimer timer;
    timer.start();
    QTest::ignoreMessage(QtDebugMsg, "Device monitor quit");
    f.monitor->stop();
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(1000, 10000),
             qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!f.monitor->isThreadRunning());
}

void tst_HLDevicesMonitorStop::stopIsBoundedWhenClientNeverStops()
{
    StartedMonitor f(15000, 500);
    MonitorClient stubborn(*f.monitor, QStringLiteral("x"), -1);
    QVERIFY(f.waitTrackers(1));
    QElapsedTimer timer;
    timer.start();
    QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("Device monitor did not stop within 500 ms: 1 tracked"));
    f.monitor->stop();
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(4000),
             qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!f.monitor->isThreadRunning());
    QCOMPARE(stubborn.events, QStringList{"monitorStopped"});
}

void tst_HLDevicesMonitorStop::stopSaysWhatHoldsIt_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("told");

    QTest::newRow("a client that does not ask to stop")
            << "client"
            << "1 tracked client(s) did not ask to stop; ended the monitor thread without them";
    // As a TCP connect to a module that does not answer: its client did ask.
    QTest::newRow("an open that cannot be cut short")
            << "open"
            << "its thread waits for the open of %1, which has not ended (a connect cannot be "
               "cut short); 1 tracked client(s) asked to stop and were not heard; left the "
               "monitor thread running";
    // Asked for by a client as it is told of the stop, before it asks to stop.
    QTest::newRow("an open asked for once the stop was taken")
            << "late open"
            << "its thread waits for the open of %1, which has not ended (a connect cannot be "
               "cut short); 1 tracked client(s) asked to stop and were not heard; left the "
               "monitor thread running";
    QTest::newRow("a call that does not return")
            << "call"
            << "its thread is held in a call that has not returned; left the monitor thread "
               "running";
}

// A stop that gives up says why, and blames the clients only for what they
// did not do; it takes its time and no more.
void tst_HLDevicesMonitorStop::stopSaysWhatHoldsIt()
{
    QFETCH(QString, holder);
    QFETCH(QString, told);

    constexpr int stopTimeoutMs = 500;
    StartedMonitor f(60000, stopTimeoutMs);
    QSemaphore release;
    auto letGo = qScopeGuard([&release] { release.release(); });
    const FakeRef hungRef(QStringLiteral("hung"));
    const auto lateOpen = QSharedPointer<HLDevicesOpenContext>::create(&hungRef);
    std::unique_ptr<MonitorClient> client;
    if (holder == QLatin1String("client")) {
        client = std::make_unique<MonitorClient>(*f.monitor, QStringLiteral("x"), -1);
        QVERIFY(f.waitTrackers(1));
    } else if (holder == QLatin1String("open")) {
        // The gate holds the open whatever is abandoned, up to 5 s.
        auto hung = f.add(QStringLiteral("hung"), FakeDevice::Hang);
        hung->gated = true;
        client = std::make_unique<MonitorClient>(*f.monitor, QStringLiteral("hung"));
        KA_COMPARE_TOLD(f, int(hung->openNow), 1);
        told = told.arg(hung->devStrWithLocation());
        client->stopTrack();
    } else if (holder == QLatin1String("late open")) {
        auto hung = f.add(QStringLiteral("hung"), FakeDevice::Hang);
        hung->gated = true;
        told = told.arg(hung->devStrWithLocation());
        client = std::make_unique<MonitorClient>(*f.monitor, QStringLiteral("x"));
        QVERIFY(f.waitTrackers(1));
        // After the client's own handler, which asks to stop only later.
        connect(client->tracker.get(), &HLDeviceTracker::devicesMonitorStopped, client.get(),
                [&f, &lateOpen] { f.monitor->requestOpenDevs(lateOpen, false); });
    } else {
        QMetaObject::invokeMethod(
                f.monitor.get(), [&release] { release.tryAcquire(1, 20000); },
                Qt::QueuedConnection);
    }
    const QString line
            = QStringLiteral("Device monitor did not stop within %1 ms: ").arg(stopTimeoutMs)
            + told;
    QTest::ignoreMessage(QtWarningMsg, qPrintable(line));
    QElapsedTimer timer;
    timer.start();
    f.monitor->stop();
    const qint64 stopMs = timer.elapsed();
    const bool ended = !f.monitor->isThreadRunning();
    QVERIFY2(stopMs >= stopTimeoutMs * 3 / 4 && stopMs <= stopTimeoutMs + PeerWait::scaledMs(200),
             qPrintable(QString::number(stopMs)));
    QCOMPARE(ended, holder == QLatin1String("client"));
    if (ended)
        return;
    QVERIFY2(stopMs >= stopTimeoutMs, qPrintable(QString::number(stopMs)));
    // Once what held it lets go, the thread ends as it was told to.
    for (const auto &device : qAsConst(f.devices))
        device->gated = false;
    letGo.dismiss();
    release.release();
    QTRY_VERIFY_WITH_TIMEOUT(!f.monitor->isThreadRunning(), PeerWait::tryMs());
}

void tst_HLDevicesMonitorStop::stopAbandonsAnOpenInFlight_data()
{
    QTest::addColumn<bool>("beginsAfterTheStop");

    QTest::newRow("under way") << false;
    // Started by a pass, it begins only once the stop has asked every open
    // under way to give up: the pass that waits for it must ask again.
    QTest::newRow("begun after the stop") << true;
}

void tst_HLDevicesMonitorStop::stopAbandonsAnOpenInFlight()
{
    QFETCH(bool, beginsAfterTheStop);

    // Neither the open's time-out nor the stop's comes before the test ends.
    StartedMonitor f(60000, 60000);
    auto hung = f.add(QStringLiteral("hung"), FakeDevice::Hang);
    hung->gated = beginsAfterTheStop;
    MonitorClient client(*f.monitor, QStringLiteral("hung"));
    KA_COMPARE_TOLD(f, int(hung->openNow), 1);
    std::thread opener([&] {
        if (!beginsAfterTheStop)
            return;
        // Well after the stop has begun, and long before the gate's end.
        QThread::msleep(200);
        hung->gated = false;
    });
    QElapsedTimer timer;
    timer.start();
    f.monitor->stop();
    const qint64 stopMs = timer.elapsed();
    opener.join();
    qInfo("stop with an open in flight took %lld ms, %d abandon(s) asked", stopMs,
          int(hung->abandons));
    // The open was given up instead of being waited out.
    QVERIFY2(stopMs < PeerWait::scaledMs(2000, 5000), qPrintable(QString::number(stopMs)));
    QVERIFY(hung->abandons >= 1);
    QVERIFY(!f.monitor->isThreadRunning());
    QTRY_COMPARE_WITH_TIMEOUT(int(hung->openNow), 0, PeerWait::tryMs());
    QVERIFY(!hung->isOpened());
    QCOMPARE(client.count("connected"), 0);
}

void tst_HLDevicesMonitorStop::stopRequestedRightAfterStart()
{
    StartedMonitor f;
    f.add(QStringLiteral("f"), FakeDevice::Succeed);
    MonitorClient client(*f.monitor, QStringLiteral("f"));
    client.stopTrack(); // before the monitor has even taken the tracker
    KA_COMPARE_TOLD(f, client.count("trackStopped"), 1);
    QTest::ignoreMessage(QtDebugMsg, "Device monitor quit");
    QElapsedTimer timer;
    timer.start();
    f.monitor->stop();
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(2000, 10000),
             qPrintable(QString::number(timer.elapsed())));
}

QTEST_MAIN(tst_HLDevicesMonitorStop)
#include "tst_hldevicesmonitorstop.moc"
