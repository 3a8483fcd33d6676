/*
 * Tests the device-list synchronization dialog and its change-reference dialog against a fixture
 * configuration. The Sync helper builds a configuration, binds the shared modification tracker to
 * it, and opens the dialog on it. It also replaces the dialog's question box and modal-dialog
 * runner with callbacks that record what happens. Each test seeds configured and detected devices,
 * drives selection and check states through the views' models, and triggers an action. It then
 * checks the configuration order, the tracker's operation count, the questions asked and the error
 * signals. initTestCase must run first so that settings go to a temporary directory and the
 * fixture modem plugin is registered.
 */
#include "syncfixture.h"

#include "framework/config/hlconfigmodificationop.h"
#include "framework/config/hlconfigmodificationtracker.h"
#include "framework/config/hldeviceconappendmodel.h"
#include "framework/config/hldeviceconchangerefmodel.h"
#include "framework/config/hldeviceconfigstatemodel.h"
#include "framework/config/hldeviceconmodelitem.h"
#include "framework/config/hldeviceinfowidgetstack.h"
#include "framework/config/hldevicelistsyncchangerefdialog.h"
#include "framework/config/hldevicelistsyncdialog.h"
#include "framework/deviceui/hldevicemanualadddialog.h"
#include "framework/errors/hlerrorindication.h"
#include "framework/uistate/hluistatewidgetsettings.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <memory>

using Fx::Config;
using Fx::Records;

namespace {

// Returns the process-wide tracker; tests read operation counts and undo through it, and Sync
// binds it to its own configuration.
HLConfigModificationTracker *tracker()
{
    return HLConfigModificationTracker::instance();
}

// Maps devices to display names in list order, so QCOMPARE checks both which devices are present
// and their order.
QStringList ids(const QList<HLConfigDevice *> &devices)
{
    QStringList out;
    for (const HLConfigDevice *dev : devices)
        out << dev->devRef()->displayName();
    return out;
}

// Linear search by display name over every device of the controller; returns nullptr when none
// matches, and callers pass the result on unchecked, so only configured ids belong here.
HLConfigDevice *byId(const Config &cfg, const QString &id)
{
    for (HLConfigDevice *dev : cfg.ctl()->allDevices()) {
        if (dev->devRef()->displayName() == id)
            return dev;
    }
    return nullptr;
}

// Adding Rows makes the selection cover the whole row, not one cell; the default ClearAndSelect
// replaces any earlier selection, while Select adds to it.
void selectIn(QTreeView *tree, const QModelIndex &index,
              QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect)
{
    tree->selectionModel()->select(index, how | QItemSelectionModel::Rows);
}

// The dialog over a configuration, the history on that configuration, its
// questions answered and recorded, and its modal dialogs handed to the test.
struct Sync
{
    // Member order matters: cfg is built first and destroyed last, so the dialog built on its
    // controller never outlives it.
    Config cfg;
    HLDeviceListSyncDialog dialog{cfg.ctl()};
    // The testers are declared after the dialog, so they watch its models from the start and are
    // destroyed before it; any model inconsistency fails the running test.
    QAbstractItemModelTester cfgTester{dialog.configModel(),
                                       QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester conTester{dialog.detectedModel(),
                                       QAbstractItemModelTester::FailureReportingMode::QtTest};
    // Each question posed, as "title|text", in the order asked.
    QStringList asked;
    // Returned for every question; Yes by default, so confirmations go ahead unless a test says
    // otherwise.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    // Gets each modal dialog; rejects when unset.
    std::function<int(QDialog *)> onDialog;

    Sync()
    {
        // Operations the dialog records land in the history of this configuration, which the tests
        // inspect.
        tracker()->setConfig(&cfg);
        // No message box is shown, so nothing modal blocks the test; the question is recorded and
        // the preset answer returned.
        dialog.setQuestion([this](QWidget *, const QString &title, const QString &text) {
            asked << title + QLatin1Char('|') + text;
            return answer;
        });
        // With no handler set, every modal dialog counts as cancelled.
        dialog.setDialogRunner(
                [this](QDialog *d) { return onDialog ? onDialog(d) : int(QDialog::Rejected); });
    }
    // Runs before the members are destroyed, so the tracker never keeps a pointer to a destroyed
    // configuration.
    ~Sync() { tracker()->setConfig(nullptr); }

    void selectConfigured(const QStringList &devIds)
    {
        // Cleared first because each following select adds; the result is exactly the listed
        // devices, in the given order.
        dialog.configTree()->selectionModel()->clearSelection();
        for (const QString &id : devIds)
            selectIn(dialog.configTree(), dialog.configModel()->indexForDevice(byId(cfg, id), 0),
                     QItemSelectionModel::Select);
    }
    void selectDetected(const QString &id)
    {
        // A temporary reference with the id serves only as the lookup key for indexForRef.
        const Fx::Ref ref(id);
        selectIn(dialog.detectedTree(), dialog.detectedModel()->indexForRef(&ref, 0));
    }
    void check(const QString &id)
    {
        const Fx::Ref ref(id);
        // Goes through setData, the same path a check-box click takes; QVERIFY fails the test and
        // returns from this helper if the model refuses.
        QVERIFY(dialog.detectedModel()->setData(dialog.detectedModel()->indexForRef(&ref, 0),
                                                Qt::Checked, Qt::CheckStateRole));
    }
    // The change-reference dialog picks id and is accepted.
    void choose(const QString &id)
    {
        // The id is captured by value because the lambda runs later, when an action opens its
        // dialog; any other dialog type is rejected.
        onDialog = [id](QDialog *d) {
            auto *change = qobject_cast<HLDeviceListSyncChangeRefDialog *>(d);
            if (!change)
                return int(QDialog::Rejected);
            const Fx::Ref ref(id);
            // Selecting the row makes it the dialog's chosen state; returning Accepted acts as
            // pressing OK without showing the dialog.
            selectIn(change->devTree(), change->model()->indexForRef(&ref, 0));
            return int(QDialog::Accepted);
        };
    }
    // One string per recorded operation: "0", "1", and so on.
    QStringList opTexts() const
    {
        QStringList out;
        for (int i = 0; i < tracker()->opCount(); ++i)
            out << QString::number(i);
        return out;
    }
};

} // namespace

// Each private slot is a test function; each *_data slot supplies the rows for the slot of the
// same name.
class tst_HLDeviceListSyncDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void actionStates();
    void addChecked();
    void changeRef();
    void changeRefToTheSameDevice();
    void changeRefMissingParent_data();
    void changeRefMissingParent();
    void removeParentAndChild_data();
    void removeParentAndChild();
    void removeUndetected();
    void ifaceSettings_data();
    void ifaceSettings();
    void infoPagesByKey();
    void changeRefDialog();
    void changeRefDialogSize();
    void manualAddCancelled();

private:
    // Holds the INI settings for the whole run and is removed with the test object.
    QTemporaryDir m_home;
};

