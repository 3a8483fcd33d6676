/*
 * Tests the channel lists of a module config other than the acquisition channels: relays of both
 * powers, discrete inputs, waveform sources and events. It also tests the publishing switch they
 * share with acquisition channels and measurements. Each test builds a config from ConfigFixture
 * whose module type fixes the list sizes (outk for relays, acin otherwise), or a bare
 * KaModuleConfig with none. It then drives setters and load and save and counts notices with
 * QSignalSpy. Checks of the relay type and normal-state tables close the file.
 */
#include "configfixture.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kaconfigref.h"
#include "measurement/config/kaconfigrefctl.h"
#include "measurement/config/kadinchannelconfig.h"
#include "measurement/config/kadinconfig.h"
#include "measurement/config/kadoutchannelconfig.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/config/kadoutconfig.h"
#include "measurement/config/kadoutnormalopstate.h"
#include "measurement/config/kaeventconfig.h"
#include "measurement/config/kaeventsconfig.h"
#include "measurement/config/kaexchconfig.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/config/kawaveformsconfig.h"
#include "measurement/config/kawaveformsrcconfig.h"
#include "measurement/core/log.h"
#include "measurement/core/logmessage.h"
#include "measurement/module/kamodulehwinfo.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using namespace TkMeas;

class tst_KaChannelLists : public QObject
{
    Q_OBJECT
private slots:
    // So that the spies keep the source pointers.
    void initTestCase() { qRegisterMetaType<KaWaveformSrcConfig *>(); }
    // Runs after every test.
    void cleanup() { ConfigFixture::flushDeferredDeletes(); }
    void relaysFromModuleType();
    void relayJson();
    void discreteInputs();
    void waveformSetters();
    void waveformLoad();
    void eventsAddedAndLoaded();
    void publishingSwitchTellsTheChannels();
    void waveformSetterNotices();
    void durationBoundsTheDelay_data();
    void durationBoundsTheDelay();
    void waveformAddedIsTold();
    void waveformMaskHighBit();
    void relaySetters_data();
    void relaySetters();
    void relayLoadDefaults();
    void loadBeyondTheLargestModule_data();
    void loadBeyondTheLargestModule();
    void relayTypeTable();
    void normalStateTable();
    void onlyAcquisitionChannelsPublishKindOne();
};

void tst_KaChannelLists::relaysFromModuleType()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::outk());
    KaDoutConfig *dout = cfg->rootConfig()->doutConfig();
    const KaDoutChannelType *hp = &KaDoutChannelTypes::relayHP();
    const KaDoutChannelType *lp = &KaDoutChannelTypes::relayLP();
    // The outk module has four high-power relays and one low-power relay.
    QCOMPARE(dout->channelsCount(hp), 4);
    QCOMPARE(dout->channelsCount(lp), 1);
    KaDoutChannelConfig *relay = dout->channel(hp, 3);
    QCOMPARE(relay->number(), 3);
    // Relay number 3 is the fourth, and display names count from 1.
    QCOMPARE(relay->displayName(), QString("High Power Relay 4"));
    QVERIFY(!relay->isEnabled());
    QCOMPARE(relay->normOpState(), &KaDoutNormalOpStates::normDeEnergized());
    QCOMPARE(relay->onDelay(), 1000);
    QCOMPARE(relay->offDelay(), 1000);
    QVERIFY(!relay->latching() && !relay->initialState() && !relay->manualCtl());
    // An unused code such as 7 yields the low-power type, the same fallback relayTypeTable shows
    // for 0.
    QCOMPARE(&KaDoutChannelTypes::fromCode(2), hp);
    QCOMPARE(&KaDoutChannelTypes::fromCode(7), lp);

    cfg->setDevTypeInfo(ConfigFixture::acin()); // smaller counts
    // The counts follow the new module at once, but the four existing high-power relays stay in
    // the list, and the low-power list grows to the new count of two.
    QCOMPARE(dout->channelsCount(hp), 0);
    QCOMPARE(dout->channels(hp).size(), 4);
    QCOMPARE(dout->channelsCount(lp), 2);
    QCOMPARE(dout->channels(lp).size(), 2);
}

