/*
 * Tests the module interface settings: the form's validity rules and round trip, the dialog
 * allowing a write only while the form is valid, and reads and writes over the network against a
 * simulated module. Each simulator listens on port 502 of a fresh loopback address, and the test
 * is skipped where that port cannot be opened. initTestCase installs one device monitor with the
 * module resolver and a fake resolver. That lets the read task be pointed at a device that is not
 * a module. Tasks run through the background launcher, and cleanupTestCase stops them and has the
 * monitor drop every module before exit. changedDeviceRef checks which written settings call for a
 * new device reference.
 */
#include "application/kamoduleplugin.h"
#include "application/moduleui/kamoduleifacesettingsdialog.h"
#include "application/moduleui/kamoduleifacesettingsreadtask.h"
#include "application/moduleui/kamoduleifacesettingswidget.h"
#include "application/moduleui/kamoduleifacesettingswritetask.h"
#include "framework/devices/hldeviceregistry.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/devices/hldevicestate.h"
#include "framework/errors/hlerrorindication.h"
#include "framework/errors/hlerrorstdtracker.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "framework/tasks/hloptypedescription.h"
#include "framework/widgets/hlipv4addredit.h"
#include "framework/widgets/hlserviceinstnameedit.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kadeviceresolver.h"
#include "measurement/module/kamodule.h"
#include "measurement/module/kamoduleifacesettings.h"
#include "measurement/module/kamoduletypes.h"

#include "tests/framework/devices/monitorfixture.h"
#include "tests/framework/deviceui/messageboxanswerer.h"
#include "tests/framework/tasks/finishrecorder.h"
#include "tests/measurement/module/kasimfixture.h"

#include "moduleuisettings.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace TkMeas;

namespace {

// The simulated module answers every request, but a crowded machine may keep
// it from answering within the second a module is usually given.
constexpr int answerTimeoutMs = 10000;

// One fake resolver created on first use and shared by the monitor and readOfSomethingElse; the
// monitor keeps its address, so it cannot be a temporary.
FakeResolver &fakeResolver()
{
    static FakeResolver r;
    return r;
}

} // namespace

class tst_KaModuleIfaceSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void widgetValidity_data();
    void widgetValidity();
    void widgetRoundTrip();
    void writeOnlyWhenValid();
    void readAndWriteModule();
    void shortReadKeepsFields();
    void readNameFillingItsField();
    void readOfSomethingElse();
    void changedDeviceRef_data();
    void changedDeviceRef();

private:
    // A simulated module on port 502 of a fresh loopback address.
    std::unique_ptr<KaSimFixture> startModule(QString &host, const KaSimModuleOptions &opts = {});

    QTemporaryDir m_home;
    // Counts loopback hosts handed out; pre-increment in startModule gives the first simulator
    // host 1, the next host 2, and so on.
    int m_hostNumber = 0;
};

// Order matters: settings first, then the module plugins registered, then the monitor built with
// both resolvers, handed to the registry by move and started.
void tst_KaModuleIfaceSettings::initTestCase()
{
    QVERIFY(m_home.isValid());
    useTemporarySettings(m_home);
    QVERIFY(KaModulePlugin::registerAll());
    auto monitor = std::make_unique<HLDevicesMonitor>(
            QList<DevicesResolver *>{KaDeviceResolver::instance(), &fakeResolver()});
    QVERIFY(HLDeviceRegistry::setMonitor(std::move(monitor)));
    HLDevicesMonitor::instance()->start();
}

