/*
 * Tests a keeper that holds, for each channel of an input's reference, a list of numbered mapped
 * configurations, and that caches the configurations of a channel that leaves so they come back
 * when it returns. Setup builds a configuration with a source S holding channels a and b, an input
 * following the source's full reference, and a Keeper over that input. Gain is the only
 * configuration the keeper makes, and it stores one number in JSON. Each test drives the source,
 * the input or the keeper's add and load calls, then checks instance numbers, order, gains and the
 * keeper's notices. Fx::init runs once in initTestCase, and tests that remove channels end with
 * Fx::flush.
 */
#include "cfgfixture.h"

#include "framework/config/hlconfigchannelmapped.h"
#include "framework/config/hlconfigchannelptr.h"
#include "framework/config/hlconfigchannelsmappedcachedinstconfig.h"
#include "framework/config/hlconfigchannelsreffromsource.h"
#include "framework/config/hlconfiginput.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A mapped configuration with one number.
class Gain : public HLConfigChannelMapped
{
    Q_OBJECT

public:
    using HLConfigChannelMapped::HLConfigChannelMapped;

    // setModified is what makes the keeper announce channelMappedConfigChanged for this
    // configuration and report itself modified, as the notices test checks.
    void setGain(int value)
    {
        gain = value;
        setModified();
    }
    // Every configuration the keeper creates starts at 1, which is why gains() reads {1, 9} after
    // a load of 9 beside a fresh one.
    int gain = 1;

protected:
    void mappedLoad(const QJsonObject &obj, TkError &) override
    {
        // A missing or non-numeric "Gain" reads as 1, the same as a new configuration.
        gain = obj.value(QStringLiteral("Gain")).toInt(1);
    }
    // Uses the same key that saved() writes, so a saved Gain goes back in through loadMappedConfig
    // unchanged.
    void mappedSave(QJsonObject &obj) override { obj.insert(QStringLiteral("Gain"), gain); }
};

// Lets the tests set the per-channel limit through max and read back, per channel, the instance
// numbers and gains in the keeper's order.
class Keeper : public HLConfigChannelsMappedCachedInstConfig
{
    Q_OBJECT

public:
    using HLConfigChannelsMappedCachedInstConfig::HLConfigChannelsMappedCachedInstConfig;

    // Returned by maxInstances; the tests set 1 to refuse a second configuration and 2 to allow
    // exactly two, and the other tests leave it at -1 and add freely.
    int max = -1;

    // Lists the instance number of each configuration the keeper holds for ch, in the keeper's
    // order, for example {0, 2} after loading number 2 for a.
    QList<int> instances(const HLConfigChannel *ch) const
    {
        QList<int> out;
        for (const HLConfigChannelMapped *m : channelConfigs(ch))
            out << m->mappedPtr().instanceNum();
        return out;
    }
    QList<int> gains(const HLConfigChannel *ch) const
    {
        QList<int> out;
        // The cast relies on the keeper making its configurations through createMappedConfig
        // below, which only makes Gain.
        for (const HLConfigChannelMapped *m : channelConfigs(ch))
            out << static_cast<const Gain *>(m)->gain;
        return out;
    }

protected:
    // The second argument is not used, so each configuration is a plain Gain over the given
    // pointer.
    HLConfigChannelMapped *createMappedConfig(const HLConfigChannelMappedPtr &ptr, int) override
    {
        return new Gain(ptr);
    }
    int maxInstances() const override { return max; }
};

// An input over a bare source with channels a and b, and its keeper.
struct Setup
{
    // The members are built in order: the channels exist before the input and the keeper, and the
    // keeper starts with an input that has no reference yet.
    Fx::Config cfg;
    Fx::Source *src = new Fx::Source(&cfg, QStringLiteral("S"));
    Fx::SrcChannel *a = add(QStringLiteral("a"));
    Fx::SrcChannel *b = add(QStringLiteral("b"));
    HLConfigInput *input = new HLConfigInput(&cfg);
    Keeper *keeper = new Keeper(&cfg, input);