void tst_KaChannelLists::relayJson()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::outk());
    KaDoutConfig *dout = cfg->rootConfig()->doutConfig();
    QJsonArray hp;
    // Six entries, two more than outk has, each with an OffDelay of 10 times its position.
    for (int i = 0; i < 6; ++i)
        hp.append(QJsonObject{{"NormOpState", "ka_dout_notmstate_en"}, {"OffDelay", 10 * i}});
    dout->load(QJsonObject{{"hp", hp}, {"lp", QJsonArray{QJsonObject{{"Latching", true}}}}});
    // With the module type known, the list keeps its four relays and the last two entries are not
    // loaded.
    QCOMPARE(dout->channels(&KaDoutChannelTypes::relayHP()).size(), 4);
    KaDoutChannelConfig *relay = dout->channel(&KaDoutChannelTypes::relayHP(), 2);
    QCOMPARE(relay->normOpState(), &KaDoutNormalOpStates::normEnergized());
    // Entry 2 gives an OffDelay of 10 × 2 = 20. The OnDelay is absent, so it keeps its default of
    // 1000.
    QCOMPARE(relay->offDelay(), 20);
    QCOMPARE(relay->onDelay(), 1000);
    QVERIFY(dout->channel(&KaDoutChannelTypes::relayLP(), 0)->latching());

    QSignalSpy spy(cfg.get(), &DeviceConfig::configChanged);
    relay->setOffDelay(20);
    relay->setNormOpState(&KaDoutNormalOpStates::normEnergized());
    // Setting the values the load already gave tells nobody.
    QCOMPARE(spy.count(), 0);
    relay->ctlEvtRef()->setNumber(3);
    // A change to the relay's control event reference reaches the device-level notice.
    QCOMPARE(spy.count(), 1);

    QJsonObject json;
    dout->save(json);
    auto other = ConfigFixture::moduleConfig(ConfigFixture::outk());
    other->rootConfig()->doutConfig()->load(json);
    QJsonObject again;
    other->rootConfig()->doutConfig()->save(again);
    // Saving, loading into a fresh config and saving again must give the same document.
    QCOMPARE(again, json);
}

void tst_KaChannelLists::discreteInputs()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaDinConfig *din = cfg->rootConfig()->dinConfig();
    // The acin module has one discrete input.
    QCOMPARE(din->count(), 1);
    KaDinChannelConfig *input = din->channels().at(0);
    QCOMPARE(input->displayName(), QString("DIN 1"));
    input->setCustomName("Door");
    QJsonObject json;
    input->save(json);
    // An input saves only its enabled flag and custom name.
    QCOMPARE(json, (QJsonObject{{"Enabled", false}, {"CustomName", "Door"}}));
    din->load(QJsonObject{{"Channels", QJsonArray{QJsonObject{}, QJsonObject{}}}});
    // The list stays at the module's one input; the second entry is dropped.
    QCOMPARE(din->channels().size(), 1);
    // The empty entry resets the custom name rather than keeping "Door".
    QCOMPARE(input->customName(), QString());
}

