/*
 * Tests channel references: the source's full list, dynamic lists that filter a base reference,
 * enabled-only lists, the enabled, combining and exclusion filters, and channel pointers that
 * follow a channel by its key. AcceptIds counts how often it is asked, which lets tests check how
 * many channels a list hands its filter; AcceptTypedIds adds a type restriction, and AcceptDevices
 * adds scope keys an index can use. RefLog records the notices a reference gives, SilentRef
 * changes its list without any notice, and Sources builds source S with channels a, b, c and d.
 * Several lists act on changes only later, so tests call Fx::flush before checking them.
 */
#include "cfgfixture.h"

#include "framework/config/hlchanneldatatype.h"
#include "framework/config/hlconfigchannelptr.h"
#include "framework/config/hlconfigchannelsctl.h"
#include "framework/config/hlconfigchannelsfilterand.h"
#include "framework/config/hlconfigchannelsfilterenabled.h"
#include "framework/config/hlconfigchannelsfilterexcluderef.h"
#include "framework/config/hlconfigchannelsrefdynamiclist.h"
#include "framework/config/hlconfigchannelsrefenabled.h"
#include "framework/config/hlconfigchannelsreffromsource.h"
#include "framework/config/hlconfiginput.h"

#include <QDebug>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

// Accepts the channels whose id it lists; counts its verdicts.
class AcceptIds : public HLConfigChannelsFilter
{
    Q_OBJECT

public:
    explicit AcceptIds(const QSet<QString> &ids)
        : ids(ids)
    { }

    // Counts every call, repeated or not, so tests can tell how many channels a list asked about.
    bool accept(HLConfigChannel *ch) override
    {
        ++asked;
        return ids.contains(ch->sourceChannelId());
    }
    // The clone gets the same ids but starts counting from 0.
    HLConfigChannelsFilter *clone() const override { return new AcceptIds(ids); }
    void set(const QSet<QString> &value)
    {
        ids = value;
        // setModified is what makes a dynamic list over this filter ask for a refresh, as
        // threeFilterChangesOneRefresh checks.
        setModified();
    }

    QSet<QString> ids;
    int asked = 0;
};

// Accepts the channels whose id it lists among the types it names.
class AcceptTypedIds : public AcceptIds
{
    Q_OBJECT

public:
    AcceptTypedIds(const QSet<QString> &ids, const QStringList &types)
        : AcceptIds(ids)
        , types(types)
    { }

    bool accept(HLConfigChannel *ch) override
    {
        // The type is checked first, so the count rises only for channels of a listed type.
        return types.contains(ch->typeId()) && AcceptIds::accept(ch);
    }
    // Naming types lets a list skip this filter for changes to channels of other types.
    QStringList channelTypeIds() const override { return types; }

    QStringList types;
};

// Accepts the channels of the devices whose scope keys it names, except the
// numbers it skips, and names those keys and its type to an index.
class AcceptDevices : public HLConfigChannelsFilter
{
    Q_OBJECT

public:
    explicit AcceptDevices(const QList<const HLConfigDevice *> &devices, QSet<int> skip = {})
        : skip(skip)
    {
        // false keeps construction from announcing a modification.
        setDevices(devices, false);
    }

    bool accept(HLConfigChannel *ch) override
    {
        auto *dch = qobject_cast<HLConfigDeviceChannel *>(ch);
        // A channel that is not a device channel counts as outside, like one of a device not
        // named.
        const bool named
                = dch && keys.contains(HLConfigDeviceChannel::deviceScopeKey(dch->device()));
        ++(named ? asked : askedOutside);
        // Beyond the device, the channel must have type "FxCh" and a number not in skip; Ch11 of B
        // is refused this way.
        return named && ch->typeId() == QLatin1String("FxCh") && !skip.contains(dch->number());
    }
    // Goes through the private copy constructor, so keys and skip are copied and both counts start
    // at 0.
    HLConfigChannelsFilter *clone() const override { return new AcceptDevices(*this); }
    QStringList channelTypeIds() const override { return {QStringLiteral("FxCh")}; }
    // The keys of the named devices, which lets an indexed reference hand this filter only their
    // channels.
    QStringList scopeKeys() const override { return keys; }
    void setDevices(const QList<const HLConfigDevice *> &devices, bool notify = true)
    {
        keys.clear();
        for (const HLConfigDevice *dev : devices)
            keys << HLConfigDeviceChannel::deviceScopeKey(dev);
        if (notify)
            setModified();
    }

    QStringList keys;
    QSet<int> skip;
    int asked = 0;
    // About channels of devices it does not name.
    int askedOutside = 0;

private:
    // The base is built fresh rather than copied, since QObject cannot be copied; the counts keep
    // their defaults.
    AcceptDevices(const AcceptDevices &other)
        : HLConfigChannelsFilter()
        , keys(other.keys)
        , skip(other.skip)
    { }
};

// Follows a reference's notices.
class RefLog : public Fx::ChannelLog
{
public:
    explicit RefLog(HLConfigChannelsRef *ref)
    {
        // The names given here prefix the entries of log.take, as in "append:x".
        follow(ref, &HLConfigChannelsRef::channelsAppend, QStringLiteral("append"));
        follow(ref, &HLConfigChannelsRef::channelsRemoved, QStringLiteral("removed"));
        follow(ref, &HLConfigChannelsRef::channelsMoved, QStringLiteral("moved"));
    }
};