    // The reference is set only after the keeper exists, so the keeper hears of a and b through
    // the input and gives each its first configuration, numbered 0.
    Setup() { input->setChannelsRef(src->allChannelsRef()); }
    // Also used after construction; the keeper follows the source and gives each added channel its
    // first configuration, as everyChannelStartsWithOne checks for c.
    Fx::SrcChannel *add(const QString &id)
    {
        auto *ch = new Fx::SrcChannel(src, id);
        src->addChannel(ch);
        return ch;
    }
};

// Builds the JSON layout of a saved mapped configuration: its instance number, its channel key
// inside "Channel", and the gain.
QJsonObject saved(const QString &key, int instance, int gain)
{
    return QJsonObject{
            {"InstanceNum", instance}, {"Channel", QJsonObject{{"ChKey", key}}}, {"Gain", gain}};
}

} // namespace

class tst_HLConfigChannelMapped : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy can only record signal arguments whose types are registered, so both pointer
    // types are registered before any spy is made.
    void initTestCase()
    {
        Fx::init();
        qRegisterMetaType<HLConfigChannelMapped *>();
        qRegisterMetaType<QList<HLConfigChannelMapped *>>();
    }
    void mappedPtrJson();
    void everyChannelStartsWithOne();
    void instanceNumbers();
    void maximum();
    void orderFollowsTheInput();
    void removedAndBackAgain();
    void loadDropsForeignChannels();
    void loadRenumbersDuplicates();
    void notices();
    void noticeArguments();
    void mappedConfigJson();
    void inputChangesItsReference();
    void loadRefusals();
    void mappedPtrCopies();
    void destroyedInput();
};

void tst_HLConfigChannelMapped::mappedPtrJson()
{
    Setup s;
    // Saving writes the instance number and the channel's key, which for channel a of source S is
    // "ch_src_S_chinst_a".
    HLConfigChannelMappedPtr ptr(s.input, s.a, 2);
    QJsonObject json;
    ptr.saveTo(json);
    QCOMPARE(json,
             (QJsonObject{{"InstanceNum", 2},
                          {"Channel", QJsonObject{{"ChKey", "ch_src_S_chinst_a"}}}}));
    // Built with number 5, but the load replaces it with the saved 2.
    HLConfigChannelMappedPtr loaded(s.input, 5);
    TkError err;
    loaded.loadFrom(json, err);
    QCOMPARE(loaded.instanceNum(), 2);
    QCOMPARE(loaded.channel(), s.a);
    QVERIFY(loaded.matches(s.a));
    QVERIFY(!loaded.matches(s.b));
    // JSON without "InstanceNum" gives 0, not the 2 held before.
    loaded.loadFrom(QJsonObject{{"Channel", QJsonObject{{"ChKey", "ch_src_S_chinst_b"}}}}, err);
    QCOMPARE(loaded.instanceNum(), 0);
    QCOMPARE(loaded.channel(), s.b);
    // A copy points at the same channel with a pointer of its own.
    HLConfigChannelMappedPtr copy(loaded);
    QCOMPARE(copy.channel(), s.b);
    QVERIFY(copy.ptr() != loaded.ptr());
}

void tst_HLConfigChannelMapped::everyChannelStartsWithOne()
{
    Setup s;
    // Each channel starts with exactly one configuration, numbered 0; a channel added later gets
    // one too, so the keeper holds 3 in all.
    QCOMPARE(s.keeper->instances(s.a), QList<int>{0});
    QCOMPARE(s.keeper->instances(s.b), QList<int>{0});
    Fx::SrcChannel *c = s.add(QStringLiteral("c"));
    QCOMPARE(s.keeper->instances(c), QList<int>{0});
    QCOMPARE(s.keeper->mappedConfigs().size(), 3);
}