void tst_KaChannelLists::waveformSetters()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaWaveformsConfig *wf = cfg->rootConfig()->waveformsConfig();
    KaWaveformSrcConfig *src = wf->addWfSrc();
    // A new source starts enabled, with no channels, a duration of 5000, no event and a name
    // counted from 1.
    QVERIFY(src->isEnabled());
    QCOMPARE(src->chsMask(), 0u);
    QCOMPARE(src->duration(), 5000.0);
    QVERIFY(!src->eventRef()->isValid());
    QCOMPARE(src->displayName(), QString("Waveform source 1"));
    src->setDuration(0.5);
    // A duration below 1 is raised to 1.
    QCOMPARE(src->duration(), 1.0);
    src->setDuration(5000);
    src->setDelay(-3);
    // The delay is held between 0 and the duration: -3 becomes 0 and 7000 becomes 5000.
    QCOMPARE(src->delay(), 0.0);
    src->setDelay(7000);
    QCOMPARE(src->delay(), 5000.0);
    src->setDuration(100);
    // Shortening the duration pulls the delay of 5000 down with it.
    QCOMPARE(src->delay(), 100.0);
    src->setDuration(5000);
    src->setDelay(5000);
    QSignalSpy changes(src, &KaWaveformSrcConfig::configChanged);
    QSignalSpy numbers(src, &KaWaveformSrcConfig::sourceNumberChanged);
    src->setDelay(5000);
    src->setNumber(4);
    QCOMPARE(changes.count(), 0);
    // The unchanged delay stays silent. A new number gives only sourceNumberChanged, not
    // configChanged.
    QCOMPARE(numbers.count(), 1);
    QCOMPARE(wf->wfSrcByNumber(4), src);
    // After renumbering, no source answers to number 0.
    QVERIFY(!wf->wfSrcByNumber(0));
}

void tst_KaChannelLists::waveformLoad()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaWaveformsConfig *wf = cfg->rootConfig()->waveformsConfig();
    KaConfigRefCtl *refs = cfg->rootConfig()->refCtl();
    const int otherRefs = refs->refs().size();
    for (int i = 0; i < 3; ++i)
        wf->addWfSrc();
    // Each added source adds one reference, its event reference, to the registry.
    QCOMPARE(refs->refs().size(), otherRefs + 3);
    QList<KaWaveformSrcConfig *> removed;
    connect(wf, &KaWaveformsConfig::wfSrcRemoved, this,
            [&](KaWaveformSrcConfig *s) { removed << s; });
    QSignalSpy appended(wf, &KaWaveformsConfig::wfSrcAppend);
    qRegisterMetaType<KaConfigRef *>(); // so that the spy keeps the pointers
    QSignalSpy refsRemoved(refs, &KaConfigRefCtl::refRemoved);
    QSignalSpy refsAppended(refs, &KaConfigRefCtl::refAppend);
    const QList<KaWaveformSrcConfig *> old = wf->sources();
    // Listed newest first, the order in which the load removes them.
    const QList<KaConfigRef *> oldRefs{old.at(2)->eventRef(), old.at(1)->eventRef(),
                                       old.at(0)->eventRef()};
    wf->load(QJsonObject{{"WfSrc",
                          QJsonArray{QJsonObject{{"Duration", 0}, {"Delay", -1}, {"ChsMask", 5}},
                                     QJsonObject{{"Duration", 300}, {"Delay", 900}}}}});
    // The load removes every existing source, the last one first, before it appends those of the
    // document.
    QCOMPARE(removed, (QList<KaWaveformSrcConfig *>{old.at(2), old.at(1), old.at(0)}));
    QCOMPARE(appended.count(), 2);
    // The loaded sources are numbered by their position.
    QCOMPARE(wf->sources().at(0)->number(), 0);
    QCOMPARE(wf->sources().at(1)->number(), 1);
    // A document holds no more than the setters would allow.
    QCOMPARE(wf->sources().at(0)->duration(), 1.0);
    QCOMPARE(wf->sources().at(0)->delay(), 0.0);
    // The first entry's duration of 0 rises to 1 and its delay of -1 rises to 0. The second
    // entry's delay of 900 is cut to its duration of 300.
    QCOMPARE(wf->sources().at(0)->chsMask(), 5u);
    QCOMPARE(wf->sources().at(1)->delay(), 300.0);
    // The removed sources left the registry at once, and it told so.
    QCOMPARE(refs->refs().size(), otherRefs + 2);
    QCOMPARE(refsRemoved.count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(refsRemoved.at(i).at(0).value<KaConfigRef *>(), oldRefs.at(i));
    QCOMPARE(refsAppended.count(), 2);
}

