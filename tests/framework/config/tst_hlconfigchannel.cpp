/*
 * Tests the channel layer of the configuration. It covers the keys of device channels: made on
 * first request from the source id and the channel id, kept through renumbering, and given
 * suffixes for equal numbers in source order. It also covers channel names and numbering, the
 * source that holds a device's channels, and the data description. The tracker HLConfigChannelsCtl
 * merges the sources of the device tree into one ordered list with an enabled sublist, and
 * TrackLog records its six notices as "kind:labels" lines. The cache, connected to the tracker's
 * append and remove notices by followingCache, keeps a channel's settings while it is out of the
 * list and gives them back when it returns.
 */
#include "cfgfixture.h"

#include "framework/config/hlconfigchanneldirection.h"
#include "framework/config/hlconfigchannelscachedconfig.h"
#include "framework/config/hlconfigchannelsctl.h"
#include "framework/config/hlconfigchannelsref.h"
#include "framework/config/hlconfigchannelssourcelist.h"
#include "framework/config/hlconfigdevicechanneldatadescr.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using Fx::Config;

namespace {

// An idx of -1, or one past the end, appends; 0 puts the channel first.
Fx::Channel *addChannel(HLConfigDevice *dev, int number, bool enabled = true, int idx = -1)
{
    auto *ch = new Fx::Channel(dev, number, enabled);
    dev->channelSource()->addChannel(ch, idx);
    return ch;
}

// A settings cache that follows the tracker's channels, owned by the config.
HLConfigChannelsCachedConfig *followingCache(Config &cfg)
{
    auto *cache = new HLConfigChannelsCachedConfig(&cfg);
    // Removal notices let the cache store a leaving channel's settings, and append notices let it
    // hand them back when a channel with the same key returns.
    QObject::connect(cfg.channelsCtl(), &HLConfigChannelsCtl::channelsAppend, cache,
                     &HLConfigChannelsCachedConfig::onChannelsAppend);
    QObject::connect(cfg.channelsCtl(), &HLConfigChannelsCtl::channelsRemoved, cache,
                     &HLConfigChannelsCachedConfig::onChannelsRemoved);
    return cache;
}

// Follows a tracker's notices.
class TrackLog : public Fx::ChannelLog
{
public:
    explicit TrackLog(HLConfigChannelsCtl *ctl)
    {
        // Each notice is logged under its own prefix, so the order of plain and enabled notices
        // can be compared as one list.
        follow(ctl, &HLConfigChannelsCtl::channelsAppend, QStringLiteral("append"));
        follow(ctl, &HLConfigChannelsCtl::channelsRemoved, QStringLiteral("removed"));
        follow(ctl, &HLConfigChannelsCtl::channelsMoved, QStringLiteral("moved"));
        follow(ctl, &HLConfigChannelsCtl::enabledChannelsAppend, QStringLiteral("enAppend"));
        follow(ctl, &HLConfigChannelsCtl::enabledChannelsRemoved, QStringLiteral("enRemoved"));
        follow(ctl, &HLConfigChannelsCtl::enabledChannelsMoved, QStringLiteral("enMoved"));
    }
};

// The value description of a device channel, with fixed values.
class DeviceDescr : public HLConfigDeviceChannelDataDescr
{
public:
    using HLConfigDeviceChannelDataDescr::HLConfigDeviceChannelDataDescr;

    // Fixed values, so that only the description's own behaviour is tested: its parent, device,
    // config and channel number.
    const HLChannelDataType &dataType() const override { return HLChannelDataTypes::discrete(); }
    double maxValue() const override { return 1; }
    double minValue() const override { return 0; }
    const TkMeas::Unit &valueUnit() const override
    {
        return TkMeas::Units::Discrete::logicalLevel();
    }
    const TkMeas::Unit &dxUnit() const override { return TkMeas::Units::Time::s(); }
    double dx() const override { return 1; }
};

} // namespace

class tst_HLConfigChannel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fx::init(); }
    void directions();
    void configKey();
    void keyWaitsForTheDeviceId();
    void equalNumbersGetOwnKeys_data();
    void equalNumbersGetOwnKeys();
    void suffixSkipsTakenKeys();
    void keyFromJson();
    void customName();
    void names_data();
    void names();
    void numbering();
    void sourceChannelsWithCycle();
    void sourceAddAndRemove();
    void sourceNotices();
    void channelEnableNotice_data();
    void channelEnableNotice();
    void channelNumber();
    void deviceDataDescr();
    void trackerTakesListedSources();
    void trackerPositions();
    void trackerSourceEnabled();
    void trackerEnabledTransitions();
    void trackerFollowsTree();
    void trackerOrderNumbers();
    void cachedConfig();
    void cachedConfigEqualNumbers();
    void cachedConfigKeepsTheLatest();
};

