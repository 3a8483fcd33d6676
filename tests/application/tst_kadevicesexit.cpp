// The device side of the program from start to exit, without its windows:
// the module plugins registered, the device monitor started, one module
// polled through it, everything stopped in the program's order, and the
// process ends. The module type tables are made only with the first module,
// after the monitor's registry, so the static clean-up destroys them first:
// by then nothing may hold a module any more (the sanitizer build reports a
// module destroyed after its types; every build sees it still alive after
// the stop).
#include "tests/measurement/module/kasimfixture.h"

#include "application/kadevicepolltask.h"
#include "application/kamoduleplugin.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kamoduletypes.h"

#include <QPointer>
#include <QWeakPointer>
#include <QtTest>

using namespace TkMeas;

class tst_KaDevicesExit : public QObject
{
    Q_OBJECT
private slots:
    void stopLetsEveryModuleGo();
};

void tst_KaDevicesExit::stopLetsEveryModuleGo()
{
    // As the program does at start-up, without building the type tables first.
    KaDeviceTaskMetaTypes::registerAll();
    QVERIFY(KaModulePlugin::registerAll());
    HLDevicesMonitor *monitor = HLDevicesMonitor::instance();
    monitor->start();

    const QString host = KaSimFixture::loopbackHost(1);
    KaSimFixture sim(KaSimModuleOptions(), host, 502);
    QVERIFY2(sim.isListening(), "serving on port 502 needs root");
    const DeviceInfo info(Tessal_ACIN_TypeInfo::defaultType(), QString());
    auto *task = new KaDevicePollTask(
            QSharedPointer<DeviceRef>(new KaDeviceRefIpAddr(info, QHostAddress(host), 1000)));
    QWeakPointer<KaModule> module;
    connect(task, &KaDevicePollTask::deviceUpdated, this,
            [&module](QSharedPointer<KaModule> m) { module = m; });
    QPointer<KaDevicePollTask> guard(task);
    HLBgTaskLauncher *launcher = HLBgTaskLauncher::instance();
    launcher->launch(task, true);
    QTRY_VERIFY_WITH_TIMEOUT(!module.isNull(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(task->connectionStatus().status == KaDeviceConnectionStatus::Connected,
                             15000);

    // The program's order: the tasks first, then the monitor.
    task->stopRequest();
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 10000);
    launcher->stopAll();
    QTRY_VERIFY_WITH_TIMEOUT(!launcher->hasRunningThreads(), 10000);
    launcher->waitAllStopped();
    QTest::ignoreMessage(QtDebugMsg, "Device monitor quit");
    monitor->stop();
    QVERIFY(!monitor->isThreadRunning());
    QVERIFY(module.isNull());
}

QTEST_GUILESS_MAIN(tst_KaDevicesExit)
#include "tst_kadevicesexit.moc"
