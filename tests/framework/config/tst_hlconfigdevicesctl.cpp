/*
 * Exercises the high-level device controller. It covers adding devices into a tree ordered by
 * parent and slot, refusing conflicting additions, changing a device's reference (which can move
 * it and its subtree), removing subtrees, saving and loading a device as JSON, matching state
 * records against references, and the channel-source list that mirrors the tree's order. Each test
 * builds a fresh fixture Config, whose add and addChild helpers register devices through the
 * controller. Results are read back through the fixture's order(), the controller's signals and
 * the source list. Recorder and SourceLog turn signal emissions into strings, so a test can
 * compare the exact sequence of notices.
 */
#include "cfgfixture.h"

#include "framework/config/hlconfigchannelssourcelist.h"
#include "framework/config/hlconfigdevicecreatehook.h"
#include "framework/config/hlconfigdevicestateref.h"
#include "framework/devices/hldeviceclass.h"
#include "framework/devices/hldevicestate.h"
#include "framework/devices/hldevicestdclasses.h"
#include "framework/errors/hlerrors.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using Fx::Config;

namespace {

// Records the controller's notices as "signal:id".
class Recorder : public QObject
{
public:
    // Connects seven controller signals. Each entry uses the reference's display name at the
    // moment the signal fires, so a reference change logs the old name before it and the new name
    // after it ("aboutToRefChange:B", then "refChanged:B'").
    explicit Recorder(HLConfigDevicesCtl *ctl)
    {
        // A generic lambda lets each signal's member-pointer type be deduced. The inner lambda
        // captures name by value because follow returns long before any signal fires. The
        // connection's context is the Recorder, so it ends when the Recorder is destroyed.
        const auto follow = [this, ctl](auto signal, const QString &name) {
            connect(ctl, signal, this, [this, name](HLConfigDevice *dev) {
                log << name + QLatin1Char(':') + dev->devRef()->displayName();
            });
        };
        follow(&HLConfigDevicesCtl::deviceAppend, QStringLiteral("append"));
        follow(&HLConfigDevicesCtl::deviceAboutToRemove, QStringLiteral("aboutToRemove"));
        follow(&HLConfigDevicesCtl::deviceRemoved, QStringLiteral("removed"));
        follow(&HLConfigDevicesCtl::deviceAboutToRefChange, QStringLiteral("aboutToRefChange"));
        follow(&HLConfigDevicesCtl::deviceRefChanged, QStringLiteral("refChanged"));
        follow(&HLConfigDevicesCtl::deviceEnabled, QStringLiteral("enabled"));
        follow(&HLConfigDevicesCtl::deviceDisabled, QStringLiteral("disabled"));
    }
    // Returns the log and empties it, so each check sees only the notices since the previous call.
    QStringList take()
    {
        const QStringList out = log;
        log.clear();
        return out;
    }
    QStringList log;
};

// A create hook that logs each call along with the device's registration state, then hands back a
// preset error so a test can make the controller refuse at that stage.
class Hook : public HLConfigDeviceCreateHook
{
public:
    TkError before;
    TkError after;
    QStringList calls;
    void beforeAdd(HLConfigDevice *dev, TkError &err) override
    {
        // arg() prints the bool as 0 or 1, so "before:A:0" means A was not yet registered when the
        // hook ran.
        calls << QStringLiteral("before:%1:%2")
                         .arg(dev->devRef()->displayName())
                         .arg(dev->isRegistered());
        // A default TkError lets the add go on; createHook resets this field to TkError() to
        // restore that.
        err = before;
    }
    void afterAdd(HLConfigDevice *dev, TkError &err) override
    {
        calls << QStringLiteral("after:%1:%2")
                         .arg(dev->devRef()->displayName())
                         .arg(dev->isRegistered());
        err = after;
    }
};

// Uses each source's defaultName(), so the result can be compared with the fixture's order() of
// reference ids.
QStringList sourceNames(const HLConfigChannelsSourceList *list)
{
    QStringList out;
    for (const HLConfigChannelsSource *src : list->sources())
        out << src->defaultName();
    return out;
}

// Uses name() rather than defaultName(). It serves both for list.sources() and for the list
// carried by channelsSrcMoved.
QStringList sourceIds(const QList<const HLConfigChannelsSource *> &list)
{
    QStringList out;
    for (const HLConfigChannelsSource *src : list)
        out << src->name();
    return out;
}

// Records a source list's notices as "signal:names".
class SourceLog : public QObject
{
public:
    // Connects before the list is filled only if the caller wants those notices; the tests build
    // it after their initial inserts, so only the change under test is logged.
    explicit SourceLog(HLConfigChannelsSourceList *list)
    {
        connect(list, &HLConfigChannelsSourceList::channelsSrcAppend, this,
                [this](const HLConfigChannelsSource *src) { log << "append:" + src->name(); });
        connect(list, &HLConfigChannelsSourceList::channelsSrcRemoved, this,
                [this](const HLConfigChannelsSource *src) { log << "removed:" + src->name(); });
        connect(list, &HLConfigChannelsSourceList::channelsSrcMoved, this,
                [this](const QList<const HLConfigChannelsSource *> &srcs) {
                    // An empty move list still yields an entry, "moved:", which the sourceListMove
                    // rows rely on.
                    log << "moved:" + sourceIds(srcs).join(QLatin1Char(','));
                });
    }
    QStringList log;
};

} // namespace

class tst_HLConfigDevicesCtl : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test function.
    void initTestCase() { Fx::init(); }
    void deviceClass();
    void addBuildsTheTree();
    void addChecks_data();
    void addChecks();
    void childSlotOrder();
    void childDevicesOfADevice();
    void names();
    void createHook();
    void changeRefKeepsPosition();
    void changeRefMovesSubtree();
    void changeRefChecks();
    void changeRefSlotLimit_data();
    void changeRefSlotLimit();
    void changeRefChecksTheName();
    void changeRefIntoOwnSubtree_data();
    void changeRefIntoOwnSubtree();
    void removeSubtree();
    void deviceJson();
    void deviceWithoutLowLevelConfig();
    void enabledFromLoad();
    void modificationsReachController();
    void channelSourceGoesBeforeLowLevelConfig();
    void stateRefMatching();
    void stateRefSignals();
    void sourceListAdd_data();
    void sourceListAdd();
    void sourceListRemove();
    void sourceListMove_data();
    void sourceListMove();
};