void tst_HLConfigChannelMapped::instanceNumbers()
{
    Setup s;
    TkError err;
    // Loading number 2 for a keeps its existing 0 and adds the loaded one after it.
    QVERIFY(s.keeper->loadMappedConfig(saved(s.a->configKey(), 2, 1), err));
    QCOMPARE(s.keeper->instances(s.a), (QList<int>{0, 2}));
    // The gap is not filled: the next one follows the highest.
    QCOMPARE(s.keeper->addChannelConfig(s.a)->mappedPtr().instanceNum(), 3);
    // One deleted from outside leaves the keeper's list.
    delete s.keeper->channelConfigs(s.a).at(1);
    // The deleted one was number 2, so 0 and 3 remain.
    QCOMPARE(s.keeper->instances(s.a), (QList<int>{0, 3}));
}

void tst_HLConfigChannelMapped::maximum()
{
    Setup s;
    // a already holds one, so with a maximum of 1 the add is refused and returns nullptr.
    s.keeper->max = 1;
    QCOMPARE(s.keeper->addChannelConfig(s.a), nullptr);
    s.keeper->max = 2;
    // With a maximum of 2 one more fits, after which canAddConfig reports the channel as full.
    QVERIFY(s.keeper->addChannelConfig(s.a));
    QVERIFY(!s.keeper->canAddConfig(s.a));
}

void tst_HLConfigChannelMapped::orderFollowsTheInput()
{
    Setup s;
    HLConfigChannelMapped *second = s.keeper->addChannelConfig(s.a);
    // The keeper now holds a0, a1, b0, so the second configuration of a sits at index 1, right
    // after a's first.
    QCOMPARE(s.keeper->mappedConfigs().indexOf(second), 1);
    // With false the index is that of b's first configuration (2); with true it is after b's last
    // (3), which here is the end.
    QCOMPARE(s.keeper->insertIndex(s.b->configKey(), false), 2);
    QCOMPARE(s.keeper->insertIndex(s.b->configKey(), true), 3);
    // A key no channel has gives the end of the list, 3.
    QCOMPARE(s.keeper->insertIndex(QStringLiteral("none"), true), 3);
}

void tst_HLConfigChannelMapped::removedAndBackAgain()
{
    Setup s;
    static_cast<Gain *>(s.keeper->channelConfigs(s.a).at(0))->setGain(5);
    static_cast<Gain *>(s.keeper->addChannelConfig(s.a))->setGain(7);
    QSignalSpy removed(s.keeper,
                       &HLConfigChannelsMappedCachedInstConfig::channelMappedConfigRemoved);
    const QString key = s.a->configKey();
    // Removing a takes both of its configurations out, two notices, and keeps them cached under
    // a's key; only b's remains.
    s.src->removeChannel(s.a);
    QCOMPARE(removed.count(), 2);
    QVERIFY(s.keeper->hasCached(key));
    QCOMPARE(s.keeper->mappedConfigs().size(), 1);
    Fx::flush();

    // A new channel with the same id has the same key, so it gets back both cached configurations
    // with their numbers 0 and 1 and gains 5 and 7.
    Fx::SrcChannel *back = s.add(QStringLiteral("a"));
    QCOMPARE(s.keeper->instances(back), (QList<int>{0, 1}));
    QCOMPARE(s.keeper->gains(back), (QList<int>{5, 7}));
}

void tst_HLConfigChannelMapped::loadDropsForeignChannels()
{
    Setup s;
    TkError err;
    // No channel z exists, so nothing is loaded.
    QCOMPARE(s.keeper->loadMappedConfig(saved(QStringLiteral("ch_src_S_chinst_z"), 0, 3), err),
             nullptr);
    // Loaded for the channel that reappears, a configuration naming another
    // channel is dropped.
    QCOMPARE(s.keeper->loadMappedConfig(saved(s.b->configKey(), 4, 3), err, s.a), nullptr);
    QCOMPARE(s.keeper->instances(s.b), QList<int>{0});
    // Without the channel argument the same JSON loads, with its number 4 beside b's 0.
    QVERIFY(s.keeper->loadMappedConfig(saved(s.b->configKey(), 4, 3), err));
    QCOMPARE(s.keeper->instances(s.b), (QList<int>{0, 4}));
}