// An event added is told to the list's watchers and as a change; a load
// tells each event it removes, keeps stored numbers and gives a missing or
// repeated one the lowest number no stored one takes.
void tst_KaChannelLists::eventsAddedAndLoaded()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaEventsConfig *events = cfg->rootConfig()->eventsConfig();
    qRegisterMetaType<KaEventConfig *>(); // so that the spies keep the pointers
    QSignalSpy changes(events, &KaEventsConfig::configChanged);
    QSignalSpy added(events, &KaEventsConfig::eventAppend);
    QList<KaEventConfig *> old;
    for (int i = 0; i < 3; ++i) {
        old << events->addEvent();
        // Each addEvent gives exactly one configChanged and one eventAppend, and numbers count up
        // from 0.
        QCOMPARE(changes.count(), i + 1);
        QCOMPARE(added.count(), i + 1);
        QCOMPARE(added.at(i).at(0).value<KaEventConfig *>(), old.last());
        QCOMPARE(old.last()->number(), i);
    }
    QSignalSpy removed(events, &KaEventsConfig::eventRemoved);
    // Cleared so that the counts below come from the load alone.
    added.clear();
    const QJsonObject unnumbered{{"CustomName", "unnumbered"}};
    const QJsonObject zero{{"Number", 0}, {"CustomName", "zero"}};
    const QJsonObject zeroAgain{{"Number", 0}, {"CustomName", "zero again"}};
    const QJsonObject two{{"Number", 2}, {"CustomName", "two"}};
    events->load(QJsonObject{{"Events", QJsonArray{unnumbered, zero, zeroAgain, two}}});
    QCOMPARE(removed.count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(removed.at(i).at(0).value<KaEventConfig *>(), old.at(2 - i));
    QCOMPARE(added.count(), 4);
    QStringList numbered;
    for (const KaEventConfig *e : events->events())
        numbered << QStringLiteral("%1 %2").arg(e->customName()).arg(e->number());
    // The stored numbers are 0 and 2. "unnumbered" takes 1, the lowest number no stored one takes,
    // and the repeated 0 then takes 3, the next number left free.
    QCOMPARE(numbered, (QStringList{"unnumbered 1", "zero 0", "zero again 3", "two 2"}));
}

// The module's publishing switch tells the exchange part and every channel
// once for each change, and a switch to the state it has tells nobody: the
// lists of the channels other modules may take follow it.
void tst_KaChannelLists::publishingSwitchTellsTheChannels()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaConfig *root = cfg->rootConfig();
    KaExchConfig *exch = root->exchConfig();
    KaAcqChannelConfig *acq = root->acqConfig()->channels().at(0);
    QVERIFY(!acq->measurements().isEmpty());
    // One channel of each kind: acquisition channel, measurement, event, waveform source, discrete
    // input and relay.
    const QList<KaChannelConfig *> channels{
            acq,
            acq->measurements().first(),
            root->eventsConfig()->addEvent(),
            root->waveformsConfig()->addWfSrc(),
            root->dinConfig()->channels().at(0),
            root->doutConfig()->channel(&KaDoutChannelTypes::relayLP(), 0)};
    QSignalSpy exchTold(exch, &KaExchConfig::pubEnableStateChanged);
    QSignalSpy changes(cfg.get(), &DeviceConfig::configChanged);
    // Each spy is held through a unique_ptr, since a QSignalSpy cannot be copied into the vector.
    std::vector<std::unique_ptr<QSignalSpy>> told;
    for (KaChannelConfig *ch : channels) {
        // Publishing starts off everywhere.
        QVERIFY(!ch->isPubEnabled(0));
        told.push_back(std::make_unique<QSignalSpy>(ch, &KaChannelConfig::pubEnableStateChanged));
    }
    for (const bool on : {true, false}) {
        // The running count expected after each round: 1 once switched on, 2 once switched back
        // off.
        const int round = on ? 1 : 2;
        exch->setPubEnabled(on);
        // The repeated call meets the state just set and must add no notice.
        exch->setPubEnabled(on);
        QCOMPARE(exch->isPubEnabled(), on);
        QCOMPARE(exchTold.count(), round);
        QCOMPARE(changes.count(), round);
        for (int i = 0; i < channels.size(); ++i) {
            const QString name = channels.at(i)->displayName();
            QVERIFY2(told.at(size_t(i))->count() == round, qPrintable(name));
            QVERIFY2(channels.at(i)->isPubEnabled(0) == on, qPrintable(name));
        }
    }
}