void tst_HLConfigChannel::directions()
{
    QCOMPARE(HLConfigChannelDirections::input().id(), QStringLiteral("dir_in"));
    QCOMPARE(HLConfigChannelDirections::output().id(), QStringLiteral("dir_out"));
    QCOMPARE(HLConfigChannelDirections::input().displayName(), QStringLiteral("Input"));
    QCOMPARE(HLConfigChannelDirections::output().displayName(), QStringLiteral("Output"));
    Config cfg;
    HLConfigDevice *dev = cfg.add(QStringLiteral("A"));
    QVERIFY(addChannel(dev, 0)->isInput());
}

void tst_HLConfigChannel::configKey()
{
    Config cfg;
    cfg.add(QStringLiteral("A"));
    cfg.add(QStringLiteral("B"));
    HLConfigDevice *dev = cfg.add(QStringLiteral("C"));
    Fx::Channel *ch = addChannel(dev, 4);
    // Devices are numbered in the order they were added, so C, the third, gets Device3.
    QCOMPARE(dev->channelSource()->sourceId(), QStringLiteral("dev_Device3"));
    // The key joins the source id and the channel's source id, here FxCh4.
    QCOMPARE(ch->configKey(), QStringLiteral("ch_dev_Device3_chinst_FxCh4"));
    // Once made, the key stays through renumbering.
    ch->setChannelNumber(7);
    QCOMPARE(ch->sourceChannelId(), QStringLiteral("FxCh7"));
    QCOMPARE(ch->configKey(), QStringLiteral("ch_dev_Device3_chinst_FxCh4"));
}

void tst_HLConfigChannel::keyWaitsForTheDeviceId()
{
    Config cfg;
    cfg.add(QStringLiteral("A"));
    // Channels are built with the device, before the tree gives it its id.
    auto *dev = new HLConfigDevice(&cfg, &cfg.boxPlugin, Fx::ref(QStringLiteral("B")));
    Fx::Channel *ch = addChannel(dev, 0);
    // With no device id there is no key yet, and an empty one is saved.
    QCOMPARE(ch->configKey(), QString());
    QJsonObject json;
    ch->saveTo(json);
    QCOMPARE(json.value("ConfigKey").toString(), QString());
    TkError err;
    cfg.ctl()->addDevice(dev, err);
    QVERIFY(err.isSuccess());
    // A was added first, so the newly added device gets Device2.
    QCOMPARE(ch->configKey(), QStringLiteral("ch_dev_Device2_chinst_FxCh0"));
}

void tst_HLConfigChannel::equalNumbersGetOwnKeys_data()
{
    QTest::addColumn<QList<int>>("numbers");
    // The order the keys are first asked for, as indexes into numbers.
    QTest::addColumn<QList<int>>("askOrder");
    QTest::addColumn<QStringList>("keys");

    const QString k = QStringLiteral("ch_dev_Device1_chinst_FxCh%1");
    QTest::newRow("distinct numbers keep the plain form")
            << QList<int>{4, 5} << QList<int>{0, 1} << QStringList{k.arg(4), k.arg(5)};
    QTest::newRow("the second of two equal numbers")
            << QList<int>{4, 4} << QList<int>{0, 1}
            << QStringList{k.arg(4), k.arg(4) + QStringLiteral("_2")};
    // Asking the third channel first still gives it _3: suffixes follow the order in the source,
    // not the order keys are asked for.
    QTest::newRow("asked last first, still in the source's order")
            << QList<int>{4, 4, 4} << QList<int>{2, 1, 0}
            << QStringList{k.arg(4), k.arg(4) + QStringLiteral("_2"),
                           k.arg(4) + QStringLiteral("_3")};
    // The channel with number 1 keeps its plain key and does not count toward the suffix of the
    // second 4.
    QTest::newRow("an unrelated number between them")
            << QList<int>{4, 1, 4} << QList<int>{2, 0, 1}
            << QStringList{k.arg(4), k.arg(1), k.arg(4) + QStringLiteral("_2")};
}

void tst_HLConfigChannel::equalNumbersGetOwnKeys()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QList<int>, askOrder);
    QFETCH(QStringList, keys);
    Config cfg;
    HLConfigDevice *dev = cfg.add(QStringLiteral("A"));
    QList<Fx::Channel *> chs;
    for (int number : qAsConst(numbers))
        chs << addChannel(dev, number);
    for (int i : qAsConst(askOrder))
        chs.at(i)->configKey();
    QStringList got;
    for (const Fx::Channel *ch : qAsConst(chs))
        got << ch->configKey();
    QCOMPARE(got, keys);
}