void tst_HLConfigChannelMapped::loadRenumbersDuplicates()
{
    Setup s;
    TkError err;
    // Number 0 is already taken by a's first configuration, so the loaded one is renumbered to 1
    // while keeping its gain of 9.
    HLConfigChannelMapped *dup = s.keeper->loadMappedConfig(saved(s.a->configKey(), 0, 9), err);
    QVERIFY(dup);
    QCOMPARE(s.keeper->instances(s.a), (QList<int>{0, 1}));
    QCOMPARE(s.keeper->gains(s.a), (QList<int>{1, 9}));
}

void tst_HLConfigChannelMapped::notices()
{
    Setup s;
    QSignalSpy changed(s.keeper,
                       &HLConfigChannelsMappedCachedInstConfig::channelMappedConfigChanged);
    // A change to b's configuration is announced once and marks the keeper modified.
    static_cast<Gain *>(s.keeper->channelConfigs(s.b).at(0))->setGain(3);
    QCOMPARE(changed.count(), 1);
    QVERIFY(s.keeper->isModified());
    QSignalSpy moved(s.keeper, &HLConfigChannelsMappedCachedInstConfig::channelMappedConfigsMoved);
    // A move notice from the reference is passed on as one move notice from the keeper.
    emit s.src->allChannelsRef()->channelsMoved({s.b});
    QCOMPARE(moved.count(), 1);
}

// Each notice names the configurations it is about.
void tst_HLConfigChannelMapped::noticeArguments()
{
    Setup s;
    QList<HLConfigChannelMapped *> appended;
    QList<HLConfigChannelMapped *> removed;
    QList<HLConfigChannelMapped *> changed;
    QList<QList<HLConfigChannelMapped *>> moved;
    // Goes before the lists, taking the connections with it.
    QObject context;
    connect(s.keeper, &HLConfigChannelsMappedCachedInstConfig::channelMappedConfigAppend, &context,
            [&](HLConfigChannelMapped *m) { appended << m; });
    connect(s.keeper, &HLConfigChannelsMappedCachedInstConfig::channelMappedConfigRemoved, &context,
            [&](HLConfigChannelMapped *m) { removed << m; });
    connect(s.keeper, &HLConfigChannelsMappedCachedInstConfig::channelMappedConfigChanged, &context,
            [&](HLConfigChannelMapped *m) { changed << m; });
    connect(s.keeper, &HLConfigChannelsMappedCachedInstConfig::channelMappedConfigsMoved, &context,
            [&](const QList<HLConfigChannelMapped *> &list) { moved << list; });

    HLConfigChannelMapped *a0 = s.keeper->channelConfigs(s.a).at(0);
    HLConfigChannelMapped *b0 = s.keeper->channelConfigs(s.b).at(0);
    HLConfigChannelMapped *a1 = s.keeper->addChannelConfig(s.a);
    // Only the new configuration is announced as appended, and the keeper is its parent.
    QCOMPARE(appended, QList<HLConfigChannelMapped *>{a1});
    // After a's first, before b's.
    QCOMPARE(s.keeper->mappedConfigs(), (QList<HLConfigChannelMapped *>{a0, a1, b0}));
    QCOMPARE(a1->parent(), s.keeper);

    static_cast<Gain *>(a1)->setGain(4);
    QCOMPARE(changed, QList<HLConfigChannelMapped *>{a1});

    emit s.src->allChannelsRef()->channelsMoved({s.b, s.a});
    // After b is moved before a, the move notice lists every configuration in the new order, b's
    // first.
    QCOMPARE(moved, (QList<QList<HLConfigChannelMapped *>>{{b0, a0, a1}}));

    s.src->removeChannel(s.a);
    // Removing a announces its configurations one by one in their order and leaves only b's.
    QCOMPARE(removed, (QList<HLConfigChannelMapped *>{a0, a1}));
    QCOMPARE(s.keeper->mappedConfigs(), QList<HLConfigChannelMapped *>{b0});
    Fx::flush();
}

