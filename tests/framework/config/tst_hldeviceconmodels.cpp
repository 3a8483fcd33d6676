#include "syncfixture.h"

#include "framework/config/hldeviceconappendmodel.h"
#include "framework/config/hldeviceconchangerefmodel.h"
#include "framework/config/hldeviceconfigstatemodel.h"
#include "framework/config/hldeviceconmodelitem.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using Fx::Config;
using Fx::Records;

Q_DECLARE_METATYPE(Fx::Records)

namespace {

// A detected-device model with a tester watching it.
template<typename Model>
struct Watched
{
    template<typename... Args>
    explicit Watched(Args... args)
        : model(args...)
    { }

    Model model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

// The tree below index as "id(child,child)" texts, in row order.
QString treeText(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex())
{
    QStringList parts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        QString text = index.data().toString();
        if (model.rowCount(index) > 0)
            text += QLatin1Char('(') + treeText(model, index) + QLatin1Char(')');
        parts << text;
    }
    return parts.join(QLatin1Char(','));
}

HLDeviceConModelItem *item(const HLDeviceConBaseModel &model, const QString &id)
{
    const Fx::Ref ref(id);
    return model.itemForRef(&ref);
}

// A detected rack r with a box c<i> in slot slotNumbers[i] each, in that order.
Records rackWith(const QList<int> &slotNumbers)
{
    Records records{Fx::detected(QStringLiteral("r"), Fx::rack())};
    for (int i = 0; i < slotNumbers.size(); ++i)
        records << Fx::detectedChild(QStringLiteral("c%1").arg(i), QStringLiteral("r"),
                                     slotNumbers.at(i), Fx::box(), Fx::rack());
    return records;
}

// The ids of the rows that dataChanged() told changed in their check mark
// since the spy last let go, each once, sorted; the spy is emptied.
QStringList markRepaints(QSignalSpy &changed)
{
    QStringList out;
    for (const QList<QVariant> &args : changed) {
        const auto first = args.at(0).value<QModelIndex>();
        const auto last = args.at(1).value<QModelIndex>();
        const auto roles = args.at(2).value<QVector<int>>();
        if (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole))
            continue;
        for (int row = first.row(); row <= last.row(); ++row)
            out << first.sibling(row, 0).data().toString();
    }
    changed.clear();
    out.removeDuplicates();
    out.sort();
    return out;
}

QStringList ids(const Records &records)
{
    QStringList out;
    for (const Fx::Record &r : records)
        out << r->ref()->displayName();
    return out;
}

QStringList ids(const QList<HLConfigDevice *> &devices)
{
    QStringList out;
    for (const HLConfigDevice *dev : devices)
        out << dev->devRef()->displayName();
    return out;
}

} // namespace

class tst_HLDeviceConModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fx::init({&Fx::modemPlugin()}); }
    void parentListedFirstOrphanLeftOut();
    void slotOrder_data();
    void slotOrder();
    void parentChainsThatLoop_data();
    void parentChainsThatLoop();
    void checkFlags();
    void triState();
    void userMarkOnAParent();
    void followsTheController();
    void setDevicesForgetsOldMatches();
    void changeRefList();
    void itemText();
    void configStateTree();
    void undetectedDevices();
    void configStateRowsAmongThoseShown();
};

void tst_HLDeviceConModels::parentListedFirstOrphanLeftOut()
{
    Config cfg;
    HLConfigDevice *d = cfg.add(QStringLiteral("d"));
    Watched<HLDeviceConChangeRefModel> w(cfg.ctl(), d);
    // The boxes' parent is a rack: another type, which the change-reference
    // list takes only as the parent it needs.
    w.model.setDevices(
            {Fx::detectedChild(QStringLiteral("b1"), QStringLiteral("r"), 0, Fx::box(), Fx::rack()),
             Fx::detectedChild(QStringLiteral("b2"), QStringLiteral("gone")),
             Fx::detected(QStringLiteral("r"), Fx::rack()), Fx::detected(QStringLiteral("d"))});
    QCOMPARE(treeText(w.model), QStringLiteral("r(b1),d"));
    QVERIFY(!item(w.model, QStringLiteral("b2")));
    // The rack is listed, but not offered on its own.
    QVERIFY(!w.model.sameType(item(w.model, QStringLiteral("r"))->record()->ref()));
    QCOMPARE(w.model.indexForRef(item(w.model, QStringLiteral("d"))->record()->ref(), 0).row(), 1);
    QVERIFY(!w.model.indexForRef(nullptr, 0).isValid());
}