// A reference whose list the test sets, without a notice: as one whose
// notice a list missed.
class SilentRef : public HLConfigChannelsRef
{
    Q_OBJECT

public:
    SilentRef(HLConfig *cfg, const QList<HLConfigChannel *> &chs)
        : HLConfigChannelsRef(cfg, nullptr)
        , listed(chs)
    { }
    // Returns nullptr for the plugin.
    HLConfigChannelsRefPlugin *plugin() const override { return nullptr; }
    // Returns the list exactly as the test last set it, with no notice when it changes.
    QList<HLConfigChannel *> channels() const override { return listed; }
    HLConfigChannelsRef *clone() const override { return new SilentRef(config(), listed); }
    // Is its own base.
    HLConfigChannelsRef *baseRef() override { return this; }

    QList<HLConfigChannel *> listed;

protected:
    void refLoad(const QJsonObject &, TkError &) override { }
    void refSave(QJsonObject &) override { }
};

// A bare source with channels a, b, c, d.
struct Sources
{
    Fx::Config cfg;
    Fx::Source *src = new Fx::Source(&cfg, QStringLiteral("S"));
    QMap<QString, Fx::SrcChannel *> ch;

    Sources()
    {
        for (const char *id : {"a", "b", "c", "d"})
            ch.insert(QString::fromLatin1(id), add(QString::fromLatin1(id)));
    }
    // With idx -1 the channel goes last; enabled false makes it a disabled channel.
    Fx::SrcChannel *add(const QString &id, int idx = -1, bool enabled = true)
    {
        auto *channel = new Fx::SrcChannel(src, id, enabled);
        src->addChannel(channel, idx);
        return channel;
    }
    HLConfigChannelsRef *all() const { return src->allChannelsRef(); }
};

} // namespace

class tst_HLConfigChannelsRef : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fx::init(); }
    void dataTypesAndDescr();
    void fromSource();
    void typeKeyIsEmpty();
    void dynamicListOrder();
    void threeFilterChangesOneRefresh();
    void refreshDropsWhatTheSourceNoLongerLists();
    void channelChangeIsCheckedLater();
    void staleNoticeAfterRemoval();
    void changesReachTheListsOfTheirType();
    void noticeFromDeletedChannel();
    void cloneOwnsItsFilters();
    void enabledCloneKeepsFilters();
    void indexedListMatchesTheWalk();
    void enabledList();
    void filters();
    void filterScopeKeys();
    void excludeRef();
    void sourceAnnouncesRemovalOnDestruction();
    void pointerKeyWithoutChannel();
    void pointerFollowsRemovalAndReturn();
    void pointerSetChannel();
    void pointerSavesCurrentKey();
    void pointerFollowsSetChannelsRef();
    void pointerFollowsInput();
};

void tst_HLConfigChannelsRef::dataTypesAndDescr()
{
    QCOMPARE(HLChannelDataTypes::discrete().id(), QStringLiteral("discrete"));
    QCOMPARE(HLChannelDataTypes::discrete().displayName(), QStringLiteral("Discrete Samples"));
    Fx::Config cfg;
    Fx::DataDescr descr(&cfg, nullptr);
    QSignalSpy range(&descr, &HLConfigChannelDataDescr::valueRangeChanged);
    QSignalSpy params(&descr, &HLConfigChannelDataDescr::valueParamsChanged);
    QSignalSpy dx(&descr, &HLConfigChannelDataDescr::dxChanged);
    // Setting the range reports both bounds once and counts as one change of the values'
    // parameters, but not of the step.
    descr.setRange(-5, 5);
    QCOMPARE(range.count(), 1);
    QCOMPARE(range.first().at(0).toDouble(), -5.0);
    QCOMPARE(range.first().at(1).toDouble(), 5.0);
    QCOMPARE(params.count(), 1);
    QCOMPARE(dx.count(), 0);
    // A unit change is told with the unit, and as a change of the values'
    // parameters; a step change with the step only.
    QList<const TkMeas::Unit *> units;
    connect(&descr, &HLConfigChannelDataDescr::valueUnitChanged, this,
            [&](const TkMeas::Unit &unit) { units << &unit; });
    descr.notifyValueUnitChange();
    // The unit reported is the discrete logical level.
    QCOMPARE(units, QList<const TkMeas::Unit *>{&TkMeas::Units::Discrete::logicalLevel()});
    QCOMPARE(params.count(), 2);
    QCOMPARE(range.count(), 1);
    descr.dxValue = 0.25;
    descr.notifyDxChange();
    QCOMPARE(dx.count(), 1);
    // The step change reports the new step, 0.25, without another parameters notice.
    QCOMPARE(dx.first().first().toDouble(), 0.25);
    QCOMPARE(params.count(), 2);
    QVERIFY(!descr.isFramed());
    QCOMPARE(descr.eventParams(), nullptr);
}

void tst_HLConfigChannelsRef::fromSource()
{
    Sources s;
    HLConfigChannelsRef *all = s.all();
    QCOMPARE(Fx::names(all->channels()), (QStringList{"a", "b", "c", "d"}));
    // The full list is not filtered and is its own base.
    QVERIFY(!all->isFiltered());
    QCOMPARE(all->baseRef(), all);
    QCOMPARE(all->findByKey(s.ch["c"]->configKey()), s.ch["c"]);
    QCOMPARE(all->findByKey(QStringLiteral("ch_src_S_chinst_q")), nullptr);
    // Neither an unknown key nor an empty one finds a channel.
    QCOMPARE(all->findByKey(QString()), nullptr);
    QCOMPARE(s.ch["c"]->configKey(), QStringLiteral("ch_src_S_chinst_c"));
    QCOMPARE(all->indexOf(s.ch["d"]), 3);
    RefLog log(all);
    // e goes in at index 1; the log records it and the removal of a in order.
    s.add(QStringLiteral("e"), 1);
    s.src->removeChannel(s.ch["a"]);
    QCOMPARE(log.take(), (QStringList{"append:e", "removed:a"}));
    QScopedPointer<HLConfigChannelsRef> copy(all->clone());
    // A clone lists the same channels as the original.
    QCOMPARE(copy->channels(), all->channels());
    Fx::flush();
}