void tst_HLDeviceListSyncDialog::initTestCase()
{
    QVERIFY(m_home.isValid());
    // INI format and this path send all user-scope QSettings into m_home, so saved dialog sizes
    // stay in the temporary directory and changeRefDialogSize starts from a known state.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    // The organization and application names make up the settings file path under that directory.
    QCoreApplication::setOrganizationName(QStringLiteral("Orbeta"));
    QCoreApplication::setApplicationName(QStringLiteral("KA View"));
    // Registers the fixture modem plugin; the modem-family devices, interface settings and info
    // pages below depend on it.
    Fx::init({&Fx::modemPlugin()});
}

void tst_HLDeviceListSyncDialog::actionStates()
{
    Sync s;
    s.cfg.add(QStringLiteral("a"));
    s.cfg.add(QStringLiteral("b"));
    // "a" is both configured and detected, "free" is detected only, and "m" is of the modem
    // family; configured "b" is not detected.
    s.dialog.setDetectedDevices({Fx::detected(QStringLiteral("a")),
                                 Fx::detected(QStringLiteral("free")),
                                 Fx::detected(QStringLiteral("m"), Fx::modem())});
    HLDeviceListSyncDialog &d = s.dialog;
    // Nothing is checked or selected yet, so only manual add and removal of the undetected device
    // are available.
    QVERIFY(!d.addCheckedAction()->isEnabled());
    QVERIFY(d.addManualAction()->isEnabled());
    QVERIFY(!d.changeRefAction()->isEnabled());
    QVERIFY(!d.removeAction()->isEnabled());
    QVERIFY(d.removeUndetectedAction()->isEnabled()); // b
    QVERIFY(!d.ifaceSettingsAction()->isEnabled());

    // Checking a device that is detected but not configured is enough to enable adding.
    s.check(QStringLiteral("free"));
    QVERIFY(d.addCheckedAction()->isEnabled());
    s.selectConfigured({QStringLiteral("a")});
    QVERIFY(d.changeRefAction()->isEnabled());
    QVERIFY(d.removeAction()->isEnabled());
    // Two selected: which one would change is not clear.
    s.selectConfigured({QStringLiteral("a"), QStringLiteral("b")});
    QVERIFY(!d.changeRefAction()->isEnabled());
    QVERIFY(d.removeAction()->isEnabled());
    QCOMPARE(ids(d.selectedConfigDevices()), (QStringList{"a", "b"}));

    // Interface settings follow the detected device's family.
    s.selectDetected(QStringLiteral("m"));
    QVERIFY(d.ifaceSettingsAction()->isEnabled());
    s.selectDetected(QStringLiteral("a"));
    QVERIFY(!d.ifaceSettingsAction()->isEnabled());
    s.selectDetected(QStringLiteral("m"));

    // Without editing only the interface settings stay.
    d.setEditingAllowed(false);
    for (QAction *action : {d.addCheckedAction(), d.addManualAction(), d.changeRefAction(),
                            d.removeAction(), d.removeUndetectedAction()})
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    QVERIFY(d.ifaceSettingsAction()->isEnabled());
    // Re-enabling restores the states from the current selection: two configured devices are still
    // selected, so change-reference stays off, and "free" is still checked, so adding is back.
    d.setEditingAllowed(true);
    QVERIFY(d.changeRefAction()->isEnabled() == false);
    QVERIFY(d.addCheckedAction()->isEnabled());
}

