/*
 * Qt Test cases for how a module device exposes its configuration items as high-level channels:
 * acquisition channels with their measurements, relay outputs, discrete inputs, events and
 * waveform sources. Each case builds a fresh Config and adds one or more modules. It then reads
 * the channels back through the device's channel source, the lists of HLConfigDeviceKa and the
 * configuration's channel tracker. Changes are made on the configuration items, and the tests
 * check that numbers, names, keys, enable state and exchange ids follow them, counting signals
 * with QSignalSpy. While a Shaped guard lives, shapeModule reshapes each module added, renumbering
 * measurements and adding two events and a waveform source. After removals, the source's list is
 * checked only after the flush call, while each kind's own list is checked at once.
 */
#include "cfgkafixture.h"

#include "framework/config/hlchanneldatatype.h"
#include "framework/config/hlchanneldatatypeska.h"
#include "framework/config/hlconfigchanneldirection.h"
#include "framework/config/hlconfigchannelfilterkaexch.h"
#include "framework/config/hlconfigchannelkaacq.h"
#include "framework/config/hlconfigchannelkadin.h"
#include "framework/config/hlconfigchannelkadout.h"
#include "framework/config/hlconfigchannelkaevent.h"
#include "framework/config/hlconfigchannelkaeventsctl.h"
#include "framework/config/hlconfigchannelkameas.h"
#include "framework/config/hlconfigchannelkawfsrc.h"
#include "framework/config/hlconfigchannelkawfsrcctl.h"
#include "framework/config/hlconfigchannelptr.h"
#include "framework/config/hlconfigchannelsctl.h"
#include "framework/config/hlconfigchannelsref.h"
#include "framework/config/hlconfigchannelsrefdynamiclist.h"
#include "framework/config/hlconfigchannelsreffromsource.h"
#include "measurement/config/kadinchannelconfig.h"
#include "measurement/config/kadinconfig.h"
#include "measurement/config/kaeventconfig.h"
#include "measurement/config/kameastype.h"
#include "measurement/config/kawaveformsrcconfig.h"
#include "measurement/core/unit.h"
#include "measurement/core/units.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

using Fx::Config;

namespace {

// Collects the default name of each channel in the device's channel source, in the source's order.
// A measurement channel's default name is its number, so the list shows both the order of kinds
// and the measurement numbers.
QStringList sourceNames(const HLConfigDevice *dev)
{
    QStringList out;
    for (const HLConfigChannel *ch : dev->channelSource()->channels())
        out << ch->defaultName();
    return out;
}

// Channel 2 (index 1) gets the measurement numbers 3 and 1, channel 3 the
// numbers 0 and 2; two events and a waveform source.
void shapeModule(TkMeas::KaModuleConfig *cfg)
{
    // The indexes assume at least three acquisition channels, each with two measurements numbered
    // 0 and 1 by default. The source lists measurements by number, so channel 2's pair 3 and 1
    // shows as "1", "3" in sourceOrder, and channel 3's pair as "0", "2".
    const QList<TkMeas::KaAcqChannelConfig *> &acq = cfg->rootConfig()->acqConfig()->channels();
    acq.at(1)->measurements().at(0)->setNumber(3);
    acq.at(1)->measurements().at(1)->setNumber(1);
    acq.at(2)->measurements().at(1)->setNumber(2);
    // The two events and one waveform source give the trailing "0", "1", "0" of the source list;
    // storedKeyForm can look up event 1 only because of them.
    cfg->rootConfig()->eventsConfig()->addEvent();
    cfg->rootConfig()->eventsConfig()->addEvent();
    cfg->rootConfig()->waveformsConfig()->addWfSrc();
}

// Scope guard: while an instance lives, the plugin's shape hook is shapeModule, and the destructor
// clears the hook so later tests get unshaped modules. Tests construct it before adding a module.
struct Shaped
{
    Shaped() { Fx::kaPlugin().shape = shapeModule; }
    ~Shaped() { Fx::kaPlugin().shape = nullptr; }
};

} // namespace

// Qt Test runs the private slots in declaration order, initTestCase first; each test builds its
// own Config and devices.
class tst_HLConfigDeviceKa : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots, passing the module plugin to init.
    void initTestCase() { Fx::init({&Fx::kaPlugin()}); }
    void dataTypes();
    void sourceOrder();
    void channelsBeyondTheModuleAreLeftOut();
    void keysAreUnique();
    void storedKeyForm_data();
    void storedKeyForm();
    void equalMeasurementNumbers();
    void equalMeasurementNumbersKeepTheirPointers();
    void keysUniqueAcrossTheConfiguration();
    void measurementFollowsItsItem();
    void kindsDescribeTheirValues();
    void kindFields_data();
    void kindFields();
    void numbersFollowTheirItems_data();
    void numbersFollowTheirItems();
    void eventsAndWaveformSources();
    void customNameLivesInTheTree();
    void enabledFollowsTheTree();
    void measurementOwnCombinedState();
    void exchangeId_data();
    void exchangeId();
    void exchangeIdNotices();
    void exchangeFilter();
    void exchangeFilterListFollowsTheExchangeId_data();
    void exchangeFilterListFollowsTheExchangeId();
    void storesNothingOfItsOwn();
    void noModuleConfiguration();
};

// The ids and display names are fixed strings; kindFields later compares the same ids as read from
// each channel's data description.
void tst_HLConfigDeviceKa::dataTypes()
{
    QCOMPARE(HLChannelDataTypesKa::acq().id(), QStringLiteral("chtype_ka_acq"));
    QCOMPARE(HLChannelDataTypesKa::meas().id(), QStringLiteral("chtype_ka_meas"));
    QCOMPARE(HLChannelDataTypesKa::event().id(), QStringLiteral("chtype_ka_event"));
    QCOMPARE(HLChannelDataTypesKa::wfsrc().id(), QStringLiteral("chtype_ka_wfsrc"));
    QCOMPARE(HLChannelDataTypesKa::acq().displayName(), QStringLiteral("Acquisition Channel"));
    QCOMPARE(HLChannelDataTypesKa::wfsrc().displayName(),
             QStringLiteral("Waveform Source Channel"));
    QCOMPARE(HLChannelDataTypesKa::meas().displayName(), QStringLiteral("Measurement Channel"));
    QCOMPARE(HLChannelDataTypesKa::event().displayName(), QStringLiteral("Event Channel"));
}