// Each change is told once; the ends of the ranges are kept as given.
void tst_KaChannelLists::waveformSetterNotices()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaWaveformSrcConfig *src = cfg->rootConfig()->waveformsConfig()->addWfSrc();
    QSignalSpy changes(src, &KaWaveformSrcConfig::configChanged);
    src->setDuration(250);
    QCOMPARE(changes.count(), 1);
    src->setDuration(250);
    QCOMPARE(changes.count(), 1);
    // Exactly 1.0 is kept as given and counts as a change from 250.
    src->setDuration(1.0); // the shortest kept
    QCOMPARE(src->duration(), 1.0);
    QCOMPARE(changes.count(), 2);
    // The value 0.999 is raised to 1.0, the current duration, so nothing changes and nothing is
    // told.
    src->setDuration(0.999);
    QCOMPARE(src->duration(), 1.0);
    QCOMPARE(changes.count(), 2);
    src->setDuration(250);
    src->setDelay(250); // as long as the duration
    QCOMPARE(src->delay(), 250.0);
    // Two more notices, one for the duration of 250 and one for the delay.
    QCOMPARE(changes.count(), 4);
    // Clamped to the duration of 250, which is the current delay, so it stays silent.
    src->setDelay(250.5);
    QCOMPARE(src->delay(), 250.0);
    src->setDelay(0.0);
    QCOMPARE(src->delay(), 0.0);
    QCOMPARE(changes.count(), 5);
    // Clamped to 0, the current delay, so no notice.
    src->setDelay(-0.5);
    QCOMPARE(changes.count(), 5);
    src->setChsMask(0x6);
    src->setChsMask(0x6);
    QCOMPARE(src->chsMask(), 0x6u);
    // The repeated mask adds nothing beyond the first notice.
    QCOMPARE(changes.count(), 6);
}

void tst_KaChannelLists::durationBoundsTheDelay_data()
{
    // A source with a delay of 300 gets a new duration.
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("keptDuration");
    QTest::addColumn<double>("keptDelay");
    QTest::addColumn<int>("notices");
    // A duration of 6000 still covers the delay of 300, so the delay stays.
    QTest::newRow("longer keeps the delay") << 6000.0 << 6000.0 << 300.0 << 1;
    QTest::newRow("as long as the delay keeps it") << 300.0 << 300.0 << 300.0 << 1;
    QTest::newRow("just shorter pulls it in") << 299.5 << 299.5 << 299.5 << 1;
    // The duration is raised to 1 first, and the delay then follows it down to 1.
    QTest::newRow("below the shortest: both at 1") << 0.5 << 1.0 << 1.0 << 1;
    // 5000 is the default duration, so the setter changes nothing.
    QTest::newRow("the same duration: nothing") << 5000.0 << 5000.0 << 300.0 << 0;
}

// A delay never outlasts the duration, whether set or loaded: the setter
// ends where a load of the same values ends, and its one notice already
// finds the delay within the new duration.
void tst_KaChannelLists::durationBoundsTheDelay()
{
    QFETCH(double, duration);
    QFETCH(double, keptDuration);
    QFETCH(double, keptDelay);
    QFETCH(int, notices);
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaWaveformsConfig *wf = cfg->rootConfig()->waveformsConfig();
    KaWaveformSrcConfig *src = wf->addWfSrc();
    // Delay 300 under the default duration of 5000.
    src->setDelay(300);
    QCOMPARE(src->delay(), 300.0);
    QList<QPair<double, double>> told;
    // Records the state seen at each notice, to prove the delay is already inside the new duration
    // when the notice goes out.
    connect(src, &KaWaveformSrcConfig::configChanged, this,
            [&] { told << qMakePair(src->duration(), src->delay()); });

    src->setDuration(duration);
    QCOMPARE(src->duration(), keptDuration);
    QCOMPARE(src->delay(), keptDelay);
    QCOMPARE(told.size(), notices);
    if (notices > 0)
        QCOMPARE(told.last(), qMakePair(keptDuration, keptDelay));

    // A second source loaded with the same values must end where the setter ended.
    KaWaveformSrcConfig *loaded = wf->addWfSrc();
    loaded->load(QJsonObject{{"Duration", duration}, {"Delay", 300.0}});
    QCOMPARE(loaded->duration(), src->duration());
    QCOMPARE(loaded->delay(), src->delay());
}

