#include "measurement/core/devicenetworkbrowser.h"

#include <QSemaphore>
#include <QtTest>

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
    QVERIFY(timer.elapsed() < 4000);
    // Back in this thread once the work returned.
    QTRY_COMPARE_WITH_TIMEOUT(browser.thread(), QThread::currentThread(), 2000);
}

QTEST_GUILESS_MAIN(tst_DeviceNetworkBrowser)
#include "tst_devicenetworkbrowser.moc"