void tst_HLConfigDeviceKa::sourceOrder()
{
    // Constructed before the module is added, so the module gets the shaped measurement numbers,
    // events and waveform source.
    const Shaped shaped;
    Config cfg;
    HLConfigDevice *dev = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    QVERIFY(dev && dev->deviceKa());
    // 21 entries: each acquisition channel followed by its measurements in number order, then two
    // low-power and two high-power relays, two discrete inputs, two events and the waveform
    // source. Channel 2 shows "1", "3" although its measurements were numbered 3 then 1.
    QCOMPARE(sourceNames(dev),
             (QStringList{"Channel 1",
                          "0",
                          "1",
                          "Channel 2",
                          "1",
                          "3",
                          "Channel 3",
                          "0",
                          "2",
                          "Channel 4",
                          "0",
                          "1",
                          "Low Power Relay 1",
                          "Low Power Relay 2",
                          "High Power Relay 1",
                          "High Power Relay 2",
                          "DIN 1",
                          "DIN 2",
                          "0",
                          "1",
                          "0"}));
    HLConfigDeviceKa *ka = dev->deviceKa();
    // Four acquisition channels, four relays (two of each power type) and two discrete inputs
    // match the names listed above.
    QCOMPARE(ka->acqChannels().size(), 4);
    QCOMPARE(ka->doutChannels().size(), 4);
    QCOMPARE(ka->dinChannels().size(), 2);
    QCOMPARE(ka->acqChannels().at(1)->measChannels().size(), 2);
    // The tracker lists them all, in the source's order.
    QCOMPARE(cfg.channelsCtl()->channels(), dev->channelSource()->channels());
}

// A configuration made for an input module keeps its acquisition channels
// when its module turns out to be a relay module, which has none: none of
// them becomes a channel.
void tst_HLConfigDeviceKa::channelsBeyondTheModuleAreLeftOut()
{
    // The hardware-id lookup returns a pointer that may be null, so the test stops early if the
    // type is not found.
    const auto *relays = TkMeas::KaModuleTypeInfo::fromHwIds(3, 0, 0, 4, 0); // OUTK
    QVERIFY(relays);
    Config cfg;
    // The device is built directly from a network-service reference carrying that module type, not
    // from the module used by the other tests.
    HLConfigDevice *dev
            = Fx::addModule(cfg,
                            new TkMeas::KaDeviceRefNetSvc(
                                    TkMeas::KaModuleInfo(relays, QString(), QString(), QString()),
                                    QStringLiteral("relays")));
    QVERIFY(dev && dev->deviceKa());
    const TkMeas::KaAcqConfig *acq = Fx::kaConfig(dev)->acqConfig();
    // The list keeps four entries although the module counts none; the channel list below must
    // still be empty.
    QCOMPARE(acq->channelsCount(), 0);
    QCOMPARE(acq->channels().size(), 4);
    QVERIFY(dev->deviceKa()->acqChannels().isEmpty());
    // QVERIFY2 reports the default name of any channel that still turns out to be an acquisition
    // channel.
    for (const HLConfigChannel *ch : dev->channelSource()->channels())
        QVERIFY2(!qobject_cast<const HLConfigChannelKaAcq *>(ch), qPrintable(ch->defaultName()));
    // The relay count comes from the module type itself: low-power plus high-power outputs.
    QCOMPARE(dev->deviceKa()->doutChannels().size(), relays->doutLpCount() + relays->doutHpCount());
}

// Unshaped: each acquisition channel has measurements 0 and 1, and there are no events or waveform
// sources.
void tst_HLConfigDeviceKa::keysAreUnique()
{
    Config cfg;
    HLConfigDevice *dev = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    QSet<QString> keys;
    for (const HLConfigChannel *ch : dev->channelSource()->channels())
        keys.insert(ch->configKey());
    // Equal sizes mean no two channels of the source share a key.
    QCOMPARE(keys.size(), dev->channelSource()->channels().size());
    // A measurement key puts the acquisition channel's number before its own, here measurement 0
    // of the channel at index 1. KaDoutHP1 is the second high-power relay, index 3 of the relay
    // list.
    QVERIFY(keys.contains(QStringLiteral("ch_dev_Device1_chinst_KaInMeas1_0")));
    QVERIFY(keys.contains(QStringLiteral("ch_dev_Device1_chinst_KaDoutHP1")));
    QVERIFY(keys.contains(QStringLiteral("ch_dev_Device1_chinst_KaInAcq3")));
    QVERIFY(keys.contains(QStringLiteral("ch_dev_Device1_chinst_KaDin0")));
}

// The keys other configuration objects store: "ch", the source id
// ("dev_Device" and the device's id) and the channel's id in its source,
// joined as "%1_%2_chinst_%3". The channel's id is its type id and its
// number (one more when the configuration counts from one); relay outputs
// add their relay type, measurements their acquisition channel's number.
void tst_HLConfigDeviceKa::storedKeyForm_data()
{
    QTest::addColumn<QString>("kind");
    // The item: the list index for acquisition channels, relays and
    // discrete inputs; the number for events, waveform sources and
    // measurements (of acquisition channel acq).
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("acq");
    QTest::addColumn<int>("numbering");
    QTest::addColumn<QString>("key");

    // Index 3 with numbering 0 gives KaInAcq3, the number taken as it is.
    QTest::newRow("acquisition") << "acq" << 3 << 0 << 0 << "ch_dev_Device1_chinst_KaInAcq3";
    // Measurement 3 of acquisition channel 1 exists only because shapeModule renumbered it.
    QTest::newRow("measurement") << "meas" << 3 << 1 << 0 << "ch_dev_Device1_chinst_KaInMeas1_3";
    // Relay list index 1 is the second low-power relay, LP1.
    QTest::newRow("low-power relay") << "dout" << 1 << 0 << 0 << "ch_dev_Device1_chinst_KaDoutLP1";
    // Index 2 is the first high-power relay, HP0: relay numbers restart for each relay type.
    QTest::newRow("high-power relay") << "dout" << 2 << 0 << 0 << "ch_dev_Device1_chinst_KaDoutHP0";
    QTest::newRow("discrete input") << "din" << 1 << 0 << 0 << "ch_dev_Device1_chinst_KaDin1";
    // Event number 1 is the second event added by shapeModule.
    QTest::newRow("event") << "event" << 1 << 0 << 0 << "ch_dev_Device1_chinst_KaEvent1";
    QTest::newRow("waveform source") << "wfsrc" << 0 << 0 << 0 << "ch_dev_Device1_chinst_KaWfSrc0";
    // Numbering 1 gives the same key as numbering 0; the rows below use 2 to count from one.
    QTest::newRow("numbering 1 keeps the number")
            << "din" << 1 << 0 << 1 << "ch_dev_Device1_chinst_KaDin1";
    // Counting from one adds one: acquisition index 3 becomes KaInAcq4.
    QTest::newRow("counted from one: acquisition")
            << "acq" << 3 << 0 << 2 << "ch_dev_Device1_chinst_KaInAcq4";
    // Both numbers move: acquisition channel 1 becomes 2 and measurement 3 becomes 4, giving
    // KaInMeas2_4.
    QTest::newRow("counted from one: measurement")
            << "meas" << 3 << 1 << 2 << "ch_dev_Device1_chinst_KaInMeas2_4";
    // High-power relay HP0 at index 2 becomes HP1.
    QTest::newRow("counted from one: relay")
            << "dout" << 2 << 0 << 2 << "ch_dev_Device1_chinst_KaDoutHP1";
    // Event 0 becomes KaEvent1.
    QTest::newRow("counted from one: event")
            << "event" << 0 << 0 << 2 << "ch_dev_Device1_chinst_KaEvent1";
}