void tst_KaChannelLists::waveformAddedIsTold()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaWaveformsConfig *wf = cfg->rootConfig()->waveformsConfig();
    QSignalSpy appended(wf, &KaWaveformsConfig::wfSrcAppend);
    QSignalSpy changes(cfg.get(), &DeviceConfig::configChanged);
    KaWaveformSrcConfig *first = wf->addWfSrc();
    KaWaveformSrcConfig *second = wf->addWfSrc();
    QCOMPARE(appended.count(), 2);
    QCOMPARE(appended.at(0).at(0).value<KaWaveformSrcConfig *>(), first);
    QCOMPARE(appended.at(1).at(0).value<KaWaveformSrcConfig *>(), second);
    // Each added source also gives one notice at the device level.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(second->number(), 1);
    QCOMPARE(wf->sources(), (QList<KaWaveformSrcConfig *>{first, second}));
}

// The mask is unsigned: its highest channel bit is saved as a positive
// number and read back.
void tst_KaChannelLists::waveformMaskHighBit()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaWaveformSrcConfig *src = cfg->rootConfig()->waveformsConfig()->addWfSrc();
    // The top bit and the lowest bit set.
    src->setChsMask(0x80000001u);
    QJsonObject json;
    src->save(json);
    // 0x80000001 is 2^31 + 1 = 2147483649, saved as a positive number, not a negative int.
    QCOMPARE(json.value("ChsMask").toDouble(), 2147483649.0);
    src->setChsMask(0);
    src->load(json);
    QCOMPARE(src->chsMask(), 0x80000001u);
    src->load(QJsonObject{{"ChsMask", 4294967295.0}});
    // 4294967295 is 2^32 - 1, which reads back as all 32 bits set.
    QCOMPARE(src->chsMask(), 0xFFFFFFFFu);
}

void tst_KaChannelLists::relaySetters_data()
{
    QTest::addColumn<QString>("field");
    for (const char *field :
         {"NormOpState", "InitialState", "ManualCtl", "Latching", "OnDelay", "OffDelay"})
        QTest::newRow(field) << QString(field);
}

// Each setter changes its own field alone and tells it once; the same value
// again is silent.
void tst_KaChannelLists::relaySetters()
{
    QFETCH(QString, field);
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::outk());
    KaDoutChannelConfig *relay
            = cfg->rootConfig()->doutConfig()->channel(&KaDoutChannelTypes::relayHP(), 1);
    // The relay's saved fields minus its two event references, so that only the six plain fields
    // are compared.
    const auto fields = [relay] {
        QJsonObject json;
        relay->save(json);
        json.remove("CtlEvt");
        json.remove("RstEvt");
        return json;
    };
    const QMap<QString, std::function<void()>> setters{
            {"NormOpState",
             [relay] {
                 relay->setNormOpState(&KaDoutNormalOpStates::normEnergized());
             }},
            {"InitialState",
             [relay] {
                 relay->setInitialState(true);
             }},
            {"ManualCtl",
             [relay] {
                 relay->setManualCtl(true);
             }},
            {"Latching",
             [relay] {
                 relay->setLatching(true);
             }},
            {"OnDelay",
             [relay] {
                 relay->setOnDelay(40);
             }},
            {"OffDelay",
             [relay] {
                 relay->setOffDelay(2500);
             }},
    };
    // Each value differs from the relay's default, which the check just below confirms.
    const QJsonObject changed{{"NormOpState", "ka_dout_notmstate_en"},
                              {"InitialState", true},
                              {"ManualCtl", true},
                              {"Latching", true},
                              {"OnDelay", 40},
                              {"OffDelay", 2500}};
    QJsonObject expected = fields();
    QVERIFY(expected.value(field) != changed.value(field));
    QSignalSpy changes(cfg.get(), &DeviceConfig::configChanged);
    setters.value(field)();
    // Only the one field is replaced, so any other field that moved makes the comparison fail.
    expected.insert(field, changed.value(field));
    QCOMPARE(fields(), expected);
    QCOMPARE(changes.count(), 1);
    setters.value(field)();
    // The same value a second time gives no notice.
    QCOMPARE(changes.count(), 1);
}

