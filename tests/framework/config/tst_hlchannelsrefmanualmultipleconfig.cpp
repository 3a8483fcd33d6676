/*
 * Tests HLChannelsRefManualMultipleConfig, a hand-edited list of channels picked from two fixture
 * modules, and, at the end, HLChannelsRefManualSingleConfig. Picks wires the list to a display
 * model, and to a LabelLog that records each notice as text such as append:A2,B0; after each edit,
 * inStep checks that the table shows exactly what the list lists. While its module is disabled a
 * picked channel stays as a detached entry: it is left out of channels(), keeps its place and key,
 * and is listed again once the module is enabled. Further tests cover positions that count
 * attached entries only, duplicates, refused edits, JSON saving and loading, and cloning.
 */
#include "manualfixture.h"

#include "framework/config/hlchannelsdefaultdisplaymodel.h"
#include "framework/config/hlchannelsrefmanualmultipleconfig.h"
#include "framework/config/hlchannelsrefmanualsingleconfig.h"
#include "framework/config/hlconfigchannelptr.h"
#include "framework/config/hlconfigkeys.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A hand-picked list over both modules' channels, a channel table that
// follows it, and the list's notices.
struct Picks : Fx::TwoModules
{
    HLChannelsRefManualMultipleConfig list;
    HLChannelsDefaultDisplayModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    // Records the list's notices for take(), which returns them and empties the log.
    Fx::LabelLog log{*this, &list};

    // The model follows the list before the first channels are added, so it receives them through
    // a notice; log.take() then discards that append, and each test starts with an empty log.
    explicit Picks(bool duplicates = false, const QStringList &start = {})
        : list(all(), duplicates)
    {
        model.setRef(&list);
        if (!start.isEmpty()) {
            list.addChannels(0, chs(start));
            log.take();
        }
    }
    QStringList listed() const { return labels(list.channels()); }
    // The table shows exactly what the list lists, row for row.
    bool inStep() const { return rows(model) == listed(); }
};

} // namespace

class tst_HLChannelsRefManualMultipleConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fx::init({&Fx::kaPlugin()}); }
    void visiblePositions();
    void addSkipsListedChannels();
    void duplicatesEditTheRowSeen();
    void moves_data();
    void moves();
    void removals_data();
    void removals();
    void channelsGoAndComeBackInRuns();
    void duplicatesGoAndComeBack();
    void storedForm();
    void duplicatesLoadAsStored();
    void cloneKeepsThePicks();
    void single();
};

void tst_HLChannelsRefManualMultipleConfig::visiblePositions()
{
    Picks p(false, {"A0", "B0", "A1"});
    // B0 is detached while its module is off: it keeps its place unseen.
    p.b->setEnabled(false);
    QCOMPARE(p.listed(), (QStringList{"A0", "A1"}));
    QCOMPARE(p.list.entries().size(), 3);
    QCOMPARE(p.list.visibleCount(), 2);
    // entryIndex maps a visible position to an entry index: position 1 (A1) is entry 2, past
    // detached B0; position 2, one past the visible ones, and -1 both give 3, the entry count.
    QCOMPARE(p.list.entryIndex(0), 0);
    QCOMPARE(p.list.entryIndex(1), 2);
    QCOMPARE(p.list.entryIndex(2), 3);
    QCOMPARE(p.list.entryIndex(-1), 3);
    QVERIFY(p.inStep());

    // Position 1 is A1: the new entry goes between the detached one and A1.
    p.log.take();
    p.list.addChannels(1, p.chs({"A2"}));
    QCOMPARE(p.log.take(), (QStringList{"append:A2"}));
    QCOMPARE(p.list.entries().at(1)->channel(), nullptr);
    QCOMPARE(p.list.entries().at(2)->channel(), p.ch["A2"]);
    QVERIFY(p.inStep());
    // Moves count the attached entries only.
    p.list.move(0, 2, 1);
    QCOMPARE(p.listed(), (QStringList{"A2", "A1", "A0"}));
    QVERIFY(p.inStep());
    p.b->setEnabled(true);
    // B0 comes back at the front, since A0 was moved from before its entry.
    QCOMPARE(p.listed(), (QStringList{"B0", "A2", "A1", "A0"}));
    QVERIFY(p.inStep());

    // The empty list has no entry at any position.
    HLChannelsRefManualMultipleConfig empty(p.all());
    // With no entries the index is 0, the entry count.
    QCOMPARE(empty.entryIndex(0), 0);
}