void tst_HLConfigDeviceKa::storedKeyForm()
{
    QFETCH(QString, kind);
    QFETCH(int, item);
    QFETCH(int, acq);
    QFETCH(int, numbering);
    QFETCH(QString, key);
    const Shaped shaped;
    Config cfg;
    // Set before the module is added, so its channels are created under this numbering.
    cfg.setNumbering(numbering);
    HLConfigDevice *dev = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    HLConfigDeviceKa *ka = dev->deviceKa();
    // Finds a channel by its number rather than its position, for the kinds looked up by number.
    // It returns null when no channel has that number, and the QVERIFY below turns that into a
    // failure.
    const auto byNumber = [item](const auto &list) -> HLConfigChannel * {
        for (HLConfigChannelKa *ch : list) {
            if (ch->number() == item)
                return ch;
        }
        return nullptr;
    };
    HLConfigChannel *ch = nullptr;
    // Acquisition channels, relays and discrete inputs are picked by list index, the other kinds
    // by number through byNumber.
    if (kind == QLatin1String("acq"))
        ch = ka->acqChannels().at(item);
    else if (kind == QLatin1String("meas"))
        ch = byNumber(ka->acqChannels().at(acq)->measChannels());
    else if (kind == QLatin1String("dout"))
        ch = ka->doutChannels().at(item);
    else if (kind == QLatin1String("din"))
        ch = ka->dinChannels().at(item);
    else if (kind == QLatin1String("event"))
        ch = byNumber(ka->eventsCtl()->channels());
    else if (kind == QLatin1String("wfsrc"))
        ch = byNumber(ka->wfSrcCtl()->channels());
    QVERIFY(ch);
    // The stored key and a freshly made one must agree. Both follow the "%1_%2_chinst_%3" pattern,
    // built from the source id and the channel's id in its source.
    QCOMPARE(ch->configKey(), key);
    QCOMPARE(ch->makeConfigKey(), key);
    QCOMPARE(key,
             QStringLiteral("%1_%2_chinst_%3")
                     .arg(QStringLiteral("ch"), dev->channelSource()->sourceId(),
                          ch->sourceChannelId()));
    // saveTo writes the same key under "ConfigKey".
    QJsonObject json;
    ch->saveTo(json);
    QCOMPARE(json.value("ConfigKey").toString(), key);
}

void tst_HLConfigDeviceKa::equalMeasurementNumbers()
{
    const Shaped shaped;
    Config cfg;
    HLConfigDevice *dev = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    // After shaping, the channel at index 2 has measurements numbered 0 and 2.
    TkMeas::KaAcqChannelConfig *acq = Fx::kaConfig(dev)->acqConfig()->channels().at(2);
    // The channel numbers its next measurement 2, as the one already there.
    TkMeas::KaMeasConfig *meas = Fx::addMeas(acq, 2);
    QVERIFY(meas);
    HLConfigChannelKaAcq *acqCh = dev->deviceKa()->acqChannels().at(2);
    // The added measurement becomes a third channel, last in the list, although its number equals
    // the second's.
    QCOMPARE(acqCh->measChannels().size(), 3);
    QCOMPARE(acqCh->measChannels().at(2)->measConfig(), meas);
    const QStringList names = sourceNames(dev);
    // Entries 6 to 9 follow "Channel 1", "0", "1", "Channel 2", "1", "3": the third acquisition
    // channel, then its measurements. The two equal numbers keep their order of addition.
    QCOMPARE(names.mid(6, 4), (QStringList{"Channel 3", "0", "2", "2"}));
    QCOMPARE(dev->channelSource()->channels().at(9), acqCh->measChannels().at(2));
    // Each has a key of its own: the first holder the plain one.
    QCOMPARE(acqCh->measChannels().at(1)->configKey(),
             QStringLiteral("ch_dev_Device1_chinst_KaInMeas2_2"));
    // The later holder of number 2 gets "_2" after the plain key, giving KaInMeas2_2_2.
    QCOMPARE(acqCh->measChannels().at(2)->configKey(),
             QStringLiteral("ch_dev_Device1_chinst_KaInMeas2_2_2"));
}

// A stored pointer to the second of two measurements with equal numbers
// finds that one again, not the first, once the module's channels return;
// a key in the form stored before (the plain one) still names the first.
void tst_HLConfigDeviceKa::equalMeasurementNumbersKeepTheirPointers()
{
    const Shaped shaped;
    Config cfg;
    HLConfigDevice *dev = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    TkMeas::KaAcqChannelConfig *acq = Fx::kaConfig(dev)->acqConfig()->channels().at(2);
    TkMeas::KaMeasConfig *meas = Fx::addMeas(acq, 2);
    QVERIFY(meas);
    // The list is copied into a local, so the channel pointers can be compared after the device is
    // disabled and enabled again.
    const QList<HLConfigChannelKaMeas *> measChs
            = dev->deviceKa()->acqChannels().at(2)->measChannels();
    HLConfigChannelKaMeas *first = measChs.at(1);
    HLConfigChannelKaMeas *second = measChs.at(2);
    QCOMPARE(second->measConfig(), meas);

    // toSecond is pointed at the second channel directly; stored is loaded from the plain key
    // alone.
    HLConfigChannelPtr toSecond(cfg.channelsRef(), true);
    toSecond.setChannel(second);
    HLConfigChannelPtr stored(cfg.channelsRef(), true);
    TkError err;
    // The load error is not checked; the resolved channel is what the test compares.
    stored.loadFrom(QJsonObject{{"ChKey", "ch_dev_Device1_chinst_KaInMeas2_2"}}, err);
    // The plain key resolves to the first holder of number 2.
    QCOMPARE(stored.channel(), first);

    // Disabling the device takes its channels away, leaving both pointers empty.
    dev->setEnabled(false);
    QCOMPARE(toSecond.channel(), nullptr);
    QCOMPARE(stored.channel(), nullptr);
    // Enabling it again brings back the same channel objects, and each pointer resolves to its own
    // channel, not both to the first.
    dev->setEnabled(true);
    QCOMPARE(toSecond.channel(), second);
    QCOMPARE(stored.channel(), first);
    QJsonObject json;
    // Saving toSecond writes the suffixed key, not the plain one.
    toSecond.saveTo(json);
    QCOMPARE(json.value("ChKey").toString(), QStringLiteral("ch_dev_Device1_chinst_KaInMeas2_2_2"));
}

