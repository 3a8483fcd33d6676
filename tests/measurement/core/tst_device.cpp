/*
 * Exercises the base device class through Fake::Device, whose scripted hooks record each call. The
 * tests check how open and close reach those hooks and which record each outcome publishes to the
 * Log hub, including the close that follows a failed open unless the keep flag is passed. They
 * also check identity texts derived from DeviceInfo, how setDeviceInfo swaps the shared info and
 * hands the new type to the configuration and its section, and the reference a device creates. A
 * LogCapture only sees records published while it exists, so several tests create it after their
 * setup to count only the step under test.
 */
#include "tests/measurement/core/fakedevice.h"

#include "measurement/core/deviceconfig.h"
#include "measurement/core/deviceconfigiface.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicerefmethods.h"
#include "measurement/core/log.h"

#include <QtTest>

#include <memory>

using namespace TkMeas;

namespace {

// Collects the records the log hub publishes while it lives.
class LogCapture
{
public:
    // The connection has no context object, so the destructor must break it before the lambda's
    // captured pointer goes out of scope.
    LogCapture()
    {
        m_conn = QObject::connect(Log::instance(), &Log::message,
                                  [this](QSharedPointer<LogMessage> msg) { records << msg; });
    }
    ~LogCapture() { QObject::disconnect(m_conn); }

    // Every record the hub published while this capture lived, in order.
    QList<QSharedPointer<LogMessage>> records;

private:
    QMetaObject::Connection m_conn;
};

// Records the type descriptions handed to the configuration and its section.
class TypeSection : public DeviceConfigIface
{
public:
    QList<const DeviceTypeInfo *> infos;
    QString cfgIfaceName() const override { return QStringLiteral("Section"); }

protected:
    // Appends each type description the configuration hands to its section.
    void protUpdateInfo(const DeviceTypeInfo *info) override { infos << info; }
};

class TypeConfig : public DeviceConfig
{
public:
    TypeConfig() { init(); }
    TypeSection section;
    QList<const DeviceTypeInfo *> infos;
    // The override is const but must return a non-const pointer to the member section, hence the
    // cast.
    DeviceConfigIface *devSpecificConfig() const override
    {
        return const_cast<TypeSection *>(&section);
    }
    QString devTypeName() const override { return QStringLiteral("Typed"); }
    // The clone starts empty; recorded types are not copied.
    DeviceConfig *clone() const override { return new TypeConfig; }

protected:
    void protUpdateInfo(const DeviceTypeInfo *info) override { infos << info; }
};

// The text "failed <code>" is what failedOpenReleasesWhatItAcquired expects to get back unchanged.
TkError failure(int code)
{
    return TkError(code, QStringLiteral("failed %1").arg(code), QStringLiteral("test"));
}

} // namespace

class tst_Device : public QObject
{
    Q_OBJECT

private slots:
    void openSucceeds();
    void failedOpenReleasesWhatItAcquired();
    void failedOpenWithKeepFlag();
    void openWhenOpenedIsNoOp();
    void closeReportsItsOutcome_data();
    void closeReportsItsOutcome();
    void closeWhenClosedIsNoOp();
    void identityTexts();
    void setDeviceInfoReplacesIdentity();
    void setDeviceInfoHandsTheTypeToTheConfiguration();
    void capabilitiesOfOtherFamiliesAreNull();
    void createRefUsesSerialNumber();
    void concurrentIdentityReads();
};

void tst_Device::openSucceeds()
{
    LogCapture log;
    Fake::Device device(DeviceInfo(&Fake::Types::get().boxA, QStringLiteral("7")));
    TkError err;
    device.open(err);
    QVERIFY(err.isSuccess());
    QVERIFY(device.isOpened());
    // Opening without flags passes 0 to the hook.
    QCOMPARE(device.calls, QStringList{"open 0"});
    QCOMPARE(log.records.size(), 1);
    // Success is logged at level 5, and the text starts with devStr(), here modification and
    // serial.
    QCOMPARE(log.records[0]->level.number(), 5);
    QCOMPARE(log.records[0]->text, QStringLiteral("BoxA, 7: Device opened successfully"));
    QVERIFY(log.records[0]->err.isSuccess());
}