void tst_HLConfigChannel::suffixSkipsTakenKeys()
{
    Config cfg;
    HLConfigDevice *dev = cfg.add(QStringLiteral("A"));
    const QString plain = QStringLiteral("ch_dev_Device1_chinst_FxCh4");
    // A stored key is taken as it is, whatever it looks like.
    Fx::Channel *stored = addChannel(dev, 9);
    TkError err;
    // The loaded key looks like a suffixed key for number 4, so the second channel numbered 4
    // skips _2 and gets _3.
    stored->loadFrom(QJsonObject{{"ConfigKey", plain + QStringLiteral("_2")}}, err);
    Fx::Channel *first = addChannel(dev, 4);
    Fx::Channel *second = addChannel(dev, 4);
    // The second channel is asked first and still gets a suffix, because the first channel with
    // that number comes earlier in the source.
    QCOMPARE(second->configKey(), plain + QStringLiteral("_3"));
    QCOMPARE(first->configKey(), plain);
    QCOMPARE(stored->configKey(), plain + QStringLiteral("_2"));
}

void tst_HLConfigChannel::keyFromJson()
{
    Config cfg;
    HLConfigDevice *dev = cfg.add(QStringLiteral("A"));
    Fx::Channel *ch = addChannel(dev, 2);
    QSignalSpy renamed(ch, &HLConfigChannel::displayNameChanged);
    TkError err;
    // Loading sets the key and name without emitting displayNameChanged and without marking the
    // channel modified.
    ch->loadFrom(QJsonObject{{"ConfigKey", "kept"}, {"CustomName", "Left"}}, err);
    QCOMPARE(ch->configKey(), QStringLiteral("kept"));
    QCOMPARE(ch->customName(), QStringLiteral("Left"));
    QCOMPARE(renamed.count(), 0);
    QVERIFY(!ch->isModified());

    // Without a key a fresh one is made from the current ids and saved.
    Fx::Channel *other = addChannel(dev, 3);
    // An empty stored key counts as none, so a fresh key is made from the source and channel ids.
    other->loadFrom(QJsonObject{{"ConfigKey", ""}}, err);
    QCOMPARE(other->configKey(), QStringLiteral("ch_dev_Device1_chinst_FxCh3"));
    QJsonObject json;
    other->saveTo(json);
    QCOMPARE(json, (QJsonObject{{"ConfigKey", "ch_dev_Device1_chinst_FxCh3"}, {"CustomName", ""}}));
}

void tst_HLConfigChannel::customName()
{
    Config cfg;
    HLConfigDevice *dev = cfg.add(QStringLiteral("A"));
    Fx::Channel *ch = addChannel(dev, 0);
    QSignalSpy renamed(ch, &HLConfigChannel::displayNameChanged);
    QSignalSpy modified(ch, &HLStoredObject::modified);
    // Setting the empty name on a channel that has none changes nothing.
    ch->setCustomName(QString());
    QCOMPARE(renamed.count(), 0);
    QVERIFY(!ch->isModified());
    ch->setCustomName(QStringLiteral("In"));
    // The same name again emits neither notice a second time.
    ch->setCustomName(QStringLiteral("In"));
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(modified.count(), 1);
    QVERIFY(ch->isModified());
}