// Items renumbered onto each other's numbers, in two modules: every channel
// of the configuration still has a key of its own.
void tst_HLConfigDeviceKa::keysUniqueAcrossTheConfiguration()
{
    const Shaped shaped;
    Config cfg;
    // Both modules get the same collisions, so keys must also differ between devices.
    for (const char *name : {"modA", "modB"}) {
        HLConfigDevice *dev = Fx::addModule(cfg, Fx::netRef(QString::fromLatin1(name)));
        TkMeas::KaConfig *ka = Fx::kaConfig(dev);
        // After shaping, this measurement had number 3; setting 1 gives both measurements of
        // channel 2 the number 1.
        ka->acqConfig()->channels().at(1)->measurements().at(0)->setNumber(1);
        // Both events now hold number 0.
        ka->eventsConfig()->events().at(1)->setNumber(0);
        // Channel 4 already has measurements 0 and 1, so the added one repeats 0.
        Fx::addMeas(ka->acqConfig()->channels().at(3), 0);
        // The new waveform source also takes 0, the number of the one shapeModule added.
        ka->waveformsConfig()->addWfSrc()->setNumber(0);
    }
    QSet<QString> keys;
    // The configuration's tracker lists the channels of both modules together.
    const QList<HLConfigChannel *> all = cfg.channelsCtl()->channels();
    for (const HLConfigChannel *ch : all)
        keys.insert(ch->configKey());
    // Equal sizes mean the renumbering left no key repeated anywhere in the configuration.
    QCOMPARE(keys.size(), all.size());
}

void tst_HLConfigDeviceKa::measurementFollowsItsItem()
{
    Config cfg;
    HLConfigDevice *dev = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    // Unshaped, this channel's measurements are numbered 0 and 1, so the one at index 1 starts as
    // number 1.
    HLConfigChannelKaAcq *acqCh = dev->deviceKa()->acqChannels().at(0);
    HLConfigChannelKaMeas *meas = acqCh->measChannels().at(1);
    const QString key = meas->configKey();
    // The spy listens on the description; kindFields shows it to be an
    // HLConfigDeviceChannelDataDescr for every kind.
    QSignalSpy number(static_cast<HLConfigDeviceChannelDataDescr *>(meas->dataDescr()),
                      &HLConfigDeviceChannelDataDescr::channelNumberChanged);
    // Renumbering the configuration item from 1 to 5 updates the channel's number and default name
    // at once and emits one channelNumberChanged on the description.
    meas->measConfig()->setNumber(5);
    QCOMPARE(meas->number(), 5);
    QCOMPARE(meas->defaultName(), QStringLiteral("5"));
    QCOMPARE(number.count(), 1);
    // The key once made stays.
    QCOMPARE(meas->configKey(), key);

    // The spy is attached before the removal so that every channelsRemoved emission is counted.
    QSignalSpy removed(dev->channelSource(), &HLConfigChannelsSource::channelsRemoved);
    acqCh->acqConfig()->removeAllMeasGroups();
    // Two signals, matching the two measurements removed; the acquisition channel's own list
    // empties at once.
    QCOMPARE(removed.count(), 2);
    QVERIFY(acqCh->measChannels().isEmpty());
    // The source's list is checked only after the flush; Channel 2 then follows Channel 1
    // directly.
    Fx::flush();
    QCOMPARE(sourceNames(dev).mid(0, 2), (QStringList{"Channel 1", "Channel 2"}));
}

void tst_HLConfigDeviceKa::kindsDescribeTheirValues()
{
    Config cfg;
    HLConfigDevice *dev = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    HLConfigDeviceKa *ka = dev->deviceKa();
    HLConfigChannelKaAcq *acq = ka->acqChannels().at(0);
    QCOMPARE(acq->typeId(), QStringLiteral("KaInAcq"));
    QVERIFY(acq->isInput());
    HLConfigChannelDataDescr *d = acq->dataDescr();
    // Data types are compared by address, so each kind must return the same shared instance from
    // HLChannelDataTypesKa.
    QCOMPARE(&d->dataType(), &HLChannelDataTypesKa::acq());
    // The acquisition range runs from 0 to the module type's input range maximum, in volts, with a
    // dx of 0.05 in seconds.
    QCOMPARE(d->maxValue(), double(Fx::kaType().acqInputRangeMax()));
    QCOMPARE(d->minValue(), 0.0);
    QCOMPARE(&d->valueUnit(), &TkMeas::Units::Voltage::V());
    QCOMPARE(d->dx(), 0.05);
    QCOMPARE(&d->dxUnit(), &TkMeas::Units::Time::s());

    HLConfigChannelKaMeas *meas = acq->measChannels().at(0);
    TkMeas::KaMeasConfig *measCfg = meas->measConfig();
    // The measurement's maximum is read from its configuration item, so a change there shows at
    // once. Its unit is the unit of the measurement's type.
    measCfg->setMaxValue(12.5);
    QCOMPARE(meas->dataDescr()->maxValue(), 12.5);
    QCOMPARE(&meas->dataDescr()->valueUnit(), &measCfg->measType()->unit());
    QCOMPARE(&meas->dataDescr()->dataType(), &HLChannelDataTypesKa::meas());
    QCOMPARE(meas->defaultName(), QStringLiteral("0"));

    // Relay list index 2 is the first high-power relay, after the two low-power ones.
    HLConfigChannel *relay = ka->doutChannels().at(2);
    QCOMPARE(relay->defaultName(), QStringLiteral("High Power Relay 1"));
    QVERIFY(!relay->isInput());
    // Relays are outputs with the shared discrete data type, a logical-level unit and a maximum of
    // 1.
    QCOMPARE(&relay->dataDescr()->dataType(), &HLChannelDataTypes::discrete());
    QCOMPARE(&relay->dataDescr()->valueUnit(), &TkMeas::Units::Discrete::logicalLevel());
    QCOMPARE(relay->dataDescr()->maxValue(), 1.0);

    // Discrete inputs report the output direction.
    HLConfigChannel *din = ka->dinChannels().at(0);
    QCOMPARE(din->defaultName(), QStringLiteral("DIN 1"));
    QCOMPARE(din->typeId(), QStringLiteral("KaDin"));
    QVERIFY(!din->isInput());
    // The source name joins the device's path name and the channel's default name with ". ".
    QCOMPARE(din->sourceName(), dev->pathName() + QStringLiteral(". DIN 1"));
}