void tst_HLChannelsRefManualMultipleConfig::addSkipsListedChannels()
{
    Picks p(false, {"A0", "A1"});
    // A1 is listed already and A2 is named twice.
    p.list.addChannels(1, p.chs({"A1", "A2", "A2", "B0"}));
    // Listed already, or named twice: taken once.
    QCOMPARE(p.log.take(), (QStringList{"append:A2,B0"}));
    // Inserted at visible position 1, before A1.
    QCOMPARE(p.listed(), (QStringList{"A0", "A2", "B0", "A1"}));
    QVERIFY(p.inStep());
    QVERIFY(p.list.isModified());
    // Nothing new is still announced, with nothing in it.
    p.list.addChannels(0, p.chs({"A0"}));
    QCOMPARE(p.log.take(), (QStringList{"append:"}));
    // Beyond the attached entries: at the end.
    p.list.addChannels(99, p.chs({"B1"}));
    QCOMPARE(p.listed().last(), QStringLiteral("B1"));
    QVERIFY(p.inStep());
}

void tst_HLChannelsRefManualMultipleConfig::duplicatesEditTheRowSeen()
{
    // The same channel at rows 0 and 2: every edit by row reaches that row
    // in the table, not the first row showing the channel.
    Picks p(true, {"A0", "B0", "A0", "B1"});
    QCOMPARE(p.listed(), (QStringList{"A0", "B0", "A0", "B1"}));
    QVERIFY(p.inStep());
    p.list.addChannels(4, p.chs({"A0", "A0"}));
    QCOMPARE(p.listed(), (QStringList{"A0", "B0", "A0", "B1", "A0", "A0"}));
    QVERIFY(p.inStep());
    p.list.removeChannels(4, 2);
    QCOMPARE(p.log.take(), (QStringList{"append:A0,A0", "removed:A0,A0"}));
    QVERIFY(p.inStep());

    QSignalSpy removed(&p.model, &QAbstractItemModel::rowsRemoved);
    // Removing entry 2 must remove table row 2, not row 0 where the first A0 sits.
    p.list.removeChannels(2, 1);
    QCOMPARE(p.listed(), (QStringList{"A0", "B0", "B1"}));
    QVERIFY(p.inStep());
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 2);

    p.list.addChannels(3, p.chs({"A0"}));
    QSignalSpy moved(&p.model, &QAbstractItemModel::rowsMoved);
    // The lower A0 goes up past B1; the upper one stays.
    p.list.move(3, 2, 1);
    QCOMPARE(p.listed(), (QStringList{"A0", "B0", "A0", "B1"}));
    QVERIFY(p.inStep());
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(1).toInt(), 3);
    // The upper A0 goes down past its twin's neighbour.
    p.list.move(0, 1, 1);
    QCOMPARE(p.listed(), (QStringList{"B0", "A0", "A0", "B1"}));
    QVERIFY(p.inStep());
    QCOMPARE(moved.at(1).at(1).toInt(), 0);
}