// The standard class is a single shared object: a second call returns the same address.
void tst_HLConfigDevicesCtl::deviceClass()
{
    const HLDeviceClass &cls = HLDeviceStdClasses::tessalModule();
    QCOMPARE(cls.id(), QStringLiteral("devcl_ka_mod"));
    QCOMPARE(cls.displayName(), QStringLiteral("Ka Module"));
    QCOMPARE(&HLDeviceStdClasses::tessalModule(), &cls);
}

void tst_HLConfigDevicesCtl::addBuildsTheTree()
{
    Config cfg;
    Recorder rec(cfg.ctl());
    HLConfigDevice *a = cfg.add(QStringLiteral("A"), Fx::rack());
    HLConfigDevice *b = cfg.add(QStringLiteral("B"));
    // A1 is added before A0, yet A0 comes first in the order: children are placed by slot, not by
    // call order.
    HLConfigDevice *a1 = cfg.addChild(QStringLiteral("A1"), a, 1);
    HLConfigDevice *a0 = cfg.addChild(QStringLiteral("A0"), a, 0);
    QVERIFY(a && b && a1 && a0);
    QCOMPARE(cfg.order(), (QStringList{"A", "A0", "A1", "B"}));
    QCOMPARE(cfg.ctl()->topDevices(), (QList<HLConfigDevice *>{a, b}));
    QCOMPARE(a0->parentDevice(), a);
    // Instance ids follow the order of registration: A=1, B=2, A1=3, A0=4.
    QCOMPARE(a->instanceId(), 1);
    QCOMPARE(a0->instanceId(), 4);
    QVERIFY(a0->isRegistered());
    // The device's QObject parent is the fixture, not its parent device.
    QCOMPARE(a0->parent(), &cfg);
    // Append notices keep call order, unlike the tree order checked above.
    QCOMPARE(rec.take(), (QStringList{"append:A", "append:B", "append:A1", "append:A0"}));
    // The source list follows the tree's order.
    QCOMPARE(sourceNames(cfg.ctl()->sourceList()), cfg.order());
    // Lookup goes by reference; an id that was never added gives nullptr.
    QCOMPARE(cfg.ctl()->findDevice(a1->devRef()), a1);
    Fx::Ref unknown(QStringLiteral("Z"));
    QCOMPARE(cfg.ctl()->findDevice(&unknown), nullptr);
    // The child's low-level configuration knows its parent's.
    QCOMPARE(a0->llConfig()->parentConfig(), a->llConfig().data());
}

// Each row describes one device offered to addDevice; code 0 means it must be accepted, and any
// other value is the error code expected.
void tst_HLConfigDevicesCtl::addChecks_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("code");
    // Present: rack R (location "L1") with child C (slot 0, name "X"), box B
    // named "N".
    QTest::newRow("new device") << "D"
                                << "" << 0 << ""
                                << ""
                                << "" << 0;
    // B is already configured, so offering the same reference again is refused.
    QTest::newRow("same reference") << "B"
                                    << "" << 0 << ""
                                    << ""
                                    << "" << -1;
    QTest::newRow("same key, other reference") << "D"
                                               << "" << 0 << ""
                                               << ""
                                               << "B" << -1;
    QTest::newRow("same location") << "D"
                                   << "" << 0 << ""
                                   << "L1"
                                   << "" << -13;
    QTest::newRow("parent not configured") << "D"
                                           << "Q" << 0 << ""
                                           << ""
                                           << "" << -2;
    // The rack parent takes slots 0 to 3 here: slot 4 is refused, and the next row shows slot 3
    // accepted.
    QTest::newRow("slot beyond the parent's") << "D"
                                              << "R" << 4 << ""
                                              << ""
                                              << "" << -3;
    QTest::newRow("last slot") << "D"
                               << "R" << 3 << ""
                               << ""
                               << "" << 0;
    // B is a box and has no slots, so no child can be placed under it.
    QTest::newRow("parent without slots") << "D"
                                          << "B" << 0 << ""
                                          << ""
                                          << "" << -3;
    QTest::newRow("name taken at the top") << "D"
                                           << "" << 0 << "N"
                                           << ""
                                           << "" << -10;
    // C, named "X", sits in R's slot 0; a new sibling under R with the same name is refused, while
    // the next row shows that "N" (used only at the top level) is free below R.
    QTest::newRow("name taken by a sibling") << "D"
                                             << "R" << 1 << "X"
                                             << ""
                                             << "" << -10;
    QTest::newRow("name taken on another level") << "D"
                                                 << "R" << 1 << "N"
                                                 << ""
                                                 << "" << 0;
    // R has no custom name, so an unnamed top-level device beside it is still accepted.
    QTest::newRow("empty names never collide") << "D"
                                               << "" << 0 << ""
                                               << ""
                                               << "" << 0;
}