void tst_HLConfigChannel::names_data()
{
    QTest::addColumn<QString>("custom");
    QTest::addColumn<QString>("devName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("qualified");
    QTest::addColumn<QString>("full");
    // With no custom names, name, qualified and full names all use the device path P, C; the
    // display name is the channel id alone.
    QTest::newRow("plain") << ""
                           << ""
                           << "P, C. Ch0"
                           << "Ch0"
                           << "P, C. Ch0"
                           << "P, C. Ch0";
    // A custom channel name replaces name and display name; the full name puts it in front of the
    // qualified name, joined by " || ".
    QTest::newRow("custom channel name") << "In"
                                         << ""
                                         << "In"
                                         << "In"
                                         << "P, C. Ch0"
                                         << "In || P, C. Ch0";
    // A custom device name replaces the device path in name and qualified name, while the full
    // name keeps the parent, P, in front of it.
    QTest::newRow("custom device name") << ""
                                        << "Dev"
                                        << "Dev. Ch0"
                                        << "Ch0"
                                        << "Dev. Ch0"
                                        << "P, Dev. Ch0";
}

void tst_HLConfigChannel::names()
{
    QFETCH(QString, custom);
    QFETCH(QString, devName);
    Config cfg;
    HLConfigDevice *p = cfg.add(QStringLiteral("P"), Fx::rack());
    // C is P's child in slot 0, so its channels' names start from the path.
    HLConfigDevice *c = cfg.addChild(QStringLiteral("C"), p, 0);
    c->setCustomName(devName);
    Fx::Channel *ch = addChannel(c, 0);
    ch->setCustomName(custom);
    // The source's display text is the device's name, which for an unnamed
    // child is its reference path; the source name is the device's path.
    QTEST(ch->name(), "name");
    QTEST(ch->qualifiedName(), "qualified");
    QTEST(ch->displayName(), "displayName");
    QTEST(ch->fullName(), "full");
}

void tst_HLConfigChannel::numbering()
{
    Config cfg;
    HLConfigDevice *dev = cfg.add(QStringLiteral("A"));
    Fx::Channel *ch = addChannel(dev, 0);
    QCOMPARE(ch->numberText(), QStringLiteral("0"));
    // Numbering 1 shows channel 0 as "0", the same as the default.
    cfg.setNumbering(1);
    QCOMPARE(ch->numberText(), QStringLiteral("0"));
    // With numbering 2 the same channel shows "1", and its source channel id changes to FxCh1 with
    // it.
    cfg.setNumbering(2);
    QCOMPARE(ch->numberText(), QStringLiteral("1"));
    QCOMPARE(ch->sourceChannelId(), QStringLiteral("FxCh1"));
}

void tst_HLConfigChannel::sourceChannelsWithCycle()
{
    Config cfg;
    HLConfigDevice *dev = cfg.add(QStringLiteral("A"));
    Fx::Channel *a = addChannel(dev, 0);
    Fx::Channel *b = addChannel(dev, 1);
    Fx::Channel *c = addChannel(dev, 2);
    // a, b and c point at each other in a cycle, so the walk must stop at channels it has already
    // seen.
    a->sources = {b};
    b->sources = {c, a};
    c->sources = {b};
    // Start at a: b comes first, then b's sources c and a; a is the start channel and is left out.
    QCOMPARE(a->allSourceChannels(), (QList<HLConfigChannel *>{b, c}));
    // Start at c: b, then b's sources; c is the start and is left out, leaving a.
    QCOMPARE(c->allSourceChannels(), (QList<HLConfigChannel *>{b, a}));
}

void tst_HLConfigChannel::sourceAddAndRemove()
{
    Config cfg;
    HLConfigDevice *dev = cfg.add(QStringLiteral("A"));
    HLConfigChannelsSource *src = dev->channelSource();
    Fx::Channel *c0 = addChannel(dev, 0);
    Fx::Channel *c1 = addChannel(dev, 1);
    // Index 99 is past the end, so c9 is appended.
    Fx::Channel *c9 = addChannel(dev, 9, true, 99);
    Fx::Channel *first = addChannel(dev, 5, true, 0);
    QCOMPARE(src->channels(), (QList<HLConfigChannel *>{first, c0, c1, c9}));
    // A channel listed already stays where it is.
    src->addChannel(c0, 3);
    // The channel is not moved to index 3; a channel already listed stays at index 1.
    QCOMPARE(src->channels().indexOf(c0), 1);
    // The last index is still inside the list: the channel goes before the
    // last one.
    Fx::Channel *c8 = addChannel(dev, 8, true, 3);
    QCOMPARE(src->channels(), (QList<HLConfigChannel *>{first, c0, c1, c8, c9}));

    QSignalSpy removed(src, &HLConfigChannelsSource::channelsRemoved);
    QPointer<Fx::Channel> alive(c1);
    // Removal emits one notice with the list of removed channels.
    src->removeChannel(c1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().value<QList<HLConfigChannel *>>(),
             QList<HLConfigChannel *>{c1});
    // The channel is still alive after removal and is deleted only once Fx::flush() runs.
    QVERIFY(alive);
    Fx::flush();
    QVERIFY(alive.isNull());
    // A channel that is no longer listed emits no second notice.
    src->removeChannel(c1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(src->displayText(), QStringLiteral("A"));
    dev->setCustomName(QStringLiteral("Named"));
    QCOMPARE(src->displayText(), QStringLiteral("Named"));
    // The default name stays the reference's name while the display text shows the custom one.
    QCOMPARE(src->defaultName(), QStringLiteral("A"));
}

void tst_HLConfigChannel::sourceNotices()
{
    Config cfg;
    HLConfigDevice *dev = cfg.add(QStringLiteral("A"));
    HLConfigChannelsSource *src = dev->channelSource();
    Fx::ChannelLog log;
    log.follow(src, &HLConfigChannelsSource::channelsAppend, QStringLiteral("append"));
    log.follow(src, &HLConfigChannelsSource::channelsRemoved, QStringLiteral("removed"));
    addChannel(dev, 0);
    Fx::Channel *c1 = addChannel(dev, 1);
    src->removeChannel(c1);
    // Each added channel gives its own append notice, and the removal gives its own notice.
    QCOMPARE(log.take(), (QStringList{"append:Ch0", "append:Ch1", "removed:Ch1"}));

    // The source's text follows the device's name, and back to the
    // reference's name when the custom one is cleared.
    QSignalSpy text(src, &HLConfigChannelsSource::displayTextChanged);
    dev->setCustomName(QStringLiteral("Named"));
    dev->setCustomName(QString());
    QCOMPARE(text.count(), 2);
    QCOMPARE(text.at(0).first().toString(), QStringLiteral("Named"));
    QCOMPARE(text.at(1).first().toString(), QStringLiteral("A"));

    QSignalSpy enabled(src, &HLConfigChannelsSource::enabledStateChanged);
    // The device's enabled state reaches the source's enabledStateChanged, with the new value as
    // argument.
    dev->setEnabled(false);
    dev->setEnabled(true);
    QCOMPARE(enabled.count(), 2);
    QCOMPARE(enabled.at(0).first().toBool(), false);
    QCOMPARE(enabled.at(1).first().toBool(), true);
    // Runs the pending deletion of c1 while the config still exists.
    Fx::flush();
}

void tst_HLConfigChannel::channelEnableNotice_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("told");
    QTest::newRow("available, enabled") << true << true << true;
    QTest::newRow("available, disabled") << true << false << false;
    QTest::newRow("unavailable, enabled") << false << true << false;
}

// The notice carries whether the channel can deliver: offered and enabled.
void tst_HLConfigChannel::channelEnableNotice()
{
    QFETCH(bool, available);
    QFETCH(bool, enabled);
    QFETCH(bool, told);
    Config cfg;
    Fx::Source src(&cfg, QStringLiteral("S"));
    // Built in the opposite state, so setEnabled below is a real change and emits exactly once.
    auto *ch = new Fx::SrcChannel(&src, QStringLiteral("x"), !enabled);
    src.addChannel(ch);
    // Set before the spy starts, so its own notice is not counted.
    ch->setAvailable(available);
    QSignalSpy spy(ch, &HLConfigChannel::enableStateChanged);
    ch->setEnabled(enabled);
    QCOMPARE(spy.count(), 1);
    // The value carried is available && enabled: an enabled channel that is not available reports
    // false.
    QCOMPARE(spy.first().first().toBool(), told);
}

void tst_HLConfigChannel::channelNumber()
{
    Config cfg;
    HLConfigDevice *dev = cfg.add(QStringLiteral("A"));
    Fx::Channel *ch = addChannel(dev, 2);
    QSignalSpy number(ch, &HLConfigDeviceChannel::channelNumberChanged);
    // Setting the current number emits nothing.
    ch->setChannelNumber(2);
    QCOMPARE(number.count(), 0);
    ch->setChannelNumber(5);
    ch->setChannelNumber(5);
    QCOMPARE(number.count(), 1);
    QCOMPARE(number.first().first().toInt(), 5);
    QCOMPARE(ch->number(), 5);
    QCOMPARE(ch->sourceChannelId(), QStringLiteral("FxCh5"));
}

void tst_HLConfigChannel::deviceDataDescr()
{
    Config cfg;
    HLConfigDevice *dev = cfg.add(QStringLiteral("A"));
    // Without a parent of its own the description belongs to the device.
    auto *descr = new DeviceDescr(dev, 3);
    QCOMPARE(descr->parent(), dev);
    QCOMPARE(descr->device(), dev);
    QCOMPARE(descr->config(), &cfg);
    QCOMPARE(descr->channelNumber(), 3);
    Fx::Channel *ch = addChannel(dev, 0);
    // A third argument becomes the parent instead of the device.
    DeviceDescr owned(dev, 1, ch);
    QCOMPARE(owned.parent(), ch);

    QSignalSpy number(descr, &HLConfigDeviceChannelDataDescr::channelNumberChanged);
    // Same rule as the channel: an unchanged number is silent and a repeated one is counted once.
    descr->setChannelNumber(3);
    QCOMPARE(number.count(), 0);
    descr->setChannelNumber(6);
    descr->setChannelNumber(6);
    QCOMPARE(number.count(), 1);
    QCOMPARE(number.first().first().toInt(), 6);
    QCOMPARE(descr->channelNumber(), 6);
    owned.setParent(nullptr);
}

// A tracker given a list that holds sources already takes their channels
// at once, and a list given twice counts once.
void tst_HLConfigChannel::trackerTakesListedSources()
{
    Config cfg;
    Fx::Source a(&cfg, QStringLiteral("a"));
    Fx::Source b(&cfg, QStringLiteral("b"));
    auto *a0 = new Fx::SrcChannel(&a, QStringLiteral("a0"));
    a.addChannel(a0);
    // b0 starts disabled: it is tracked but not in the enabled list.
    auto *b0 = new Fx::SrcChannel(&b, QStringLiteral("b0"), false);
    b.addChannel(b0);
    b.addChannel(new Fx::SrcChannel(&b, QStringLiteral("b1")));
    HLConfigChannelsSourceList list;
    list.addChannelsSrc(a, -1);
    list.addChannelsSrc(b, -1);
    HLConfigChannelsCtl ctl;
    TrackLog log(&ctl);
    ctl.addSourceList(&list);
    // The list is registered twice but is tracked once, so each channel appears once with one
    // notice.
    ctl.addSourceList(&list);
    QCOMPARE(Fx::names(ctl.channels()), (QStringList{"a0", "b0", "b1"}));
    QCOMPARE(Fx::names(ctl.enabledChannels()), (QStringList{"a0", "b1"}));
    // Each source gives one append notice for all of its channels, plus an enabled notice for
    // those that are enabled.
    QCOMPARE(log.take(), (QStringList{"append:a0", "enAppend:a0", "append:b0,b1", "enAppend:b1"}));
    // Each source keeps its own place in the order.
    qint64 first = 0;
    qint64 second = 0;
    // Enabled only now, so b0 also has an order in the enabled sense before the comparison.
    b0->setEnabled(true);
    QVERIFY(ctl.channelOrder(a0, &first));
    QVERIFY(ctl.channelOrder(b0, &second));
    QVERIFY2(first < second, qPrintable(QStringLiteral("%1 %2").arg(first).arg(second)));
    log.take();
    // Removing source a from the list drops its channels with a removed and an enRemoved notice.
    list.removeChannelsSrc(a);
    QCOMPARE(Fx::names(ctl.channels()), (QStringList{"b0", "b1"}));
    QCOMPARE(log.take(), (QStringList{"removed:a0", "enRemoved:a0"}));
}

void tst_HLConfigChannel::trackerPositions()
{
    Config cfg;
    HLConfigChannelsCtl *ctl = cfg.channelsCtl();
    HLConfigDevice *a = cfg.add(QStringLiteral("A"));
    HLConfigDevice *b = cfg.add(QStringLiteral("B"));
    addChannel(a, 0);
    addChannel(a, 1);
    addChannel(a, 2);
    addChannel(b, 0);
    addChannel(b, 1);
    // A's channels leave the tracker while A is disabled.
    a->setEnabled(false);
    TrackLog log(ctl);
    // Source A is disabled: a channel put first into B goes first.
    Fx::Channel *b9 = addChannel(b, 9, true, 0);
    QCOMPARE(ctl->channels().indexOf(b9), 0);
    QCOMPARE(log.take(), (QStringList{"append:Ch9", "enAppend:Ch9"}));
    // A comes back in its device-order place, in front of B, with B9 still first among B's
    // channels.
    a->setEnabled(true);
    QCOMPARE(Fx::names(ctl->channels()), (QStringList{"Ch0", "Ch1", "Ch2", "Ch9", "Ch0", "Ch1"}));
    // A channel put between two of A's lands between them.
    addChannel(a, 7, false, 1);
    QCOMPARE(Fx::names(ctl->channels()),
             (QStringList{"Ch0", "Ch7", "Ch1", "Ch2", "Ch9", "Ch0", "Ch1"}));
    QCOMPARE(log.take(), (QStringList{"append:Ch0,Ch1,Ch2", "enAppend:Ch0,Ch1,Ch2", "append:Ch7"}));
}

void tst_HLConfigChannel::trackerSourceEnabled()
{
    Config cfg;
    HLConfigChannelsCtl *ctl = cfg.channelsCtl();
    HLConfigDevice *a = cfg.add(QStringLiteral("A"));
    HLConfigDevice *b = cfg.add(QStringLiteral("B"));
    addChannel(a, 0);
    addChannel(a, 1, false);
    addChannel(a, 2);
    addChannel(b, 0);
    const QList<HLConfigChannel *> before = ctl->channels();
    TrackLog log(ctl);
    a->setEnabled(false);
    // Disabling the source removes every channel in one notice, and the enabled notice names only
    // Ch0 and Ch2.
    QCOMPARE(log.take(), (QStringList{"removed:Ch0,Ch1,Ch2", "enRemoved:Ch0,Ch2"}));
    QCOMPARE(ctl->channels().size(), 1);
    a->setEnabled(true);
    // Enabling again puts back the same channels in the same order.
    QCOMPARE(ctl->channels(), before);
    QCOMPARE(log.take(), (QStringList{"append:Ch0,Ch1,Ch2", "enAppend:Ch0,Ch2"}));
    QCOMPARE(Fx::names(ctl->enabledChannels()), (QStringList{"Ch0", "Ch2", "Ch0"}));
}

void tst_HLConfigChannel::trackerEnabledTransitions()
{
    Config cfg;
    HLConfigChannelsCtl *ctl = cfg.channelsCtl();
    HLConfigDevice *a = cfg.add(QStringLiteral("A"));
    Fx::Channel *ch = addChannel(a, 0);
    TrackLog log(ctl);
    // Disabling the channel gives only an enRemoved notice; the channel stays in channels().
    ch->setEnabled(false);
    // A repeated notice of the same state is no transition.
    emit ch->enableStateChanged(false);
    ch->setEnabled(true);
    QCOMPARE(log.take(), (QStringList{"enRemoved:Ch0", "enAppend:Ch0"}));

    // While its source is off, the channel is not listed: no notices.
    a->setEnabled(false);
    log.take();
    // While A is off the channel is not tracked, so changes to its state give no notices.
    ch->setEnabled(false);
    ch->setEnabled(true);
    QCOMPARE(log.take(), QStringList());
    // A channel that was never listed is never announced as removed.
    HLConfigDevice *b = cfg.add(QStringLiteral("B"));
    b->setEnabled(false);
    // The channel is added to an already disabled device, so it never enters the tracker and its
    // disabling is silent.
    Fx::Channel *other = addChannel(b, 0);
    other->setEnabled(false);
    QCOMPARE(log.take(), QStringList());
}

void tst_HLConfigChannel::trackerFollowsTree()
{
    Config cfg;
    HLConfigChannelsCtl *ctl = cfg.channelsCtl();
    HLConfigDevice *a = cfg.add(QStringLiteral("A"));
    HLConfigDevice *r = cfg.add(QStringLiteral("R"), Fx::rack());
    addChannel(a, 0);
    addChannel(r, 5);
    TrackLog log(ctl);
    // A becomes R's child: its channels move behind R's.
    TkError err;
    // A is moved to be R's child in slot 0, so its channels move behind R's and give moved notices
    // instead of remove and append.
    cfg.ctl()->changeDeviceRef(a, new Fx::Ref(QStringLiteral("A"), Fx::box(), 0, r->devRef()), err);
    QVERIFY(err.isSuccess());
    QCOMPARE(Fx::names(ctl->channels()), (QStringList{"Ch5", "Ch0"}));
    QCOMPARE(log.take(), (QStringList{"moved:Ch0", "enMoved:Ch0"}));
    // Removing R removes its child A too; A's channels go first, then R's, each with a plain and
    // an enabled notice.
    cfg.ctl()->removeDevice(r);
    QCOMPARE(log.take(),
             (QStringList{"removed:Ch0", "enRemoved:Ch0", "removed:Ch5", "enRemoved:Ch5"}));
    QVERIFY(ctl->channels().isEmpty());
    // Channels added to a device later are tracked as well.
    HLConfigDevice *c = cfg.add(QStringLiteral("C"));
    addChannel(c, 1);
    QCOMPARE(log.take(), (QStringList{"append:Ch1", "enAppend:Ch1"}));
}

// The tracker places a channel without walking its list: the numbers it
// gives grow along channels(), through insertions, disabled sources and
// moves, and a channel it does not list has none.
void tst_HLConfigChannel::trackerOrderNumbers()
{
    Config cfg;
    HLConfigChannelsCtl *ctl = cfg.channelsCtl();
    HLConfigDevice *a = cfg.add(QStringLiteral("A"));
    HLConfigDevice *b = cfg.add(QStringLiteral("B"));
    HLConfigDevice *r = cfg.add(QStringLiteral("R"), Fx::rack());
    for (int n = 0; n < 3; ++n) {
        addChannel(a, n);
        addChannel(b, n);
        addChannel(r, n);
    }
    const auto ascending = [ctl]() {
        // Each channel must have an order, and each must be strictly greater than the one before;
        // a missing order or a tie fails the check.
        qint64 last = -1;
        for (const HLConfigChannel *ch : ctl->channels()) {
            qint64 order = 0;
            if (!ctl->channelOrder(ch, &order) || order <= last)
                return false;
            last = order;
        }
        return true;
    };
    QVERIFY(ascending());
    // B's new channel is put between its first two channels.
    addChannel(b, 7, true, 1);
    QVERIFY(ascending());
    b->setEnabled(false);
    QVERIFY(ascending());
    qint64 order = 0;
    // With B disabled, its channels are not listed and have no order; a null channel has none
    // either.
    QVERIFY(!ctl->channelOrder(b->channelSource()->channels().first(), &order));
    QVERIFY(!ctl->channelOrder(nullptr, &order));
    b->setEnabled(true);
    TkError err;
    cfg.ctl()->changeDeviceRef(a, new Fx::Ref(QStringLiteral("A"), Fx::box(), 0, r->devRef()), err);
    QVERIFY(err.isSuccess());
    // Once A has moved behind rack R, B's channels come first.
    QCOMPARE(ctl->channels().first()->source(), b->channelSource());
    QVERIFY(ascending());
    // The config's channels reference gives orders that agree with the tracker: the first
    // channel's order is below the last one's.
    QVERIFY(cfg.channelsRef()->channelOrder(ctl->channels().last(), &order));
    qint64 first = 0;
    QVERIFY(cfg.channelsRef()->channelOrder(ctl->channels().first(), &first));
    QVERIFY(first < order);
}

void tst_HLConfigChannel::cachedConfig()
{
    Config cfg;
    HLConfigDevice *a = cfg.add(QStringLiteral("A"));
    HLConfigChannelsCachedConfig *cache = followingCache(cfg);
    Fx::Channel *ch = addChannel(a, 0);
    ch->setCustomName(QStringLiteral("Left"));
    // The key is asked for while the channel is listed, so the same key can be compared after it
    // returns.
    const QString key = ch->configKey();
    QCOMPARE(cache->channels().size(), 1);
    a->channelSource()->removeChannel(ch);
    // The removed channel's settings stay cached under its key, outside the cache's channel list.
    QVERIFY(cache->channels().isEmpty());
    QVERIFY(cache->hasCached(key));
    Fx::flush();

    // The same channel again (same device, number and so key).
    Fx::Channel *again = addChannel(a, 0);
    QCOMPARE(again->configKey(), key);
    QCOMPARE(again->customName(), QStringLiteral("Left"));
    QVERIFY(!again->isModified());
    // Another channel gets nothing.
    Fx::Channel *other = addChannel(a, 1);
    // Number 1 has a different key, so nothing is restored to it.
    QCOMPARE(other->customName(), QString());
}

// Two channels with the same number each get their own settings back: the
// cache holds them under two keys, not one that the second overwrites.
void tst_HLConfigChannel::cachedConfigEqualNumbers()
{
    Config cfg;
    HLConfigDevice *a = cfg.add(QStringLiteral("A"));
    HLConfigChannelsCachedConfig *cache = followingCache(cfg);
    Fx::Channel *first = addChannel(a, 3);
    Fx::Channel *second = addChannel(a, 3);
    first->setCustomName(QStringLiteral("Inlet"));
    second->setCustomName(QStringLiteral("Outlet"));
    // The second channel with number 3 gets a suffixed key, so the cache keeps the two sets of
    // settings apart.
    QVERIFY(first->configKey() != second->configKey());

    // The device leaves the tracker and comes back: the same channels, each
    // loaded again from its own cached settings.
    a->setEnabled(false);
    QVERIFY(cache->channels().isEmpty());
    // Cleared while out of the tracker, so the restored names can only come from the cache.
    first->setCustomName(QString());
    second->setCustomName(QString());
    a->setEnabled(true);
    QCOMPARE(cache->channels().size(), 2);
    QCOMPARE(first->customName(), QStringLiteral("Inlet"));
    QCOMPARE(second->customName(), QStringLiteral("Outlet"));
}

// Each removal stores the channel's settings as they are then, over what
// an earlier removal left.
void tst_HLConfigChannel::cachedConfigKeepsTheLatest()
{
    Config cfg;
    HLConfigDevice *a = cfg.add(QStringLiteral("A"));
    HLConfigChannelsCachedConfig *cache = followingCache(cfg);
    Fx::Channel *ch = addChannel(a, 0);
    ch->setCustomName(QStringLiteral("Left"));
    a->setEnabled(false);
    a->setEnabled(true);
    QCOMPARE(ch->customName(), QStringLiteral("Left"));
    // Changed after the first round, so the next removal must store Right over the cached Left.
    ch->setCustomName(QStringLiteral("Right"));
    a->setEnabled(false);
    // Cleared while the device is off; the name that comes back is the one stored at the latest
    // removal.
    ch->setCustomName(QString());
    a->setEnabled(true);
    QCOMPARE(ch->customName(), QStringLiteral("Right"));
    QCOMPARE(cache->channels(), QList<HLConfigChannel *>{ch});
}

// The tests create no widgets, so a test entry point without a GUI is enough.
QTEST_GUILESS_MAIN(tst_HLConfigChannel)
#include "tst_hlconfigchannel.moc"