void tst_HLChannelsRefManualMultipleConfig::moves_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QString>("notice");

    const QStringList start{"A0", "A1", "A2", "A3", "B0"};
    // A run of A1, A2 moved from 1 to 2 starts at 2 afterwards: A0, A3, A1, A2, B0.
    QTest::newRow("run down") << 1 << 2 << 2 << QStringList{"A0", "A3", "A1", "A2", "B0"}
                              << "moved:A1,A2";
    QTest::newRow("run up") << 2 << 1 << 2 << QStringList{"A0", "A2", "A3", "A1", "B0"}
                            << "moved:A2,A3";
    // A run of three from 0 to 2 leaves A3 and B0 in front of it.
    QTest::newRow("run down by two")
            << 0 << 2 << 3 << QStringList{"A3", "B0", "A0", "A1", "A2"} << "moved:A0,A1,A2";
    QTest::newRow("last to the top")
            << 4 << 0 << 1 << QStringList{"B0", "A0", "A1", "A2", "A3"} << "moved:B0";
    QTest::newRow("first to the end")
            << 0 << 4 << 1 << QStringList{"A1", "A2", "A3", "B0", "A0"} << "moved:A0";
    // Refused: a target outside the rows, a run past the end, no run.
    QTest::newRow("target above the top") << 0 << -1 << 1 << start << QString();
    QTest::newRow("target below the end") << 4 << 5 << 1 << start << QString();
    QTest::newRow("run past the end") << 3 << 4 << 2 << start << QString();
    QTest::newRow("source past the end") << 5 << 4 << 1 << start << QString();
    QTest::newRow("source above the top") << -1 << 0 << 1 << start << QString();
    QTest::newRow("no count") << 1 << 2 << 0 << start << QString();
    QTest::newRow("same place") << 1 << 1 << 2 << start << QString();
}

void tst_HLChannelsRefManualMultipleConfig::moves()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, count);
    QFETCH(QStringList, order);
    QFETCH(QString, notice);

    Picks p(false, {"A0", "A1", "A2", "A3", "B0"});
    p.list.move(from, to, count);
    QCOMPARE(p.listed(), order);
    QCOMPARE(p.log.take(), notice.isEmpty() ? QStringList() : QStringList{notice});
    QVERIFY(p.inStep());
}

void tst_HLChannelsRefManualMultipleConfig::removals_data()
{
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QString>("notice");

    QTest::newRow("run") << 1 << 2 << QStringList{"A0", "A3", "B0"} << "removed:A1,A2";
    // A count reaching past the end is cut at the end.
    QTest::newRow("past the end") << 3 << 10 << QStringList{"A0", "A1", "A2"} << "removed:A3,B0";
    // From -1 a count of 2 covers position 0 only, so only A0 goes.
    QTest::newRow("from above the top")
            << -1 << 2 << QStringList{"A1", "A2", "A3", "B0"} << "removed:A0";
    QTest::newRow("beyond the rows")
            << 5 << 1 << QStringList{"A0", "A1", "A2", "A3", "B0"} << QString();
    QTest::newRow("no count") << 0 << 0 << QStringList{"A0", "A1", "A2", "A3", "B0"} << QString();
}

void tst_HLChannelsRefManualMultipleConfig::removals()
{
    QFETCH(int, pos);
    QFETCH(int, count);
    QFETCH(QStringList, order);
    QFETCH(QString, notice);

    Picks p(false, {"A0", "A1", "A2", "A3", "B0"});
    p.list.removeChannels(pos, count);
    QCOMPARE(p.listed(), order);
    QCOMPARE(p.log.take(), notice.isEmpty() ? QStringList() : QStringList{notice});
    // No entry is detached here, so entries and visible order match in size.
    QCOMPARE(p.list.entries().size(), order.size());
    QVERIFY(p.inStep());
}