void tst_HLDeviceConModels::slotOrder_data()
{
    QTest::addColumn<QList<int>>("slotNumbers");
    QTest::addColumn<QString>("shown");
    QTest::newRow("2 0 1") << QList<int>{2, 0, 1} << QStringLiteral("r(c1,c2,c0)");
    QTest::newRow("equal keep arrival") << QList<int>{1, 1, 1} << QStringLiteral("r(c0,c1,c2)");
    QTest::newRow("1 0 1") << QList<int>{1, 0, 1} << QStringLiteral("r(c1,c0,c2)");
}

void tst_HLDeviceConModels::slotOrder()
{
    QFETCH(QList<int>, slotNumbers);
    QFETCH(QString, shown);
    Config cfg;
    Watched<HLDeviceConAppendModel> w(cfg.ctl());
    w.model.setDevices(rackWith(slotNumbers));
    QCOMPARE(treeText(w.model), shown);
}

void tst_HLDeviceConModels::parentChainsThatLoop_data()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<QString>("shown");
    QTest::newRow("names itself") << Records{Fx::detectedChild(QStringLiteral("s"),
                                                               QStringLiteral("s")),
                                             Fx::detected(QStringLiteral("ok"))}
                                  << QStringLiteral("ok");
    QTest::newRow("two in a loop")
            << Records{Fx::detectedChild(QStringLiteral("a"), QStringLiteral("b")),
                       Fx::detectedChild(QStringLiteral("b"), QStringLiteral("a"))}
            << QString();
    QTest::newRow("three in a loop, one sound")
            << Records{Fx::detectedChild(QStringLiteral("a"), QStringLiteral("c")),
                       Fx::detectedChild(QStringLiteral("b"), QStringLiteral("a")),
                       Fx::detectedChild(QStringLiteral("c"), QStringLiteral("b")),
                       Fx::detected(QStringLiteral("top")),
                       Fx::detectedChild(QStringLiteral("leaf"), QStringLiteral("top"))}
            << QStringLiteral("top(leaf)");
}

void tst_HLDeviceConModels::parentChainsThatLoop()
{
    QFETCH(Records, records);
    QFETCH(QString, shown);
    Config cfg;
    Watched<HLDeviceConAppendModel> w(cfg.ctl());
    w.model.setDevices(records);
    QCOMPARE(treeText(w.model), shown);
}

void tst_HLDeviceConModels::checkFlags()
{
    Config cfg;
    HLConfigDevice *r = cfg.add(QStringLiteral("r"), Fx::rack());
    cfg.add(QStringLiteral("b"));
    Watched<HLDeviceConAppendModel> w(cfg.ctl());
    w.model.setDevices(
            {Fx::detected(QStringLiteral("r"), Fx::rack()),
             Fx::detectedChild(QStringLiteral("c"), QStringLiteral("r"), 0, Fx::box(), Fx::rack()),
             Fx::detected(QStringLiteral("b")), Fx::detected(QStringLiteral("free")),
             Fx::detected(QStringLiteral("x"), Fx::loose())});

    struct Row
    {
        const char *id;
        bool flag;
        bool matched;
    };
    // Configured ones cannot be chosen, unless something below them can; a
    // device no plugin serves cannot be chosen either.
    for (const Row &row : {Row{"r", true, true}, Row{"c", true, false}, Row{"b", false, true},
                           Row{"free", true, false}, Row{"x", false, false}}) {
        const HLDeviceConModelItem *it = item(w.model, QString::fromLatin1(row.id));
        QVERIFY2(it, row.id);
        QVERIFY2(it->isCheckable() == row.flag, row.id);
        QVERIFY2(it->isMatched() == row.matched, row.id);
        const QModelIndex index = w.model.indexForRef(it->record()->ref(), 0);
        QVERIFY2(bool(w.model.flags(index) & Qt::ItemIsUserCheckable) == row.flag, row.id);
        QVERIFY2(w.model.data(index, Qt::CheckStateRole).isValid() == row.flag, row.id);
    }
    QCOMPARE(w.model.index(0, 1).data().toString(), r->refPathName());

    // The only choosable child goes: its configured parent cannot be chosen.
    QSignalSpy changed(&w.model, &QAbstractItemModel::dataChanged);
    TkError err;
    cfg.addChild(QStringLiteral("c"), r, 0, err);
    QVERIFY(err.isSuccess());
    QVERIFY(!item(w.model, QStringLiteral("c"))->isCheckable());
    QVERIFY(!item(w.model, QStringLiteral("r"))->isCheckable());
    // Neither shows a mark any longer.
    QCOMPARE(markRepaints(changed), (QStringList{"c", "r"}));

    // Removing a configured device makes its item choosable again.
    cfg.ctl()->removeDevice(r);
    QVERIFY(item(w.model, QStringLiteral("r"))->isCheckable());
    QVERIFY(item(w.model, QStringLiteral("c"))->isCheckable());
    QVERIFY(!item(w.model, QStringLiteral("r"))->config());
    // Both get their mark back on screen.
    QCOMPARE(markRepaints(changed), (QStringList{"c", "r"}));
}

