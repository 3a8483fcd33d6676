/*
 * Drives the manual-add dialog over fixture plugins: famA and famB in the tessal series, famN in
 * the nola series, and a separate plugin that wraps the fake type. initTestCase points settings at
 * a temporary directory and installs a devices monitor over the shared FakeResolver; the
 * connection check finds devices through that monitor. cleanupTestCase stops background tasks and
 * waits for them, then stops the monitor. The cases cover how the series and family combos filter
 * each other, the stored choice, the interface settings button, the buttons that follow parameter
 * validity, and the connection check with its message box or hub error.
 */
#include "framework/devices/hldeviceregistry.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/deviceui/hldevicemanualadddialog.h"
#include "framework/deviceui/hldevicemanualaddstdwidget.h"
#include "framework/errors/hlerrorindication.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceref.h"

#include "../devices/monitorfixture.h"
#include "deviceuifixture.h"
#include "messageboxanswerer.h"
#include "tests/framework/tasks/stopwait.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A function-local static, so the monitor built in initTestCase and every checkConnection row use
// the same resolver, which lives until the program exits.
FakeResolver &resolver()
{
    static FakeResolver r;
    return r;
}

} // namespace

class tst_HLDeviceManualAddDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void seriesAndFamilies();
    void choiceRemembered();
    void ifaceSettingsButton();
    void buttonsFollowTheParams();
    void checkConnection_data();
    void checkConnection();

private:
    // Looks the combo up by object name; the result is null if the dialog has no such child.
    QComboBox *combo(HLDeviceManualAddDialog &d, const char *name)
    {
        return d.findChild<QComboBox *>(QString::fromLatin1(name));
    }

    // The settings home for useTemporarySettings; it is a member so it outlives every test
    // function.
    QTemporaryDir m_home;
    const TestType a1{QStringLiteral("famA"), QStringLiteral("famA-1")};
    const TestType a2{QStringLiteral("famA"), QStringLiteral("famA-2")};
    const TestType b1{QStringLiteral("famB"), QStringLiteral("famB-1")};
    const TestType n1{QStringLiteral("famN"), QStringLiteral("famN-1"),
                      TkMeas::DeviceTypeStdSeries::nola()};
    // The tests show famA's interface settings button visible and famB's hidden; famB lacks this
    // true flag.
    TestPlugin famA{{&a1, &a2}, true};
    TestPlugin famB{{&b1}};
    TestPlugin famN{{&n1}};
    // Left out of plugins; only checkConnection builds a dialog on it.
    TestPlugin fake{{&FakeType::instance()}};
    QList<HLDevicePlugin *> plugins{&famA, &famB, &famN};
};

void tst_HLDeviceManualAddDialog::initTestCase()
{
    QVERIFY(m_home.isValid());
    useTemporarySettings(m_home);
    auto monitor
            = std::make_unique<HLDevicesMonitor>(QList<TkMeas::DevicesResolver *>{&resolver()});
    // setMonitor has to report success; otherwise the whole case stops here.
    QVERIFY(HLDeviceRegistry::setMonitor(std::move(monitor)));
    // Started once for the whole case and stopped only in cleanupTestCase.
    HLDevicesMonitor::instance()->start();
}

void tst_HLDeviceManualAddDialog::cleanupTestCase()
{
    // Worker tasks are stopped and awaited, bounded by stopWaitMs, before the monitor they were
    // started around stops.
    HLBgTaskLauncher::instance()->stopAll();
    QVERIFY2(HLBgTaskLauncher::instance()->waitAllStopped(stopWaitMs()),
             "worker threads did not end");
    HLDevicesMonitor::instance()->stop();
}