void tst_HLChannelsRefManualMultipleConfig::channelsGoAndComeBackInRuns()
{
    Picks p(false, {"A0", "A1", "B0", "A2"});
    // Module A off: its channels leave in one notice, the list announces
    // one run per group of neighbouring entries.
    p.a->setEnabled(false);
    // A0 and A1 are neighbours, while B0 separates A2, so two notices each way.
    QCOMPARE(p.log.take(), (QStringList{"removed:A0,A1", "removed:A2"}));
    QCOMPARE(p.listed(), (QStringList{"B0"}));
    // The detached entries stay, so there are still four.
    QCOMPARE(p.list.entries().size(), 4);
    QVERIFY(p.inStep());
    p.a->setEnabled(true);
    QCOMPARE(p.log.take(), (QStringList{"append:A0,A1", "append:A2"}));
    QCOMPARE(p.listed(), (QStringList{"A0", "A1", "B0", "A2"}));
    QVERIFY(p.inStep());

    // A module that goes for good leaves its keys behind.
    const QString key = p.ch["B0"]->configKey();
    p.cfg.devicesCtl()->removeDevice(p.b);
    Fx::flush();
    QCOMPARE(p.listed(), (QStringList{"A0", "A1", "A2"}));
    // B0's entry, now at index 2, keeps B0's key after the device is gone.
    QCOMPARE(p.list.entries().at(2)->channelKey(), key);
    QVERIFY(p.inStep());
}

void tst_HLChannelsRefManualMultipleConfig::duplicatesGoAndComeBack()
{
    Picks p(true, {"A0", "B0", "A0"});
    p.a->setEnabled(false);
    // The two A0 entries are not neighbours, so each goes and comes back in its own notice.
    QCOMPARE(p.log.take(), (QStringList{"removed:A0", "removed:A0"}));
    QVERIFY(p.inStep());
    p.a->setEnabled(true);
    QCOMPARE(p.log.take(), (QStringList{"append:A0", "append:A0"}));
    QCOMPARE(p.rows(p.model), (QStringList{"A0", "B0", "A0"}));
    QVERIFY(p.inStep());
}

void tst_HLChannelsRefManualMultipleConfig::storedForm()
{
    Picks p(false, {"A0", "B1"});
    p.list.addChannels(1, p.chs({"A2"}));
    p.b->setEnabled(false);
    QJsonObject json;
    p.list.saveTo(json);
    // Saving clears the modified flag.
    QVERIFY(!p.list.isModified());
    // The detached pick keeps its key in the file.
    const QJsonArray expected{QJsonObject{{"ChKey", p.ch["A0"]->configKey()}},
                              QJsonObject{{"ChKey", p.ch["A2"]->configKey()}},
                              QJsonObject{{"ChKey", p.ch["B1"]->configKey()}}};
    QCOMPARE(json.value(QStringLiteral("Channels")).toArray(), expected);
    QCOMPARE(json.value(HLConfigKeys::typeKey()).toString(),
             QStringLiteral("chref_manual_multiple"));

    // A copy loaded from it lists what is there, and its table follows.
    HLChannelsRefManualMultipleConfig copy(p.all());
    HLChannelsDefaultDisplayModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRef(&copy);
    // A3 is added before loading and is gone after it, so loading replaces the entries.
    copy.addChannels(0, p.chs({"A3"}));
    // Without duplicates a key listed twice is taken once; odd entries are
    // passed over.
    QJsonArray twice = expected;
    twice.append(QJsonObject{{"ChKey", p.ch["A0"]->configKey()}});
    // A non-object entry is passed over without an error.
    twice.append(5);
    json.insert(QStringLiteral("Channels"), twice);
    TkError err;
    copy.loadFrom(json, err);
    QVERIFY(err.isSuccess());
    QCOMPARE(p.labels(copy.channels()), (QStringList{"A0", "A2"}));
    // Three entries: A0, A2 and B1, still detached; the second A0 is dropped.
    QCOMPARE(copy.entries().size(), 3);
    QCOMPARE(p.rows(model), (QStringList{"A0", "A2"}));
    QVERIFY(!copy.isModified());
    p.b->setEnabled(true);
    QCOMPARE(p.labels(copy.channels()), (QStringList{"A0", "A2", "B1"}));
    QCOMPARE(p.rows(model), (QStringList{"A0", "A2", "B1"}));
}