// The fixture holds R (a rack at location "L1"), its child C named "X", and box B named "N"; every
// row is checked against that starting tree.
void tst_HLConfigDevicesCtl::addChecks()
{
    QFETCH(QString, id);
    QFETCH(QString, parent);
    QFETCH(int, slot);
    QFETCH(QString, name);
    QFETCH(QString, location);
    QFETCH(QString, key);
    QFETCH(int, code);

    Config cfg;
    HLConfigDevice *r = cfg.add(QStringLiteral("R"), Fx::rack());
    // The cast reaches the fixture's own fields, because devRef() returns the base reference type.
    static_cast<Fx::Ref *>(r->devRef())->location = QStringLiteral("L1");
    HLConfigDevice *c = cfg.addChild(QStringLiteral("C"), r, 0);
    c->setCustomName(QStringLiteral("X"));
    HLConfigDevice *b = cfg.add(QStringLiteral("B"));
    b->setCustomName(QStringLiteral("N"));
    const QStringList before = cfg.order();

    // Only "R" gets the rack type, so the "B" and "Q" rows see a parent without slots or one that
    // is not configured.
    Fx::Ref parentRef(parent, parent == QLatin1String("R") ? Fx::rack() : Fx::box());
    // The device takes this reference; a parent reference is passed only when the row names one.
    auto *ref = new Fx::Ref(id, Fx::box(), slot, parent.isEmpty() ? nullptr : &parentRef);
    ref->location = location;
    ref->keyText = key;
    // The device is built outside the controller and only then offered to addDevice.
    auto *dev = new HLConfigDevice(&cfg, &cfg.boxPlugin, ref);
    dev->setCustomName(name);
    // The QPointer turns null if the controller deletes the device when refusing it.
    QPointer<HLConfigDevice> alive(dev);
    QSignalSpy appended(cfg.ctl(), &HLConfigDevicesCtl::deviceAppend);
    TkError err;
    cfg.ctl()->addDevice(dev, err);
    QCOMPARE(err.code(), code);
    if (code == 0) {
        QCOMPARE(appended.count(), 1);
        QVERIFY(cfg.order().contains(id));
        QVERIFY(dev->isRegistered());
    } else {
        QCOMPARE(err.type(), QStringLiteral("HL"));
        // The refused device is gone, and so is nothing else.
        QVERIFY(alive.isNull());
        QCOMPARE(appended.count(), 0);
        QCOMPARE(cfg.order(), before);
        // Only R, C and B remain registered, so a refused device leaves no instance id behind.
        QCOMPARE(cfg.instanceRegistry().ids(QStringLiteral("Device")).size(), 3);
    }
}

void tst_HLConfigDevicesCtl::childSlotOrder()
{
    Config cfg;
    HLConfigDevice *r = cfg.add(QStringLiteral("R"), Fx::rack());
    cfg.addChild(QStringLiteral("s2"), r, 2);
    cfg.addChild(QStringLiteral("s0"), r, 0);
    cfg.addChild(QStringLiteral("s1"), r, 1);
    // A second child in an occupied slot goes after the first: s1b after s1, s0b after s0.
    cfg.addChild(QStringLiteral("s1b"), r, 1);
    cfg.addChild(QStringLiteral("s0b"), r, 0);
    QCOMPARE(cfg.order(), (QStringList{"R", "s0", "s0b", "s1", "s1b", "s2"}));
}

// A device's own child list, outside the controller: each child goes after
// those of its slot and before the higher slots, and each change is told.
void tst_HLConfigDevicesCtl::childDevicesOfADevice()
{
    // The parent and children are built directly, without the controller, so only the device's own
    // child handling is tested.
    Config cfg;
    auto *parent
            = new HLConfigDevice(&cfg, &cfg.rackPlugin, Fx::ref(QStringLiteral("P"), Fx::rack()));
    const auto child = [&](const char *id, int slot) {
        return new HLConfigDevice(&cfg, &cfg.boxPlugin,
                                  Fx::childRef(QString::fromLatin1(id), *parent->devRef(), slot));
    };
    HLConfigDevice *c2 = child("c2", 2);
    HLConfigDevice *c0 = child("c0", 0);
    HLConfigDevice *c2b = child("c2b", 2);
    HLConfigDevice *c1 = child("c1", 1);
    QList<HLConfigDevice *> appended;
    QList<HLConfigDevice *> removed;
    connect(parent, &HLConfigDevice::childDeviceAppend, this,
            [&](HLConfigDevice *dev) { appended << dev; });
    connect(parent, &HLConfigDevice::childDeviceRemoved, this,
            [&](HLConfigDevice *dev) { removed << dev; });

    // addChildDevice returns the index the child took: c2 goes to 0, c0 to 0 (pushing c2 to 1),
    // c2b to 2 after c2, and c1 to 1 between c0 and c2.
    QCOMPARE(parent->addChildDevice(c2), 0);
    QCOMPARE(parent->addChildDevice(c0), 0);
    QCOMPARE(parent->addChildDevice(c2b), 2);
    QCOMPARE(parent->addChildDevice(c1), 1);
    QCOMPARE(parent->children(), (QList<HLConfigDevice *>{c0, c1, c2, c2b}));
    // Append notices follow call order, while children() above follows slot order.
    QCOMPARE(appended, (QList<HLConfigDevice *>{c2, c0, c2b, c1}));
    QCOMPARE(c1->parentDevice(), parent);
    QCOMPARE(c1->llConfig()->parentConfig(), parent->llConfig().data());

    parent->removeChildDevice(c1);
    // Removing a child that is no longer present does nothing: the removed list holds c1 only
    // once.
    parent->removeChildDevice(c1);
    QCOMPARE(removed, QList<HLConfigDevice *>{c1});
    QCOMPARE(c1->parentDevice(), nullptr);
    QCOMPARE(parent->children(), (QList<HLConfigDevice *>{c0, c2, c2b}));
    QCOMPARE(appended.size(), 4);
    // c1 has left the tree, so the test deletes it itself.
    delete c1;
    delete parent;
}

// Names built from references join the ids from the root down with ", "; custom names replace ids
// in pathName() but never in refPathName().
void tst_HLConfigDevicesCtl::names()
{
    Config cfg;
    HLConfigDevice *r = cfg.add(QStringLiteral("R"), Fx::rack());
    HLConfigDevice *c = cfg.addChild(QStringLiteral("C"), r, 0);
    QCOMPARE(c->refName(), QStringLiteral("C"));
    QCOMPARE(c->refPathName(), QStringLiteral("R, C"));
    QCOMPARE(c->pathName(), QStringLiteral("R, C"));
    QCOMPARE(c->name(), QStringLiteral("R, C"));
    QSignalSpy renamed(r, &HLConfigDevice::customNameChanged);
    r->setCustomName(QStringLiteral("Main"));
    // Setting the same name a second time emits no second notice.
    r->setCustomName(QStringLiteral("Main"));
    QCOMPARE(renamed.count(), 1);
    // A rename is not a stored modification.
    QVERIFY(!r->isModified());
    QCOMPARE(c->pathName(), QStringLiteral("Main, C"));
    QCOMPARE(c->refPathName(), QStringLiteral("R, C"));
    // itemName() keeps the reference id while C has no custom name.
    QCOMPARE(c->itemName(), QStringLiteral("C"));
    c->setCustomName(QStringLiteral("Card"));
    // Once C has a custom name, name() is that name alone, while pathName() still prefixes the
    // parent's.
    QCOMPARE(c->name(), QStringLiteral("Card"));
    QCOMPARE(c->pathName(), QStringLiteral("Main, Card"));
}