void tst_HLDeviceManualAddDialog::seriesAndFamilies()
{
    HLDeviceManualAddDialog dialog(nullptr, plugins);
    QComboBox *series = combo(dialog, "seriesCombo");
    QComboBox *families = combo(dialog, "pluginCombo");
    // Two series: tessal, from famA and famB, comes first, and nola, from famN, comes second.
    QCOMPARE(series->count(), 2);
    QCOMPARE(series->itemData(0).value<const TkMeas::DeviceTypeSeries *>(),
             &TkMeas::DeviceTypeStdSeries::tessal());
    QCOMPARE(series->itemData(1).value<const TkMeas::DeviceTypeSeries *>(),
             &TkMeas::DeviceTypeStdSeries::nola());
    // With tessal selected only famA and famB are listed; famN belongs to nola.
    QCOMPARE(families->count(), 2);
    QCOMPARE(families->itemText(0), QStringLiteral("famA"));
    QCOMPARE(families->itemText(1), QStringLiteral("famB"));
    QCOMPARE(dialog.currentPlugin(), &famA);

    auto *layout = qobject_cast<QVBoxLayout *>(dialog.layout());
    QVERIFY(dialog.currentWidget());
    // The plugin's widget sits at index 1 of the dialog's vertical layout; a family switch has to
    // put the new widget in the same slot.
    QCOMPARE(layout->indexOf(dialog.currentWidget()), 1);
    QCOMPARE(dialog.currentWidget()->objectName(), QStringLiteral("manualAdd_famA"));
    QVERIFY(!dialog.ifaceSettingsButton()->isHidden());
    QVERIFY(dialog.okButton()->isEnabled());
    QVERIFY(dialog.checkConnectionButton()->isEnabled());

    families->setCurrentIndex(1);
    QCOMPARE(dialog.currentWidget()->objectName(), QStringLiteral("manualAdd_famB"));
    QCOMPARE(layout->indexOf(dialog.currentWidget()), 1);
    QVERIFY(dialog.ifaceSettingsButton()->isHidden());
    // The old family's widget is removed, not just hidden: only one manual-add widget is left.
    QCOMPARE(dialog.findChildren<HLDeviceManualAddWidget *>().size(), 1);

    // A series switch refills the family combo with famN alone and makes it current.
    series->setCurrentIndex(1);
    QCOMPARE(families->count(), 1);
    QCOMPARE(dialog.currentPlugin(), &famN);
    QCOMPARE(dialog.currentWidget()->objectName(), QStringLiteral("manualAdd_famN"));
    // createDeviceRef hands over a new reference; the unique_ptr deletes it.
    std::unique_ptr<TkMeas::DeviceRef> ref(dialog.createDeviceRef());
    QCOMPARE(ref->info()->type(), &n1);
}