void tst_HLConfigChannelMapped::mappedConfigJson()
{
    Setup s;
    // b already has number 0, so the added one is number 1, which is what the saved JSON holds.
    auto *m = static_cast<Gain *>(s.keeper->addChannelConfig(s.b));
    m->setGain(6);
    QJsonObject json;
    m->saveTo(json);
    QCOMPARE(json, saved(s.b->configKey(), 1, 6));
    // Saving clears the modified state that setGain set.
    QVERIFY(!m->isModified());

    // A Gain outside any keeper loads its pointer and gain from the same layout, taking channel a
    // through the input and number 3.
    Gain loaded(HLConfigChannelMappedPtr(s.input, 0));
    TkError err;
    loaded.loadFrom(saved(s.a->configKey(), 3, 8), err);
    QVERIFY(err.isSuccess());
    QCOMPARE(loaded.mappedPtr().instanceNum(), 3);
    QCOMPARE(loaded.mappedPtr().channel(), s.a);
    QCOMPARE(loaded.gain, 8);
}

// A new reference of the input: the old channels' configurations go to the
// cache, the new channels get theirs, and the old ones come back with the
// old reference.
void tst_HLConfigChannelMapped::inputChangesItsReference()
{
    Setup s;
    // A second source T with one channel x, for the input to switch to.
    Fx::Source other(&s.cfg, QStringLiteral("T"));
    auto *x = new Fx::SrcChannel(&other, QStringLiteral("x"));
    other.addChannel(x);
    static_cast<Gain *>(s.keeper->channelConfigs(s.a).at(0))->setGain(5);
    QSignalSpy removed(s.keeper,
                       &HLConfigChannelsMappedCachedInstConfig::channelMappedConfigRemoved);

    // Switching the reference removes the configurations of a and b, two notices, caches a's, and
    // gives x its first.
    s.input->setChannelsRef(other.allChannelsRef());
    QCOMPARE(removed.count(), 2);
    QVERIFY(s.keeper->hasCached(s.a->configKey()));
    QCOMPARE(s.keeper->mappedConfigs().size(), 1);
    QCOMPARE(s.keeper->instances(x), QList<int>{0});
    // The old reference is no longer followed.
    s.add(QStringLiteral("c"));
    QCOMPARE(s.keeper->mappedConfigs().size(), 1);

    // Back on S: a regains its cached gain of 5, x's configuration is gone, and the three are
    // those of a, b and c, which was added while S was not followed.
    s.input->setChannelsRef(s.src->allChannelsRef());
    QCOMPARE(s.keeper->gains(s.a), QList<int>{5});
    QVERIFY(s.keeper->channelConfigs(x).isEmpty());
    QCOMPARE(s.keeper->mappedConfigs().size(), 3);
    Fx::flush();
}

void tst_HLConfigChannelMapped::loadRefusals()
{
    Setup s;
    // An error the caller had already stops the load.
    TkError earlier(-5, QStringLiteral("earlier"), QStringLiteral("HL"));
    QCOMPARE(s.keeper->loadMappedConfig(saved(s.a->configKey(), 3, 2), earlier), nullptr);
    QCOMPARE(earlier.code(), -5);
    QCOMPARE(s.keeper->instances(s.a), QList<int>{0});
    // A channel at its maximum takes no more from a load either.
    s.keeper->max = 1;
    TkError err;
    QCOMPARE(s.keeper->loadMappedConfig(saved(s.a->configKey(), 3, 2), err), nullptr);
    s.keeper->max = 2;
    // With a maximum of 2 the same load fits, and number 3 is kept since it is free.
    QVERIFY(s.keeper->loadMappedConfig(saved(s.a->configKey(), 3, 2), err));
    QCOMPARE(s.keeper->instances(s.a), (QList<int>{0, 3}));
}