// Stops and awaits all background tasks before the final monitor pass below, then stops the
// monitor once that pass reports no module.
void tst_KaModuleIfaceSettings::cleanupTestCase()
{
    HLBgTaskLauncher::instance()->stopAll();
    HLBgTaskLauncher::instance()->waitAllStopped();
    // The monitor and the resolver keep the modules of their last pass until
    // exit, where they would outlive the module types they point to: one
    // more pass, with nothing tracked, lets them drop every module.
    HLDevicesMonitor *monitor = HLDevicesMonitor::instance();
    bool empty = false;
    // Set true only when an update lists no state whose device is a KaModule; states of the fake
    // resolver's devices do not count.
    connect(monitor, &HLDevicesMonitor::devStateListUpdate, this,
            [&empty](QList<QSharedPointer<HLDeviceState>> states) {
                empty = std::none_of(states.cbegin(), states.cend(), [](const auto &s) {
                    return qobject_cast<KaModule *>(s->device().data());
                });
            });
    // Requests a list with nothing tracked and without opening, which is the pass that lets the
    // monitor drop its modules.
    emit monitor->devStateListRequested(HLDevicesMonitor::NoOpen, {});
    QTRY_VERIFY_WITH_TIMEOUT(empty, 10000);
    monitor->stop();
}

// Returns null when the simulator cannot listen on port 502; every caller then skips. The journal
// is switched on so tests can list the commands the module received.
std::unique_ptr<KaSimFixture> tst_KaModuleIfaceSettings::startModule(QString &host,
                                                                     const KaSimModuleOptions &opts)
{
    host = KaSimFixture::loopbackHost(++m_hostNumber);
    auto sim = std::make_unique<KaSimFixture>(opts, host, 502);
    if (!sim->isListening())
        return nullptr;
    sim->module().setJournalEnabled(true);
    return sim;
}

// A gateway is required only with manual addressing. A bad address such as octet 256 or three
// octets fails only with manual addressing; with auto IP that row is valid. The name allows up to
// 63 bytes and empty; 64 fails even with auto IP.
void tst_KaModuleIfaceSettings::widgetValidity_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("autoIp");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("gate");
    QTest::addColumn<bool>("valid");
    const QString ip = QStringLiteral("10.0.0.2");
    const QString gate = QStringLiteral("10.0.0.1");
    QTest::newRow("manual, all given") << QStringLiteral("m") << false << ip << gate << true;
    QTest::newRow("auto IP, empty gateway")
            << QStringLiteral("m") << true << ip << QString() << true;
    QTest::newRow("manual, empty gateway")
            << QStringLiteral("m") << false << ip << QString() << false;
    QTest::newRow("octet 256") << QStringLiteral("m") << false << QStringLiteral("10.0.0.256")
                               << gate << false;
    QTest::newRow("three octets") << QStringLiteral("m") << false << QStringLiteral("10.0.0")
                                  << gate << false;
    QTest::newRow("octet 256, auto IP")
            << QStringLiteral("m") << true << QStringLiteral("10.0.0.256") << gate << true;
    QTest::newRow("name of 0 bytes") << QString() << false << ip << gate << true;
    QTest::newRow("name of 63 bytes")
            << QString(63, QLatin1Char('n')) << false << ip << gate << true;
    QTest::newRow("name of 64 bytes")
            << QString(64, QLatin1Char('n')) << false << ip << gate << false;
    QTest::newRow("name of 64 bytes, auto IP")
            << QString(64, QLatin1Char('n')) << true << ip << gate << false;
}

void tst_KaModuleIfaceSettings::widgetValidity()
{
    QFETCH(QString, name);
    QFETCH(bool, autoIp);
    QFETCH(QString, ip);
    QFETCH(QString, gate);
    QFETCH(bool, valid);
    KaModuleIfaceSettingsWidget widget;
    widget.findChild<HLServiceInstNameEdit *>(QStringLiteral("instName"))->setText(name);
    widget.findChild<QCheckBox *>(QStringLiteral("autoIpEn"))->setChecked(autoIp);
    widget.findChild<HLIPv4AddrEdit *>(QStringLiteral("ipAddr"))->setText(ip);
    widget.findChild<HLIPv4AddrEdit *>(QStringLiteral("ipMask"))
            ->setText(QStringLiteral("255.255.255.0"));
    widget.findChild<HLIPv4AddrEdit *>(QStringLiteral("ipGate"))->setText(gate);
    QCOMPARE(widget.isValid(), valid);
    QCOMPARE(widget.findChild<QGroupBox *>(QStringLiteral("manualIpGroup"))->isEnabled(), !autoIp);
}