void tst_Device::failedOpenReleasesWhatItAcquired()
{
    LogCapture log;
    Fake::Device device(DeviceInfo(&Fake::Types::get().boxA));
    device.openResult = failure(-5);
    // A failed open that leaves the device opened must be closed by the base class.
    device.openedEvenOnError = true; // half open: socket and context held
    TkError err;
    device.open(err);

    QCOMPARE(device.calls, (QStringList{"open 0", "close"}));
    // The close hook ran with a clean error value, so it did release.
    QVERIFY(device.closeErrIn.isSuccess());
    QVERIFY(!device.socketHeld);
    QVERIFY(!device.isOpened());
    // The open's error is the one reported.
    QCOMPARE(err.code(), -5);
    QCOMPARE(err.text(), QStringLiteral("failed -5"));
    QCOMPARE(log.records.size(), 1);
    // Failures are logged at level 2; without a serial the text starts with the modification name
    // alone.
    QCOMPARE(log.records[0]->level.number(), 2);
    QCOMPARE(log.records[0]->text, QStringLiteral("BoxA: Device open error"));
    QCOMPARE(log.records[0]->err.code(), -5);
}

void tst_Device::failedOpenWithKeepFlag()
{
    Fake::Device device(DeviceInfo(&Fake::Types::get().boxA));
    device.openResult = failure(-5);
    device.openedEvenOnError = true;
    TkError err;
    // The keep flag reaches the hook as 1, and no close follows, so the socket stays held.
    device.open(Device::OpenNoCloseOnError, err);
    QCOMPARE(device.calls, QStringList{"open 1"});
    QVERIFY(device.socketHeld);
    QCOMPARE(err.code(), -5);
}

void tst_Device::openWhenOpenedIsNoOp()
{
    Fake::Device device(DeviceInfo(&Fake::Types::get().boxA));
    TkError err;
    device.open(err);
    // The capture starts after the first open, so only the second call is judged.
    LogCapture log;
    TkError passedIn = failure(-9);
    device.open(passedIn);
    // An already opened device ignores open entirely: the error passed in is untouched, and the
    // hook is not called again.
    QCOMPARE(passedIn.code(), -9);
    QCOMPARE(device.calls, QStringList{"open 0"});
    QVERIFY(log.records.isEmpty());
}

void tst_Device::closeReportsItsOutcome_data()
{
    QTest::addColumn<int>("closeCode");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");

    QTest::newRow("success") << 0 << 5 << "BoxA: Device closed successfully";
    QTest::newRow("failure") << -3 << 2 << "BoxA: Device close error";
}

void tst_Device::closeReportsItsOutcome()
{
    QFETCH(int, closeCode);
    QFETCH(int, level);
    QFETCH(QString, text);

    Fake::Device device(DeviceInfo(&Fake::Types::get().boxA));
    // Code 0 keeps the default TkError, which counts as success.
    if (closeCode)
        device.closeResult = failure(closeCode);
    TkError err;
    device.open(err);
    // Created after the open so the open's record is not counted.
    LogCapture log;
    device.close(err);
    QCOMPARE(err.code(), closeCode);
    QCOMPARE(device.calls, (QStringList{"open 0", "close"}));
    QCOMPARE(log.records.size(), 1);
    QCOMPARE(log.records[0]->level.number(), level);
    QCOMPARE(log.records[0]->text, text);
    QCOMPARE(log.records[0]->err.code(), closeCode);
}

void tst_Device::closeWhenClosedIsNoOp()
{
    LogCapture log;
    Fake::Device device(DeviceInfo(&Fake::Types::get().boxA));
    // A device that never opened reaches no hook and logs nothing on close.
    device.close();
    QVERIFY(device.calls.isEmpty());
    QVERIFY(log.records.isEmpty());
}

void tst_Device::identityTexts()
{
    const Fake::Types &types = Fake::Types::get();
    Fake::Device anonymous(DeviceInfo(&types.boxA));
    // With no serial, the identity text is just the modification name.
    QCOMPARE(anonymous.devStr(), QStringLiteral("BoxA"));
    QCOMPARE(anonymous.devStrWithLocation(), anonymous.devStr());
    QVERIFY(!anonymous.hasSerial());
    QCOMPARE(anonymous.serial(), QString());

    Fake::Device numbered(DeviceInfo(&types.boxA, QStringLiteral("123")));
    // With a serial, it is "modification, serial".
    QCOMPARE(numbered.devStr(), QStringLiteral("BoxA, 123"));
    QVERIFY(numbered.hasSerial());
    QCOMPARE(numbered.interface(), &DeviceInterfaces::ethernet());
    QVERIFY(!numbered.config());
    QVERIFY(!numbered.parentConfig());
}

void tst_Device::setDeviceInfoReplacesIdentity()
{
    const Fake::Types &types = Fake::Types::get();
    DeviceInfo given(&types.boxA, QStringLiteral("1"));
    Fake::Device device(given);
    // The device keeps a private copy.
    given.setSerial(QStringLiteral("changed"));
    QCOMPARE(device.serial(), QStringLiteral("1"));

    // devInfo returns a shared snapshot; setDeviceInfo must install a new one rather than edit
    // this one in place.
    const QSharedPointer<const DeviceInfo> before = device.devInfo();
    device.setDeviceInfo(DeviceInfo(&types.crate, QStringLiteral("2")));
    QCOMPARE(device.devModificationName(), QStringLiteral("Crate1"));
    QCOMPARE(device.devTypeInfo(), &types.crate);
    QCOMPARE(device.devStr(), QStringLiteral("Crate1, 2"));
    // What a caller held stays valid and unchanged.
    QCOMPARE(before->serial(), QStringLiteral("1"));
    QCOMPARE(before->type(), &types.boxA);
}