void tst_HLConfigDeviceKa::kindFields_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typeId");
    QTest::addColumn<bool>("input");
    QTest::addColumn<QString>("dataType");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("name");
    // Read from the module type when the rows are built, so the acquisition row expects the
    // maximum the channel reports.
    const double acqMax = Fx::kaType().acqInputRangeMax();
    // The unit column holds a token, not a unit: kindFields maps "V", "meas" and "level" to unit
    // objects and anything else to unitless.
    QTest::newRow("acquisition") << "acq"
                                 << "KaInAcq" << true << "chtype_ka_acq"
                                 << "V" << 0.0 << acqMax << "Channel 1";
    // The measurement's range is set to -3.5 .. 12.5 by the test.
    QTest::newRow("measurement") << "meas"
                                 << "KaInMeas" << true << "chtype_ka_meas"
                                 << "meas" << -3.5 << 12.5 << "0";
    QTest::newRow("discrete input") << "din"
                                    << "KaDin" << false << "discrete"
                                    << "level" << 0.0 << 1.0 << "DIN 1";
    QTest::newRow("relay output") << "dout"
                                  << "KaDout" << false << "discrete"
                                  << "level" << 0.0 << 1.0 << "High Power Relay 1";
    // Events and waveform sources are unitless, range 0 to 1, and named "0" after the number of
    // the first item added.
    QTest::newRow("event") << "event"
                           << "KaEvent" << true << "chtype_ka_event"
                           << "unitless" << 0.0 << 1.0 << "0";
    QTest::newRow("waveform source") << "wfsrc"
                                     << "KaWfSrc" << true << "chtype_ka_wfsrc"
                                     << "unitless" << 0.0 << 1.0 << "0";
}

// Every kind of module channel, field by field.
void tst_HLConfigDeviceKa::kindFields()
{
    // Only the columns used in computations are fetched; typeId, input, name and dataType are
    // compared by column name through QTEST.
    QFETCH(QString, kind);
    QFETCH(QString, unit);
    QFETCH(double, min);
    QFETCH(double, max);
    Config cfg;
    HLConfigDevice *dev = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    HLConfigDeviceKa *ka = dev->deviceKa();
    // One event and one waveform source are added so their lists have a first channel for those
    // rows.
    Fx::kaConfig(dev)->eventsConfig()->addEvent();
    Fx::kaConfig(dev)->waveformsConfig()->addWfSrc();
    HLConfigChannelKaAcq *acq = ka->acqChannels().at(0);
    HLConfigChannelKaMeas *meas = acq->measChannels().at(0);
    // This range is the one the measurement row expects.
    meas->measConfig()->setMinValue(-3.5);
    meas->measConfig()->setMaxValue(12.5);
    HLConfigChannel *ch = nullptr;
    // The choices match the rows: the first acquisition channel and its first measurement, the
    // first discrete input, relay index 2 and the first event. Anything else falls to the first
    // waveform source.
    if (kind == QLatin1String("acq"))
        ch = acq;
    else if (kind == QLatin1String("meas"))
        ch = meas;
    else if (kind == QLatin1String("din"))
        ch = ka->dinChannels().at(0);
    else if (kind == QLatin1String("dout"))
        ch = ka->doutChannels().at(2);
    else if (kind == QLatin1String("event"))
        ch = ka->eventsCtl()->channels().at(0);
    else
        ch = ka->wfSrcCtl()->channels().at(0);
    QVERIFY(ch);
    // unitless is the default, kept for the event and waveform source rows.
    const TkMeas::Unit *expectedUnit = &TkMeas::Units::Special::unitless();
    if (unit == QLatin1String("V"))
        expectedUnit = &TkMeas::Units::Voltage::V();
    else if (unit == QLatin1String("meas"))
        expectedUnit = &meas->measConfig()->measType()->unit();
    else if (unit == QLatin1String("level"))
        expectedUnit = &TkMeas::Units::Discrete::logicalLevel();

    QTEST(ch->typeId(), "typeId");
    QTEST(ch->isInput(), "input");
    QTEST(ch->defaultName(), "name");
    HLConfigChannelDataDescr *d = ch->dataDescr();
    QTEST(d->dataType().id(), "dataType");
    QCOMPARE(&d->valueUnit(), expectedUnit);
    QCOMPARE(d->minValue(), min);
    QCOMPARE(d->maxValue(), max);
    // Every kind shares a dx of 0.05 in seconds, no framing and no event parameters.
    QCOMPARE(d->dx(), 0.05);
    QCOMPARE(&d->dxUnit(), &TkMeas::Units::Time::s());
    QVERIFY(!d->isFramed());
    QCOMPARE(d->eventParams(), nullptr);
    // For every kind, the description is a device channel description. It names the owning device
    // and the channel's number, and the channel is its QObject parent.
    auto *numbered = qobject_cast<HLConfigDeviceChannelDataDescr *>(d);
    QVERIFY(numbered);
    QCOMPARE(numbered->device(), dev);
    // The static_cast holds because every channel picked here is a device channel.
    QCOMPARE(numbered->channelNumber(), static_cast<HLConfigDeviceChannel *>(ch)->number());
    QCOMPARE(d->parent(), ch);
}

void tst_HLConfigDeviceKa::numbersFollowTheirItems_data()
{
    // Each row picks which kind of numbered item is renumbered.
    QTest::addColumn<bool>("event");
    QTest::newRow("event") << true;
    QTest::newRow("waveform source") << false;
}

