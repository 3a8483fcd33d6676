/*
 * Exercises the three device-editing operations (adding a device, changing its reference, removing
 * a device with its children) against a test configuration fixture. Each test builds a Config,
 * makes an operation for a device or reference, runs exec, then undo and redo, and compares
 * cfg.order() with the expected list of display names along with the error codes and the
 * operations' texts. Panel registers itself as current when constructed and records every show and
 * refresh request the operations make, so where it is constructed decides what it sees. Updater
 * logs the undo and redo hooks that the UI variants run. byId looks devices up again by display
 * name whenever a test needs the device that is in the tree now.
 */
#include "cfgfixture.h"

#include "framework/config/hlconfigchannelsctl.h"
#include "framework/config/hlconfigchannelssourcelist.h"
#include "framework/config/hldevicesconfigopadddevice.h"
#include "framework/config/hldevicesconfigopchangeref.h"
#include "framework/config/hldevicesconfigopremovedevice.h"
#include "framework/config/hldevicesconfigpanelbase.h"

#include <QTest>

#include <algorithm>

using Fx::Config;

namespace {

// A devices panel that records what it was asked.
class Panel : public HLDevicesConfigPanelBase
{
public:
    // Registering through setCurrent is what lets the operations' requests land in calls; a Panel
    // made after an exec records only what follows it.
    Panel() { setCurrent(this); }
    void refreshDevices() override { calls << QStringLiteral("refresh"); }
    void showDevice(HLConfigDevice *dev) override
    {
        // Recorded as "show:" plus the reference's display name, e.g. "show:A", so tests can
        // compare whole lists of strings.
        calls << QStringLiteral("show:") + dev->devRef()->displayName();
    }
    // Kept in call order; tests compare the entire list, so an extra or reordered request fails
    // them.
    QStringList calls;
};

// A counting UI updater.
class Updater : public HLConfigModificationOpUiUpdater
{
public:
    explicit Updater(QStringList *log)
        : m_log(log)
    { }
    // Appends one entry per hook call and ignores the configuration and operation, so the log
    // shows only how often each direction ran and in what order.
    void update(HLConfig *, const HLConfigModificationOp *, bool undo) override
    {
        *m_log << (undo ? QStringLiteral("updater:undo") : QStringLiteral("updater:redo"));
    }

private:
    // Not owned: it points at a list in the test body, which must outlive the updater held by the
    // operation.
    QStringList *m_log;
};

// Linear search over allDevices() comparing reference display names, not custom names; returns
// nullptr when nothing matches, so callers check the result before using it.
HLConfigDevice *byId(Config &cfg, const QString &id)
{
    for (HLConfigDevice *dev : cfg.ctl()->allDevices()) {
        if (dev->devRef()->displayName() == id)
            return dev;
    }
    return nullptr;
}

} // namespace

class tst_HLDevicesConfigOp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fx::init(); }
    void addRenameUndo();
    void addWithoutPlugin();
    void descriptionFields();
    void addRefused();
    void changeRefAndUndo();
    void changeRefRefusedFreesItsCopy();
    void removeSubtreeAndUndo();
    void undoAfterRemovalElsewhere();
    void partialRestoreRolledBack_data();
    void partialRestoreRolledBack();
    void uiHooks();
};

void tst_HLDevicesConfigOp::addRenameUndo()
{
    Config cfg;
    Panel panel;
    Fx::Ref ref(QStringLiteral("A"));
    // Built from the reference alone; the text quotes its display name and, with no type given,
    // its description carries the box plugin, which is what makes isValid() true here but false in
    // addWithoutPlugin.
    HLDevicesConfigOpAddDevice op(&ref);
    QCOMPARE(op.text(), QStringLiteral("Add device 'A'"));
    QCOMPARE(op.description().plugin, &Fx::boxPlugin());
    QVERIFY(op.isValid());
    QVERIFY(!op.isMergeable());
    TkError err;
    op.exec(&cfg, err);
    QVERIFY(err.isSuccess());
    HLConfigDevice *dev = byId(cfg, QStringLiteral("A"));
    QVERIFY(dev);
    // exec asks the current panel to show the new device exactly once.
    QCOMPARE(panel.calls, QStringList{"show:A"});
    // A custom name given later does not hide the device from the undo.
    dev->setCustomName(QStringLiteral("Named"));
    // The custom name set just before does not stop undo from finding and removing the device,
    // leaving order() empty.
    op.undo(&cfg, err);
    QVERIFY(err.isSuccess());
    QVERIFY(cfg.order().isEmpty());
    op.redo(&cfg, err);
    // Redo adds it back under the reference's display name "A", not under the custom name.
    QCOMPARE(cfg.order(), QStringList{"A"});
}

