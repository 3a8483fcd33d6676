/*
 * Tests HLChannelsDefaultDisplayModel, a read-only seven-column table of channels, against a
 * reference that the test drives by hand. Each test builds a Table: a fixture config with source S
 * and six channels, a ListRef whose list and notice rows the test sets directly, and the model
 * under QAbstractItemModelTester. The test first edits ListRef::list and then emits
 * channelsAppend, channelsRemoved or channelsMoved, so the model finds the reference's new order
 * when the notice arrives. Signal spies on the model then check which rows were inserted, removed,
 * moved or repainted. The last tests check the static HLChannelsModelParam helpers for frequency,
 * tooltip and data-type text.
 */
#include "cfgfixture.h"

#include "framework/config/hlchanneldatatype.h"
#include "framework/config/hlchannelsdefaultdisplaymodel.h"
#include "framework/config/hlchannelsmodelparam.h"
#include "framework/config/hlconfigchannelsref.h"
#include "measurement/core/units.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// A reference whose list and notices the test drives.
class ListRef : public HLConfigChannelsRef
{
    Q_OBJECT

public:
    explicit ListRef(HLConfig *cfg)
        : HLConfigChannelsRef(cfg, cfg)
    { }

    HLConfigChannelsRefPlugin *plugin() const override { return nullptr; }
    // The model reads the reference's current order through this, which is why tests assign list
    // before they emit a notice.
    QList<HLConfigChannel *> channels() const override { return list; }
    // Returns whatever the test put in rows; tests that set it reset it to {} afterwards, so later
    // notices fall back to the reference's order.
    HLConfigChannelsRefRows noticeRows() const override { return rows; }
    HLConfigChannelsRef *clone() const override { return nullptr; }
    HLConfigChannelsRef *baseRef() override { return this; }

    // Inserts chs as one consecutive run starting at at, then announces the whole batch in a
    // single notice; e.g. at 1 with {b} into {a, c} gives {a, b, c}.
    void insert(int at, const QList<HLConfigChannel *> &chs)
    {
        for (int i = 0; i < chs.size(); ++i)
            list.insert(at + i, chs.at(i));
        emit channelsAppend(chs);
    }
    // removeOne drops only the first occurrence and ignores channels not listed, but the notice is
    // emitted regardless, which lets tests check that the model ignores unknown channels.
    void remove(const QList<HLConfigChannel *> &chs)
    {
        for (HLConfigChannel *ch : chs)
            list.removeOne(ch);
        emit channelsRemoved(chs);
    }
    // to is an index into the list after ch is taken out; e.g. moving a to 2 in {a, b, c, d} gives
    // {b, c, a, d}. Moving a channel to its own index leaves the list unchanged but still emits.
    void move(HLConfigChannel *ch, int to)
    {
        list.removeOne(ch);
        list.insert(to, ch);
        emit channelsMoved({ch});
    }

    // Public so tests can change the order, or list channels never announced, without sending any
    // notice.
    QList<HLConfigChannel *> list;
    HLConfigChannelsRefRows rows;

protected:
    // Loading and saving do nothing; these tests never persist this reference.
    void refLoad(const QJsonObject &, TkError &) override { }
    void refSave(QJsonObject &) override { }
};

// A source S with the channels a to f, none of them listed yet.
struct Table
{
    Fx::Config cfg;
    Fx::Source *src = new Fx::Source(&cfg, QStringLiteral("S"));
    QList<Fx::SrcChannel *> ch;
    ListRef *ref = new ListRef(&cfg);
    HLChannelsDefaultDisplayModel model;
    // Checks the model's indexes and signals on every change and fails the running QtTest test on
    // an inconsistency; declared after model, so it is built after the model and destroyed before
    // it.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};