// A renumbered item renumbers its channel and its value description, each
// told once, and the name follows.
void tst_HLConfigDeviceKa::numbersFollowTheirItems()
{
    QFETCH(bool, event);
    Config cfg;
    HLConfigDevice *dev = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    TkMeas::KaConfig *ka = Fx::kaConfig(dev);
    TkMeas::KaEventConfig *eventCfg = ka->eventsConfig()->addEvent();
    TkMeas::KaWaveformSrcConfig *wfCfg = ka->waveformsConfig()->addWfSrc();
    // Starts from the waveform source channel and switches to the event channel for the event row;
    // each list has one entry, since one item of each was added.
    HLConfigDeviceChannel *ch = dev->deviceKa()->wfSrcCtl()->channels().at(0);
    if (event)
        ch = dev->deviceKa()->eventsCtl()->channels().at(0);
    auto *descr = static_cast<HLConfigDeviceChannelDataDescr *>(ch->dataDescr());
    // Three spies: the channel's number signal, the description's number signal and the channel's
    // modified signal.
    QSignalSpy chNumber(ch, &HLConfigDeviceChannel::channelNumberChanged);
    QSignalSpy descrNumber(descr, &HLConfigDeviceChannelDataDescr::channelNumberChanged);
    QSignalSpy modified(ch, &HLStoredObject::modified);
    // The new number is set on the configuration item, not on the channel.
    if (event)
        eventCfg->setNumber(7);
    else
        wfCfg->setNumber(7);
    QCOMPARE(ch->number(), 7);
    QCOMPARE(ch->defaultName(), QStringLiteral("7"));
    QCOMPARE(descr->channelNumber(), 7);
    // Each number signal fires exactly once, with 7 as its first argument.
    QCOMPARE(chNumber.count(), 1);
    QCOMPARE(chNumber.first().first().toInt(), 7);
    QCOMPARE(descrNumber.count(), 1);
    QCOMPARE(descrNumber.first().first().toInt(), 7);
    // modified may fire more than once, so only at least one emission is required.
    QVERIFY(modified.count() >= 1);
}

void tst_HLConfigDeviceKa::eventsAndWaveformSources()
{
    Config cfg;
    HLConfigDevice *dev = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    TkMeas::KaConfig *ka = Fx::kaConfig(dev);
    // e0 is kept so the first event can be renumbered later.
    TkMeas::KaEventConfig *e0 = ka->eventsConfig()->addEvent();
    ka->eventsConfig()->addEvent();
    ka->waveformsConfig()->addWfSrc();
    HLConfigChannelKaEventsCtl *events = dev->deviceKa()->eventsCtl();
    QCOMPARE(events->channels().size(), 2);
    QCOMPARE(dev->deviceKa()->wfSrcCtl()->channels().size(), 1);
    const QList<HLConfigChannel *> all = dev->channelSource()->channels();
    // Events come just before the waveform source at the end of the source: with two events and
    // one source, the first event sits three from the end.
    QCOMPARE(all.at(all.size() - 3)->typeId(), QStringLiteral("KaEvent"));
    QCOMPARE(all.last()->typeId(), QStringLiteral("KaWfSrc"));
    QCOMPARE(&all.last()->dataDescr()->dataType(), &HLChannelDataTypesKa::wfsrc());

    HLConfigChannel *first = all.at(all.size() - 3);
    // Renumbering the item from 0 to 7 renames its channel to "7".
    e0->setNumber(7);
    QCOMPARE(first->defaultName(), QStringLiteral("7"));

    QSignalSpy removed(dev->channelSource(), &HLConfigChannelsSource::channelsRemoved);
    // Removing both events and the waveform source gives three channelsRemoved signals.
    ka->eventsConfig()->removeAllEvents();
    ka->waveformsConfig()->removeAllWfSrc();
    QCOMPARE(removed.count(), 3);
    // The events list empties at once; the source's list is read after the flush, when a discrete
    // input is last again.
    QVERIFY(events->channels().isEmpty());
    Fx::flush();
    QCOMPARE(dev->channelSource()->channels().last()->typeId(), QStringLiteral("KaDin"));
}

void tst_HLConfigDeviceKa::customNameLivesInTheTree()
{
    Config cfg;
    HLConfigDevice *dev = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    // The item and the channel both stand for the second discrete input.
    TkMeas::KaDinChannelConfig *item = Fx::kaConfig(dev)->dinConfig()->channels().at(1);
    HLConfigChannel *din = dev->deviceKa()->dinChannels().at(1);
    QSignalSpy renamed(din, &HLConfigChannel::displayNameChanged);
    QSignalSpy modified(din, &HLStoredObject::modified);
    // A name set on the channel is stored in the module's configuration item, and a name set on
    // the item shows through the channel. Each change emits displayNameChanged once.
    din->setCustomName(QStringLiteral("Door"));
    QCOMPARE(item->customName(), QStringLiteral("Door"));
    QCOMPARE(din->customName(), QStringLiteral("Door"));
    QCOMPARE(renamed.count(), 1);
    QVERIFY(modified.count() >= 1);
    item->setCustomName(QStringLiteral("Gate"));
    QCOMPARE(din->displayName(), QStringLiteral("Gate"));
    QCOMPARE(renamed.count(), 2);
    // Saved with the module configuration, not with the channel.
    QVERIFY(dev->isModified());
}

void tst_HLConfigDeviceKa::enabledFollowsTheTree()
{
    Config cfg;
    HLConfigDevice *dev = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    HLConfigChannelKaAcq *acq = dev->deviceKa()->acqChannels().at(0);
    HLConfigChannelKaMeas *meas = acq->measChannels().at(0);
    // The measurement's own configuration is enabled, yet its channel is not, because the
    // acquisition channel starts disabled.
    QVERIFY(!acq->isEnabled());
    QVERIFY(meas->measConfig()->isEnabled());
    QVERIFY(!meas->isEnabled());
    QSignalSpy acqEnabled(acq, &HLConfigChannel::enableStateChanged);
    QSignalSpy measEnabled(meas, &HLConfigChannel::enableStateChanged);
    QSignalSpy enabledOut(cfg.channelsCtl(), &HLConfigChannelsCtl::enabledChannelsAppend);

    // Enabling the acquisition item emits one enableStateChanged on each channel, true for both.
    acq->acqConfig()->setEnabled(true);
    QCOMPARE(acqEnabled.count(), 1);
    QCOMPARE(acqEnabled.first().first().toBool(), true);
    QCOMPARE(measEnabled.count(), 1);
    QCOMPARE(measEnabled.first().first().toBool(), true);
    QVERIFY(meas->isEnabled());
    // The acquisition channel and both of its measurements.
    QCOMPARE(enabledOut.count(), 3);

    // Disabling it again turns the measurement channel off too, with false as the last signal's
    // argument.
    acq->acqConfig()->setEnabled(false);
    QCOMPARE(measEnabled.last().first().toBool(), false);
    QVERIFY(!meas->isEnabled());
}