void tst_HLDevicesConfigOp::addWithoutPlugin()
{
    Config cfg;
    const Fx::Type unknown(QStringLiteral("Nobody's"));
    Fx::Ref ref(QStringLiteral("X"), unknown);
    HLDevicesConfigOpAddDevice op(&ref);
    // A type with no plugin leaves the description's plugin null, which is why the operation
    // reports itself invalid and exec refuses with -303.
    QCOMPARE(op.description().plugin, nullptr);
    QVERIFY(!op.isValid());
    TkError err;
    op.exec(&cfg, err);
    QCOMPARE(err.code(), -303);
    QCOMPARE(err.type(), QStringLiteral("HL"));
    QVERIFY(cfg.order().isEmpty());

    // Without a configuration the device tree is what is missing.
    Fx::Ref known(QStringLiteral("A"));
    HLDevicesConfigOpAddDevice add(&known);
    TkError none;
    // A null configuration must be handled inside exec: it reports -14 instead of touching
    // anything.
    add.exec(nullptr, none);
    QCOMPARE(none.code(), -14);
    QCOMPARE(none.type(), QStringLiteral("HL"));
}

// What an operation keeps of the device it was made for.
void tst_HLDevicesConfigOp::descriptionFields()
{
    Config cfg;
    HLConfigDevice *r = cfg.add(QStringLiteral("R"), Fx::rack());
    HLConfigDevice *c = cfg.addChild(QStringLiteral("C"), r, 1);
    c->setCustomName(QStringLiteral("Card"));
    // Built from the child device: it holds its own reference object, distinct from the device's
    // but matching it through sameRef, including slot 1.
    const HLDeviceOpDescription named(c);
    QVERIFY(named.ref);
    QVERIFY(named.ref.get() != c->devRef());
    QVERIFY(named.ref->sameRef(*c->devRef()));
    QCOMPARE(named.ref->childSlot(), 1);
    QCOMPARE(named.plugin, &Fx::boxPlugin());
    // name takes the custom name; refPathName joins the display names from the top device down
    // with ", ", giving "R, C".
    QCOMPARE(named.name, QStringLiteral("Card"));
    QCOMPARE(named.refPathName, QStringLiteral("R, C"));
    QCOMPARE(named.deviceName(), QStringLiteral("Card"));

    const HLDeviceOpDescription plain(r);
    QCOMPARE(plain.plugin, &Fx::rackPlugin());
    // Without a custom name, name falls back to the display name "R", and a top device's path is
    // just its own name.
    QCOMPARE(plain.name, QStringLiteral("R"));
    QCOMPARE(plain.refPathName, QStringLiteral("R"));

    // Made from a reference alone: no names, the reference's display name.
    Fx::Ref ref(QStringLiteral("Z"), Fx::rack());
    const HLDeviceOpDescription bare(&ref);
    QCOMPARE(bare.plugin, &Fx::rackPlugin());
    // A description made from a reference has no device to take names from, so both are empty and
    // deviceName() falls back to the reference's display name.
    QCOMPARE(bare.name, QString());
    QCOMPARE(bare.refPathName, QString());
    QCOMPARE(bare.deviceName(), QStringLiteral("Z"));
    // The cast picks the device overload for a null argument; a null description has no ref, no
    // plugin and an empty deviceName().
    const HLDeviceOpDescription nothing(static_cast<const HLConfigDevice *>(nullptr));
    QVERIFY(!nothing.ref);
    QCOMPARE(nothing.plugin, nullptr);
    QCOMPARE(nothing.deviceName(), QString());
}