// A relay the document leaves bare takes every default, not what it held.
void tst_KaChannelLists::relayLoadDefaults()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::outk());
    KaDoutChannelConfig *relay
            = cfg->rootConfig()->doutConfig()->channel(&KaDoutChannelTypes::relayLP(), 0);
    relay->setNormOpState(&KaDoutNormalOpStates::normEnergized());
    relay->setInitialState(true);
    relay->setManualCtl(true);
    relay->setLatching(true);
    relay->setOnDelay(5);
    relay->setOffDelay(6);
    relay->setEnabled(true);
    // The empty object sets each field back to its default.
    relay->load(QJsonObject{});
    QCOMPARE(relay->normOpState(), &KaDoutNormalOpStates::normDeEnergized());
    QVERIFY(!relay->initialState());
    QVERIFY(!relay->manualCtl());
    QVERIFY(!relay->latching());
    QCOMPARE(relay->onDelay(), 1000);
    QCOMPARE(relay->offDelay(), 1000);
    QVERIFY(!relay->isEnabled());
    // The name comes from the type and the number, not from the loaded fields.
    QCOMPARE(relay->displayName(), QString("Low Power Relay 1"));
}

void tst_KaChannelLists::loadBeyondTheLargestModule_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("most");
    QTest::addColumn<QString>("text");
    // The text takes the first dropped position, the last dropped position and the module maximum.
    QTest::newRow("high-power relays") << "hp" << KaModuleHwInfo::maxDoutHpCount()
                                       << "High-power relays %1 to %2 of the document were not "
                                          "loaded: a module has at most %3";
    QTest::newRow("low-power relays")
            << "lp" << KaModuleHwInfo::maxDoutLpCount()
            << "Low-power relays %1 to %2 of the document were not loaded: a module has at most %3";
    QTest::newRow("discrete inputs")
            << "din" << KaModuleHwInfo::maxDinCount()
            << "Discrete inputs %1 to %2 of the document were not loaded: a module has at most %3";
}

// A document creates the relays and inputs a list lacks, up to the most a
// module has; what lies beyond is dropped and said so, once.
void tst_KaChannelLists::loadBeyondTheLargestModule()
{
    QFETCH(QString, list);
    QFETCH(int, most);
    QFETCH(QString, text);
    QVERIFY(most > 0);
    QJsonArray items;
    // Two entries beyond the maximum.
    for (int i = 0; i < most + 2; ++i)
        items.append(QJsonObject{{"CustomName", QString("item%1").arg(i)}});
    KaModuleConfig bare; // no module: the lists start empty
    KaConfig *root = bare.rootConfig();
    // Watches the log for the message about the dropped entries.
    QSignalSpy log(Log::instance(), &Log::message);
    QList<KaChannelConfig *> loaded;
    if (list == "din") {
        root->dinConfig()->load(QJsonObject{{"Channels", items}});
        for (KaChannelConfig *ch : root->dinConfig()->channels())
            loaded << ch;
    } else {
        root->doutConfig()->load(QJsonObject{{list, items}});
        const KaDoutChannelType *type
                = list == "hp" ? &KaDoutChannelTypes::relayHP() : &KaDoutChannelTypes::relayLP();
        for (KaChannelConfig *ch : root->doutConfig()->channels(type))
            loaded << ch;
    }
    QCOMPARE(loaded.size(), most);
    for (int i = 0; i < most; ++i) {
        QCOMPARE(loaded.at(i)->number(), i);
        QCOMPARE(loaded.at(i)->customName(), QString("item%1").arg(i));
    }
    // One message covers both dropped entries.
    QCOMPARE(log.count(), 1);
    // Positions count from 1. If most were 8, the text would read "9 to 10" and "at most 8".
    QCOMPARE(log.at(0).at(0).value<QSharedPointer<LogMessage>>()->text,
             text.arg(most + 1).arg(most + 2).arg(most));
}

