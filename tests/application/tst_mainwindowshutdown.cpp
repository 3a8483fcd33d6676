// Closing the window when nothing stops: a worker whose stop never returns
// (as a poll task waiting on a module that does not answer), a device
// monitor and a discovery thread that are busy. The close still ends within
// its limits and says what it left behind.
#include "application/kaviewstartup.h"
#include "application/mainwindow.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/tasks/hlbgtask.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "measurement/discovery/netautodiscoveryserver.h"
#include "measurement/discovery/netautodiscoveryserverlist.h"

#include "selectiondialogwatcher.h"
#include "tests/netns/netnsguard.h"
#include "tests/peers/peerwait.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// Released at the end of the test, so that every held thread ends in the end.
QSemaphore release;
constexpr int holdLimitMs = 30000;

void hold()
{
    release.tryAcquire(1, holdLimitMs);
}

class StuckTask : public HLBgTask
{
protected:
    void execStop() override { hold(); }
};

QStringList warnings;
QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg)
        warnings << text;
    previousHandler(type, context, text);
}

bool anyWarning(const QString &part)
{
    return std::any_of(warnings.cbegin(), warnings.cend(),
                       [&](const QString &w) { return w.contains(part); });
}

} // namespace

class tst_MainWindowShutdown : public QObject
{
    Q_OBJECT

private slots:
    void closeGivesUpOnWhatDoesNotStop();
};

void tst_MainWindowShutdown::closeGivesUpOnWhatDoesNotStop()
{
    KA_REQUIRE_NETNS();
    QTemporaryDir home;
    QVERIFY(home.isValid());
    KaViewStartup::setSettingsFormat();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    KaViewStartup::setUpApplication();

    auto *window = new MainWindow;
    MainWindow::ShutdownLimits limits;
    limits.monitorMs = 500;
    limits.workersMs = 500;
    limits.discoveryMs = 500;
    window->setShutdownLimits(limits);
    SelectionDialogWatcher watcher(window);
    watcher.expectAndReject();
    window->show();
    QTRY_VERIFY(watcher.isDone());

    // Each of the three is held inside its own thread until the test ends.
    auto releaseAll = qScopeGuard([] { release.release(3); });
    auto *task = new StuckTask;
    QThread *worker = HLBgTaskLauncher::instance()->launch(task, true);
    QTRY_VERIFY(worker->isRunning());
    QThread *discovery = window->discoveryThread();
    QObject *server = TkMeas::NetAutodiscoveryServerList::instance()->servers().first().data();
    QMetaObject::invokeMethod(
            server, [] { hold(); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
            HLDevicesMonitor::instance(), [] { hold(); }, Qt::QueuedConnection);

    previousHandler = qInstallMessageHandler(collect);
    QElapsedTimer clock;
    clock.start();
    window->close();
    const qint64 closeMs = clock.elapsed();
    qInstallMessageHandler(previousHandler);
    qInfo("close with everything held took %lld ms", closeMs);

    // Monitor: its limit and as long again for its thread to quit; workers
    // and discovery: theirs.
    QVERIFY2(closeMs < 500 + 500 + 500 + 500 + PeerWait::scaledMs(1500),
             qPrintable(QString::number(closeMs)));
    QVERIFY(!window->isShutdownComplete());
    QVERIFY(anyWarning(QStringLiteral("Device monitor did not stop")));
    QVERIFY(anyWarning(QStringLiteral("background task threads still running")));
    QVERIFY(anyWarning(QStringLiteral("discovery thread still running")));
    QVERIFY(worker->isRunning());
    QVERIFY(discovery->isRunning());

    // Let them go; the window was built for one close, and the discovery
    // thread it gave up on is no longer its to destroy.
    releaseAll.dismiss();
    release.release(3);
    QTRY_VERIFY_WITH_TIMEOUT(discovery->isFinished(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!HLBgTaskLauncher::instance()->hasRunningThreads(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!HLDevicesMonitor::instance()->isThreadRunning(), 5000);
    delete window;
    delete discovery;
}

QTEST_MAIN(tst_MainWindowShutdown)
#include "tst_mainwindowshutdown.moc"