void tst_HLDevicesConfigOp::addRefused()
{
    Config cfg;
    // A device named "A" already exists, so adding another with the same display name is refused
    // with -1 and the tree keeps its single entry.
    cfg.add(QStringLiteral("A"));
    Fx::Ref ref(QStringLiteral("A"));
    HLDevicesConfigOpAddDevice op(&ref);
    TkError err;
    op.exec(&cfg, err);
    QCOMPARE(err.code(), -1);
    QCOMPARE(cfg.order(), QStringList{"A"});
}

void tst_HLDevicesConfigOp::changeRefAndUndo()
{
    Config cfg;
    cfg.add(QStringLiteral("A"));
    HLConfigDevice *b = cfg.add(QStringLiteral("B"));
    cfg.add(QStringLiteral("C"));
    // Read before the change and compared through the same pointer b after undo, showing that the
    // change and its undo keep the device object and its instance id.
    const qint64 id = b->instanceId();
    Fx::Ref newRef(QStringLiteral("B2"));
    HLDevicesConfigOpChangeRef op(b, &newRef);
    // When the display names differ, the text names both, old first.
    QCOMPARE(op.text(), QStringLiteral("Change device reference from 'B' to 'B2'"));
    TkError err;
    op.exec(&cfg, err);
    QVERIFY(err.isSuccess());
    // The device keeps its place between A and C instead of being appended.
    QCOMPARE(cfg.order(), (QStringList{"A", "B2", "C"}));
    op.undo(&cfg, err);
    QVERIFY(err.isSuccess());
    QCOMPARE(cfg.order(), (QStringList{"A", "B", "C"}));
    QCOMPARE(b->instanceId(), id);

    // The same display name on both sides: the other wording.
    Fx::Ref sameName(QStringLiteral("B"));
    // Only the location differs, so the display names match and the text uses the single-name
    // wording.
    sameName.location = QStringLiteral("elsewhere");
    HLDevicesConfigOpChangeRef same(b, &sameName);
    QCOMPARE(same.text(), QStringLiteral("Change device 'B' reference config'"));
}

void tst_HLDevicesConfigOp::changeRefRefusedFreesItsCopy()
{
    Config cfg;
    HLConfigDevice *a = cfg.add(QStringLiteral("A"));
    cfg.add(QStringLiteral("B"));
    Fx::Ref taken(QStringLiteral("B"));
    // Changing A to a reference whose display name B is already taken is refused with -1, and both
    // devices stay as they were.
    HLDevicesConfigOpChangeRef op(a, &taken);
    TkError err;
    op.exec(&cfg, err);
    QCOMPARE(err.code(), -1);
    QCOMPARE(cfg.order(), (QStringList{"A", "B"}));
    // The refused copy is freed (the sanitizer build checks for the leak).
}