void tst_KaChannelLists::relayTypeTable()
{
    const KaDoutChannelType &lp = KaDoutChannelTypes::relayLP();
    const KaDoutChannelType &hp = KaDoutChannelTypes::relayHP();
    QCOMPARE(lp.id(), QString("ka_douttype_lp"));
    QCOMPARE(lp.displayName(), QString("Low Power Relay"));
    QCOMPARE(lp.groupName(), QString("Low Power Relays"));
    QCOMPARE(lp.code(), 1);
    QCOMPARE(hp.id(), QString("ka_douttype_hp"));
    QCOMPARE(hp.displayName(), QString("High Power Relay"));
    QCOMPARE(hp.groupName(), QString("High Power Relays"));
    QCOMPARE(hp.code(), 2);
    // all() lists the low-power type first, in code order.
    QCOMPARE(KaDoutChannelTypes::all(), (QList<const KaDoutChannelType *>{&lp, &hp}));
    QCOMPARE(&KaDoutChannelTypes::fromCode(1), &lp);
    // Code 0 falls back to the low-power type.
    QCOMPARE(&KaDoutChannelTypes::fromCode(0), &lp);
}

void tst_KaChannelLists::normalStateTable()
{
    const KaDoutNormalOpState &off = KaDoutNormalOpStates::normDeEnergized();
    const KaDoutNormalOpState &on = KaDoutNormalOpStates::normEnergized();
    QCOMPARE(off.id(), QString("ka_dout_notmstate_den"));
    QCOMPARE(off.displayName(), QString("Normally De-Energized"));
    QCOMPARE(off.code(), 0);
    QCOMPARE(on.id(), QString("ka_dout_notmstate_en"));
    QCOMPARE(on.displayName(), QString("Normally Energized"));
    QCOMPARE(on.code(), 1);
    QCOMPARE(KaDoutNormalOpStates::all(), (QList<const KaDoutNormalOpState *>{&off, &on}));
    QCOMPARE(&KaDoutNormalOpStates::fromCode(0), &off);
    QCOMPARE(&KaDoutNormalOpStates::fromCode(1), &on);
    // Any code other than 1, such as 2 or -1, falls back to normally de-energized.
    QCOMPARE(&KaDoutNormalOpStates::fromCode(2), &off);
    QCOMPARE(&KaDoutNormalOpStates::fromCode(-1), &off);
}

// Only an acquisition channel has a second thing to publish, its
// phase-trigger signal.
void tst_KaChannelLists::onlyAcquisitionChannelsPublishKindOne()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaConfig *root = cfg->rootConfig();
    // Switched on first, so that every channel publishes kind 0.
    root->exchConfig()->setPubEnabled(true);
    KaAcqChannelConfig *acq = root->acqConfig()->channels().at(0);
    const QList<KaChannelConfig *> channels{
            acq->measurements().first(), root->eventsConfig()->addEvent(),
            root->waveformsConfig()->addWfSrc(), root->dinConfig()->channels().at(0),
            root->doutConfig()->channel(&KaDoutChannelTypes::relayLP(), 0)};
    for (const KaChannelConfig *ch : channels) {
        QVERIFY2(ch->isPubEnabled(0), qPrintable(ch->displayName()));
        // The acquisition channel itself is left out of the list; every other kind must refuse
        // kind 1.
        QVERIFY2(!ch->isPubEnabled(1), qPrintable(ch->displayName()));
    }
}

QTEST_GUILESS_MAIN(tst_KaChannelLists)
#include "tst_kachannellists.moc"