void tst_Device::setDeviceInfoHandsTheTypeToTheConfiguration()
{
    const Fake::Types &types = Fake::Types::get();
    auto *config = new TypeConfig; // the device owns it
    Fake::Device device(DeviceInfo(&types.boxA, QStringLiteral("1")), DeviceInterfaces::ethernet(),
                        config);
    QCOMPARE(device.config().data(), config);
    // Construction hands no type to the configuration; only setDeviceInfo does.
    QVERIFY(config->infos.isEmpty());
    device.setDeviceInfo(DeviceInfo(&types.crate, QStringLiteral("2")));
    // The configuration and its section each receive the new type once.
    QCOMPARE(config->infos, QList<const DeviceTypeInfo *>{&types.crate});
    QCOMPARE(config->section.infos, QList<const DeviceTypeInfo *>{&types.crate});
    device.setDeviceInfo(DeviceInfo(&types.boxB, QStringLiteral("2")));
    QCOMPARE(config->infos.last(), &types.boxB);
    // Two changes, two types handed to the section.
    QCOMPARE(config->section.infos.size(), 2);
}

void tst_Device::capabilitiesOfOtherFamiliesAreNull()
{
    // The base class offers none of the family capabilities, and a plain type describes none.
    const Fake::Device device(DeviceInfo(&Fake::Types::get().boxA, QStringLiteral("1")));
    QVERIFY(!device.adcObject() && !device.outSyncEngine() && !device.adcIcpObject()
            && !device.inDigObject() && !device.inCntrObject() && !device.outDacObject()
            && !device.outDigObject() && !device.syncMarksGenObject()
            && !device.syncMarksRecvObject() && !device.adcTarePoints()
            && !device.calibrationObject() && !device.selfTestObject() && !device.firmwareObject()
            && !device.outSyncFinalStepNeeded() && !device.timeSyncObject()
            && !device.indicatorObject());
    const DeviceTypeInfo &type = Fake::Types::get().crate;
    QVERIFY(!type.adcInfo() && !type.adcIcpInfo() && !type.inDigInfo() && !type.outInfo()
            && !type.inCntrInfo() && !type.syncMarksGenInfo() && !type.syncMarksRecvInfo()
            && !type.adcTareInfo());
}

void tst_Device::createRefUsesSerialNumber()
{
    Fake::Device device(DeviceInfo(&Fake::Types::get().boxB, QStringLiteral("5")),
                        DeviceInterfaces::usb());
    const std::unique_ptr<DeviceRef> ref(device.createRef());
    QCOMPARE(ref->method(), &DeviceRefMethods::serialNumber());
    QCOMPARE(ref->interface(), &DeviceInterfaces::usb());
    QCOMPARE(ref->flags(), 0);
    QVERIFY(!ref->parent());
    // The key joins modification, interface and serial with underscores: BoxB, usb, 5.
    QCOMPARE(ref->key(), QStringLiteral("BoxB_usb_5"));
    // 1 is what checkDevice returns for the device the reference was made from.
    QCOMPARE(ref->checkDevice(&device), 1);
}

void tst_Device::concurrentIdentityReads()
{
    const Fake::Types &types = Fake::Types::get();
    Fake::Device device(DeviceInfo(&types.boxA, QStringLiteral("1")));
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    // The reader may only ever see one of the two whole identities, never a modification from one
    // and a serial from the other.
    std::unique_ptr<QThread> reader(QThread::create([&] {
        while (!stop) {
            const QSharedPointer<const DeviceInfo> info = device.devInfo();
            const QString text = info->modificationName() + info->serial();
            if (text != QLatin1String("BoxA1") && text != QLatin1String("BoxB2"))
                ++bad;
        }
    }));
    reader->start();
    // The writer alternates identities 2000 times while the reader runs.
    for (int i = 0; i < 2000; ++i) {
        if (i % 2)
            device.setDeviceInfo(DeviceInfo(&types.boxA, QStringLiteral("1")));
        else
            device.setDeviceInfo(DeviceInfo(&types.boxB, QStringLiteral("2")));
    }
    stop = true;
    // Waits up to 5000 ms for the reader to see stop and end.
    QVERIFY(reader->wait(5000));
    QCOMPARE(bad.load(), 0);
}

QTEST_GUILESS_MAIN(tst_Device)
#include "tst_device.moc"