void tst_HLDevicesConfigOp::removeSubtreeAndUndo()
{
    Config cfg;
    cfg.add(QStringLiteral("A"));
    HLConfigDevice *p = cfg.add(QStringLiteral("P"), Fx::rack());
    HLConfigDevice *c1 = cfg.addChild(QStringLiteral("P1"), p, 1);
    HLConfigDevice *c0 = cfg.addChild(QStringLiteral("P0"), p, 0);
    cfg.add(QStringLiteral("B"));
    p->setCustomName(QStringLiteral("Rack"));
    c1->setCustomName(QStringLiteral("Right"));
    c0->setEnabled(false);
    // Collected parent first, then the children in slot order, matching the order the restored
    // devices appear in after undo.
    const QList<qint64> ids{p->instanceId(), c0->instanceId(), c1->instanceId()};
    // Made after the setup so calls holds only the operation's own requests.
    Panel panel;

    HLDevicesConfigOpRemoveDevice op(p);
    // The text uses the parent's custom name "Rack" rather than its display name "P".
    QCOMPARE(op.text(), QStringLiteral("Remove device 'Rack'"));
    // The parent and both children are saved before exec runs: 1 + 2 = 3.
    QCOMPARE(op.savedCount(), 3);
    TkError err;
    op.exec(&cfg, err);
    QVERIFY(err.isSuccess());
    // The children leave with their parent; A and B keep their order.
    QCOMPARE(cfg.order(), (QStringList{"A", "B"}));

    op.undo(&cfg, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    // The parent returns last among the top devices, its children under it
    // in slot order, with their ids, names and flags.
    QCOMPARE(cfg.order(), (QStringList{"A", "B", "P", "P0", "P1"}));
    HLConfigDevice *rp = byId(cfg, QStringLiteral("P"));
    HLConfigDevice *r0 = byId(cfg, QStringLiteral("P0"));
    HLConfigDevice *r1 = byId(cfg, QStringLiteral("P1"));
    // The restored devices carry the instance ids they had before the removal.
    QCOMPARE((QList<qint64>{rp->instanceId(), r0->instanceId(), r1->instanceId()}), ids);
    QCOMPARE(rp->customName(), QStringLiteral("Rack"));
    QCOMPARE(r1->customName(), QStringLiteral("Right"));
    QVERIFY(!r0->isEnabled());
    QVERIFY(r1->isEnabled());
    QCOMPARE(r0->parentDevice(), rp);
    // After the restore the panel's last request shows the parent, not one of its children.
    QCOMPARE(panel.calls.last(), QStringLiteral("show:P"));

    // And once more: removal and restore are repeatable.
    op.redo(&cfg, err);
    op.undo(&cfg, err);
    QVERIFY(err.isSuccess());
    QCOMPARE(cfg.order().size(), 5);
}

void tst_HLDevicesConfigOp::undoAfterRemovalElsewhere()
{
    Config cfg;
    Fx::Ref ref(QStringLiteral("A"));
    HLDevicesConfigOpAddDevice add(&ref);
    TkError err;
    add.exec(&cfg, err);
    HLConfigDevice *dev = byId(cfg, QStringLiteral("A"));
    // Both operations are made while the device is still in the tree; the direct removal below
    // then takes it away behind their backs.
    HLDevicesConfigOpRemoveDevice remove(dev);
    Fx::Ref other(QStringLiteral("A2"));
    HLDevicesConfigOpChangeRef change(dev, &other);
    cfg.ctl()->removeDevice(dev);
    // Undoing the add finds no device to remove and reports -14 of type "HL" instead of failing
    // silently.
    add.undo(&cfg, err);
    QCOMPARE(err.code(), -14);
    QCOMPARE(err.type(), QStringLiteral("HL"));
    // Removing and changing the vanished device both report the same code.
    for (HLConfigModificationOp *op : QList<HLConfigModificationOp *>{&remove, &change}) {
        TkError again;
        op->exec(&cfg, again);
        QCOMPARE(again.code(), -14);
    }
    // A restore that the tree refuses takes back what it made.
    cfg.add(QStringLiteral("A"));
    TkError refused;
    remove.undo(&cfg, refused);
    QCOMPARE(refused.code(), -1);
    QCOMPARE(cfg.order(), QStringList{"A"});
}

void tst_HLDevicesConfigOp::partialRestoreRolledBack_data()
{
    // A device that took the place of one of the removed three while they
    // were gone: the restore stops there with the tree's refusal.
    QTest::addColumn<QString>("inTheWay");
    QTest::addColumn<int>("restoredBefore");
    // restoredBefore counts the devices the undo puts back before reaching the blocker: the parent
    // comes first, then the children in slot order, so blocking P gives 0, P0 gives 1 and P1 gives
    // 2.
    QTest::newRow("the parent") << "P" << 0;
    QTest::newRow("the first child") << "P0" << 1;
    QTest::newRow("the second child") << "P1" << 2;
}

// Restoring a removed subtree that fails part way takes back what it made:
// the tree, the instance ids and the notices end as before the undo, and
// a later undo, once the way is clear, restores all three.
void tst_HLDevicesConfigOp::partialRestoreRolledBack()
{
    QFETCH(QString, inTheWay);
    QFETCH(int, restoredBefore);
    Config cfg;
    cfg.add(QStringLiteral("A"));
    HLConfigDevice *p = cfg.add(QStringLiteral("P"), Fx::rack());
    cfg.addChild(QStringLiteral("P0"), p, 0);
    cfg.addChild(QStringLiteral("P1"), p, 1);
    HLDevicesConfigOpRemoveDevice op(p);
    TkError err;
    op.exec(&cfg, err);
    QVERIFY(err.isSuccess());
    // Added as a top device under the name of one of the removed three, so the restore stops at
    // that device.
    HLConfigDevice *blocker = cfg.add(inTheWay);
    QVERIFY(blocker);
    // Snapshots taken before the undo: the order, the registered Device ids and the source and
    // channel counts, each compared again after the refused undo.
    const QStringList before = cfg.order();
    const QList<qint64> ids = cfg.instanceRegistry().ids(QStringLiteral("Device"));
    const int sources = cfg.ctl()->sourceList()->sources().size();
    const int channels = cfg.channelsCtl()->channels().size();
    QStringList appended;
    QStringList removed;
    // Both signals are recorded by display name so the test can check that every device appended
    // is removed again, in reverse order.
    connect(cfg.ctl(), &HLConfigDevicesCtl::deviceAppend, this,
            [&appended](HLConfigDevice *dev) { appended << dev->devRef()->displayName(); });
    connect(cfg.ctl(), &HLConfigDevicesCtl::deviceRemoved, this,
            [&removed](HLConfigDevice *dev) { removed << dev->devRef()->displayName(); });
    // Made after the setup: a refused undo must not ask the panel to show or refresh anything,
    // which the empty calls list checks.
    Panel panel;

    TkError refused;
    op.undo(&cfg, refused);
    QCOMPARE(refused.code(), -1);
    QCOMPARE(refused.type(), QStringLiteral("HL"));
    QCOMPARE(appended.size(), restoredBefore);
    // Taken back bottom-up, each one that was put in.
    QStringList back = appended;
    std::reverse(back.begin(), back.end());
    QCOMPARE(removed, back);
    QCOMPARE(cfg.order(), before);
    QCOMPARE(cfg.instanceRegistry().ids(QStringLiteral("Device")), ids);
    QCOMPARE(cfg.ctl()->sourceList()->sources().size(), sources);
    QCOMPARE(cfg.channelsCtl()->channels().size(), channels);
    QVERIFY(panel.calls.isEmpty());
    Fx::flush();

    // With the blocker gone, the same operation is undone again and succeeds, showing that the
    // failed attempt left it able to restore all three.
    cfg.ctl()->removeDevice(blocker);
    TkError again;
    op.undo(&cfg, again);
    QVERIFY2(again.isSuccess(), qPrintable(again.text()));
    // A stays first and the restored parent follows with its children in slot order.
    QCOMPARE(cfg.order(), (QStringList{"A", "P", "P0", "P1"}));
    QCOMPARE(panel.calls, QStringList{"show:P"});
}

void tst_HLDevicesConfigOp::uiHooks()
{
    Config cfg;
    Panel panel;
    QStringList log;
    Fx::Ref ref(QStringLiteral("A"));
    HLDevicesConfigOpAddDevice op(&ref);
    // The updater is handed over through a unique_ptr, so the operation owns it; the log it writes
    // to stays in the test.
    op.addUpdater(std::make_unique<Updater>(&log));
    TkError err;
    // Only the two calls passed true run the updater, once for redo and once for undo; the call
    // passed false leaves the log alone.
    op.redoWithUi(&cfg, true, err);
    op.undoWithUi(&cfg, true, err);
    op.redoWithUi(&cfg, false, err);
    QVERIFY(err.isSuccess());
    QCOMPARE(log, (QStringList{"updater:redo", "updater:undo"}));
    // The panel's requests come in every call; the expected list pins their order across redo,
    // undo and redo.
    QCOMPARE(panel.calls, (QStringList{"show:A", "refresh", "refresh", "show:A"}));
}

QTEST_GUILESS_MAIN(tst_HLDevicesConfigOp)
#include "tst_hldevicesconfigop.moc"
