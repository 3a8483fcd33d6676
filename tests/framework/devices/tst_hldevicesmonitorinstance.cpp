#include "framework/devices/hldeviceplugins.h"
#include "framework/devices/hldeviceregistry.h"
#include "framework/devices/hldevicesmonitor.h"

#include "monitorfixture.h"

#include <QPointer>
#include <QtTest>

// A program or test that registers a monitor of its own gets it back from
// instance(), and the plugin list is not needed for it.
class tst_HLDevicesMonitorInstance : public QObject
{
    Q_OBJECT
private slots:
    void registeredMonitorIsTheInstance();
};

void tst_HLDevicesMonitorInstance::registeredMonitorIsTheInstance()
{
    static FakeResolver resolver;
    auto own = std::make_unique<HLDevicesMonitor>(QList<TkMeas::DevicesResolver *>{&resolver});
    HLDevicesMonitor *registered = own.get();
    QVERIFY(!HLDeviceRegistry::setMonitor(nullptr));
    QVERIFY(HLDeviceRegistry::setMonitor(std::move(own)));
    QCOMPARE(HLDevicesMonitor::instance(), registered);
    QCOMPARE(HLDevicesMonitor::instance()->resolvers(),
             QList<TkMeas::DevicesResolver *>{&resolver});

    // Refused once in use; the refused monitor does not linger.
    auto late = std::make_unique<HLDevicesMonitor>(QList<TkMeas::DevicesResolver *>{&resolver});
    QPointer<HLDevicesMonitor> lateWatch(late.get());
    QTest::ignoreMessage(QtWarningMsg, "Device monitor registered after its first use; ignored");
    QVERIFY(!HLDeviceRegistry::setMonitor(std::move(late)));
    QVERIFY(lateWatch.isNull());
    QCOMPARE(HLDevicesMonitor::instance(), registered);
    QVERIFY(HLDevicePlugins::all().isEmpty());
}

QTEST_MAIN(tst_HLDevicesMonitorInstance)
#include "tst_hldevicesmonitorinstance.moc"