void tst_HLConfigChannelsRef::typeKeyIsEmpty()
{
    Sources s;
    HLConfigChannelsRefDynamicList list(s.all(), {});
    for (HLConfigChannelsRef *ref : QList<HLConfigChannelsRef *>{s.all(), &list}) {
        QJsonObject json;
        ref->saveTo(json);
        QCOMPARE(json, (QJsonObject{{"TypeKey", ""}}));
    }
}

void tst_HLConfigChannelsRef::dynamicListOrder()
{
    Sources s;
    // Of the ids it accepts only a and c exist yet.
    HLConfigChannelsRefDynamicList list(s.all(), {new AcceptIds({"a", "c", "x", "y", "z"})});
    QCOMPARE(Fx::names(list.channels()), (QStringList{"a", "c"}));
    RefLog log(&list);
    // Between two listed channels of the source; first of the source; last.
    s.add(QStringLiteral("x"), 1);
    s.add(QStringLiteral("y"), 0);
    s.add(QStringLiteral("z"));
    // refused is not accepted, so it is neither listed nor announced.
    s.add(QStringLiteral("refused"), 2);
    // Each channel is placed by the source's order: y at 0 of the source comes first, x between a
    // and c, z last.
    QCOMPARE(Fx::names(list.channels()), (QStringList{"y", "a", "x", "c", "z"}));
    QCOMPARE(log.take(), (QStringList{"append:x", "append:y", "append:z"}));
    s.src->removeChannel(s.ch["c"]);
    // b was never listed, so its removal gives no notice.
    s.src->removeChannel(s.ch["b"]);
    QCOMPARE(log.take(), QStringList{"removed:c"});
    Fx::flush();
}

void tst_HLConfigChannelsRef::threeFilterChangesOneRefresh()
{
    Sources s;
    auto *filter = new AcceptIds({"a", "b"});
    HLConfigChannelsRefDynamicList list(s.all(), {filter});
    QSignalSpy requested(&list, &HLConfigChannelsRefDynamicList::refreshChannelsRequested);
    RefLog log(&list);
    // Three changes before the next flush give one refresh request and no notice yet.
    filter->set({"a"});
    filter->set({"a", "c"});
    filter->set({"c", "d"});
    QCOMPARE(requested.count(), 1);
    QCOMPARE(log.take(), QStringList());
    const int askedBefore = filter->asked;
    Fx::flush();
    // One pass over the source's four channels, removals announced first.
    QCOMPARE(filter->asked - askedBefore, 4);
    QCOMPARE(log.take(), (QStringList{"removed:a,b", "append:c,d"}));
    QCOMPARE(Fx::names(list.channels()), (QStringList{"c", "d"}));
    // The same set of ids again requests another refresh, which finds nothing to change and
    // announces nothing.
    filter->set({"c", "d"});
    Fx::flush();
    QCOMPARE(requested.count(), 2);
    QCOMPARE(log.take(), QStringList());
}

// A refresh lets go of a listed channel its source no longer lists, though
// no notice said so, before it takes what the filter now accepts.
void tst_HLConfigChannelsRef::refreshDropsWhatTheSourceNoLongerLists()
{
    Sources s;
    // Starts out listing all four of the source's channels.
    SilentRef source(&s.cfg, s.all()->channels());
    auto *filter = new AcceptIds({"a", "b", "c"});
    HLConfigChannelsRefDynamicList list(&source, {filter});
    QCOMPARE(Fx::names(list.channels()), (QStringList{"a", "b", "c"}));
    RefLog log(&list);
    // b leaves the silent list without a notice; the filter change then starts the refresh that
    // must find it gone.
    source.listed.removeOne(s.ch["b"]);
    filter->set({"a", "b", "c", "d"});
    Fx::flush();
    QCOMPARE(log.take(), (QStringList{"removed:b", "append:d"}));
    QCOMPARE(Fx::names(list.channels()), (QStringList{"a", "c", "d"}));
}

void tst_HLConfigChannelsRef::channelChangeIsCheckedLater()
{
    Sources s;
    HLConfigChannelsRefEnabled list(s.all(), {});
    RefLog log(&list);
    // The list does not drop b at once; the change is checked after Fx::flush.
    s.ch["b"]->setEnabled(false);
    QCOMPARE(Fx::names(list.channels()), (QStringList{"a", "b", "c", "d"}));
    Fx::flush();
    QCOMPARE(Fx::names(list.channels()), (QStringList{"a", "c", "d"}));
    s.ch["b"]->setEnabled(true);
    Fx::flush();
    QCOMPARE(Fx::names(list.channels()), (QStringList{"a", "b", "c", "d"}));
    QCOMPARE(log.take(), (QStringList{"removed:b", "append:b"}));
}