// setSettings must emit settigsChanged at least once and disable the manual group, since autoIpEn
// is set. getSettings fills only the form's fields, so mbPort keeps the 1234 set beforehand.
void tst_KaModuleIfaceSettings::widgetRoundTrip()
{
    KaModuleIfaceSettingsWidget widget;
    QSignalSpy changed(&widget, &KaModuleIfaceSettingsWidget::settigsChanged);
    KaModuleIfaceSettings in;
    in.instanceName = QStringLiteral("acin-1");
    in.ipAddr = QHostAddress(QStringLiteral("10.2.3.4"));
    in.ipMask = QHostAddress(QStringLiteral("255.255.0.0"));
    in.ipGate = QHostAddress(QStringLiteral("10.2.0.1"));
    in.autoIpEn = true;
    widget.setSettings(in);
    QVERIFY(changed.count() > 0);
    QVERIFY(!widget.findChild<QGroupBox *>(QStringLiteral("manualIpGroup"))->isEnabled());
    KaModuleIfaceSettings out;
    out.mbPort = 1234;
    widget.getSettings(out);
    QCOMPARE(out.instanceName, in.instanceName);
    QCOMPARE(out.ipAddr, in.ipAddr);
    QCOMPARE(out.ipMask, in.ipMask);
    QCOMPARE(out.ipGate, in.ipGate);
    QCOMPARE(out.autoIpEn, true);
    QCOMPARE(out.mbPort, 1234); // not the widget's
    // An address that is not one comes back null.
    widget.findChild<HLIPv4AddrEdit *>(QStringLiteral("ipGate"))->setText(QStringLiteral("10.2"));
    widget.getSettings(out);
    QVERIFY(out.ipGate.isNull());
}