    Table()
    {
        // Creates a to f in order, so index i of ch has the i-th letter as its id; each goes into
        // the source, none into ref->list.
        for (const char *id : {"a", "b", "c", "d", "e", "f"}) {
            auto *channel = new Fx::SrcChannel(src, QString::fromLatin1(id));
            src->addChannel(channel);
            ch << channel;
        }
    }
    // Keeps the order given, so chs({2, 0}) yields c and then a.
    QList<HLConfigChannel *> chs(std::initializer_list<int> idx) const
    {
        QList<HLConfigChannel *> out;
        for (int i : idx)
            out << ch.at(i);
        return out;
    }
    QStringList rows() const
    {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row)
            out << static_cast<Fx::SrcChannel *>(model.channel(row))->id;
        return out;
    }
};

} // namespace

class tst_HLChannelsModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fx::init(); }
    void columns();
    void setRefAndBack();
    void leavesTheOldReference();
    void insertsWhatItCanPlace();
    void removals();
    void moves();
    void movesPastTheTableLandLast_data();
    void movesPastTheTableLandLast();
    void rowRepaints_data();
    void rowRepaints();
    void rowsFromTheNotice();
    void insertedRowsRepaint_data();
    void insertedRowsRepaint();
    void frequencyText_data();
    void frequencyText();
    void chainLines();
    void dataTypeText();
};