void tst_HLConfigChannelsRef::changesReachTheListsOfTheirType()
{
    Sources s;
    // Lists whose filters name the channels' type, name another, and name
    // none; and one whose sub-filters have no type in common.
    auto *own = new AcceptTypedIds({"b"}, {"Other", "FxSrcCh"});
    auto *other = new AcceptTypedIds({"b"}, {"Other"});
    auto *any = new AcceptIds({"b"});
    auto *disjoint = new AcceptTypedIds({"b"}, {"Other"});
    HLConfigChannelsRefDynamicList ownList(s.all(), {own, new HLConfigChannelsFilterEnabled(true)});
    HLConfigChannelsRefDynamicList otherList(s.all(), {other});
    HLConfigChannelsRefDynamicList anyList(s.all(), {any, new HLConfigChannelsFilterEnabled(true)});
    HLConfigChannelsRefDynamicList disjointList(s.all(),
                                                {disjoint, new AcceptTypedIds({"b"}, {"FxSrcCh"})});
    // A combined filter names the types its sub-filters share; the enabled filter names none and
    // does not restrict.
    QCOMPARE(ownList.filter()->channelTypeIds(), (QStringList{"Other", "FxSrcCh"}));
    // No sub-filter names a type, so the list names none and takes channels of any type.
    QCOMPARE(anyList.filter()->channelTypeIds(), QStringList());
    // With no type in common the combined filter names a single null type, and its list is never
    // asked below.
    QCOMPARE(disjointList.filter()->channelTypeIds(), QStringList{QString()});
    Fx::flush();
    // The counts from building the lists are cleared, so only the asks caused by b's change are
    // counted.
    own->asked = other->asked = any->asked = disjoint->asked = 0;

    s.ch["b"]->setEnabled(false);
    Fx::flush();
    QCOMPARE(Fx::names(ownList.channels()), QStringList());
    QCOMPARE(Fx::names(anyList.channels()), QStringList());
    QCOMPARE(own->asked, 1);
    QCOMPARE(any->asked, 1);
    // Those that can never take a channel of the type are not asked.
    QCOMPARE(other->asked, 0);
    QCOMPARE(disjoint->asked, 0);
    s.ch["b"]->setEnabled(true);
    Fx::flush();
    QCOMPARE(Fx::names(ownList.channels()), QStringList{"b"});
    QCOMPARE(Fx::names(anyList.channels()), QStringList{"b"});

    // A list gone drops out of the watch; the others still follow.
    {
        // This list is destroyed at the end of the block, before b changes again.
        HLConfigChannelsRefDynamicList shortLived(s.all(),
                                                  {new AcceptTypedIds({"b"}, {"FxSrcCh"})});
    }
    s.ch["b"]->setEnabled(false);
    Fx::flush();
    QCOMPARE(Fx::names(ownList.channels()), QStringList());
}

void tst_HLConfigChannelsRef::staleNoticeAfterRemoval()
{
    Sources s;
    Fx::SrcChannel *b = s.ch["b"];
    // b is disabled before the list is built, so the list never holds it.
    b->setEnabled(false);
    HLConfigChannelsRefEnabled list(s.all(), {});
    QCOMPARE(Fx::names(list.channels()), (QStringList{"a", "c", "d"}));
    RefLog log(&list);
    // b's change is queued; before it runs, b leaves the source.
    b->setEnabled(true);
    s.src->removeChannel(b);
    Fx::flush();
    // b left before its change was checked, so it is not taken and nothing is announced.
    QCOMPARE(Fx::names(list.channels()), (QStringList{"a", "c", "d"}));
    QCOMPARE(log.take(), QStringList());
}

void tst_HLConfigChannelsRef::noticeFromDeletedChannel()
{
    Sources s;
    HLConfigChannelsRefEnabled list(s.all(), {});
    // The QPointer shows when the removed channel has been deleted.
    QPointer<Fx::SrcChannel> b = s.ch["b"];
    b->setEnabled(false);
    s.src->removeChannel(b);
    // The channel is gone before its queued notice is delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(b.isNull());
    // The queued notice of the deleted channel must not bring it into the list.
    Fx::flush();
    QCOMPARE(Fx::names(list.channels()), (QStringList{"a", "c", "d"}));
}

void tst_HLConfigChannelsRef::cloneOwnsItsFilters()
{
    Sources s;
    // Made on the heap so it can be deleted while the clone lives on.
    auto *list = new HLConfigChannelsRefDynamicList(s.all(), {new AcceptIds({"b", "d"})});
    QScopedPointer<HLConfigChannelsRef> copy(list->clone());
    auto *clone = qobject_cast<HLConfigChannelsRefDynamicList *>(copy.data());
    QVERIFY(clone);
    QCOMPARE(clone->baseRef(), s.all());
    QCOMPARE(Fx::names(clone->channels()), (QStringList{"b", "d"}));
    // The clone's filter is a separate object from the original's.
    QVERIFY(clone->filter()->filters().first() != list->filter()->filters().first());
    delete list;
    // The clone keeps filtering with its own filters.
    s.add(QStringLiteral("b"), 0);
    s.add(QStringLiteral("c"));
    // The new b at index 0 is accepted and c is refused, so the clone lists b, b, d.
    QCOMPARE(Fx::names(clone->channels()), (QStringList{"b", "b", "d"}));

    // The clone goes where the original's owner is.
    QObject owner;
    auto *owned = new HLConfigChannelsRefDynamicList(s.all(), {}, &owner);
    QCOMPARE(owned->clone()->parent(), &owner);
}

void tst_HLConfigChannelsRef::enabledCloneKeepsFilters()
{
    Sources s;
    // c is disabled, so the enabled list keeps only a and d of the ids it accepts.
    s.ch["c"]->setEnabled(false);
    HLConfigChannelsRefEnabled list(s.all(), {new AcceptIds({"a", "c", "d"})});
    QCOMPARE(Fx::names(list.channels()), (QStringList{"a", "d"}));
    QScopedPointer<HLConfigChannelsRef> clone(list.clone());
    QCOMPARE(qobject_cast<HLConfigChannelsRefEnabled *>(clone.data()) != nullptr, true);
    QCOMPARE(Fx::names(clone->channels()), (QStringList{"a", "d"}));
    // The clone's parent is the configuration.
    QCOMPARE(clone->parent(), &s.cfg);
}

