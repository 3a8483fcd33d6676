#include "framework/devices/hldevicestate.h"
#include "framework/devices/hldevicetracker.h"

#include "monitorfixture.h"

#include <QSignalSpy>
#include <QtTest>

class tst_HLDeviceTracker : public QObject
{
    Q_OBJECT
private slots:
    void keepsCloneAndSignals();
    void stateRecords();
};

void tst_HLDeviceTracker::keepsCloneAndSignals()
{
    auto ref = std::make_unique<FakeRef>(QStringLiteral("a"));
    HLDeviceTracker tracker(*ref);
    QVERIFY(tracker.reference() != ref.get());
    ref.reset();
    auto device = QSharedPointer<FakeDevice>::create(QStringLiteral("a"), FakeDevice::Succeed);
    QCOMPARE(tracker.reference()->checkDevice(device.data()), 1);

    QSignalSpy connected(&tracker, &HLDeviceTracker::deviceConnected);
    QSignalSpy disconnected(&tracker, &HLDeviceTracker::deviceDisconnected);
    QSignalSpy errors(&tracker, &HLDeviceTracker::deviceErrorOccured);
    tracker.notifyDisconnected(); // no device held: nothing to tell
    QCOMPARE(disconnected.count(), 0);
    tracker.setDevice({});
    QCOMPARE(connected.count(), 0);
    tracker.setDevice(device);
    QCOMPARE(connected.count(), 1);
    tracker.notifyDisconnected();
    QCOMPARE(disconnected.count(), 1);
    QCOMPARE(tracker.device().data(), device.data());
    tracker.clearDevice();
    QVERIFY(!tracker.device());
    tracker.reportDeviceError(TkError(-1, QStringLiteral("x"), QStringLiteral("ka_dev")));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).value<TkError>().code(), -1);
}

void tst_HLDeviceTracker::stateRecords()
{
    auto device = QSharedPointer<FakeDevice>::create(QStringLiteral("s"), FakeDevice::Succeed);
    const HLDeviceState fromDevice(device, TkError::success());
    QVERIFY(fromDevice.reference());
    QCOMPARE(fromDevice.device().data(), device.data());
    const FakeRef ref(QStringLiteral("r"));
    const HLDeviceState fromRef(&ref, TkError(-303, QStringLiteral("n"), QStringLiteral("HL")));
    QVERIFY(fromRef.reference() != &ref);
    QVERIFY(!fromRef.device());
    QCOMPARE(fromRef.error().code(), -303);
}

QTEST_GUILESS_MAIN(tst_HLDeviceTracker)
#include "tst_hldevicetracker.moc"