void tst_HLDeviceListSyncDialog::addChecked()
{
    Sync s;
    // p and q are at one place: the second cannot be added, the rest still is.
    auto *p = new Fx::Ref(QStringLiteral("p"));
    p->location = QStringLiteral("L");
    auto *q = new Fx::Ref(QStringLiteral("q"));
    q->location = QStringLiteral("L");
    s.dialog.setDetectedDevices({Fx::record(p), Fx::record(q), Fx::detected(QStringLiteral("r")),
                                 Fx::detected(QStringLiteral("x"), Fx::loose()),
                                 Fx::detected(QStringLiteral("n"))});
    // q stands at p's place, so it is found as p's item: both listed once.
    s.check(QStringLiteral("p"));
    s.check(QStringLiteral("r"));
    // Two checked entries, for p and r; the loose device x and n stay unchecked.
    QCOMPARE(s.dialog.detectedModel()->checkedStates().size(), 2);
    // Counts error indications, to show that adding the checked devices reports no failure.
    QSignalSpy errors(HLErrorIndication::instance(), &HLErrorIndication::error);
    s.dialog.addCheckedAction()->trigger();
    // Checked devices are added in list order, one operation each.
    QCOMPARE(s.cfg.order(), (QStringList{"p", "r"}));
    QCOMPARE(tracker()->opCount(), 2);
    QCOMPARE(errors.count(), 0);
    // Added devices cannot be chosen any more.
    QVERIFY(!s.dialog.addCheckedAction()->isEnabled());
    QCOMPARE(s.dialog.configModel()->rowCount(), 2);
    // Column 1 of the first added row reads "Detected".
    QCOMPARE(s.dialog.configModel()->index(0, 1).data().toString(), QStringLiteral("Detected"));
}