void tst_HLConfigDevicesCtl::createHook()
{
    Config cfg;
    Hook hook;
    cfg.ctl()->setCreateHook(&hook);
    QVERIFY(cfg.add(QStringLiteral("A")));
    // beforeAdd runs while A is unregistered and afterAdd once it is registered.
    QCOMPARE(hook.calls, (QStringList{"before:A:0", "after:A:1"}));

    hook.calls.clear();
    hook.before = HLErrors::deviceNotInConfig();
    TkError err;
    // An error from beforeAdd stops the add: no afterAdd call, nullptr returned, and the tree
    // unchanged.
    QCOMPARE(cfg.add(QStringLiteral("B"), err), nullptr);
    QCOMPARE(err.code(), -14);
    QCOMPARE(hook.calls, (QStringList{"before:B:0"}));
    QCOMPARE(cfg.order(), QStringList{"A"});

    hook.before = TkError();
    hook.after = HLErrors::deviceNotInConfig();
    Recorder rec(cfg.ctl());
    err = TkError();
    QCOMPARE(cfg.add(QStringLiteral("C"), err), nullptr);
    QCOMPARE(err.code(), -14);
    // An error from afterAdd comes after the append notice, so the add is undone with the usual
    // about-to-remove and removed notices.
    QCOMPARE(rec.take(), (QStringList{"append:C", "aboutToRemove:C", "removed:C"}));
    QCOMPARE(cfg.order(), QStringList{"A"});
    // Only A's id 1 stays registered; B and C left none behind.
    QCOMPARE(cfg.instanceRegistry().ids(QStringLiteral("Device")), QList<qint64>{1});
}

void tst_HLConfigDevicesCtl::changeRefKeepsPosition()
{
    Config cfg;
    cfg.add(QStringLiteral("A"));
    HLConfigDevice *b = cfg.add(QStringLiteral("B"), Fx::rack());
    cfg.add(QStringLiteral("C"));
    HLConfigDevice *b0 = cfg.addChild(QStringLiteral("B0"), b, 0);
    const qint64 id = b->instanceId();
    Recorder rec(cfg.ctl());
    SourceLog sources(cfg.ctl()->sourceList());
    // The old reference is gone once the notice is over: only its address
    // is kept.
    QList<QPair<const void *, const void *>> refChanged;
    // Only addresses are stored, since the previous reference must not be used once the notice has
    // returned.
    connect(b, &HLConfigDevice::deviceRefChanged, this,
            [&](TkMeas::DeviceRef *ref, TkMeas::DeviceRef *prev) {
                refChanged.append(qMakePair<const void *, const void *>(ref, prev));
            });
    const void *oldRef = b->devRef();

    TkError err;
    auto *newRef = new Fx::Ref(QStringLiteral("B'"), Fx::rack());
    // On success the controller takes newRef; the device keeps its place and its instance id.
    cfg.ctl()->changeDeviceRef(b, newRef, err);
    QVERIFY(err.isSuccess());
    // B's new id B' stays at index 1, with B0 still right after it.
    QCOMPARE(cfg.order(), (QStringList{"A", "B'", "B0", "C"}));
    QCOMPARE(b->instanceId(), id);
    QCOMPARE(refChanged.size(), 1);
    QCOMPARE(refChanged.first().first, static_cast<const void *>(newRef));
    QCOMPARE(refChanged.first().second, oldRef);
    // The sources kept their places: no move is told.
    QCOMPARE(sources.log, QStringList());
    // The about-to notices go child first and the changed notices parent first, so B's change is
    // nested inside B0's.
    QCOMPARE(rec.take(),
             (QStringList{"aboutToRefChange:B0", "aboutToRefChange:B", "refChanged:B'",
                          "refChanged:B0"}));
    // The child follows its parent's new reference.
    QVERIFY(b0->devRef()->parent()->sameRef(*b->devRef()));

    // A child turned into a top-level device goes last.
    cfg.ctl()->changeDeviceRef(b0, new Fx::Ref(QStringLiteral("T")), err);
    QVERIFY(err.isSuccess());
    QCOMPARE(cfg.order(), (QStringList{"A", "B'", "C", "T"}));
    QCOMPARE(b0->parentDevice(), nullptr);
    QCOMPARE(sourceNames(cfg.ctl()->sourceList()), cfg.order());
    QCOMPARE(sources.log, QStringList{"moved:" + b0->channelSource()->name()});
}