// A list over the configuration's channels goes through the index and asks
// its filter only about the channels of the devices it names; a list with
// the same filter over a reference without an index walks every channel.
// Both must hold the same channels and announce the same notices at every
// step.
void tst_HLConfigChannelsRef::indexedListMatchesTheWalk()
{
    Fx::Config cfg;
    HLConfigDevice *a = cfg.add(QStringLiteral("A"));
    HLConfigDevice *b = cfg.add(QStringLiteral("B"));
    // R is built as a rack, so B can later be placed inside it.
    HLConfigDevice *rack = cfg.add(QStringLiteral("R"), Fx::rack());
    const auto add = [](HLConfigDevice *dev, int number, int idx = -1) {
        auto *ch = new Fx::Channel(dev, number);
        dev->channelSource()->addChannel(ch, idx);
        return ch;
    };
    // A gets channels numbered 0 to 2 and B gets 10 to 12.
    for (int n = 0; n < 3; ++n) {
        add(a, n);
        add(b, 10 + n);
    }
    HLConfigChannelsRef *indexed = cfg.channelsRef();
    QVERIFY(indexed->knowsChannelOrder());
    HLConfigChannelsRefDynamicList all(indexed, {});
    QVERIFY(!all.knowsChannelOrder());
    // Both filters name B and the rack and skip number 11.
    auto *fast = new AcceptDevices({b, rack}, {11});
    auto *slow = new AcceptDevices({b, rack}, {11});
    HLConfigChannelsRefDynamicList byIndex(indexed, {fast});
    HLConfigChannelsRefDynamicList byWalk(&all, {slow});
    RefLog fastLog(&byIndex);
    RefLog slowLog(&byWalk);
    // Flushes, then compares both lists' channels and notices at this step, warning with the
    // details on a mismatch; the unfiltered list must also equal the index.
    const auto same = [&](const char *step) {
        Fx::flush();
        const QStringList f = fastLog.take();
        const QStringList w = slowLog.take();
        if (Fx::names(byIndex.channels()) != Fx::names(byWalk.channels()) || f != w)
            qWarning() << step << Fx::names(byIndex.channels()) << Fx::names(byWalk.channels()) << f
                       << w;
        return Fx::names(byIndex.channels()) == Fx::names(byWalk.channels()) && f == w
                && all.channels() == indexed->channels();
    };
    // Ch11 is skipped and the rack has no channels yet.
    QCOMPARE(Fx::names(byIndex.channels()), (QStringList{"Ch10", "Ch12"}));
    QVERIFY(same("built"));

    // Ch13 goes in at index 1 of B, Ch3 at index 0 of A, which is not named, and Ch20 into the
    // rack.
    add(b, 13, 1);
    add(a, 3, 0);
    add(rack, 20);
    QVERIFY(same("channels added"));
    // B's channels come in B's order, then the rack's.
    QCOMPARE(Fx::names(byIndex.channels()), (QStringList{"Ch10", "Ch13", "Ch12", "Ch20"}));

    // Removes Ch10, the first channel of B.
    b->channelSource()->removeChannel(b->channelSource()->channels().at(0));
    QVERIFY(same("channel removed"));
    b->setEnabled(false);
    QVERIFY(same("device disabled"));
    // With B disabled only the rack's Ch20 is left in both lists.
    QCOMPARE(Fx::names(byIndex.channels()), QStringList{"Ch20"});
    b->setEnabled(true);
    QVERIFY(same("device enabled"));

    // B goes into the rack, after it: its channels move behind the rack's.
    TkError err;
    cfg.ctl()->changeDeviceRef(b, new Fx::Ref(QStringLiteral("B"), Fx::box(), 1, rack->devRef()),
                               err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QVERIFY(same("device moved"));
    // Inside the rack and after it, B's channels Ch13 and Ch12 follow Ch20.
    QCOMPARE(Fx::names(byIndex.channels()), (QStringList{"Ch20", "Ch13", "Ch12"}));

    // The filters name A instead; before the refresh runs, a channel both
    // lists hold leaves: each still hears of it.
    fast->setDevices({a});
    slow->setDevices({a});
    rack->channelSource()->removeChannel(rack->channelSource()->channels().at(0));
    QVERIFY(same("filters changed"));
    // Now A's four channels in A's order; none of them has number 11.
    QCOMPARE(Fx::names(byIndex.channels()), (QStringList{"Ch3", "Ch0", "Ch1", "Ch2"}));
    // The counts are cleared so that only asks from here on count.
    fast->askedOutside = slow->askedOutside = 0;
    add(b, 14);
    // Ch14 is in B, which is no longer named, and A's Ch11 is skipped, so neither list changes.
    add(a, 11, 1);
    QVERIFY(same("more channels added"));

    cfg.ctl()->removeDevice(a);
    QVERIFY(same("device removed"));
    // Removing A leaves both lists empty.
    QVERIFY(byIndex.channels().isEmpty());
    // Asked only about the channels of the device it names.
    QCOMPARE(fast->askedOutside, 0);
    QVERIFY(slow->askedOutside > 0);
}

void tst_HLConfigChannelsRef::enabledList()
{
    Sources s;
    s.ch["a"]->setEnabled(false);
    HLConfigChannelsRefEnabled *enabled = s.src->enabledChannelsRef();
    // Flushed before checking, since a was disabled just before.
    Fx::flush();
    QCOMPARE(Fx::names(enabled->channels()), (QStringList{"b", "c", "d"}));
    QCOMPARE(enabled->baseRef(), s.all());
    s.add(QStringLiteral("e"), -1, false);
    s.add(QStringLiteral("f"), 0, true);
    // e is disabled, so only f, added at index 0, is taken.
    QCOMPARE(Fx::names(enabled->channels()), (QStringList{"f", "b", "c", "d"}));
}

void tst_HLConfigChannelsRef::filters()
{
    Sources s;
    Fx::SrcChannel *a = s.ch["a"];
    Fx::SrcChannel *b = s.ch["b"];
    b->setEnabled(false);
    // on accepts enabled channels and off accepts disabled ones.
    HLConfigChannelsFilterEnabled on(true);
    HLConfigChannelsFilterEnabled off(false);
    QVERIFY(on.accept(a));
    QVERIFY(!on.accept(b));
    QVERIFY(!off.accept(a));
    QVERIFY(off.accept(b));
    // Enabled on a module that no longer offers it: counted as disabled.
    Fx::SrcChannel *c = s.ch["c"];
    c->setAvailable(false);
    QVERIFY(!on.accept(c));
    QVERIFY(off.accept(c));
    // b is disabled and unavailable as well, and still counts as disabled.
    b->setAvailable(false);
    QVERIFY(!on.accept(b));
    QVERIFY(off.accept(b));

    // With no filters the combination accepts every channel.
    HLConfigChannelsFilterAnd none({});
    QVERIFY(none.accept(a) && none.accept(b));
    auto *first = new AcceptIds({"b"});
    auto *second = new AcceptIds({"a", "b"});
    HLConfigChannelsFilterAnd both({first, second});
    // The combination becomes the parent of the filters it is given.
    QCOMPARE(first->parent(), &both);
    QVERIFY(!both.accept(a));
    // The first refusal ends the test.
    QCOMPARE(second->asked, 0);
    QVERIFY(both.accept(b));
    // A change to a sub-filter is announced as a change of the combination.
    QSignalSpy modified(&both, &HLConfigChannelsFilter::modified);
    // An empty id set leaves the combination refusing every channel until the ids are set back.
    second->set({});
    QCOMPARE(modified.count(), 1);

    // Clones give the verdicts of their originals.
    second->set({"a", "b"});
    QScopedPointer<HLConfigChannelsFilter> onCopy(on.clone());
    QScopedPointer<HLConfigChannelsFilter> offCopy(off.clone());
    QScopedPointer<HLConfigChannelsFilter> bothCopy(both.clone());
    for (Fx::SrcChannel *ch : {a, b, c, s.ch["d"]}) {
        QCOMPARE(onCopy->accept(ch), on.accept(ch));
        QCOMPARE(offCopy->accept(ch), off.accept(ch));
        QCOMPARE(bothCopy->accept(ch), both.accept(ch));
    }
    QVERIFY(!bothCopy->accept(a));
    QVERIFY(bothCopy->accept(b));

    // A missing filter is left out.
    auto *only = new AcceptIds({"a"});
    HLConfigChannelsFilterAnd gaps({nullptr, only, nullptr});
    QCOMPARE(gaps.filters(), QList<HLConfigChannelsFilter *>{only});
    QVERIFY(gaps.accept(a));
}

// The scope keys a combined filter names: those every restricting filter
// allows; none at all in common names one that no channel has.
void tst_HLConfigChannelsRef::filterScopeKeys()
{
    Fx::Config cfg;
    HLConfigDevice *a = cfg.add(QStringLiteral("A"));
    HLConfigDevice *b = cfg.add(QStringLiteral("B"));
    HLConfigDevice *c = cfg.add(QStringLiteral("C"));
    const QString keyA = HLConfigDeviceChannel::deviceScopeKey(a);
    const QString keyB = HLConfigDeviceChannel::deviceScopeKey(b);
    // AcceptIds names no scope keys, so it does not restrict; the keys the two device filters
    // share come out in the first one's order.
    HLConfigChannelsFilterAnd overlap(
            {new AcceptDevices({a, b, c}), new AcceptIds({}), new AcceptDevices({b, a})});
    QCOMPARE(overlap.scopeKeys(), (QStringList{keyA, keyB}));
    HLConfigChannelsFilterAnd apart({new AcceptDevices({a}), new AcceptDevices({b})});
    QCOMPARE(apart.scopeKeys(), QStringList{QString()});
    HLConfigChannelsFilterAnd open({new AcceptIds({})});
    // With no filter restricting by device, the combination names no scope keys at all.
    QCOMPARE(open.scopeKeys(), QStringList());
}

void tst_HLConfigChannelsRef::excludeRef()
{
    Sources s;
    // With no reference there is nothing to exclude.
    HLConfigChannelsFilterExcludeRef open(nullptr, true);
    QVERIFY(open.accept(s.ch["a"]));

    // picked lists a alone; direct excludes only the channels it lists, derived also those
    // computed from them.
    auto *picked = new HLConfigChannelsRefDynamicList(s.all(), {new AcceptIds({"a"})});
    HLConfigChannelsFilterExcludeRef direct(picked, false);
    HLConfigChannelsFilterExcludeRef derived(picked, true);
    // c is computed from b, b from a (and a from c: a cycle).
    s.ch["c"]->sources = {s.ch["b"]};
    s.ch["b"]->sources = {s.ch["a"]};
    s.ch["a"]->sources = {s.ch["c"]};
    // direct refuses a but takes c.
    QVERIFY(!direct.accept(s.ch["a"]));
    QVERIFY(direct.accept(s.ch["c"]));
    // derived refuses c, computed from a through b, and the cycle back to c does not stop it
    // answering; d has no sources and is taken.
    QVERIFY(!derived.accept(s.ch["c"]));
    QVERIFY(derived.accept(s.ch["d"]));

    QSignalSpy modified(&direct, &HLConfigChannelsFilter::modified);
    // A second channel with id a enters picked, which after the flush is announced once as a
    // change of the filter.
    Fx::SrcChannel *second = s.add(QStringLiteral("a"));
    Fx::flush();
    QCOMPARE(modified.count(), 1);
    QVERIFY(!direct.accept(second));
    // A channel that leaves the excluded list is told too, so that the lists
    // this filter keeps it out of take it back.
    s.src->removeChannel(second);
    Fx::flush();
    QCOMPARE(modified.count(), 2);
    // The first a is still in picked and still refused.
    QVERIFY(!direct.accept(s.ch["a"]));

    // Clones exclude the same list, with or without the sources.
    QScopedPointer<HLConfigChannelsFilter> directCopy(direct.clone());
    QScopedPointer<HLConfigChannelsFilter> derivedCopy(derived.clone());
    QVERIFY(!directCopy->accept(s.ch["a"]));
    QVERIFY(directCopy->accept(s.ch["c"]));
    QVERIFY(!derivedCopy->accept(s.ch["c"]));
    QVERIFY(derivedCopy->accept(s.ch["d"]));
    delete picked;
    // With picked deleted, direct excludes nothing.
    QVERIFY(direct.accept(s.ch["a"]));
}

void tst_HLConfigChannelsRef::sourceAnnouncesRemovalOnDestruction()
{
    Sources s;
    auto *list = new HLConfigChannelsRefEnabled(s.all(), {});
    RefLog log(list);
    // true makes the pointer follow the reference, as the tracking tests below show.
    HLConfigChannelPtr ptr(s.all(), true);
    ptr.setChannel(s.ch["c"]);
    QStringList fromSource;
    connect(s.src, &HLConfigChannelsSource::channelsRemoved, this,
            [&](const QList<HLConfigChannel *> &chs) { fromSource = Fx::names(chs); });
    // Deleting the source announces the removal of all four channels.
    delete s.src;
    // Everyone that followed the channels hears of their removal.
    QCOMPARE(fromSource, (QStringList{"a", "b", "c", "d"}));
    QCOMPARE(ptr.channel(), nullptr);
    // The pointer lets go of c but keeps its key.
    QCOMPARE(ptr.channelKey(), QStringLiteral("ch_src_S_chinst_c"));
    QVERIFY(list->channels().isEmpty());
    Fx::flush();
}

void tst_HLConfigChannelsRef::pointerKeyWithoutChannel()
{
    Sources s;
    HLConfigChannelPtr ptr(s.all(), true);
    // Loaded with the key of a channel q that does not exist yet.
    QSignalSpy appended(&ptr, &HLConfigChannelPtr::channelAppend);
    TkError err;
    ptr.loadFrom(QJsonObject{{"ChKey", "ch_src_S_chinst_q"}}, err);
    QCOMPARE(ptr.channel(), nullptr);
    QJsonObject json;
    ptr.saveTo(json);
    // Saving writes the key it holds though no channel is found.
    QCOMPARE(json, (QJsonObject{{"ChKey", "ch_src_S_chinst_q"}}));
    s.add(QStringLiteral("p"));
    QCOMPARE(ptr.channel(), nullptr);
    // p does not match the key; q does, and is announced once.
    Fx::SrcChannel *q = s.add(QStringLiteral("q"));
    QCOMPARE(ptr.channel(), q);
    QCOMPARE(appended.count(), 1);
    // A missing key reads as empty.
    ptr.loadFrom(QJsonObject{{"ChKey", 5}}, err);
    QCOMPARE(ptr.channelKey(), QString());
    QCOMPARE(ptr.channel(), nullptr);
}

void tst_HLConfigChannelsRef::pointerFollowsRemovalAndReturn()
{
    Sources s;
    HLConfigChannelPtr ptr(s.all(), true);
    Fx::SrcChannel *b = s.ch["b"];
    ptr.setChannel(b);
    QSignalSpy removed(&ptr, &HLConfigChannelPtr::channelRemoved);
    // The removal is announced once and the pointer lets go of b but keeps its key, which it still
    // saves.
    s.src->removeChannel(b);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(ptr.channel(), nullptr);
    QCOMPARE(ptr.channelKey(), QStringLiteral("ch_src_S_chinst_b"));
    QJsonObject json;
    ptr.saveTo(json);
    QCOMPARE(json.value("ChKey").toString(), QStringLiteral("ch_src_S_chinst_b"));
    Fx::flush();
    Fx::SrcChannel *back = s.add(QStringLiteral("b"));
    // A new b has the same key and is found again.
    QCOMPARE(ptr.channel(), back);

    // Without tracking the pointer stays put.
    HLConfigChannelPtr still(s.all(), false);
    still.setChannel(s.ch["a"]);
    s.src->removeChannel(s.ch["a"]);
    QCOMPARE(still.channel(), s.ch["a"]);
    Fx::flush();
    // Once Fx::flush has run it no longer returns the removed channel, but it keeps the key.
    QCOMPARE(still.channel(), nullptr);
    QCOMPARE(still.channelKey(), QStringLiteral("ch_src_S_chinst_a"));
}

void tst_HLConfigChannelsRef::pointerSetChannel()
{
    Sources s;
    HLConfigChannelPtr ptr(s.all(), true);
    QSignalSpy removed(&ptr, &HLConfigChannelPtr::channelRemoved);
    QSignalSpy appended(&ptr, &HLConfigChannelPtr::channelAppend);
    const auto channelOf = [](const QSignalSpy &spy, int i) {
        return qvariant_cast<HLConfigChannel *>(spy.at(i).at(0));
    };
    // Clearing a pointer that holds nothing announces nothing.
    ptr.setChannel(nullptr);
    QCOMPARE(removed.count() + appended.count(), 0);
    ptr.setChannel(s.ch["a"]);
    // Setting the same channel twice announces it once.
    ptr.setChannel(s.ch["a"]);
    QCOMPARE(appended.count(), 1);
    QCOMPARE(channelOf(appended, 0), s.ch["a"]);
    // Switching announces the removal of a, then the append of c.
    ptr.setChannel(s.ch["c"]);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(channelOf(removed, 0), s.ch["a"]);
    QCOMPARE(appended.count(), 2);
    QCOMPARE(channelOf(appended, 1), s.ch["c"]);
    QCOMPARE(ptr.channelKey(), QStringLiteral("ch_src_S_chinst_c"));
    // Cleared by hand, the pointer drops its key too, unlike a removal from the source.
    ptr.setChannel(nullptr);
    QCOMPARE(removed.count(), 2);
    QCOMPARE(channelOf(removed, 1), s.ch["c"]);
    QCOMPARE(ptr.channelKey(), QString());

    // A removal from the source lets go with the channel named; a load
    // while attached lets go of the old channel before taking the new.
    ptr.setChannel(s.ch["b"]);
    s.src->removeChannel(s.ch["b"]);
    QCOMPARE(removed.count(), 3);
    QCOMPARE(channelOf(removed, 2), s.ch["b"]);
    ptr.setChannel(s.ch["d"]);
    TkError err;
    ptr.loadFrom(QJsonObject{{"ChKey", "ch_src_S_chinst_a"}}, err);
    QCOMPARE(removed.count(), 4);
    QCOMPARE(channelOf(removed, 3), s.ch["d"]);
    QCOMPARE(channelOf(appended, appended.count() - 1), s.ch["a"]);
    QCOMPARE(ptr.channel(), s.ch["a"]);
    Fx::flush();
}

void tst_HLConfigChannelsRef::pointerSavesCurrentKey()
{
    Sources s;
    HLConfigChannelPtr ptr(s.all(), true);
    TkError err;
    ptr.loadFrom(QJsonObject{{"ChKey", "ch_src_S_chinst_a"}}, err);
    QCOMPARE(ptr.channel(), s.ch["a"]);
    // The channel takes a new key from its own load, and the pointer saves the channel's key as it
    // is now, not the one it loaded.
    s.ch["a"]->loadFrom(QJsonObject{{"ConfigKey", "renamed"}}, err);
    QJsonObject json;
    ptr.saveTo(json);
    QCOMPARE(json, (QJsonObject{{"ChKey", "renamed"}}));
}

void tst_HLConfigChannelsRef::pointerFollowsSetChannelsRef()
{
    Sources s;
    // onlyA lists a and e, onlyB b and f; both are owned by the configuration.
    auto *onlyA = new HLConfigChannelsRefDynamicList(s.all(), {new AcceptIds({"a", "e"})}, &s.cfg);
    auto *onlyB = new HLConfigChannelsRefDynamicList(s.all(), {new AcceptIds({"b", "f"})}, &s.cfg);
    HLConfigChannelPtr ptr(onlyA, true);
    ptr.setChannel(s.ch["a"]);
    // Not found in the new reference: detached, key kept.
    ptr.setChannelsRef(onlyB);
    QCOMPARE(ptr.channel(), nullptr);
    QCOMPARE(ptr.channelKey(), QStringLiteral("ch_src_S_chinst_a"));
    // Changed back, it finds its channel again.
    ptr.setChannelsRef(onlyA);
    QCOMPARE(ptr.channel(), s.ch["a"]);

    // It follows the current reference only.
    HLConfigChannelPtr other(onlyA, true);
    TkError err;
    other.loadFrom(QJsonObject{{"ChKey", "ch_src_S_chinst_f"}}, err);
    other.setChannelsRef(onlyB);
    QCOMPARE(other.channel(), nullptr);
    // f enters onlyB, which the pointer now follows, so it is found.
    Fx::SrcChannel *f = s.add(QStringLiteral("f"));
    QCOMPARE(other.channel(), f);
    other.loadFrom(QJsonObject{{"ChKey", "ch_src_S_chinst_e"}}, err);
    // e enters only onlyA, which the pointer no longer follows, so it stays unfound.
    s.add(QStringLiteral("e"));
    QCOMPARE(other.channel(), nullptr);
}

void tst_HLConfigChannelsRef::pointerFollowsInput()
{
    Sources s;
    auto *onlyB = new HLConfigChannelsRefDynamicList(s.all(), {new AcceptIds({"b"})}, &s.cfg);
    HLConfigInput input(&s.cfg);
    // An input without a reference has no channels.
    QVERIFY(input.channels().isEmpty());
    QList<QPair<HLConfigChannelsRef *, HLConfigChannelsRef *>> refChanged;
    connect(&input, &HLConfigInput::channelsRefChanged, this,
            [&](HLConfigChannelsRef *ref, HLConfigChannelsRef *old) {
                refChanged.append(qMakePair(ref, old));
            });
    HLConfigChannelPtr ptr(&input, true);
    TkError err;
    ptr.loadFrom(QJsonObject{{"ChKey", "ch_src_S_chinst_b"}}, err);
    // The input has no reference yet, so b cannot be found.
    QCOMPARE(ptr.channel(), nullptr);
    input.setChannelsRef(onlyB);
    // Setting the same reference again announces nothing more, as the single pair for onlyB shows.
    input.setChannelsRef(onlyB);
    QCOMPARE(input.channelsRef(), onlyB);
    QCOMPARE(input.channels(), (QList<HLConfigChannel *>{s.ch["b"]}));
    QCOMPARE(ptr.channel(), s.ch["b"]);
    input.setChannelsRef(nullptr);
    // Without a reference the pointer lets go of b and keeps the key.
    QCOMPARE(ptr.channel(), nullptr);
    QCOMPARE(ptr.channelKey(), QStringLiteral("ch_src_S_chinst_b"));
    using RefPair = QPair<HLConfigChannelsRef *, HLConfigChannelsRef *>;
    // Each pair holds the new reference, then the old one.
    QCOMPARE(refChanged, (QList<RefPair>{RefPair(onlyB, nullptr), RefPair(nullptr, onlyB)}));
}

QTEST_GUILESS_MAIN(tst_HLConfigChannelsRef)
#include "tst_hlconfigchannelsref.moc"