void tst_HLDeviceListSyncDialog::changeRef()
{
    Sync s;
    s.cfg.add(QStringLiteral("d"));
    s.cfg.add(QStringLiteral("e"));
    s.dialog.setDetectedDevices(
            {Fx::detected(QStringLiteral("d")), Fx::detected(QStringLiteral("f"))});
    // e is selected before d, and only e is replaced, so "first" means first in selection order.
    s.selectConfigured({QStringLiteral("e"), QStringLiteral("d")});
    s.choose(QStringLiteral("f"));
    // The slot takes the first selected device.
    s.dialog.changeRefAction()->trigger();
    // One operation: f takes e's place in the order and becomes the selection. No question is
    // asked because f has no parent.
    QCOMPARE(tracker()->opCount(), 1);
    QCOMPARE(s.cfg.order(), (QStringList{"d", "f"}));
    QCOMPARE(ids(s.dialog.selectedConfigDevices()), QStringList{"f"});
    QVERIFY(s.asked.isEmpty());

    // Undone, the configured tree follows.
    QVERIFY(tracker()->undo());
    QCOMPARE(s.cfg.order(), (QStringList{"d", "e"}));
    QCOMPARE(s.dialog.configModel()->rowCount(), 2);

    // A cancelled choice changes nothing.
    s.selectConfigured({QStringLiteral("e")});
    // With no handler the dialog is rejected, and the configuration is left as it was.
    s.onDialog = nullptr;
    s.dialog.changeRefAction()->trigger();
    QCOMPARE(s.cfg.order(), (QStringList{"d", "e"}));
}

void tst_HLDeviceListSyncDialog::changeRefToTheSameDevice()
{
    Sync s;
    s.cfg.add(QStringLiteral("d"));
    s.dialog.setDetectedDevices(
            {Fx::detected(QStringLiteral("d")), Fx::detected(QStringLiteral("f"))});
    s.selectConfigured({QStringLiteral("d")});
    // Set when the dialog opens with d's own detected record already selected.
    bool preselected = false;
    s.onDialog = [&preselected](QDialog *d) {
        auto *change = qobject_cast<HLDeviceListSyncChangeRefDialog *>(d);
        preselected = change && change->selectedState()
                && change->selectedState()->ref()->displayName() == QLatin1String("d");
        // Accepting the device already configured records no operation.
        return int(QDialog::Accepted);
    };
    s.dialog.changeRefAction()->trigger();
    QVERIFY(preselected);
    QCOMPARE(tracker()->opCount(), 0);
    QCOMPARE(s.cfg.order(), QStringList{"d"});
}

void tst_HLDeviceListSyncDialog::changeRefMissingParent_data()
{
    // The answer to the parent question, the expected operation count and the expected
    // configuration order.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("ops");
    QTest::addColumn<QStringList>("order");
    // Yes adds r and then replaces d with its child n: two operations, with order r, n.
    QTest::newRow("yes: parent added, then the change")
            << int(QMessageBox::Yes) << 2 << QStringList{"r", "n"};
    QTest::newRow("no: nothing") << int(QMessageBox::No) << 0 << QStringList{"d"};
}

void tst_HLDeviceListSyncDialog::changeRefMissingParent()
{
    QFETCH(int, answer);
    QFETCH(int, ops);
    QFETCH(QStringList, order);
    Sync s;
    s.cfg.add(QStringLiteral("d"));
    // n is detected as the child of r at slot 0, and r is not configured, so choosing n raises the
    // parent question.
    s.dialog.setDetectedDevices({Fx::detected(QStringLiteral("r"), Fx::rack()),
                                 Fx::detectedChild(QStringLiteral("n"), QStringLiteral("r"), 0,
                                                   Fx::box(), Fx::rack())});
    s.selectConfigured({QStringLiteral("d")});
    s.choose(QStringLiteral("n"));
    s.answer = QMessageBox::StandardButton(answer);
    QSignalSpy errors(HLErrorIndication::instance(), &HLErrorIndication::error);
    s.dialog.changeRefAction()->trigger();
    // Asked exactly once in both rows; declining then leaves d in place.
    QCOMPARE(s.asked,
             QStringList{"Device reference change|Parent device is not present in "
                         "current configuration!\nAdd parent device to configuration?"});
    QCOMPARE(tracker()->opCount(), ops);
    QCOMPARE(s.cfg.order(), order);
    // Declining is no failure to report.
    QCOMPARE(errors.count(), 0);
    if (ops == 2) {
        // Undo goes back step by step: the change first, then the parent.
        QVERIFY(tracker()->undo());
        QCOMPARE(s.cfg.order(), (QStringList{"r", "d"}));
        QVERIFY(tracker()->undo());
        QCOMPARE(s.cfg.order(), QStringList{"d"});
    }
}

