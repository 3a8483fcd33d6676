#include "measurement/core/devicenetworkbrowser.h"
#include "tests/peers/peerwait.h"

#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

using namespace TkMeas;

namespace {

// Browsing work that runs until released or asked to stop.
class Browser : public DeviceNetworkBrowser
{
public:
    QSemaphore started;
    QSemaphore release;

protected:
    void browse() override
    {
        started.release();
        for (int i = 0; i < 500 && !isStopRequested(); ++i) {
            if (release.tryAcquire(1, 10))
                break;
        }
    }
};

} // namespace

class tst_DeviceNetworkBrowser : public QObject
{
    Q_OBJECT

private slots:
    void stopWithoutStart();
    void stopWaitTimesOut();
    void stopRequestEndsWork();
    void concurrentStops();
    void stopRequestReachesUnboundedWait();
};

void tst_DeviceNetworkBrowser::stopWithoutStart()
{
    Browser browser;
    QVERIFY(browser.stop(0));
    QVERIFY(browser.stopWiat(0));
    QVERIFY(!browser.isRunning());
}

void tst_DeviceNetworkBrowser::stopWaitTimesOut()
{
    Browser browser;
    browser.start();
    QVERIFY(browser.started.tryAcquire(1, 5000));
    QVERIFY(!browser.stopWiat(20));
    QVERIFY(browser.isRunning());
    browser.release.release();
    QVERIFY(browser.stop(5000));
    QVERIFY(!browser.isRunning());
}

void tst_DeviceNetworkBrowser::stopRequestEndsWork()
{
    Browser browser;
    browser.start();
    QVERIFY(browser.started.tryAcquire(1, 5000));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(browser.stop(5000));
    // Ended by the request, not by the stop's 5 s.
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(4000, 5000),
             qPrintable(QString::number(timer.elapsed())));
    // Back in this thread once the work returned.
    QTRY_COMPARE_WITH_TIMEOUT(browser.thread(), QThread::currentThread(), 2000);
}

// Several threads stop the browser at once: each sees it stopped, and the
// thread is deleted once (the sanitizer build checks that).
void tst_DeviceNetworkBrowser::concurrentStops()
{
    for (int round = 0; round < 20; ++round) {
        Browser browser;
        browser.start();
        QVERIFY(browser.started.tryAcquire(1, 5000));
        std::atomic_int stopped{0};
        std::vector<std::unique_ptr<QThread>> stoppers;
        for (int i = 0; i < 4; ++i) {
            stoppers.emplace_back(QThread::create([&] {
                if (browser.stop(5000))
                    ++stopped;
                (void)browser.isRunning();
            }));
        }
        for (auto &stopper : stoppers)
            stopper->start();
        for (auto &stopper : stoppers)
            QVERIFY(stopper->wait(10000));
        QCOMPARE(int(stopped), 4);
        QVERIFY(!browser.isRunning());
    }
}

// A wait without limit holds no lock that the stop request needs.
void tst_DeviceNetworkBrowser::stopRequestReachesUnboundedWait()
{
    Browser browser;
    browser.start();
    QVERIFY(browser.started.tryAcquire(1, 5000));
    std::atomic_bool waited{false};
    std::unique_ptr<QThread> waiter(QThread::create([&] { waited = browser.stopWiat(); }));
    waiter->start();
    QTRY_VERIFY_WITH_TIMEOUT(waiter->isRunning(), 2000);
    browser.stopRequest();
    QVERIFY(waiter->wait(5000));
    QVERIFY(waited);
    QVERIFY(!browser.isRunning());
}

QTEST_GUILESS_MAIN(tst_DeviceNetworkBrowser)
#include "tst_devicenetworkbrowser.moc"