// The device moves together with its children, and the source list follows in one move notice.
void tst_HLConfigDevicesCtl::changeRefMovesSubtree()
{
    Config cfg;
    cfg.add(QStringLiteral("A"));
    HLConfigDevice *p = cfg.add(QStringLiteral("P"), Fx::rack());
    cfg.addChild(QStringLiteral("P0"), p, 0);
    cfg.addChild(QStringLiteral("P1"), p, 1);
    HLConfigDevice *r = cfg.add(QStringLiteral("R"), Fx::rack());
    cfg.addChild(QStringLiteral("R0"), r, 0);
    QCOMPARE(cfg.order(), (QStringList{"A", "P", "P0", "P1", "R", "R0"}));
    QList<QList<const HLConfigChannelsSource *>> moved;
    connect(cfg.ctl()->sourceList(), &HLConfigChannelsSourceList::channelsSrcMoved, this,
            [&](const QList<const HLConfigChannelsSource *> &list) { moved << list; });

    // P becomes a child of R at slot 1: it moves from index 1 to index 3.
    TkError err;
    // The new reference puts P in R's slot 1, after R0 in slot 0, so P and its subtree land after
    // R0.
    cfg.ctl()->changeDeviceRef(p, new Fx::Ref(QStringLiteral("P"), Fx::rack(), 1, r->devRef()),
                               err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(cfg.order(), (QStringList{"A", "R", "R0", "P", "P0", "P1"}));
    QCOMPARE(moved.size(), 1);
    // The one move notice lists P, P0 and P1, with P first.
    QCOMPARE(moved.first().size(), 3);
    QCOMPARE(moved.first().first(), p->channelSource());
    QCOMPARE(sourceNames(cfg.ctl()->sourceList()), cfg.order());
    QCOMPARE(p->parentDevice(), r);
}

// On refusal the reference stays the caller's, who must free it; on success the controller keeps
// it.
void tst_HLConfigDevicesCtl::changeRefChecks()
{
    Config cfg;
    HLConfigDevice *a = cfg.add(QStringLiteral("A"), Fx::rack());
    cfg.addChild(QStringLiteral("A2"), a, 2);
    cfg.add(QStringLiteral("B"));
    const QStringList before = cfg.order();
    Recorder rec(cfg.ctl());

    // A box has no slot for A's child.
    auto *boxRef = new Fx::Ref(QStringLiteral("A"), Fx::box());
    TkError err;
    // A2 sits in slot 2, and a box offers none, so the change is refused.
    cfg.ctl()->changeDeviceRef(a, boxRef, err);
    QCOMPARE(err.code(), -4);
    // The refused reference is still the caller's, so the test frees it.
    delete boxRef;

    // Taking another device's reference is refused; the reference stays the
    // caller's.
    Fx::Ref taken(QStringLiteral("B"), Fx::rack());
    err = TkError();
    // B is already used by another device, so this is refused; taken lives on the stack and stays
    // untouched.
    cfg.ctl()->changeDeviceRef(a, &taken, err);
    QCOMPARE(err.code(), -1);

    // A device may keep its own reference key (it is not compared with itself).
    auto *same = new Fx::Ref(QStringLiteral("A"), Fx::rack());
    err = TkError();
    cfg.ctl()->changeDeviceRef(a, same, err);
    QVERIFY(err.isSuccess());
    QCOMPARE(a->devRef(), same);
    QCOMPARE(cfg.order(), before);
    // Four notices: about-to and changed for A and for its child A2.
    QCOMPARE(rec.take().size(), 4);
}

// The child sits in slot 3, so the new type needs at least four slots; three is refused.
void tst_HLConfigDevicesCtl::changeRefSlotLimit_data()
{
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("code");
    // The child sits in slot 3.
    QTest::newRow("four slots") << 4 << 0;
    QTest::newRow("three slots") << 3 << -4;
}

// A new reference must offer a slot for each child, the highest included.
void tst_HLConfigDevicesCtl::changeRefSlotLimit()
{
    QFETCH(int, slotCount);
    QFETCH(int, code);
    Config cfg;
    HLConfigDevice *a = cfg.add(QStringLiteral("A"), Fx::rack());
    cfg.addChild(QStringLiteral("A3"), a, 3);
    // The type lives on the stack, and after a successful change the device's configuration points
    // at it.
    const Fx::Type type(QStringLiteral("Case"), slotCount);
    auto *newRef = new Fx::Ref(QStringLiteral("A'"), type);
    TkError err;
    cfg.ctl()->changeDeviceRef(a, newRef, err);
    QCOMPARE(err.code(), code);
    if (code == 0) {
        QCOMPARE(a->devRef(), newRef);
        QCOMPARE(cfg.order(), (QStringList{"A'", "A3"}));
        // The device's configuration learns its new type.
        QCOMPARE(static_cast<Fx::DevConfig *>(a->llConfig().data())->typeInfo, &type);
        // The device is removed while type is still in scope, since its configuration holds the
        // type's address.
        cfg.ctl()->removeDevice(a);
    } else {
        QCOMPARE(err.type(), QStringLiteral("HL"));
        QCOMPARE(cfg.order(), (QStringList{"A", "A3"}));
        QCOMPARE(static_cast<Fx::DevConfig *>(a->llConfig().data())->typeInfo, &Fx::rack());
        // The refused reference stays the caller's; the configuration still points at the rack
        // type.
        delete newRef;
    }
}

// A named device keeps its name through a reference change on its level,
// and is refused a place below a parent whose child has that name.
void tst_HLConfigDevicesCtl::changeRefChecksTheName()
{
    // D and C share the name "X" but sit on different levels, which is allowed.
    Config cfg;
    HLConfigDevice *r = cfg.add(QStringLiteral("R"), Fx::rack());
    cfg.addChild(QStringLiteral("C"), r, 0)->setCustomName(QStringLiteral("X"));
    HLConfigDevice *d = cfg.add(QStringLiteral("D"));
    d->setCustomName(QStringLiteral("X"));

    TkError err;
    auto *renewed = new Fx::Ref(QStringLiteral("D2"));
    cfg.ctl()->changeDeviceRef(d, renewed, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(d->devRef(), renewed);

    // Under R at slot 1, D would become a sibling of C, whose name is also "X".
    Fx::Ref below(QStringLiteral("D2"), Fx::box(), 1, r->devRef());
    cfg.ctl()->changeDeviceRef(d, &below, err);
    QCOMPARE(err.code(), -10);
    // The refused change leaves D's reference, place and order as they were; below stays on the
    // stack, owned by the test.
    QCOMPARE(d->devRef(), renewed);
    QCOMPARE(cfg.order(), (QStringList{"R", "C", "D2"}));
}

// Each row names a device in A's subtree (A itself, its child or its grandchild) to become A's new
// parent.
void tst_HLConfigDevicesCtl::changeRefIntoOwnSubtree_data()
{
    QTest::addColumn<QString>("parent");
    QTest::newRow("itself") << "A";
    QTest::newRow("its child") << "A0";
    QTest::newRow("its grandchild") << "A00";
}

void tst_HLConfigDevicesCtl::changeRefIntoOwnSubtree()
{
    QFETCH(QString, parent);
    Config cfg;
    HLConfigDevice *a = cfg.add(QStringLiteral("A"), Fx::rack());
    HLConfigDevice *a0 = cfg.addChild(QStringLiteral("A0"), a, 0, Fx::rack());
    // A0 is a rack too, so A00 can sit in its slot 0, giving a subtree three levels deep.
    cfg.addChild(QStringLiteral("A00"), a0, 0, Fx::rack());
    cfg.add(QStringLiteral("B"));
    const QStringList before = cfg.order();
    Recorder rec(cfg.ctl());

    HLConfigDevice *p = nullptr;
    // The intended parent is found by display name among all registered devices.
    for (HLConfigDevice *dev : cfg.ctl()->allDevices()) {
        if (dev->devRef()->displayName() == parent)
            p = dev;
    }
    QVERIFY(p);
    auto *newRef = new Fx::Ref(QStringLiteral("A'"), Fx::rack(), 1, p->devRef());
    TkError err;
    cfg.ctl()->changeDeviceRef(a, newRef, err);
    // A device can't be placed below itself or below any of its descendants.
    QCOMPARE(err.code(), -2);
    delete newRef;
    // Nothing moved, nothing was lost, nothing was announced.
    QCOMPARE(cfg.order(), before);
    QCOMPARE(rec.take(), QStringList());
    QCOMPARE(a->parentDevice(), nullptr);
}

void tst_HLConfigDevicesCtl::removeSubtree()
{
    Config cfg;
    HLConfigDevice *p = cfg.add(QStringLiteral("P"), Fx::rack());
    cfg.addChild(QStringLiteral("P0"), p, 0);
    cfg.addChild(QStringLiteral("P1"), p, 1);
    HLConfigDevice *b = cfg.add(QStringLiteral("B"));
    Recorder rec(cfg.ctl());
    QPointer<HLConfigDevice> alive(p);
    // Removing a parent removes its whole subtree: children first, in slot order, each with its
    // about-to and removed pair, and the parent last.
    cfg.ctl()->removeDevice(p);
    QVERIFY(alive.isNull());
    QCOMPARE(rec.take(),
             (QStringList{"aboutToRemove:P0", "removed:P0", "aboutToRemove:P1", "removed:P1",
                          "aboutToRemove:P", "removed:P"}));
    QCOMPARE(cfg.order(), QStringList{"B"});
    QCOMPARE(sourceNames(cfg.ctl()->sourceList()), QStringList{"B"});
    // Only B's instance id stays registered; the subtree freed its ids.
    QCOMPARE(cfg.instanceRegistry().ids(QStringLiteral("Device")), QList<qint64>{b->instanceId()});
}

void tst_HLConfigDevicesCtl::deviceJson()
{
    Config cfg;
    HLConfigDevice *a = cfg.add(QStringLiteral("A"));
    a->setCustomName(QStringLiteral("Front"));
    static_cast<Fx::DevConfig *>(a->llConfig().data())->gain = 7;
    QJsonObject json{{"Extra", 1}};
    // saveTo adds its keys to the given object and keeps those already there, such as "Extra".
    a->saveTo(json);
    // The instance id is stored as the string "1" under "InstanceRef"; the low-level configuration
    // goes under "ll".
    const QJsonObject expected{
            {"Extra", 1},
            {"InstanceRef", QJsonObject{{"ObjType", "Device"}, {"InstanceID", "1"}}},
            {"ll", QJsonObject{{"DevTypeName", "FxDev"}, {"Gain", 7}}},
            {"ka", QJsonObject()},
            {"CustomName", "Front"},
            {"Enabled", true}};
    QCOMPARE(json, expected);

    auto *b = new HLConfigDevice(&cfg, &cfg.boxPlugin, new Fx::Ref(QStringLiteral("B")));
    QSignalSpy modified(b, &HLStoredObject::modified);
    QJsonObject in = json;
    // A non-string custom name is ignored on load, leaving the name empty.
    in.insert(QStringLiteral("CustomName"), 5);
    TkError err;
    b->loadFrom(in, err);
    // The loaded object takes the stored instance id rather than keeping one of its own.
    QCOMPARE(b->instanceId(), 1);
    QCOMPARE(b->customName(), QString());
    QCOMPARE(static_cast<Fx::DevConfig *>(b->llConfig().data())->gain, 7);
    // Loading emits modified once yet leaves the object marked unmodified.
    QVERIFY(!b->isModified());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(b->name(), QStringLiteral("B"));
    // Its stored id is A's: it cannot join the tree beside A.
    cfg.ctl()->addDevice(b, err);
    // The addDevice call is refused because instance id 1 is already held by A.
    QCOMPARE(err.code(), -27);

    // A stored custom name is taken.
    HLConfigDevice c(&cfg, &cfg.boxPlugin, new Fx::Ref(QStringLiteral("C")));
    TkError fresh;
    c.loadFrom(json, fresh);
    QCOMPARE(c.customName(), QStringLiteral("Front"));
    QCOMPARE(c.name(), QStringLiteral("Front"));
    QVERIFY(!c.isModified());
}

// The bare plugin provides no low-level configuration, so the device has none and no Ka part
// either.
void tst_HLConfigDevicesCtl::deviceWithoutLowLevelConfig()
{
    Config cfg;
    TkError err;
    HLConfigDevice *dev
            = cfg.ctl()->createDevice(&cfg.barePlugin, Fx::ref(QStringLiteral("N")), err);
    QVERIFY(dev);
    QVERIFY(!dev->llConfig());
    QCOMPARE(dev->deviceKa(), nullptr);
    QJsonObject json;
    dev->saveTo(json);
    // Without them, saveTo writes neither "ll" nor "ka", but still writes "Enabled".
    QVERIFY(!json.contains("ll"));
    QVERIFY(!json.contains("ka"));
    QCOMPARE(json.value("Enabled").toBool(), true);
}

void tst_HLConfigDevicesCtl::enabledFromLoad()
{
    Config cfg;
    HLConfigDevice *a = cfg.add(QStringLiteral("A"));
    Recorder rec(cfg.ctl());
    QSignalSpy enabled(a, &HLConfigDevice::enableStateChanged);
    QSignalSpy srcEnabled(a->channelSource(), &HLConfigChannelsSource::enabledStateChanged);
    TkError err;
    // Disabling through load emits once on the device and once on its channel source, and the
    // source follows the device.
    a->loadFrom(QJsonObject{{"Enabled", false}}, err);
    QCOMPARE(enabled.count(), 1);
    QCOMPARE(enabled.first().first().toBool(), false);
    QCOMPARE(srcEnabled.count(), 1);
    QCOMPARE(srcEnabled.first().first().toBool(), false);
    QVERIFY(!a->channelSource()->isEnabled());
    // Loading the same false state again emits nothing.
    a->loadFrom(QJsonObject{{"Enabled", false}}, err);
    QCOMPARE(enabled.count(), 1);
    // Absent or not a bool gives enabled.
    a->loadFrom(QJsonObject{{"Enabled", "no"}}, err);
    QVERIFY(a->isEnabled());
    // The controller reports disabled, then enabled, on each actual change of state.
    QCOMPARE(rec.take(), (QStringList{"disabled:A", "enabled:A"}));
}

void tst_HLConfigDevicesCtl::modificationsReachController()
{
    Config cfg;
    HLConfigDevice *a = cfg.add(QStringLiteral("A"));
    QSignalSpy devModified(a, &HLStoredObject::modified);
    QSignalSpy ctlModified(cfg.ctl(), &HLStoredObject::modified);
    // A change made through the low-level configuration marks the device and reaches the
    // controller's modified signal.
    static_cast<Fx::DevConfig *>(a->llConfig().data())->setGain(3);
    QCOMPARE(devModified.count(), 1);
    QVERIFY(a->isModified());
    QCOMPARE(ctlModified.count(), 1);
    QVERIFY(cfg.ctl()->isModified());
    // A device out of the tree no longer marks the controller.
    TkError err;
    cfg.ctl()->changeDeviceRef(a, new Fx::Ref(QStringLiteral("A2")), err);
    static_cast<Fx::DevConfig *>(a->llConfig().data())->setGain(4);
    QCOMPARE(ctlModified.count(), 2);
}

// The fixture lives on the heap so its deletion happens inside the test, while the connected
// lambda can still watch.
void tst_HLConfigDevicesCtl::channelSourceGoesBeforeLowLevelConfig()
{
    auto *cfg = new Config;
    HLConfigDevice *a = cfg->add(QStringLiteral("A"));
    auto *ch = new Fx::Channel(a, 0);
    a->channelSource()->addChannel(ch);
    // The destroyed counter is read relative to this point, so DevConfig objects from earlier
    // tests don't count.
    const int destroyedBefore = Fx::DevConfig::destroyed();
    QStringList seen;
    connect(a->channelSource(), &HLConfigChannelsSource::channelsRemoved, this,
            [&](const QList<HLConfigChannel *> &chs) {
                // The device's configuration is still there for whoever
                // follows the channels out.
                seen << QString::number(chs.size())
                     << QString::number(Fx::DevConfig::destroyed() - destroyedBefore)
                     << (a->llConfig() ? QStringLiteral("ll") : QStringLiteral("none"));
            });
    // Deleting the fixture removes the channel first, then frees the configuration, so exactly one
    // is destroyed in the end.
    delete cfg;
    QCOMPARE(seen, (QStringList{"1", "0", "ll"}));
    QCOMPARE(Fx::DevConfig::destroyed() - destroyedBefore, 1);
}

// A record holds a reference and an optional state; the checks show which of them decides a match.
void tst_HLConfigDevicesCtl::stateRefMatching()
{
    Fx::Ref configured(QStringLiteral("A"));
    configured.location = QStringLiteral("L");

    // No state: the record's own reference decides.
    HLConfigDeviceStateRef bare(Fx::ref(QStringLiteral("A")), {});
    // Without state, the record with the same id "A" passes matchesRef but fails matchesRefAs,
    // while a record with another id at location "L" gives the reverse.
    QVERIFY(bare.matchesRef(configured));
    QVERIFY(!bare.matchesRefAs(configured));
    auto *placed = Fx::ref(QStringLiteral("Z"));
    placed->location = QStringLiteral("L");
    HLConfigDeviceStateRef atPlace(placed, {});
    QVERIFY(!atPlace.matchesRef(configured));
    QVERIFY(atPlace.matchesRefAs(configured));

    // An opened device decides before the references.
    QSharedPointer<TkMeas::Device> device(new Fx::Device(QStringLiteral("A"), QStringLiteral("L")));
    // The opened device has both id "A" and location "L", so the record matches either way even
    // though its own reference is "Other".
    auto state = QSharedPointer<HLDeviceState>::create(device, TkError());
    HLConfigDeviceStateRef opened(Fx::ref(QStringLiteral("Other")), state);
    QVERIFY(opened.matchesRef(configured));
    QVERIFY(opened.matchesRefAs(configured));
    QVERIFY(HLConfigDeviceStateRef::stateMatchesRef(*state, configured));

    // A state without device falls back to its reference.
    Fx::Ref other(QStringLiteral("B"));
    // This state holds only reference B and no opened device.
    auto unopened = QSharedPointer<HLDeviceState>::create(&other, TkError());
    HLConfigDeviceStateRef record(Fx::ref(QStringLiteral("A")), unopened);
    QVERIFY(!HLConfigDeviceStateRef::stateMatchesRef(*unopened, configured));
    // The state's own reference doesn't match, yet the record still matches through its reference
    // "A".
    QVERIFY(record.matchesRef(configured));
}

void tst_HLConfigDevicesCtl::stateRefSignals()
{
    Config cfg;
    HLConfigDevice *a = cfg.add(QStringLiteral("A"));
    QSignalSpy changed(a, &HLConfigDevice::stateRefChanged);
    QSignalSpy ctlChanged(cfg.ctl(), &HLConfigDevicesCtl::deviceStateRefChanged);
    auto record = QSharedPointer<HLConfigDeviceStateRef>::create(Fx::ref(QStringLiteral("A")),
                                                                 QSharedPointer<HLDeviceState>());
    a->setDevStateRef(record);
    // Setting the same record again still emits, unlike a repeated custom name, and the controller
    // forwards each notice.
    a->setDevStateRef(record);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(ctlChanged.count(), 2);
    // A new reference drops the record.
    TkError err;
    // A reference change drops the record and counts as one change.
    cfg.ctl()->changeDeviceRef(a, Fx::ref(QStringLiteral("A2")), err);
    QVERIFY(!a->stateRef());
    QCOMPARE(changed.count(), 3);
    // Clearing a record that is already gone emits nothing.
    a->clearStateRef();
    QCOMPARE(changed.count(), 3);
}

// The list starts as a, b, c; d is inserted at idx. An index equal to the size, beyond it, or
// negative all put d last.
void tst_HLConfigDevicesCtl::sourceListAdd_data()
{
    QTest::addColumn<int>("idx");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("first") << 0 << QStringList{"d", "a", "b", "c"};
    QTest::newRow("middle") << 1 << QStringList{"a", "d", "b", "c"};
    QTest::newRow("last place") << 3 << QStringList{"a", "b", "c", "d"};
    QTest::newRow("beyond the end") << 4 << QStringList{"a", "b", "c", "d"};
    QTest::newRow("negative") << -1 << QStringList{"a", "b", "c", "d"};
}

void tst_HLConfigDevicesCtl::sourceListAdd()
{
    QFETCH(int, idx);
    QFETCH(QStringList, order);
    Config cfg;
    Fx::Source a(&cfg, QStringLiteral("a"));
    Fx::Source b(&cfg, QStringLiteral("b"));
    Fx::Source c(&cfg, QStringLiteral("c"));
    Fx::Source d(&cfg, QStringLiteral("d"));
    HLConfigChannelsSourceList list;
    // Filled before the SourceLog exists, so only d's insertion is logged.
    list.addChannelsSrc(a, 0);
    list.addChannelsSrc(b, 1);
    list.addChannelsSrc(c, 2);
    SourceLog log(&list);
    list.addChannelsSrc(d, idx);
    QCOMPARE(sourceIds(list.sources()), order);
    QCOMPARE(log.log, QStringList{"append:d"});
}

void tst_HLConfigDevicesCtl::sourceListRemove()
{
    Config cfg;
    Fx::Source a(&cfg, QStringLiteral("a"));
    Fx::Source b(&cfg, QStringLiteral("b"));
    Fx::Source c(&cfg, QStringLiteral("c"));
    HLConfigChannelsSourceList list;
    list.addChannelsSrc(a, -1);
    list.addChannelsSrc(b, -1);
    SourceLog log(&list);
    // Removing a twice, or removing c which was never added, emits nothing after the first
    // removal.
    list.removeChannelsSrc(a);
    list.removeChannelsSrc(a);
    list.removeChannelsSrc(c);
    QCOMPARE(sourceIds(list.sources()), QStringList{"b"});
    QCOMPARE(log.log, QStringList{"removed:a"});
}

// Traces: "one down" takes a out, leaving b, c, d, then inserts it at 2, giving b, c, a, d; "two
// up" takes b and c, leaving a, d, then inserts both at 0.
void tst_HLConfigDevicesCtl::sourceListMove_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("cnt");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QString>("notice");
    // The list holds a, b, c, d.
    QTest::newRow("one down") << 0 << 2 << 1 << QStringList{"b", "c", "a", "d"} << "moved:a";
    QTest::newRow("two up") << 1 << 0 << 2 << QStringList{"b", "c", "a", "d"} << "moved:b,c";
    // From 2 only c and d remain, so a count of 5 moves just those two, to the front.
    QTest::newRow("count past the end")
            << 2 << 0 << 5 << QStringList{"c", "d", "a", "b"} << "moved:c,d";
    // A from of -1 still moves a, and a to of 9 puts it last.
    QTest::newRow("indices outside")
            << -1 << 9 << 1 << QStringList{"b", "c", "d", "a"} << "moved:a";
    // With nothing moved, the move notice is still emitted, with an empty list.
    QTest::newRow("nothing to move") << 1 << 0 << 0 << QStringList{"a", "b", "c", "d"} << "moved:";
    QTest::newRow("from the end") << 4 << 0 << 1 << QStringList{"a", "b", "c", "d"} << "moved:";
}

void tst_HLConfigDevicesCtl::sourceListMove()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, cnt);
    QFETCH(QStringList, order);
    QFETCH(QString, notice);
    Config cfg;
    Fx::Source a(&cfg, QStringLiteral("a"));
    Fx::Source b(&cfg, QStringLiteral("b"));
    Fx::Source c(&cfg, QStringLiteral("c"));
    Fx::Source d(&cfg, QStringLiteral("d"));
    HLConfigChannelsSourceList list;
    // Index -1 puts each source last, so the list holds a, b, c, d.
    for (const Fx::Source *src : {&a, &b, &c, &d})
        list.addChannelsSrc(*src, -1);
    SourceLog log(&list);
    list.moveChannelSrc(from, to, cnt);
    QCOMPARE(sourceIds(list.sources()), order);
    QCOMPARE(log.log, QStringList{notice});
}

// Runs the tests under a QCoreApplication. The moc output is included because the test class
// declares Q_OBJECT inside this .cpp file.
QTEST_GUILESS_MAIN(tst_HLConfigDevicesCtl)
#include "tst_hlconfigdevicesctl.moc"