void tst_HLDeviceListSyncDialog::removeParentAndChild_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    // Removing r also takes c0 and c1, and b goes by itself, so only s is left.
    QTest::newRow("parent first") << QStringList{"r", "c0", "b"} << int(QMessageBox::Yes)
                                  << QStringList{"s"};
    // c1 comes before its rack in the selection; r still takes both children, and only b and s are
    // left.
    QTest::newRow("child first") << QStringList{"c1", "r"} << int(QMessageBox::Yes)
                                 << QStringList{"b", "s"};
    QTest::newRow("declined") << QStringList{"r", "c0"} << int(QMessageBox::No)
                              << QStringList{"r", "c0", "c1", "b", "s"};
}

void tst_HLDeviceListSyncDialog::removeParentAndChild()
{
    QFETCH(QStringList, selected);
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    Sync s;
    HLConfigDevice *r = s.cfg.add(QStringLiteral("r"), Fx::rack());
    s.cfg.addChild(QStringLiteral("c0"), r, 0);
    s.cfg.addChild(QStringLiteral("c1"), r, 1);
    s.cfg.add(QStringLiteral("b"));
    s.cfg.add(QStringLiteral("s"));
    s.dialog.setDetectedDevices({});
    s.selectConfigured(selected);
    s.answer = QMessageBox::StandardButton(answer);
    s.dialog.removeAction()->trigger();
    QCOMPARE(s.asked.size(), 1);
    QVERIFY(s.asked.first().startsWith(QLatin1String("Devices removal|Remove all selected")));
    QCOMPARE(s.cfg.order(), left);
    // One removal for the rack with what is below it, one for each other.
    const int expectedOps = answer == QMessageBox::Yes ? selected.size() - 1 : 0;
    QCOMPARE(tracker()->opCount(), expectedOps);
    // Every removal undoes: the devices come back, wherever undo puts them.
    while (tracker()->curPos() > 0)
        QVERIFY(tracker()->undo());
    QStringList all = s.cfg.order();
    all.sort();
    QCOMPARE(all, (QStringList{"b", "c0", "c1", "r", "s"}));
    // Three top-level rows, r, b and s; c0 and c1 sit under r.
    QCOMPARE(s.dialog.configModel()->rowCount(), 3);
}

void tst_HLDeviceListSyncDialog::removeUndetected()
{
    Sync s;
    HLConfigDevice *r = s.cfg.add(QStringLiteral("r"), Fx::rack());
    s.cfg.addChild(QStringLiteral("c0"), r, 0);
    s.cfg.add(QStringLiteral("b"));
    s.cfg.add(QStringLiteral("e"));
    s.dialog.setDetectedDevices({Fx::detected(QStringLiteral("b"))});
    // r and e are configured but not detected. The child c0 is not listed separately, and b is
    // detected.
    QCOMPARE(ids(s.dialog.configModel()->undetectedDevices()), (QStringList{"r", "e"}));
    s.dialog.removeUndetectedAction()->trigger();
    QCOMPARE(s.asked.size(), 1);
    QVERIFY(s.asked.first().startsWith(QLatin1String("Devices removal|Remove all not detected")));
    // Two operations: r together with its child, then e.
    QCOMPARE(tracker()->opCount(), 2);
    QCOMPARE(s.cfg.order(), QStringList{"b"});
    // After the removal no undetected device remains, so the action turns off.
    QVERIFY(!s.dialog.removeUndetectedAction()->isEnabled());
}

void tst_HLDeviceListSyncDialog::ifaceSettings_data()
{
    // The configured device: none, the detected one, or another at its place.
    QTest::addColumn<QString>("configured");
    // Whether the plugin reports the settings as written, the expected run record as
    // "detected:configured", and the expected number of refresh requests.
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("run");
    QTest::addColumn<int>("refreshes");
    QTest::newRow("configured, written") << "m" << true << QStringLiteral("m:m") << 1;
    // With no configured device, the configured part of the run record is empty.
    QTest::newRow("detected only, written") << "" << true << QStringLiteral("m:") << 1;
    QTest::newRow("not written") << "m" << false << QStringLiteral("m:m") << 0;
    // Listed with the device at its place, which the settings are not for.
    QTest::newRow("another configured at its place") << "k" << true << QStringLiteral("m:") << 1;
}