void tst_HLConfigDeviceKa::measurementOwnCombinedState()
{
    Config cfg;
    HLConfigDevice *dev = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    HLConfigChannelKaAcq *acq = dev->deviceKa()->acqChannels().at(0);
    HLConfigChannelKaMeas *meas = acq->measChannels().at(0);
    // The measurement item is disabled before the spy exists, so only the change caused by the
    // acquisition channel is counted.
    meas->measConfig()->setEnabled(false);
    QSignalSpy measEnabled(meas, &HLConfigChannel::enableStateChanged);
    acq->acqConfig()->setEnabled(true);
    // The channel's flag says true, the measurement itself is still off.
    QCOMPARE(measEnabled.count(), 1);
    // The one signal carries false: the channel's combined state stays off.
    QCOMPARE(measEnabled.first().first().toBool(), false);
    // The tracker's enabled list leaves this measurement out but holds its sibling, whose own
    // configuration is still enabled.
    QVERIFY(!cfg.channelsCtl()->enabledChannels().contains(meas));
    QVERIFY(cfg.channelsCtl()->enabledChannels().contains(acq->measChannels().at(1)));
}

void tst_HLConfigDeviceKa::exchangeId_data()
{
    // devName is the custom name (empty for none), byName picks a network-service reference over
    // an address reference, and id is the expected exchange id. A custom name wins over both; with
    // neither a custom name nor a service name, the id is empty.
    QTest::addColumn<QString>("devName");
    QTest::addColumn<bool>("byName");
    QTest::addColumn<QString>("id");
    QTest::newRow("service name") << "" << true << "modA";
    QTest::newRow("custom name first") << "Pump" << true << "Pump";
    QTest::newRow("address and custom name") << "Pump" << false << "Pump";
    QTest::newRow("address only") << "" << false << "";
}

void tst_HLConfigDeviceKa::exchangeId()
{
    QFETCH(QString, devName);
    QFETCH(bool, byName);
    Config cfg;
    HLConfigDevice *dev = Fx::addModule(cfg,
                                        byName ? Fx::netRef(QStringLiteral("modA"))
                                               : Fx::ipRef(QStringLiteral("198.18.0.5")));
    Fx::kaConfig(dev)->setCustomName(devName);
    QTEST(dev->deviceKa()->exchangeId(), "id");
    // With publishing on, exchange counts as enabled only when the id is non-empty. In the
    // address-only row it stays disabled.
    Fx::kaConfig(dev)->exchConfig()->setPubEnabled(true);
    QCOMPARE(dev->deviceKa()->isExchangeEnabled(), !dev->deviceKa()->exchangeId().isEmpty());
}

void tst_HLConfigDeviceKa::exchangeIdNotices()
{
    Config cfg;
    HLConfigDevice *dev = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    HLConfigDeviceKa *ka = dev->deviceKa();
    QSignalSpy idChanged(ka, &HLConfigDeviceKa::exchangeIdModified);
    QSignalSpy nameChanged(ka, &HLConfigDeviceKa::displayNameModified);
    // Setting a custom name changes both the exchange id and the display name, one signal each;
    // the id signal carries the new id.
    Fx::kaConfig(dev)->setCustomName(QStringLiteral("Pump"));
    QCOMPARE(idChanged.count(), 1);
    QCOMPARE(idChanged.last().first().toString(), QStringLiteral("Pump"));
    QCOMPARE(nameChanged.count(), 1);

    // With a custom name, a new reference changes the name, not the id.
    TkError err;
    cfg.ctl()->changeDeviceRef(dev, Fx::netRef(QStringLiteral("modB")), err);
    QVERIFY(err.isSuccess());
    QCOMPARE(idChanged.count(), 1);
    QCOMPARE(nameChanged.count(), 2);
    // Clearing the custom name falls back to the new service name, modB.
    Fx::kaConfig(dev)->setCustomName(QString());
    QCOMPARE(idChanged.last().first().toString(), QStringLiteral("modB"));
    // An address reference has no service name, so the id becomes empty: the third id change. The
    // error from the earlier call is reused without a new check.
    cfg.ctl()->changeDeviceRef(dev, Fx::ipRef(QStringLiteral("198.18.0.7")), err);
    QCOMPARE(idChanged.last().first().toString(), QString());
    QCOMPARE(idChanged.count(), 3);
}

void tst_HLConfigDeviceKa::exchangeFilter()
{
    Config cfg;
    HLConfigDevice *a = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    HLConfigDevice *b = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modB")));
    HLConfigDevice *c = Fx::addModule(cfg, Fx::ipRef(QStringLiteral("198.18.0.9")));
    HLConfigChannel *aCh = a->deviceKa()->dinChannels().at(0);
    HLConfigChannel *bCh = b->deviceKa()->dinChannels().at(0);
    HLConfigChannel *cCh = c->deviceKa()->dinChannels().at(0);
    // A channel on a device without module configuration, added to that device's own source, for
    // the filters below to refuse.
    auto *plain = new Fx::Channel(cfg.add(QStringLiteral("Box")), 0);
    plain->device()->channelSource()->addChannel(plain);

    // The filter is for module a and kind 0 of exchange; module a's own channel passes without
    // publishing.
    HLConfigChannelFilterKaExch filter(a, 0);
    QVERIFY(filter.accept(aCh));
    QVERIFY(!filter.accept(plain));
    // Publishing off: other modules' channels stay out.
    QVERIFY(!filter.accept(bCh));
    Fx::kaConfig(b)->exchConfig()->setPubEnabled(true);
    Fx::kaConfig(c)->exchConfig()->setPubEnabled(true);
    QVERIFY(filter.accept(bCh));
    // Publishing but without an exchange id: nobody can name it.
    QVERIFY(!filter.accept(cCh));
    // Another kind of data exchange is not published by a discrete input.
    HLConfigChannelFilterKaExch phase(a, 1);
    QVERIFY(!phase.accept(bCh));
    // With no device given, c's channel passes although c has no exchange id; the plain channel is
    // still refused.
    HLConfigChannelFilterKaExch anyDevice(nullptr, 0);
    QVERIFY(anyDevice.accept(cCh));
    QVERIFY(!anyDevice.accept(plain));
    // clone returns a new filter, owned and deleted by the scoped pointer.
    QScopedPointer<HLConfigChannelsFilter> copy(filter.clone());
    QVERIFY(copy->accept(bCh));
    // The copy keeps its module and its kind of exchange.
    QVERIFY(copy->accept(aCh));
    QVERIFY(!copy->accept(cCh));
    QVERIFY(!copy->accept(plain));
    // Like the original, the kind-1 copy still accepts a's own channel but not b's.
    QScopedPointer<HLConfigChannelsFilter> phaseCopy(phase.clone());
    QVERIFY(!phaseCopy->accept(bCh));
    QVERIFY(phaseCopy->accept(aCh));
    QCOMPARE(static_cast<HLConfigChannelFilterKaExch *>(phaseCopy.data())->device(), a);
}