// Where duplicates are allowed, a key stored twice is loaded twice, each in
// its place, and announced in one notice.
void tst_HLChannelsRefManualMultipleConfig::duplicatesLoadAsStored()
{
    Picks p(true, {"A0", "A1", "A0"});
    QJsonObject json;
    p.list.saveTo(json);
    HLChannelsRefManualMultipleConfig copy(p.all(), true);
    Fx::LabelLog log(p, &copy);
    TkError err;
    copy.loadFrom(json, err);
    QVERIFY(err.isSuccess());
    QCOMPARE(p.labels(copy.channels()), (QStringList{"A0", "A1", "A0"}));
    QCOMPARE(copy.entries().size(), 3);
    // All three loaded entries are announced in a single append.
    QCOMPARE(log.take(), QStringList{"append:A0,A1,A0"});
    QVERIFY(!copy.isModified());
}

void tst_HLChannelsRefManualMultipleConfig::cloneKeepsThePicks()
{
    Picks p(true, {"A0", "A0", "B0"});
    p.b->setEnabled(false);
    // clone returns a new object, owned here by the unique_ptr.
    std::unique_ptr<HLConfigChannelsRef> copy(p.list.clone());
    auto *same = qobject_cast<HLChannelsRefManualMultipleConfig *>(copy.get());
    QVERIFY(same);
    QVERIFY(same->allowDuplicates());
    QCOMPARE(same->entries().size(), 3);
    QCOMPARE(p.labels(same->channels()), (QStringList{"A0", "A0"}));
    // The clone keeps the source list's base reference as well as its entries and duplicates
    // setting.
    QCOMPARE(same->baseRef(), p.all());
    p.b->setEnabled(true);
    QCOMPARE(p.labels(same->channels()), (QStringList{"A0", "A0", "B0"}));
    // Each edits its own list.
    same->removeChannels(0, 1);
    QCOMPARE(p.listed(), (QStringList{"A0", "A0", "B0"}));
}

void tst_HLChannelsRefManualMultipleConfig::single()
{
    Fx::TwoModules m;
    HLChannelsRefManualSingleConfig pick(m.all());
    HLChannelsDefaultDisplayModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRef(&pick);
    Fx::LabelLog log(m, &pick);
    QCOMPARE(pick.baseRef(), m.all());
    QVERIFY(pick.channels().isEmpty());

    pick.setChannel(m.ch["A1"]);
    // Setting the same channel again announces nothing.
    pick.setChannel(m.ch["A1"]);
    QCOMPARE(log.take(), (QStringList{"append:A1"}));
    QVERIFY(pick.isModified());
    pick.setChannel(m.ch["B0"]);
    // Replacing the channel announces the removal first, then the append.
    QCOMPARE(log.take(), (QStringList{"removed:A1", "append:B0"}));
    QCOMPARE(m.rows(model), (QStringList{"B0"}));

    // The pick follows its channel out and back.
    m.b->setEnabled(false);
    QCOMPARE(log.take(), (QStringList{"removed:B0"}));
    QVERIFY(pick.channels().isEmpty());
    QCOMPARE(model.rowCount(), 0);
    QJsonObject json;
    pick.saveTo(json);
    // The key is saved under ChannelPtr even while the channel is detached.
    QCOMPARE(json.value(QStringLiteral("ChannelPtr")).toObject(),
             (QJsonObject{{"ChKey", m.ch["B0"]->configKey()}}));
    QCOMPARE(json.value(HLConfigKeys::typeKey()).toString(), QStringLiteral("chref_manual_single"));
    m.b->setEnabled(true);
    QCOMPARE(log.take(), (QStringList{"append:B0"}));
    QCOMPARE(m.rows(model), (QStringList{"B0"}));

    HLChannelsRefManualSingleConfig loaded(m.all());
    TkError err;
    loaded.loadFrom(json, err);
    // Loading resolves the stored key back to B0, and the clone lists it too.
    QCOMPARE(loaded.channel(), m.ch["B0"]);
    std::unique_ptr<HLConfigChannelsRef> copy(loaded.clone());
    QCOMPARE(m.labels(copy->channels()), (QStringList{"B0"}));
}

QTEST_MAIN(tst_HLChannelsRefManualMultipleConfig)
#include "tst_hlchannelsrefmanualmultipleconfig.moc"