void tst_HLDeviceManualAddDialog::choiceRemembered()
{
    {
        HLDeviceManualAddDialog dialog(nullptr, plugins);
        combo(dialog, "seriesCombo")->setCurrentIndex(1);
        // Accepting stores the chosen family's name under DeviceType, which is checked right after
        // the dialog is gone.
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(HLUiStateWidgetSettings(QStringLiteral("HLDeviceManualAddDialog"))
                     .value(QStringLiteral("DeviceType"))
                     .toString(),
             QStringLiteral("famN"));
    {
        HLDeviceManualAddDialog dialog(nullptr, plugins);
        // The stored famN is preselected, series and all.
        QCOMPARE(dialog.currentPlugin(), &famN);
        // Cancelled: the choice is not stored.
        combo(dialog, "seriesCombo")->setCurrentIndex(0);
        combo(dialog, "pluginCombo")->setCurrentIndex(1);
        dialog.reject();
    }
    HLDeviceManualAddDialog dialog(nullptr, plugins);
    // The rejected dialog's famB was not stored, so famN comes back.
    QCOMPARE(dialog.currentPlugin(), &famN);
}

void tst_HLDeviceManualAddDialog::ifaceSettingsButton()
{
    HLDeviceManualAddDialog dialog(nullptr, plugins);
    combo(dialog, "seriesCombo")->setCurrentIndex(0);
    combo(dialog, "pluginCombo")->setCurrentIndex(0);
    // The first line edit of the family widget is its serial; famA's interface dialog gets it as
    // lastSerial.
    dialog.currentWidget()->findChild<QLineEdit *>()->setText(QStringLiteral("SN-3"));
    // famA is a member shared by all test functions, so its run counter is reset before counting.
    famA.ifaceDialogRuns = 0;
    dialog.ifaceSettingsButton()->click();
    QCOMPARE(famA.ifaceDialogRuns, 1);
    QCOMPARE(famA.lastSerial, QStringLiteral("SN-3"));
}

// Ok, the connection check and the interface settings wait for valid
// parameters, and follow them as they are typed.
void tst_HLDeviceManualAddDialog::buttonsFollowTheParams()
{
    const TestType s1{QStringLiteral("famS"), QStringLiteral("famS-1")};
    // With these flags famS's parameters count as valid only once a serial is typed, as the checks
    // below show.
    TestPlugin famS{{&s1}, true, true};
    HLDeviceManualAddDialog dialog(nullptr, {&famS});
    QCOMPARE(dialog.currentPlugin(), &famS);
    QList<QAbstractButton *> buttons{dialog.okButton(), dialog.checkConnectionButton(),
                                     dialog.ifaceSettingsButton()};
    const auto enabled = [&buttons] {
        QList<bool> out;
        for (const QAbstractButton *button : buttons)
            out << button->isEnabled();
        return out;
    };
    // The order of the list: Ok, connection check, interface settings.
    QCOMPARE(enabled(), (QList<bool>{false, false, false}));
    auto *serial = dialog.currentWidget()->findChild<QLineEdit *>();
    serial->setText(QStringLiteral("SN-7"));
    QCOMPARE(enabled(), (QList<bool>{true, true, true}));
    serial->clear();
    QCOMPARE(enabled(), (QList<bool>{false, false, false}));
    // Refused while invalid: neither accepted nor checked.
    dialog.accept();
    // 0 is QDialog::Rejected, the result a dialog has before any accept.
    QCOMPARE(dialog.result(), 0);
}

void tst_HLDeviceManualAddDialog::checkConnection_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("present");
    QTest::newRow("present") << QStringLiteral("here") << true;
    QTest::newRow("unknown") << QStringLiteral("nowhere") << false;
}

void tst_HLDeviceManualAddDialog::checkConnection()
{
    QFETCH(QString, serial);
    QFETCH(bool, present);
    // Stays null in the row where no device is registered.
    QSharedPointer<FakeDevice> device;
    // Only the present row puts a device into the resolver, set to succeed.
    if (present)
        device = resolver().add(serial, FakeDevice::Succeed);
    HLDeviceManualAddDialog dialog(nullptr, {&fake});
    dialog.currentWidget()->findChild<QLineEdit *>()->setText(serial);
    QSignalSpy errorSpy(HLErrorIndication::instance(), &HLErrorIndication::error);
    // The success box is modal, so the answerer has to exist before the click, or the click would
    // not return.
    MessageBoxAnswerer answerer;
    dialog.checkConnectionButton()->click();
    // The dialog is usable again once the check is over.
    QVERIFY(dialog.isEnabled());
    if (present) {
        QCOMPARE(answerer.texts,
                 QStringList{QStringLiteral("Connection check done successfully!")});
        QCOMPARE(errorSpy.count(), 0);
        // The check opened the device exactly once.
        QCOMPARE(device->opens.load(), 1);
        // The device may be closed after the click returns, so this waits for it.
        QTRY_VERIFY(!device->isOpened());
        // Taken out of the static resolver so that later rows start with no device.
        resolver().remove(device);
    } else {
        QVERIFY(answerer.texts.isEmpty());
        // The error reaches the hub possibly after the click returns, hence the wait.
        QTRY_COMPARE(errorSpy.count(), 1);
        const auto description
                = errorSpy.at(0).at(0).value<QSharedPointer<const HLErrorDescription>>();
        QCOMPARE(description->text(),
                 QStringLiteral("Cannot open specified device. Specified device is not found!"));
    }
}

QTEST_MAIN(tst_HLDeviceManualAddDialog)
#include "tst_hldevicemanualadddialog.moc"