void tst_HLConfigDeviceKa::exchangeFilterListFollowsTheExchangeId_data()
{
    // indexed picks the configuration's channel index or b's own channel list as the base. byRef
    // gives b its exchange id through a service reference instead of a custom name.
    QTest::addColumn<bool>("indexed");
    QTest::addColumn<bool>("byRef");
    QTest::newRow("configuration's channels, renamed") << true << false;
    QTest::newRow("configuration's channels, known by service name") << true << true;
    QTest::newRow("module's own channels, renamed") << false << false;
    QTest::newRow("module's own channels, known by service name") << false << true;
}

// A published module known by its address alone can be named by nobody:
// what another module may use takes its channels in once it gets an
// exchange id and lets them go when it loses it, on the next pass, with no
// change of the channels themselves.
void tst_HLConfigDeviceKa::exchangeFilterListFollowsTheExchangeId()
{
    QFETCH(bool, indexed);
    QFETCH(bool, byRef);
    Config cfg;
    HLConfigDevice *a = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    // b is reached by address and publishes, so it has no exchange id yet.
    HLConfigDevice *b = Fx::addModule(cfg, Fx::ipRef(QStringLiteral("198.18.0.4")));
    Fx::kaConfig(b)->exchConfig()->setPubEnabled(true);
    Fx::flush();
    HLConfigChannelsRef *over = cfg.channelsRef();
    if (!indexed)
        over = b->channelSource()->allChannelsRef();
    // The list shows those base channels that a filter for module a, kind 0, accepts.
    HLConfigChannelsRefDynamicList usable(over, {new HLConfigChannelFilterKaExch(a, 0)});
    HLConfigChannel *din = b->deviceKa()->dinChannels().at(1);
    // b's discrete input is left out while b has no id.
    QVERIFY(!usable.contains(din));

    TkError err;
    if (byRef)
        cfg.ctl()->changeDeviceRef(b, Fx::netRef(QStringLiteral("Pump")), err);
    else
        Fx::kaConfig(b)->setCustomName(QStringLiteral("Pump"));
    // In the custom-name rows err is never passed to a call, so this compares a default TkError
    // with success.
    QCOMPARE(err, TkError::success());
    // The list catches up on the flush after the change; the discrete input channel itself is
    // unchanged.
    Fx::flush();
    QVERIFY(usable.contains(din));
    // Every published channel of B, in B's order, after A's own.
    const QList<HLConfigChannel *> listed = usable.channels();
    // b's second discrete input is listed after its first.
    QVERIFY(listed.indexOf(din) > listed.indexOf(b->deviceKa()->dinChannels().at(0)));

    // Taking the id away again: either an address reference or an empty custom name.
    if (byRef)
        cfg.ctl()->changeDeviceRef(b, Fx::ipRef(QStringLiteral("198.18.0.5")), err);
    else
        Fx::kaConfig(b)->setCustomName(QString());
    QCOMPARE(err, TkError::success());
    Fx::flush();
    QVERIFY(!usable.contains(din));
    // Whatever remains belongs to module a; with b's own list as the base, nothing remains.
    for (HLConfigChannel *ch : usable.channels())
        QCOMPARE(static_cast<HLConfigChannelKa *>(ch)->devKa(), a->deviceKa());
}

void tst_HLConfigDeviceKa::storesNothingOfItsOwn()
{
    Config cfg;
    HLConfigDevice *dev = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    // A custom name and an event are set in the module tree before saving.
    Fx::kaConfig(dev)->dinConfig()->channels().at(0)->setCustomName(QStringLiteral("Door"));
    Fx::kaConfig(dev)->eventsConfig()->addEvent();
    QJsonObject json;
    dev->saveTo(json);
    // The device writes an empty "ka" object; the tree saved under "ll" holds the device type
    // name.
    QCOMPARE(json.value("ka").toObject(), QJsonObject());
    QVERIFY(json.value("ll").toObject().contains("DevTypeName"));

    // Another device loads the tree and its channels follow it.
    HLConfigDevice *other = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modB")));
    json.remove(QStringLiteral("InstanceRef"));
    TkError err;
    // The load error is not checked; the loaded state below is.
    other->loadFrom(json, err);
    // The loaded tree brings the custom name and the one event with it, and loading leaves the
    // device unmodified.
    QCOMPARE(other->deviceKa()->dinChannels().at(0)->displayName(), QStringLiteral("Door"));
    QCOMPARE(other->deviceKa()->eventsCtl()->channels().size(), 1);
    QVERIFY(!other->isModified());
}

void tst_HLConfigDeviceKa::noModuleConfiguration()
{
    // A low-level configuration of another family: an extension without
    // channels.
    Config cfg;
    // A device added by type name alone still gets the module extension, but no module
    // configuration.
    HLConfigDevice *dev = cfg.add(QStringLiteral("Box"));
    QVERIFY(dev->deviceKa());
    QCOMPARE(dev->deviceKa()->kaConfig(), nullptr);
    // Without that configuration there are no channels, no exchange id and no exchange.
    QVERIFY(dev->channelSource()->channels().isEmpty());
    QCOMPARE(dev->deviceKa()->exchangeId(), QString());
    QVERIFY(!dev->deviceKa()->isExchangeEnabled());
}

// QTEST_GUILESS_MAIN supplies a main with a QCoreApplication; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_HLConfigDeviceKa)
#include "tst_hlconfigdeviceka.moc"