void tst_HLDeviceListSyncDialog::ifaceSettings()
{
    QFETCH(QString, configured);
    QFETCH(bool, written);
    QFETCH(QString, run);
    QFETCH(int, refreshes);
    Sync s;
    Fx::ModemPlugin &plugin = Fx::modemPlugin();
    // The plugin is shared by all tests, so earlier runs are cleared here and the written flag is
    // set to true again at the end.
    plugin.ifaceRuns.clear();
    plugin.ifaceWritten = written;
    const QString place = QStringLiteral("L");
    if (!configured.isEmpty()) {
        auto *ref = new Fx::Ref(configured, Fx::modem());
        ref->location = place;
        TkError err;
        // Creates a configured modem device at place L through the controller.
        s.cfg.ctl()->createDevice(&plugin, ref, err);
        QVERIFY(err.isSuccess());
    }
    auto *found = new Fx::Ref(QStringLiteral("m"), Fx::modem());
    found->location = place;
    // The detected modem m stands at the same place as the configured device.
    s.dialog.setDetectedDevices({Fx::record(found)});
    QSignalSpy refresh(&s.dialog, &HLDeviceListSyncDialog::refreshDevicesReq);
    // Nothing selected: nothing runs.
    s.dialog.ifaceSettingsAction()->trigger();
    QVERIFY(plugin.ifaceRuns.isEmpty());
    s.selectDetected(QStringLiteral("m"));
    s.dialog.ifaceSettingsAction()->trigger();
    QCOMPARE(plugin.ifaceRuns, QStringList{run});
    // A refresh is requested only when the plugin reports that it wrote the settings.
    QCOMPARE(refresh.count(), refreshes);
    plugin.ifaceWritten = true;
}

void tst_HLDeviceListSyncDialog::infoPagesByKey()
{
    Sync s;
    Fx::ModemPlugin &plugin = Fx::modemPlugin();
    // pagesMade accumulates across tests, so counts are checked against this baseline.
    const int made = plugin.pagesMade;
    HLDeviceInfoWidgetStack *stack = s.dialog.infoStack();
    s.dialog.setDetectedDevices(
            {Fx::detected(QStringLiteral("m"), Fx::modem()), Fx::detected(QStringLiteral("b"))});
    // Index 0 is the empty page, shown while no device form applies.
    QCOMPARE(stack->currentIndex(), 0);
    s.selectDetected(QStringLiteral("m"));
    // Selecting the modem builds its page once.
    QCOMPARE(plugin.pagesMade, made + 1);
    QCOMPARE(stack->currentKey(), QStringLiteral("m"));
    QVERIFY(stack->currentIndex() > 0);
    // A family without a form shows the empty page.
    s.selectDetected(QStringLiteral("b"));
    QCOMPARE(stack->currentIndex(), 0);
    QVERIFY(stack->currentKey().isEmpty());

    // Detected again as new records: the page is found by the device's key.
    s.dialog.setDetectedDevices({Fx::detected(QStringLiteral("m"), Fx::modem())});
    s.selectDetected(QStringLiteral("m"));
    QCOMPARE(plugin.pagesMade, made + 1);
    QCOMPARE(stack->currentKey(), QStringLiteral("m"));
    QCOMPARE(stack->pageCount(), 1);

    // Gone from the list: its page goes, the empty page shows.
    s.dialog.setDetectedDevices({Fx::detected(QStringLiteral("b"))});
    QVERIFY(!stack->hasPageFor(QStringLiteral("m")));
    QCOMPARE(stack->pageCount(), 0);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->currentIndex(), 0);
    s.dialog.setDetectedDevices({Fx::detected(QStringLiteral("m"), Fx::modem())});
    s.selectDetected(QStringLiteral("m"));
    // Detected again after removal, m gets a freshly made page.
    QCOMPARE(plugin.pagesMade, made + 2);
}