void tst_HLConfigChannelMapped::mappedPtrCopies()
{
    Setup s;
    // A pointer whose channel is not there keeps its key through a copy,
    // and the copy finds the channel when it comes.
    HLConfigChannelMappedPtr waiting(s.input, 4);
    TkError err;
    // No channel q exists, so the pointer holds only the key and number.
    waiting.loadFrom(saved(QStringLiteral("ch_src_S_chinst_q"), 4, 0), err);
    QCOMPARE(waiting.channel(), nullptr);
    HLConfigChannelMappedPtr copy(waiting);
    QCOMPARE(copy.channelKey(), QStringLiteral("ch_src_S_chinst_q"));
    QCOMPARE(copy.instanceNum(), 4);
    Fx::SrcChannel *q = s.add(QStringLiteral("q"));
    // Adding q to the source lets the copy find it by the key it kept.
    QCOMPARE(copy.channel(), q);

    // Assignment takes input, channel and number.
    HLConfigInput otherInput(&s.cfg);
    HLConfigChannelMappedPtr target(&otherInput, 9);
    const HLConfigChannelMappedPtr source(s.input, s.b, 2);
    target = source;
    QCOMPARE(target.input(), s.input);
    QCOMPARE(target.channel(), s.b);
    QCOMPARE(target.instanceNum(), 2);
    // The assigned pointer holds a pointer object of its own, as a copy does.
    QVERIFY(target.ptr() != source.ptr());
    // Assigned to itself (through a reference, as a caller would), it keeps
    // what it holds.
    const HLConfigChannelMappedPtr &same = target;
    target = same;
    QCOMPARE(target.channel(), s.b);
}

// The input goes first (its owner deleted it): the keeper has no channels
// left, keeps what it held as cached JSON, and every later notice of the
// reference and every call find no input to work with.
void tst_HLConfigChannelMapped::destroyedInput()
{
    Setup s;
    static_cast<Gain *>(s.keeper->channelConfigs(s.a).at(0))->setGain(5);
    static_cast<Gain *>(s.keeper->addChannelConfig(s.a))->setGain(7);
    const QString keyA = s.a->configKey();
    const QString keyB = s.b->configKey();
    QSignalSpy removed(s.keeper,
                       &HLConfigChannelsMappedCachedInstConfig::channelMappedConfigRemoved);

    // Deleting the input clears the keeper's input and removes its three configurations, a0, a1
    // and b0, each cached under its channel's key.
    delete s.input;
    QCOMPARE(s.keeper->input(), nullptr);
    QCOMPARE(removed.count(), 3);
    QVERIFY(s.keeper->mappedConfigs().isEmpty());
    QVERIFY(s.keeper->hasCached(keyA));
    QVERIFY(s.keeper->hasCached(keyB));

    // The reference lives on and announces more channels: none is taken.
    Fx::SrcChannel *c = s.add(QStringLiteral("c"));
    emit s.src->allChannelsRef()->channelsMoved({s.a});
    s.src->removeChannel(s.b);
    Fx::flush();
    QVERIFY(s.keeper->mappedConfigs().isEmpty());
    // With no input the keeper adds nothing, places everything at index 0 and loads nothing,
    // though canAddConfig still answers true.
    QCOMPARE(s.keeper->addChannelConfig(c), nullptr);
    QCOMPARE(s.keeper->insertIndex(keyA, true), 0);
    TkError err;
    QCOMPARE(s.keeper->loadMappedConfig(saved(keyA, 3, 9), err), nullptr);
    QVERIFY(s.keeper->canAddConfig(c));
    QVERIFY(s.keeper->channelConfigs(s.a).isEmpty());
}

QTEST_GUILESS_MAIN(tst_HLConfigChannelMapped)
#include "tst_hlconfigchannelmapped.moc"