void tst_HLChannelsModel::columns()
{
    Table t;
    QCOMPARE(t.model.columnCount(), 7);
    const QStringList headers{"Channel name", "Data type", "Frequency",  "Min value",
                              "Max value",    "Unit",      "Data source"};
    // The expected widths are indexed by column, in the same order as the headers.
    const QList<int> widths{230, 250, 100, 100, 100, 80, 350};
    for (int c = 0; c < 7; ++c) {
        QCOMPARE(t.model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers.at(c));
        QCOMPARE(t.model.paramWidth(c), widths.at(c));
    }
    // Range -2..3 is expected back as the Min and Max cells, columns 3 and 4.
    t.ch.at(0)->descr->setRange(-2, 3);
    t.ref->list = t.chs({0});
    t.model.setRef(t.ref);
    const auto cell = [&t](int column, int role = Qt::DisplayRole) {
        return t.model.data(t.model.index(0, column), role);
    };
    QCOMPARE(cell(0).toString(), t.ch.at(0)->name());
    QCOMPARE(cell(1).toString(), HLChannelDataTypes::discrete().displayName());
    QCOMPARE(cell(2).toString(), QStringLiteral("20 Hz"));
    QCOMPARE(cell(3).toDouble(), -2.0);
    QCOMPARE(cell(4).toDouble(), 3.0);
    QCOMPARE(cell(5).toString(), TkMeas::Units::Discrete::logicalLevel().symbol());
    QCOMPARE(cell(6).toString(), t.ch.at(0)->sourceName());
    QCOMPARE(cell(6, Qt::ToolTipRole).toString(), t.ch.at(0)->sourceName());
    // Read-only, display-only: no edit, no brush, nothing for other roles.
    for (int c = 0; c < 7; ++c) {
        const QModelIndex idx = t.model.index(0, c);
        QCOMPARE(t.model.flags(idx), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QVERIFY(!t.model.setData(idx, QStringLiteral("x"), Qt::EditRole));
        QVERIFY(!t.model.data(idx, Qt::BackgroundRole).isValid());
        QVERIFY(!t.model.data(idx, Qt::EditRole).isValid());
    }
    // channel() gives null for any row outside the table, on either side.
    QCOMPARE(t.model.channel(0), t.ch.at(0));
    QCOMPARE(t.model.channel(1), nullptr);
    QCOMPARE(t.model.channel(-1), nullptr);
}

void tst_HLChannelsModel::setRefAndBack()
{
    Table t;
    t.ref->list = t.chs({0, 1, 2});
    QSignalSpy resets(&t.model, &QAbstractItemModel::modelReset);
    t.model.setRef(t.ref);
    QCOMPARE(t.rows(), (QStringList{"a", "b", "c"}));
    // Setting the same reference again is expected to reset again, hence two resets in all.
    t.model.setRef(t.ref);
    QCOMPARE(t.rows(), (QStringList{"a", "b", "c"}));
    QCOMPARE(resets.count(), 2);

    // Left for no reference: empty, and deaf to the old one and its channels.
    t.model.setRef(nullptr);
    QCOMPARE(t.model.rowCount(), 0);
    QSignalSpy changes(&t.model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(&t.model, &QAbstractItemModel::rowsInserted);
    // insert both grows the list and notifies; with no reference set the model must ignore it, as
    // it must ignore edits to channels it used to show.
    t.ref->insert(3, t.chs({3}));
    t.ch.at(0)->setCustomName(QStringLiteral("A"));
    t.ch.at(1)->descr->setRange(0, 9);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(inserts.count(), 0);
}

// Moved to another reference, the table hears only that one: a removal the
// old one tells of a channel both list leaves the row, and the old one's
// channels that the table no longer shows do not repaint.
void tst_HLChannelsModel::leavesTheOldReference()
{
    Table t;
    t.ref->list = t.chs({0, 1, 2});
    t.model.setRef(t.ref);
    auto *other = new ListRef(&t.cfg);
    other->list = t.chs({1, 3});
    QSignalSpy resets(&t.model, &QAbstractItemModel::modelReset);
    // The new reference shares b with the old one, so the table changes from a, b, c to b, d.
    t.model.setRef(other);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(t.model.ref(), other);
    QCOMPARE(t.rows(), (QStringList{"b", "d"}));

    QSignalSpy changes(&t.model, &QAbstractItemModel::dataChanged);
    QSignalSpy removes(&t.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserts(&t.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moves(&t.model, &QAbstractItemModel::rowsMoved);
    // Every notice and change below concerns the old reference, or a and c, which only the old one
    // lists.
    t.ref->remove(t.chs({1}));
    t.ref->insert(0, t.chs({3}));
    emit t.ref->channelsMoved(t.chs({3}));
    t.ch.at(0)->setCustomName(QStringLiteral("A"));
    t.ch.at(2)->descr->setRange(0, 9);
    QCOMPARE(t.rows(), (QStringList{"b", "d"}));
    QCOMPARE(removes.count() + inserts.count() + moves.count(), 0);
    QCOMPARE(changes.count(), 0);
    // The channel both list repaints once, from its row in the new table.
    t.ch.at(1)->descr->setRange(0, 4);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 0);
    QCOMPARE(changes.at(0).at(1).toModelIndex().row(), 0);
}

void tst_HLChannelsModel::insertsWhatItCanPlace()
{
    Table t;
    t.ref->list = t.chs({0, 3});
    t.model.setRef(t.ref);
    QSignalSpy inserts(&t.model, &QAbstractItemModel::rowsInserted);

    // A batch in any order lands in the reference's order.
    t.ref->list = t.chs({0, 1, 2, 3, 4});
    // e, c and b are announced out of order; each is placed by the reference's order among the
    // rows present: b at 1 after a, c at 2, e at 4 after d, giving one insertion per channel.
    emit t.ref->channelsAppend(t.chs({4, 2, 1}));
    QCOMPARE(t.rows(), (QStringList{"a", "b", "c", "d", "e"}));
    QCOMPARE(inserts.count(), 3);
    QCOMPARE(inserts.at(0).at(1).toInt(), 1);
    QCOMPARE(inserts.at(1).at(1).toInt(), 2);
    QCOMPARE(inserts.at(2).at(1).toInt(), 4);

    // What the reference does not list, or the table lists already, is not
    // inserted; a position beyond the rows is clamped to the end.
    inserts.clear();
    // f is not in the reference's list and a is shown already, so nothing is inserted.
    emit t.ref->channelsAppend(t.chs({5, 0}));
    QCOMPARE(inserts.count(), 0);
    // Two channels the reference lists first but never announced.
    auto *x = new Fx::SrcChannel(t.src, QStringLiteral("x"));
    auto *y = new Fx::SrcChannel(t.src, QStringLiteral("y"));
    t.src->addChannel(x);
    t.src->addChannel(y);
    // x and y precede a in the reference, so f's index there is 7, beyond the 5 rows; it is
    // clamped to row 5, the end.
    t.ref->list = QList<HLConfigChannel *>{x, y} + t.chs({0, 1, 2, 3, 4, 5});
    emit t.ref->channelsAppend(t.chs({5}));
    QCOMPARE(t.rows(), (QStringList{"a", "b", "c", "d", "e", "f"}));
    QCOMPARE(inserts.count(), 1);
    QCOMPARE(inserts.at(0).at(1).toInt(), 5);
}

void tst_HLChannelsModel::removals()
{
    Table t;
    t.ref->list = t.chs({0, 1, 2, 3});
    t.model.setRef(t.ref);
    QSignalSpy removes(&t.model, &QAbstractItemModel::rowsRemoved);
    // c and a are not neighbours in the table, so each is removed with its own signal.
    t.ref->remove(t.chs({2, 0}));
    QCOMPARE(t.rows(), (QStringList{"b", "d"}));
    QCOMPARE(removes.count(), 2);
    // A channel the table does not list changes nothing.
    t.ref->remove(t.chs({5}));
    QCOMPARE(removes.count(), 2);
    // A removed channel no longer repaints.
    QSignalSpy changes(&t.model, &QAbstractItemModel::dataChanged);
    t.ch.at(0)->setCustomName(QStringLiteral("A"));
    QCOMPARE(changes.count(), 0);
}

void tst_HLChannelsModel::moves()
{
    Table t;
    t.ref->list = t.chs({0, 1, 2, 3});
    t.model.setRef(t.ref);
    QSignalSpy moved(&t.model, &QAbstractItemModel::rowsAboutToBeMoved);

    // Down: the destination is the new index plus one.
    t.ref->move(t.ch.at(0), 2);
    QCOMPARE(t.rows(), (QStringList{"b", "c", "a", "d"}));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(1).toInt(), 0);
    QCOMPARE(moved.at(0).at(4).toInt(), 3);
    // Up: the new index.
    t.ref->move(t.ch.at(3), 0);
    QCOMPARE(t.rows(), (QStringList{"d", "b", "c", "a"}));
    QCOMPARE(moved.at(1).at(1).toInt(), 3);
    QCOMPARE(moved.at(1).at(4).toInt(), 0);
    // A position unchanged, or a channel not listed: no move.
    t.ref->move(t.ch.at(1), 1);
    emit t.ref->channelsMoved(t.chs({5}));
    QCOMPARE(moved.count(), 2);
    // A moved channel still repaints its row.
    QSignalSpy changes(&t.model, &QAbstractItemModel::dataChanged);
    // a now sits at row 3, and the repaint must follow it there.
    t.ch.at(0)->setCustomName(QStringLiteral("A"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 3);
}

// A reference may list channels it never announced, so a moved channel's
// place in it can lie past the table's rows: it lands on the last row, as
// one moved to the last row itself does.
void tst_HLChannelsModel::movesPastTheTableLandLast_data()
{
    QTest::addColumn<int>("unannounced");
    QTest::newRow("to the last row") << 0;
    QTest::newRow("one past the last row") << 1;
    QTest::newRow("two past the last row") << 2;
}

void tst_HLChannelsModel::movesPastTheTableLandLast()
{
    QFETCH(int, unannounced);
    Table t;
    // Prepending unannounced channels below shifts a's index in the reference to 3 plus their
    // number, past the last row whenever there are any.
    t.ref->list = t.chs({0, 1, 2, 3});
    t.model.setRef(t.ref);
    QList<HLConfigChannel *> list;
    for (int i = 0; i < unannounced; ++i) {
        auto *extra = new Fx::SrcChannel(t.src, QStringLiteral("x%1").arg(i));
        t.src->addChannel(extra);
        list << extra;
    }
    t.ref->list = list + t.chs({1, 2, 3, 0});
    QSignalSpy moving(&t.model, &QAbstractItemModel::rowsAboutToBeMoved);
    QSignalSpy moved(&t.model, &QAbstractItemModel::rowsMoved);
    emit t.ref->channelsMoved(t.chs({0}));
    QCOMPARE(t.rows(), (QStringList{"b", "c", "d", "a"}));
    QCOMPARE(moving.count(), 1);
    QCOMPARE(moving.at(0).at(1).toInt(), 0);
    QCOMPARE(moving.at(0).at(2).toInt(), 0);
    // A destination of 4, the row count, is Qt's way of placing row 0 after the last row.
    QCOMPARE(moving.at(0).at(4).toInt(), 4);
    QCOMPARE(moved.count(), 1);
}

// One change of a row's name, range or unit repaints that row whole, the
// first and the last row as well as one between.
void tst_HLChannelsModel::rowRepaints_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("what");
    for (const int row : {0, 1, 2}) {
        for (const char *what : {"name", "range", "unit"})
            QTest::addRow("%s of row %d", what, row) << row << QString::fromLatin1(what);
    }
}

void tst_HLChannelsModel::rowRepaints()
{
    QFETCH(int, row);
    QFETCH(QString, what);
    Table t;
    t.ref->list = t.chs({0, 1, 2});
    t.model.setRef(t.ref);
    QSignalSpy changes(&t.model, &QAbstractItemModel::dataChanged);
    Fx::SrcChannel *ch = t.ch.at(row);
    if (what == QLatin1String("name"))
        ch->setCustomName(QStringLiteral("B"));
    else if (what == QLatin1String("range"))
        ch->descr->setRange(0, 5);
    else
        ch->descr->notifyValueUnitChange();
    QCOMPARE(changes.count(), 1);
    const QModelIndex from = changes.at(0).at(0).toModelIndex();
    const QModelIndex to = changes.at(0).at(1).toModelIndex();
    QCOMPARE(from.row(), row);
    QCOMPARE(to.row(), row);
    // Columns 0 to 6 span the whole row.
    QCOMPARE(from.column(), 0);
    QCOMPARE(to.column(), 6);
    if (what == QLatin1String("name"))
        QCOMPARE(t.model.data(t.model.index(row, 0), Qt::DisplayRole).toString(),
                 QStringLiteral("B"));
    else if (what == QLatin1String("range"))
        QCOMPARE(t.model.data(t.model.index(row, 4), Qt::DisplayRole).toDouble(), 5.0);
}

void tst_HLChannelsModel::rowsFromTheNotice()
{
    // A reference that lists a channel twice tells the rows of its notices.
    Table t;
    t.ref->list = t.chs({0, 1});
    t.model.setRef(t.ref);
    // With a listed twice the order alone cannot tell which a is new, so the notice names row 2.
    t.ref->list = t.chs({0, 1, 0});
    t.ref->rows.rows = {2};
    emit t.ref->channelsAppend(t.chs({0}));
    QCOMPARE(t.rows(), (QStringList{"a", "b", "a"}));
    // Moves step by step: the upper a to the end, then the middle a to the top.
    t.ref->rows = {{0, 2}, {1, 0}};
    emit t.ref->channelsMoved(t.chs({0, 0}));
    QCOMPARE(t.rows(), (QStringList{"a", "b", "a"}));
    t.ref->list = t.chs({0, 1});
    // The notice names row 2, so the lower a goes and the upper one stays.
    t.ref->rows = {{2}, {}};
    emit t.ref->channelsRemoved(t.chs({0}));
    QCOMPARE(t.rows(), (QStringList{"a", "b"}));

    // Rows outside the table, or of another channel, change nothing.
    QSignalSpy inserts(&t.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removes(&t.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moves(&t.model, &QAbstractItemModel::rowsMoved);
    // Row 5 lies outside the table's two rows.
    t.ref->rows = {{5}, {}};
    emit t.ref->channelsAppend(t.chs({2}));
    // Row 0 shows a, not b, so this removal of b does not match and is ignored.
    t.ref->rows = {{0}, {}};
    emit t.ref->channelsRemoved(t.chs({1}));
    // This move notice names row 7, outside the table, and nothing is moved.
    t.ref->rows = {{0, 1}, {7, 1}};
    emit t.ref->channelsMoved(t.chs({0, 1}));
    QCOMPARE(t.rows(), (QStringList{"a", "b"}));
    QCOMPARE(inserts.count() + removes.count() + moves.count(), 0);
}

// A row that came after the reference was set, by the reference's order or
// by the rows of its notice, follows its channel's name and value
// description as the first rows do, and nothing else repaints.
void tst_HLChannelsModel::insertedRowsRepaint_data()
{
    QTest::addColumn<bool>("byNotice");
    QTest::addColumn<QString>("what");
    for (const bool byNotice : {false, true}) {
        for (const char *what : {"name", "range", "unit"})
            QTest::addRow("%s, %s", byNotice ? "rows of the notice" : "reference order", what)
                    << byNotice << QString::fromLatin1(what);
    }
}

void tst_HLChannelsModel::insertedRowsRepaint()
{
    QFETCH(bool, byNotice);
    QFETCH(QString, what);
    Table t;
    t.ref->list = t.chs({0, 2});
    t.model.setRef(t.ref);
    QSignalSpy inserts(&t.model, &QAbstractItemModel::rowsInserted);
    // With byNotice the row comes from the notice; otherwise the model derives row 1 from the
    // reference order a, b, c.
    if (byNotice)
        t.ref->rows.rows = {1};
    t.ref->insert(1, t.chs({1}));
    QCOMPARE(t.rows(), (QStringList{"a", "b", "c"}));
    QCOMPARE(inserts.count(), 1);
    QCOMPARE(inserts.at(0).at(1).toInt(), 1);
    QCOMPARE(inserts.at(0).at(2).toInt(), 1);
    // Cleared so later notices do not carry the old row.
    t.ref->rows = {};

    QSignalSpy changes(&t.model, &QAbstractItemModel::dataChanged);
    Fx::SrcChannel *ch = t.ch.at(1);
    if (what == QLatin1String("name"))
        ch->setCustomName(QStringLiteral("B"));
    else if (what == QLatin1String("range"))
        ch->descr->setRange(-1, 7);
    else
        ch->descr->notifyValueUnitChange();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toModelIndex(), t.model.index(1, 0));
    QCOMPARE(changes.at(0).at(1).toModelIndex(), t.model.index(1, 6));
    if (what == QLatin1String("range")) {
        QCOMPARE(t.model.data(t.model.index(1, 3), Qt::DisplayRole).toDouble(), -1.0);
        QCOMPARE(t.model.data(t.model.index(1, 4), Qt::DisplayRole).toDouble(), 7.0);
    }

    // Taken away again, by the same way, it repaints no more.
    if (byNotice)
        t.ref->rows.rows = {1};
    t.ref->remove(t.chs({1}));
    QCOMPARE(t.rows(), (QStringList{"a", "c"}));
    t.ref->rows = {};
    changes.clear();
    ch->setCustomName(QStringLiteral("C"));
    ch->descr->setRange(0, 2);
    QCOMPARE(changes.count(), 0);
}

void tst_HLChannelsModel::frequencyText_data()
{
    QTest::addColumn<double>("dx");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("text");
    // A step of 0.05 s is 1 / 0.05 = 20 Hz; 1e-7 s below gives 1e7 Hz, shown as 10 MHz.
    QTest::newRow("0.05 s") << 0.05 << "s"
                            << "20 Hz";
    QTest::newRow("1e-7 s") << 1e-7 << "s"
                            << "10 MHz";
    QTest::newRow("2000 Hz") << 2000.0 << "Hz"
                             << "2 kHz";
    QTest::newRow("999 Hz") << 999.0 << "Hz"
                            << "999 Hz";
    // The unit changes where the value reaches the larger unit's multiplier.
    QTest::newRow("just below 1 kHz") << 999.9 << "Hz"
                                      << "999.9 Hz";
    QTest::newRow("1 kHz") << 1000.0 << "Hz"
                           << "1 kHz";
    QTest::newRow("1 ms step") << 0.001 << "s"
                               << "1 kHz";
    QTest::newRow("just below 1 MHz") << 999999.0 << "Hz"
                                      << "999.999 kHz";
    QTest::newRow("1 MHz") << 1e6 << "Hz"
                           << "1 MHz";
    QTest::newRow("1 us step") << 1e-6 << "s"
                               << "1 MHz";
    // 1 / 3 Hz is printed to six significant digits.
    QTest::newRow("3 s") << 3.0 << "s"
                         << "0.333333 Hz";
    // A zero or negative step, or a unit other than s or Hz, gives empty text.
    QTest::newRow("zero") << 0.0 << "s"
                          << "";
    QTest::newRow("negative") << -1.0 << "Hz"
                              << "";
    QTest::newRow("other unit") << 0.05 << "ms"
                                << "";
}

void tst_HLChannelsModel::frequencyText()
{
    QFETCH(double, dx);
    QFETCH(QString, unit);
    QFETCH(QString, text);
    Table t;
    Fx::DataDescr *descr = t.ch.at(0)->descr;
    descr->dxValue = dx;
    // ms stands for any other unit; the static_cast gives the conditional's branches a common
    // pointer type.
    descr->dxUnitValue = unit == QLatin1String("s") ? &TkMeas::Units::Time::s()
            : unit == QLatin1String("Hz")
            ? static_cast<const TkMeas::Unit *>(&TkMeas::Units::Frequency::Hz())
            : &TkMeas::Units::Time::ms();
    QCOMPARE(HLChannelsModelParam::frequencyText(descr), text);
    t.ref->list = t.chs({0});
    t.model.setRef(t.ref);
    // Column 2 of the table shows the same text as the static helper.
    QCOMPARE(t.model.data(t.model.index(0, 2), Qt::DisplayRole).toString(), text);
}

void tst_HLChannelsModel::chainLines()
{
    // A split comes before each " << ", and the continuation lines are indented by three spaces;
    // without spaces around << nothing is split.
    QCOMPARE(HLChannelsModelParam::chainLines(QStringLiteral("x << y << z")),
             QStringLiteral("x\n   << y\n   << z"));
    QCOMPARE(HLChannelsModelParam::chainLines(QStringLiteral("x<<y")), QStringLiteral("x<<y"));

    Table t;
    t.ch.at(0)->setCustomName(QStringLiteral("Front << raw << input"));
    t.ref->list = t.chs({0});
    t.model.setRef(t.ref);
    // The name's tooltip is the custom name split the same way, one line per link of the chain.
    const QString tip = t.model.data(t.model.index(0, 0), Qt::ToolTipRole).toString();
    QCOMPARE(tip.split(QLatin1Char('\n')).size(), 3);
    QVERIFY(tip.split(QLatin1Char('\n')).at(1).startsWith(QLatin1String("   << raw")));
}

void tst_HLChannelsModel::dataTypeText()
{
    // A description with event parameters and framing shows both.
    class EventDescr : public Fx::DataDescr
    {
    public:
        using Fx::DataDescr::DataDescr;
        bool isFramed() const override { return true; }
        const HLConfigChannelEventParams *eventParams() const override { return &params; }
        // The first value is the stateless flag, which the test clears below; 3 is the severity.
        HLConfigChannelEventParams params{true, 3};
    };
    Fx::Config cfg;
    EventDescr descr(&cfg, nullptr);
    const QString name = HLChannelDataTypes::discrete().displayName();
    // The event part follows the type's display name, and the framing part comes after it.
    QCOMPARE(HLChannelsModelParam::dataTypeText(&descr),
             name + QStringLiteral(" (Stateless, Severity: 3) (Framed)"));
    descr.params.stateless = false;
    QCOMPARE(HLChannelsModelParam::dataTypeText(&descr),
             name + QStringLiteral(" (Stateful, Severity: 3) (Framed)"));
}

QTEST_MAIN(tst_HLChannelsModel)
#include "tst_hlchannelsmodel.moc"