// A dialog for a reference that is never opened: title, shortcuts and button text are checked.
// Then writing follows validity, by button and by shortcut action alike.
void tst_KaModuleIfaceSettings::writeOnlyWhenValid()
{
    const DeviceInfo info(Tessal_ACIN_TypeInfo::defaultType());
    const KaDeviceRefIpAddr ref(info, QHostAddress(QStringLiteral("198.18.0.77")), 200);
    KaModuleIfaceSettingsDialog dialog(nullptr, &ref, nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Interface Settings"));
    QCOMPARE(dialog.writeAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    QCOMPARE(dialog.readAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    QCOMPARE(dialog.readButton()->text(), QStringLiteral("Read settings"));
    // Empty addresses at the start: nothing to write, by button or shortcut.
    QVERIFY(!dialog.settingsWidget()->isValid());
    QVERIFY(!dialog.writeAction()->isEnabled());
    QVERIFY(!dialog.writeButton()->isEnabled());

    // Setting only the gateway on a default settings object is enough to make the form valid and
    // enable both write controls.
    KaModuleIfaceSettings good;
    good.ipGate = QHostAddress(QStringLiteral("192.168.0.254"));
    dialog.settingsWidget()->setSettings(good);
    QVERIFY(dialog.writeAction()->isEnabled());
    QVERIFY(dialog.writeButton()->isEnabled());
    dialog.settingsWidget()
            ->findChild<HLIPv4AddrEdit *>(QStringLiteral("ipAddr"))
            ->setText(QStringLiteral("10.0.0.256"));
    QVERIFY(!dialog.writeAction()->isEnabled());
    QVERIFY(!dialog.writeButton()->isEnabled());
    // Even when called directly, an invalid form writes nothing.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "writeSettigs"));
    QVERIFY(!dialog.written());
    QCOMPARE(HLBgTaskLauncher::instance()->threadCount(), 0);
}

// exec runs the dialog's own loop, so the steps run from a zero-delay timer inside it. They wait
// for the read after the first show to fill the simulator's name and address. Then they clear the
// journal, enter new settings and click write. The success message box is answered by
// MessageBoxAnswerer, and the dialog ends accepted.
void tst_KaModuleIfaceSettings::readAndWriteModule()
{
    QString host;
    KaSimModuleOptions opts;
    opts.instanceName = QStringLiteral("acin-old");
    auto sim = startModule(host, opts);
    if (!sim)
        QSKIP("cannot serve on port 502 (needs root)");
    const DeviceInfo info(Tessal_ACIN_TypeInfo::defaultType());
    const KaDeviceRefIpAddr ref(info, QHostAddress(host), answerTimeoutMs);
    KaModuleIfaceSettingsDialog dialog(nullptr, &ref, nullptr);
    dialog.setRestartWait(100);
    MessageBoxAnswerer answerer;
    QTimer::singleShot(0, &dialog, [&] {
        // Read once after the first show.
        QTRY_COMPARE_WITH_TIMEOUT(
                dialog.settingsWidget()->findChild<HLServiceInstNameEdit *>()->text(),
                QStringLiteral("acin-old"), 10000);
        QTRY_VERIFY(dialog.isEnabled());
        QCOMPARE(dialog.settingsWidget()
                         ->findChild<HLIPv4AddrEdit *>(QStringLiteral("ipAddr"))
                         ->text(),
                 QStringLiteral("192.168.0.1"));
        QVERIFY(dialog.writeAction()->isEnabled());
        // Discards the commands of the first read, so the comparison below sees only those sent
        // while writing.
        sim->module().takeJournal();

        KaModuleIfaceSettings next;
        next.instanceName = QStringLiteral("acin-new");
        next.ipAddr = QHostAddress(QStringLiteral("10.9.8.7"));
        next.ipMask = QHostAddress(QStringLiteral("255.255.0.0"));
        next.ipGate = QHostAddress(QStringLiteral("10.9.0.1"));
        dialog.settingsWidget()->setSettings(next);
        dialog.writeButton()->click();
    });
    dialog.exec();
    QVERIFY(dialog.written());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(answerer.texts,
             QStringList{QStringLiteral("Module interface settings are written successfully!")});
    // What the module received, stored and applied.
    const KaSimIfaceSettings applied = sim->module().ifaceSettings();
    QCOMPARE(applied.instanceName, QStringLiteral("acin-new"));
    QCOMPARE(applied.ipAddr, quint32(0x0A090807));
    QCOMPARE(applied.ipMask, quint32(0xFFFF0000));
    QCOMPARE(applied.ipGate, quint32(0x0A090001));
    QCOMPARE(applied.autoIp, false);
    QCOMPARE(applied.mbPort, quint16(502));
    // Keeps only lines starting with "cmd "; the write must send exactly these three commands in
    // this order.
    QStringList commands;
    for (const QString &line : sim->module().takeJournal()) {
        if (line.startsWith(QLatin1String("cmd ")))
            commands.append(line);
    }
    QCOMPARE(commands,
             (QStringList{QStringLiteral("cmd 1041"), QStringLiteral("cmd 1043"),
                          QStringLiteral("cmd 1042")}));
}

// With the simulator set to "iface-len 40", a read must fail with exactly one error whose text
// starts with the read failure prefix. The name typed beforehand and the enabled write must stay
// as they were.
void tst_KaModuleIfaceSettings::shortReadKeepsFields()
{
    QString host;
    auto sim = startModule(host);
    if (!sim)
        QSKIP("cannot serve on port 502 (needs root)");
    QVERIFY(sim->control(QStringLiteral("iface-len 40")));
    const DeviceInfo info(Tessal_ACIN_TypeInfo::defaultType());
    const KaDeviceRefIpAddr ref(info, QHostAddress(host), answerTimeoutMs);
    KaModuleIfaceSettingsDialog dialog(nullptr, &ref, nullptr);
    KaModuleIfaceSettings mine;
    mine.instanceName = QStringLiteral("typed");
    mine.ipGate = QHostAddress(QStringLiteral("192.168.0.254"));
    dialog.settingsWidget()->setSettings(mine);
    QSignalSpy errorSpy(HLErrorIndication::instance(), &HLErrorIndication::error);
    // Starts the read by the slot's declared name; errors are reported through the
    // HLErrorIndication instance spied on above.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "readSettigs"));
    QTRY_COMPARE(errorSpy.count(), 1);
    const auto description = errorSpy.at(0).at(0).value<QSharedPointer<const HLErrorDescription>>();
    QVERIFY2(description->text().startsWith(
                     QStringLiteral("Cannot read device interface settings. ")),
             qPrintable(description->text()));
    QCOMPARE(dialog.settingsWidget()->findChild<HLServiceInstNameEdit *>()->text(),
             QStringLiteral("typed"));
    QVERIFY(dialog.writeAction()->isEnabled());
}

void tst_KaModuleIfaceSettings::readNameFillingItsField()
{
    // 64 bytes with no zero after them: read within the field, and too long
    // to be written back.
    QString host;
    KaSimModuleOptions opts;
    opts.instanceName = QString(64, QLatin1Char('n'));
    auto sim = startModule(host, opts);
    if (!sim)
        QSKIP("cannot serve on port 502 (needs root)");
    const DeviceInfo info(Tessal_ACIN_TypeInfo::defaultType());
    const KaDeviceRefIpAddr ref(info, QHostAddress(host), answerTimeoutMs);
    KaModuleIfaceSettingsDialog dialog(nullptr, &ref, nullptr);
    KaModuleIfaceSettings valid;
    valid.ipGate = QHostAddress(QStringLiteral("192.168.0.254"));
    dialog.settingsWidget()->setSettings(valid);
    QVERIFY(dialog.writeAction()->isEnabled());
    // The fields are compared right after the call, with no wait, so the read has already filled
    // the form when invokeMethod returns.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "readSettigs"));
    QCOMPARE(dialog.settingsWidget()->findChild<HLServiceInstNameEdit *>()->text(),
             opts.instanceName);
    // The form now holds a 64-byte name, one byte over the 63 that widgetValidity accepts, so the
    // form is invalid and both write controls turn off.
    QVERIFY(!dialog.settingsWidget()->isValid());
    QVERIFY(!dialog.writeAction()->isEnabled());
    QVERIFY(!dialog.writeButton()->isEnabled());
}

// Launches the read task directly at a fake device that opens successfully but is not a module.
// The task must finish with the notAModule code and type, and report it once through the tracker
// with the combined message. The two operation names are checked too, and the device is removed so
// the resolver no longer offers it.
void tst_KaModuleIfaceSettings::readOfSomethingElse()
{
    auto device = fakeResolver().add(QStringLiteral("not-a-module"), FakeDevice::Succeed);
    HLErrorStdTracker errors(nullptr, nullptr);
    QSignalSpy spy(&errors, &HLErrorStdTracker::errorOccured);
    FinishRecorder recorder;
    auto settings = QSharedPointer<KaModuleIfaceSettings>::create();
    const FakeRef ref(QStringLiteral("not-a-module"));
    auto *task = new KaModuleIfaceSettingsReadTask(&ref, settings, false, &errors);
    task->addTracker(&recorder);
    HLBgTaskLauncher::instance()->launch(task, false);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.finished(), 10000);
    const TkError err = recorder.state().error;
    QCOMPARE(err.code(), KaModuleIfaceSettingsTask::notAModule().code());
    QCOMPARE(err.type(), KaModuleIfaceSettingsTask::notAModule().type());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QSharedPointer<const HLErrorDescription>>()->text(),
             QStringLiteral(
                     "Cannot read device interface settings. Specified device is not a module!"));
    QCOMPARE(KaModuleIfaceSettingsReadTask::opTypeDescr().name(),
             QStringLiteral("Read module interface settings"));
    QCOMPARE(KaModuleIfaceSettingsWriteTask::opTypeDescr().name(),
             QStringLiteral("Write module interface settings"));
    fakeResolver().remove(device);
}

void tst_KaModuleIfaceSettings::changedDeviceRef_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("writtenName");
    QTest::addColumn<QString>("writtenAddr");
    QTest::addColumn<QString>("expected"); // the new address or name, empty for none
    QTest::newRow("address kept") << QStringLiteral("ip") << QStringLiteral("n")
                                  << QStringLiteral("10.0.0.5") << QString();
    QTest::newRow("address changed") << QStringLiteral("ip") << QStringLiteral("n")
                                     << QStringLiteral("10.0.0.6") << QStringLiteral("10.0.0.6");
    QTest::newRow("name kept") << QStringLiteral("svc") << QStringLiteral("acin-1")
                               << QStringLiteral("10.0.0.6") << QString();
    QTest::newRow("name changed") << QStringLiteral("svc") << QStringLiteral("acin-2")
                                  << QStringLiteral("10.0.0.6") << QStringLiteral("acin-2");
    QTest::newRow("name emptied") << QStringLiteral("svc") << QString()
                                  << QStringLiteral("10.0.0.6") << QString();
    QTest::newRow("other kind") << QStringLiteral("other") << QStringLiteral("acin-2")
                                << QStringLiteral("10.0.0.6") << QString();
}