void tst_HLDeviceListSyncDialog::changeRefDialog()
{
    Config cfg;
    HLConfigDevice *d = cfg.add(QStringLiteral("d"));
    const Records detected{
            Fx::detectedChild(QStringLiteral("n"), QStringLiteral("r"), 0, Fx::box(), Fx::rack()),
            Fx::detected(QStringLiteral("r"), Fx::rack()), Fx::detected(QStringLiteral("f"))};
    // Built directly with the controller, the detected records and the configured device d whose
    // reference would change.
    HLDeviceListSyncChangeRefDialog dialog(nullptr, cfg.ctl(), &detected, d);
    QAbstractItemModelTester tester(dialog.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Device reference change. d"));
    QCOMPARE(dialog.devTree()->objectName(), QStringLiteral("devTree"));
    QCOMPARE(dialog.devTree()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The first column is set to a width of 220.
    QCOMPARE(dialog.devTree()->columnWidth(0), 220);
    QPushButton *ok = dialog.buttonBox()->button(QDialogButtonBox::Ok);
    // d itself is not detected: nothing selected, nothing to accept.
    QVERIFY(!dialog.selectedState());
    QVERIFY(!ok->isEnabled());
    // The rack is listed only as the parent of n.
    const QModelIndex rack = dialog.model()->index(0, 0);
    QCOMPARE(rack.data().toString(), QStringLiteral("r"));
    // Neither selecting nor double-clicking the rack accepts; it can only be the parent.
    selectIn(dialog.devTree(), rack);
    QVERIFY(!ok->isEnabled());
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    emit dialog.devTree()->doubleClicked(rack);
    QCOMPARE(accepted.count(), 0);

    // Shown so that the synthetic mouse events reach the viewport at the right place.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Row 1 at top level is f, because n sits under the rack rather than at top level.
    const QModelIndex f = dialog.model()->index(1, 0);
    QCOMPARE(f.data().toString(), QStringLiteral("f"));
    QWidget *viewport = dialog.devTree()->viewport();
    const QPoint at = dialog.devTree()->visualRect(f).center();
    // A click selects f and enables OK; a double-click then accepts, and QTRY_COMPARE waits for
    // the event to be processed.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(ok->isEnabled());
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE(accepted.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedState()->ref()->displayName(), QStringLiteral("f"));
}

void tst_HLDeviceListSyncDialog::changeRefDialogSize()
{
    // Removing the empty key clears the whole settings group, so the default size applies.
    HLUiStateWidgetSettings(QStringLiteral("HLDeviceListSyncChangeRefDialog"))
            .settings()
            ->remove(QString());
    Config cfg;
    HLConfigDevice *d = cfg.add(QStringLiteral("d"));
    const Records none;
    {
        HLDeviceListSyncChangeRefDialog dialog(nullptr, cfg.ctl(), &none, d);
        // The default size is 500 by 400.
        QCOMPARE(dialog.size(), QSize(500, 400));
        // The resized size is saved when the dialog is destroyed at the end of this scope.
        dialog.resize(640, 480);
    }
    QCOMPARE(HLUiStateWidgetSettings(QStringLiteral("HLDeviceListSyncChangeRefDialog"))
                     .value(QStringLiteral("DialogSize"))
                     .toSize(),
             QSize(640, 480));
    // A new dialog restores the saved size.
    HLDeviceListSyncChangeRefDialog again(nullptr, cfg.ctl(), &none, d);
    QCOMPARE(again.size(), QSize(640, 480));
}

void tst_HLDeviceListSyncDialog::manualAddCancelled()
{
    Sync s;
    QString shown;
    // Records the title only for the manual-add dialog and rejects every dialog.
    s.onDialog = [&shown](QDialog *d) {
        if (qobject_cast<HLDeviceManualAddDialog *>(d))
            shown = d->windowTitle();
        return int(QDialog::Rejected);
    };
    s.dialog.addManualAction()->trigger();
    QCOMPARE(shown, QStringLiteral("Add Device"));
    // The manual-add dialog was shown, and cancelling it records no operation.
    QCOMPARE(tracker()->opCount(), 0);
    // Not offered, not run, while editing is not allowed.
    shown.clear();
    s.dialog.setEditingAllowed(false);
    s.dialog.addManualAction()->trigger();
    QVERIFY(shown.isEmpty());
}

// Creates the application object and runs the private slots in declaration order.
QTEST_MAIN(tst_HLDeviceListSyncDialog)
#include "tst_hldevicelistsyncdialog.moc"