void tst_HLDeviceConModels::triState()
{
    Config cfg;
    Watched<HLDeviceConAppendModel> w(cfg.ctl());
    w.model.setDevices(rackWith({0, 1}));
    const QModelIndex r = w.model.index(0, 0);
    const QModelIndex c0 = w.model.index(0, 0, r);
    const QModelIndex c1 = w.model.index(1, 0, r);
    QSignalSpy chosen(&w.model, &HLDeviceConBaseModel::checkDevsStateChanged);
    QSignalSpy changed(&w.model, &QAbstractItemModel::dataChanged);
    QVERIFY(w.model.checkedStates().isEmpty());

    // Each mark that changes is repainted: the box's and its rack's.
    QVERIFY(w.model.setData(c0, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(c0.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(c1.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(r.data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    QCOMPARE(markRepaints(changed), (QStringList{"c0", "r"}));
    QVERIFY(!chosen.isEmpty());
    // The partly chosen rack goes first, as the parent of what follows.
    QCOMPARE(ids(w.model.checkedStates()), (QStringList{"r", "c0"}));

    QVERIFY(w.model.setData(c1, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(r.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(markRepaints(changed), (QStringList{"c1", "r"}));
    QCOMPARE(ids(w.model.checkedStates()), (QStringList{"r", "c0", "c1"}));

    // Back to nothing through a partly set rack.
    QVERIFY(w.model.setData(c0, Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(r.data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    QCOMPARE(markRepaints(changed), (QStringList{"c0", "r"}));
    QVERIFY(w.model.setData(c1, Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(r.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(markRepaints(changed), (QStringList{"c1", "r"}));
    QVERIFY(w.model.checkedStates().isEmpty());
}

void tst_HLDeviceConModels::userMarkOnAParent()
{
    Config cfg;
    cfg.add(QStringLiteral("c1"));
    Watched<HLDeviceConAppendModel> w(cfg.ctl());
    w.model.setDevices(rackWith({0, 1}));
    // Ticking the rack ticks what below it can be chosen; the configured
    // child stays as it is.
    const QModelIndex r = w.model.index(0, 0);
    QSignalSpy changed(&w.model, &QAbstractItemModel::dataChanged);
    QVERIFY(w.model.setData(r, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(ids(w.model.checkedStates()), (QStringList{"r", "c0"}));
    // The box ticked with the rack is repainted too.
    QVERIFY(markRepaints(changed).contains(QStringLiteral("c0")));
    QCOMPARE(w.model.index(1, 0, r).data(Qt::CheckStateRole), QVariant());
    // A tree with nothing choosable refuses the mark.
    QVERIFY(!w.model.setData(w.model.index(1, 0, r), Qt::Checked, Qt::CheckStateRole));
}

void tst_HLDeviceConModels::followsTheController()
{
    Config cfg;
    Watched<HLDeviceConAppendModel> w(cfg.ctl());
    w.model.setDevices({Fx::detected(QStringLiteral("a")), Fx::detected(QStringLiteral("b"))});
    QVERIFY(w.model.setData(w.model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(ids(w.model.checkedStates()), QStringList{"a"});

    HLConfigDevice *a = cfg.add(QStringLiteral("a"));
    QCOMPARE(w.model.itemForConfig(a), item(w.model, QStringLiteral("a")));
    // A chosen device that got configured is no longer to be added.
    QVERIFY(w.model.checkedStates().isEmpty());

    // A reference change unmatches the old item and matches the new one.
    TkError err;
    cfg.ctl()->changeDeviceRef(a, new Fx::Ref(QStringLiteral("b")), err);
    QVERIFY(err.isSuccess());
    QVERIFY(!item(w.model, QStringLiteral("a"))->config());
    QCOMPARE(item(w.model, QStringLiteral("b"))->config(), a);
    QCOMPARE(w.model.itemForConfig(a), item(w.model, QStringLiteral("b")));

    cfg.ctl()->removeDevice(a);
    QVERIFY(!w.model.itemForConfig(a));
    QVERIFY(!item(w.model, QStringLiteral("b"))->config());
}

void tst_HLDeviceConModels::setDevicesForgetsOldMatches()
{
    Config cfg;
    HLConfigDevice *a = cfg.add(QStringLiteral("a"));
    Watched<HLDeviceConAppendModel> w(cfg.ctl());
    w.model.setDevices({Fx::detected(QStringLiteral("a"))});
    QVERIFY(w.model.itemForConfig(a));

    // The items of the first list are gone: so is every match with them,
    // and the removal below finds nothing to update.
    w.model.setDevices({Fx::detected(QStringLiteral("z"))});
    QVERIFY(!w.model.itemForConfig(a));
    QSignalSpy changed(&w.model, &QAbstractItemModel::dataChanged);
    cfg.ctl()->removeDevice(a);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(treeText(w.model), QStringLiteral("z"));

    // A list that holds the device again matches it again.
    HLConfigDevice *z = cfg.add(QStringLiteral("z"));
    w.model.setDevices({Fx::detected(QStringLiteral("z"))});
    QCOMPARE(w.model.itemForConfig(z), item(w.model, QStringLiteral("z")));
}

void tst_HLDeviceConModels::changeRefList()
{
    Config cfg;
    HLConfigDevice *d = cfg.add(QStringLiteral("d"));
    cfg.add(QStringLiteral("e"));
    Watched<HLDeviceConChangeRefModel> w(cfg.ctl(), d);
    w.model.setDevices({Fx::detected(QStringLiteral("d")), Fx::detected(QStringLiteral("e")),
                        Fx::detected(QStringLiteral("f")),
                        Fx::detected(QStringLiteral("r"), Fx::rack())});
    // Its own present device and a free one of its type; not the device of
    // another configured one, not one of another type.
    QCOMPARE(treeText(w.model), QStringLiteral("d,f"));
    QCOMPARE(w.model.columnCount(), 1);
    QCOMPARE(w.model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Detected devices"));
    const QModelIndex first = w.model.index(0, 0);
    QVERIFY(!(w.model.flags(first) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)));
    QVERIFY(!w.model.setData(first, QStringLiteral("x"), Qt::EditRole));
    const auto icons = first.data(Qt::DecorationRole).value<QList<QIcon>>();
    QCOMPARE(icons.size(), 1);
    QVERIFY(!first.data(Qt::ToolTipRole).isValid());
}

void tst_HLDeviceConModels::itemText()
{
    Config cfg;
    Watched<HLDeviceConAppendModel> w(cfg.ctl());
    w.model.setDevices({Fx::detected(QStringLiteral("m"), Fx::modem()),
                        Fx::detected(QStringLiteral("b")),
                        Fx::detected(QStringLiteral("x"), Fx::loose())});
    // The family's own description; its default (empty) and no plugin show
    // the reference's name.
    QCOMPARE(treeText(w.model), QStringLiteral("Modem m,b,x"));
}

void tst_HLDeviceConModels::configStateTree()
{
    Config cfg;
    HLConfigDevice *r = cfg.add(QStringLiteral("r"), Fx::rack());
    cfg.addChild(QStringLiteral("c1"), r, 1);
    cfg.add(QStringLiteral("b"));
    Watched<HLDeviceConfigStateModel> w(cfg.ctl());
    w.model.setDetected({Fx::detected(QStringLiteral("r"), Fx::rack())});
    QCOMPARE(treeText(w.model), QStringLiteral("r(c1),b"));
    QCOMPARE(w.model.index(0, 1).data().toString(), QStringLiteral("Detected"));
    QCOMPARE(w.model.index(1, 1).data().toString(), QStringLiteral("Not detected"));
    // A child shows its name; its tip gives the path.
    const QModelIndex c1Index = w.model.index(0, 0, w.model.index(0, 0));
    QCOMPARE(c1Index.data().toString(), QStringLiteral("c1"));
    QCOMPARE(c1Index.data(Qt::ToolTipRole).toString(), QStringLiteral("r, c1"));

    // Additions land at the controller's place for them.
    HLConfigDevice *c0 = cfg.addChild(QStringLiteral("c0"), r, 0);
    cfg.add(QStringLiteral("a"));
    QCOMPARE(treeText(w.model), QStringLiteral("r(c0,c1),b,a"));
    QCOMPARE(w.model.deviceForIndex(w.model.indexForDevice(c0, 0)), c0);
    QCOMPARE(w.model.indexForDevice(c0, 1).column(), 1);
    QVERIFY(!w.model.indexForDevice(nullptr, 0).isValid());

    // A reference change re-places the device with its subtree; its new
    // reference is detected.
    Fx::Ref *moved = new Fx::Ref(QStringLiteral("r2"), Fx::rack());
    TkError err;
    cfg.ctl()->changeDeviceRef(r, moved, err);
    QVERIFY(err.isSuccess());
    QCOMPARE(treeText(w.model), QStringLiteral("r2(c0,c1),b,a"));
    QCOMPARE(w.model.index(0, 1).data().toString(), QStringLiteral("Not detected"));

    cfg.ctl()->removeDevice(r);
    QCOMPARE(treeText(w.model), QStringLiteral("b,a"));

    // A device at the place of a detected one, but not that one.
    Fx::Ref *placed = new Fx::Ref(QStringLiteral("p"));
    placed->location = QStringLiteral("slot-9");
    cfg.ctl()->createDevice(&cfg.boxPlugin, placed, err);
    auto *there = new Fx::Ref(QStringLiteral("other"));
    there->location = QStringLiteral("slot-9");
    w.model.setDetected({Fx::record(there)});
    QCOMPARE(w.model.index(2, 1).data().toString(), QStringLiteral("Another device at its place"));
}

// A device shown alone takes its row among the siblings shown so far, not
// among all its siblings.
void tst_HLDeviceConModels::configStateRowsAmongThoseShown()
{
    Config cfg;
    HLConfigDevice *r = cfg.add(QStringLiteral("r"), Fx::rack());
    HLConfigDevice *c0 = cfg.addChild(QStringLiteral("c0"), r, 0);
    HLConfigDevice *c1 = cfg.addChild(QStringLiteral("c1"), r, 1);
    cfg.addChild(QStringLiteral("c2"), r, 2);
    Watched<HLDeviceConfigStateModel> w(cfg.ctl());
    QCOMPARE(treeText(w.model), QStringLiteral("r(c0,c1,c2)"));
    w.model.removeDevice(c0);
    w.model.removeDevice(c1);
    QCOMPARE(treeText(w.model), QStringLiteral("r(c2)"));
    QSignalSpy inserted(&w.model, &QAbstractItemModel::rowsInserted);
    w.model.addDeviceSingle(c1);
    QCOMPARE(treeText(w.model), QStringLiteral("r(c1,c2)"));
    w.model.addDeviceSingle(c0);
    QCOMPARE(treeText(w.model), QStringLiteral("r(c0,c1,c2)"));
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(inserted.at(1).at(1).toInt(), 0);
}

void tst_HLDeviceConModels::undetectedDevices()
{
    Config cfg;
    HLConfigDevice *r = cfg.add(QStringLiteral("r"), Fx::rack());
    cfg.addChild(QStringLiteral("c0"), r, 0);
    cfg.addChild(QStringLiteral("c1"), r, 1);
    HLConfigDevice *s = cfg.add(QStringLiteral("s"), Fx::rack());
    cfg.addChild(QStringLiteral("s0"), s, 0);
    cfg.addChild(QStringLiteral("s1"), s, 1);
    Watched<HLDeviceConfigStateModel> w(cfg.ctl());
    // r is not detected: its children go with it, detected or not. s is:
    // of its children, the undetected one is listed.
    w.model.setDetected(
            {Fx::detectedChild(QStringLiteral("c0"), QStringLiteral("r"), 0, Fx::box(), Fx::rack()),
             Fx::detected(QStringLiteral("s"), Fx::rack()),
             Fx::detectedChild(QStringLiteral("s0"), QStringLiteral("s"), 0, Fx::box(),
                               Fx::rack())});
    QCOMPARE(ids(w.model.undetectedDevices()), (QStringList{"r", "s1"}));
    w.model.setDetected({});
    QCOMPARE(ids(w.model.undetectedDevices()), (QStringList{"r", "s"}));
}

QTEST_MAIN(tst_HLDeviceConModels)
#include "tst_hldeviceconmodels.moc"