// A new reference must keep the current one's kind, its 1700 ms connect timeout and its device
// type; only the address or network name changes.
void tst_KaModuleIfaceSettings::changedDeviceRef()
{
    QFETCH(QString, kind);
    QFETCH(QString, writtenName);
    QFETCH(QString, writtenAddr);
    QFETCH(QString, expected);
    const DeviceInfo info(Tessal_ACIN_TypeInfo::defaultType());
    std::unique_ptr<DeviceRef> current;
    if (kind == QLatin1String("ip"))
        current.reset(new KaDeviceRefIpAddr(info, QHostAddress(QStringLiteral("10.0.0.5")), 1700));
    else if (kind == QLatin1String("svc"))
        current.reset(new KaDeviceRefNetSvc(info, QStringLiteral("acin-1"), 1700));
    else
        current.reset(new FakeRef(QStringLiteral("x")));
    KaModuleIfaceSettings written;
    written.instanceName = writtenName;
    written.ipAddr = QHostAddress(writtenAddr);
    const std::unique_ptr<DeviceRef> next(
            KaModuleIfaceSettingsDialog::changedDeviceRef(*current, written));
    // An empty expectation means changedDeviceRef must return null.
    if (expected.isEmpty()) {
        QVERIFY(!next);
        return;
    }
    QVERIFY(next);
    QCOMPARE(next->refType(), current->refType());
    // The kind of the returned reference decides whether its address text or its network name is
    // compared.
    if (const auto *ip = dynamic_cast<const KaDeviceRefIpAddr *>(next.get())) {
        QCOMPARE(ip->addrText(), expected);
        QCOMPARE(ip->conToutMs(), 1700);
    } else {
        const auto *svc = dynamic_cast<const KaDeviceRefNetSvc *>(next.get());
        QVERIFY(svc);
        QCOMPARE(svc->instanceName(), expected);
        QCOMPARE(svc->conToutMs(), 1700);
    }
    QCOMPARE(next->info()->type(), info.type());
}

QTEST_MAIN(tst_KaModuleIfaceSettings)
#include "tst_kamoduleifacesettings.moc"
