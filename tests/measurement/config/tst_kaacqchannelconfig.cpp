/*
 * Unit tests of an acquisition channel's configuration: how the channel list follows the module
 * type, how a type change swaps parts and measurements, how measurement groups are added, removed
 * and renumbered, how documents load, and how the phase-trigger, position, publishing and
 * reference parts behave. Each test builds its own module tree with ConfigFixture::moduleConfig
 * from a hardware type, takes a channel from the tree's acquisition config, and drives it through
 * setters or load. Signals are watched with QSignalSpy or with lambdas connected to the test
 * object, and deletions scheduled through deleteLater are forced with
 * ConfigFixture::flushDeferredDeletes, since no event loop runs. The helpers numbersOf and typesOf
 * flatten a channel's measurements so a whole numbering or type sequence can be compared against
 * one literal list.
 */
#include "configfixture.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqchannelphasetrigconfig.h"
#include "measurement/config/kaacqchannelphasetrigpolarity.h"
#include "measurement/config/kaacqchannelpositionconfig.h"
#include "measurement/config/kaacqchannelpositionnormaldirection.h"
#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaacqsensorconfig.h"
#include "measurement/config/kaacqsensortype.h"
#include "measurement/config/kaconfigrefacqch.h"
#include "measurement/config/kaconfigrefctl.h"
#include "measurement/config/kaexchconfig.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/config/kameasgroupconfig.h"
#include "measurement/config/kameasgrouptype.h"
#include "measurement/config/kameastype.h"
#include "measurement/core/log.h"
#include "measurement/core/logmessage.h"

#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

using namespace TkMeas;
using ConfigFixture::groupOf;

namespace {

// Collects the measurement numbers in the channel's measurement order, so a test can check the
// whole numbering in one comparison, e.g. {0, 1, 2} after the first of three groups is gone.
QList<int> numbersOf(const KaAcqChannelConfig *ch)
{
    QList<int> numbers;
    for (const KaMeasConfig *m : ch->measurements())
        numbers << m->number();
    return numbers;
}

// The same walk as numbersOf, collecting type pointers; the expected lists hold addresses of the
// KaMeasTypes objects, so equality means the very same type object.
QList<const KaMeasType *> typesOf(const KaAcqChannelConfig *ch)
{
    QList<const KaMeasType *> types;
    for (const KaMeasConfig *m : ch->measurements())
        types << m->measType();
    return types;
}

} // namespace

// Each slot builds a tree of its own, so no test depends on what another left behind; only the Log
// instance is shared, and every spy on it is created inside the test that reads it.
class tst_KaAcqChannelConfig : public QObject
{
    Q_OBJECT
private slots:
    // So that the spies keep the measurement pointers.
    void initTestCase() { qRegisterMetaType<KaMeasConfig *>(); }
    void growsAndNeverShrinks();
    void setTypeReplacesParts();
    void setSameTypeIsSilent();
    void removeGroupRenumbers();
    void phaseTriggerPublishing();
    void loadChannel();
    void loadCreatesChannelsUpToTheLargestModule();
    void setTypeWithCustomName();
    void moduleTypePrunesGroups();
    void removeGroupOutOfRange();
    void publishingKinds();
    void loadUnofferedGroup();
    void phaseTriggerFields();
    void positionFields();
    void referencesOfANewChannel();
};

// The channel list keeps its objects when the module changes, while channelsCount follows the
// module: after OUTK the four channel objects remain but the count is 0, and channelMeas goes by
// the count, so channel 0 exists yet yields null.
void tst_KaAcqChannelConfig::growsAndNeverShrinks()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqConfig *acq = cfg->rootConfig()->acqConfig();
    QCOMPARE(acq->channels().size(), 4);
    QCOMPARE(acq->channelsCount(), 4);
    // QCOMPARE on doubles compares fuzzily; writing the expected value as the same division keeps
    // rounding from mattering.
    QCOMPARE(acq->adcFreq(), 128000.0 / 3);
    for (int i = 0; i < 4; ++i) {
        KaAcqChannelConfig *ch = acq->channels().at(i);
        QVERIFY(!ch->isEnabled());
        // With no custom name the display name is the type's default name plus the channel number
        // plus one: channel 0 shows "Vibroacceleration 1".
        QCOMPARE(ch->displayName(), QString("Vibroacceleration %1").arg(i + 1));
        QCOMPARE(ch->measurements().size(), 2);
        QCOMPARE(ch->measByNumber(1)->measType(), &KaMeasTypes::vibroVelocity());
    }
    cfg->setDevTypeInfo(ConfigFixture::outk()); // no acquisition at all
    QCOMPARE(acq->channels().size(), 4);
    QCOMPARE(acq->channelsCount(), 0);
    QVERIFY(!acq->channelMeas(0, 0)); // beyond the count
}

// Switching to a phase trigger replaces the sensor with a proximeter, adds a phase-trigger part
// with the defaults compared below, and removes both measurements of the fresh channel (two
// measRemoved), leaving one measurement numbered 0.
void tst_KaAcqChannelConfig::setTypeReplacesParts()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    // QPointer turns null when its object is deleted, so the test can see the deferred deletion
    // without touching a dangling pointer.
    QPointer<KaAcqSensorConfig> oldSensor = ch->sensor();
    QPointer<KaMeasGroupConfig> oldGroup = ch->measGroups().at(0);
    QStringList signalOrder;
    connect(ch, &KaAcqChannelConfig::configChanged, this, [&] { signalOrder << "config"; });
    connect(ch, &KaAcqChannelConfig::channelTypeChanged, this, [&] { signalOrder << "type"; });
    connect(ch, &KaAcqChannelConfig::displayNameChanged, this, [&] { signalOrder << "name"; });
    QSignalSpy removed(ch, &KaAcqChannelConfig::measRemoved);

    ch->setType(&KaAcqChannelTypes::phaseTrigger());

    QCOMPARE(ch->sensor()->type(), &KaAcqSensorTypes::proximeter());
    QVERIFY(ch->phaseTrig());
    QCOMPARE(ch->phaseTrig()->threshold()->value(), 12.0);
    QCOMPARE(ch->phaseTrig()->threshold()->hystValue(), 1.0);
    QCOMPARE(ch->phaseTrig()->eventsPerRev(), 1);
    QCOMPARE(removed.count(), 2);
    QCOMPARE(ch->measurements().size(), 1);
    QCOMPARE(ch->measurements().at(0)->number(), 0);
    // Only the last three entries are checked, so whatever the part and measurement replacement
    // emitted before them is left open; the channel's configChanged must come before
    // channelTypeChanged, and displayNameChanged last.
    QCOMPARE(signalOrder.mid(signalOrder.size() - 3), (QStringList{"config", "type", "name"}));
    QCOMPARE(ch->displayName(), QString("Phase trigger 1"));

    // Detached at once, deleted by the event loop.
    QVERIFY(!ch->subItems().contains(oldSensor.data()));
    QVERIFY(oldSensor && oldGroup);
    ConfigFixture::flushDeferredDeletes();
    QVERIFY(!oldSensor && !oldGroup);

    // Moving from phase trigger to axial position drops the phase-trigger part and adds a position
    // part; the sensor stays a proximeter.
    ch->setType(&KaAcqChannelTypes::axialPosition());
    QVERIFY(!ch->phaseTrig());
    QVERIFY(ch->position());
    QCOMPARE(ch->sensor()->type(), &KaAcqSensorTypes::proximeter());

    // The secondary channel reference takes the types the new type allows.
    QVERIFY(ch->secChRef()->allowedTypes().isEmpty());
    ch->setType(&KaAcqChannelTypes::radialVibration());
    QCOMPARE(ch->secChRef()->allowedTypes(),
             (QList<const KaAcqChannelType *>{&KaAcqChannelTypes::radialVibration()}));
    // Going back clears the list again, so the allowed types are set anew on each type change, not
    // added up.
    ch->setType(&KaAcqChannelTypes::vibroAccel());
    QVERIFY(ch->secChRef()->allowedTypes().isEmpty());
}

// Setting the type a channel already has emits no configChanged anywhere in the tree.
void tst_KaAcqChannelConfig::setSameTypeIsSilent()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    QSignalSpy spy(cfg.get(), &DeviceConfig::configChanged);
    ch->setType(&KaAcqChannelTypes::vibroAccel());
    QCOMPARE(spy.count(), 0);
}

// A fresh ACIN channel has two groups holding measurements 0 and 1; adding the groups at offer
// indexes 2 and 3 gives numbers 2 and 3 and moves nextMeasNum to 4.
void tst_KaAcqChannelConfig::removeGroupRenumbers()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    const QList<const KaMeasGroupType *> types = ch->measGroupTypes();
    // measAppend carries the new measurement; value<KaMeasConfig *>() works because initTestCase
    // registered the type.
    QSignalSpy appended(ch, &KaAcqChannelConfig::measAppend);
    ch->addMeasGroup(types.at(2), false); // displacement: numbers 2
    ch->addMeasGroup(types.at(3), false); // DC voltage: 3
    QCOMPARE(ch->nextMeasNum(), 4);
    QCOMPARE(appended.count(), 2);
    QCOMPARE(appended.at(0).at(0).value<KaMeasConfig *>(), ch->measByNumber(2));
    QCOMPARE(appended.at(1).at(0).value<KaMeasConfig *>(), ch->measByNumber(3));
    // Each measurement that moves down tells its new number.
    std::vector<std::unique_ptr<QSignalSpy>> renumbered;
    // Spies go on measurements 1 to 3 only, as measurement 0 belongs to the group removed next;
    // old numbers 1, 2, 3 become 0, 1, 2, each told once with its new number.
    for (KaMeasConfig *m : ch->measurements().mid(1))
        renumbered.push_back(std::make_unique<QSignalSpy>(m, &KaMeasConfig::measNumberChanged));
    QSignalSpy removed(ch, &KaAcqChannelConfig::measRemoved);
    ch->removeMeasGroup(0);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(int(renumbered.size()), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(renumbered.at(size_t(i))->count(), 1);
        QCOMPARE(renumbered.at(size_t(i))->at(0).at(0).toInt(), i);
    }
    QList<int> numbers;
    for (const KaMeasConfig *m : ch->measurements())
        numbers << m->number();
    QCOMPARE(numbers, (QList<int>{0, 1, 2}));
    // The next free number follows the remaining measurements: four minus one removed gives 3.
    QCOMPARE(ch->nextMeasNum(), 3);
    // With false the channel refuses a group type outside its offer; with true it takes it in.
    QVERIFY(!ch->addMeasGroup(&KaAcqChannelTypes::unknownMeasGroupType(), false));
    QVERIFY(ch->addMeasGroup(&KaAcqChannelTypes::unknownMeasGroupType(), true));
    // Updating the groups keeps the admitted unknown group: three remaining groups plus it make
    // four.
    ch->updateMeasGroups(false); // the unknown group stays
    QCOMPARE(ch->measGroups().size(), 4);
}

// Publishing flags are not configuration: enabling the phase-trigger part's publishing emits
// pubEnableStateChanged but no configChanged on the tree. Kind 1 is published only once the
// exchange config publishes as well.
void tst_KaAcqChannelConfig::phaseTriggerPublishing()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    ch->setType(&KaAcqChannelTypes::phaseTrigger());
    QSignalSpy pub(ch, &KaChannelConfig::pubEnableStateChanged);
    QSignalSpy changes(cfg.get(), &DeviceConfig::configChanged);
    ch->phaseTrig()->setPubEnabled(true);
    QCOMPARE(pub.count(), 1);
    QCOMPARE(changes.count(), 0);
    QVERIFY(!ch->isPubEnabled(1));
    cfg->rootConfig()->exchConfig()->setPubEnabled(true);
    QVERIFY(ch->isPubEnabled(1));
    // Fewer than one event per revolution is stored as 1.
    ch->phaseTrig()->setEventsPerRev(0);
    QCOMPARE(ch->phaseTrig()->eventsPerRev(), 1);
}

// A document with only a type gives an axial-position channel with a default position part and no
// groups.
void tst_KaAcqChannelConfig::loadChannel()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::pxin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    ch->load(QJsonObject{{"Type", "ka_chtype_axial_pos"}});
    QCOMPARE(ch->type(), &KaAcqChannelTypes::axialPosition());
    QCOMPARE(ch->position()->zeroPos(), 0.0);
    QCOMPARE(ch->position()->normalDirection(),
             &KaAcqChannelPositionNormalDirections::towardProbe());
    QVERIFY(ch->measGroups().isEmpty());

    // An unknown type id falls back to vibroacceleration, and the position part goes with the old
    // type.
    ch->load(QJsonObject{{"Type", "ka_chtype_unknown"}});
    QCOMPARE(ch->type(), &KaAcqChannelTypes::vibroAccel());
    QVERIFY(!ch->position());

    // An accelerometer on a radial-vibration channel is replaced.
    ch->load(QJsonObject{{"Type", "ka_chtype_radial_vibr"},
                         {"Sensor",
                          QJsonObject{{"Type", "ka_sensor_type_accel"},
                                      {"ConvCoefs", QJsonObject{{"ScaleFactor", 1.0}}}}},
                         {"PhaseTrigCfg", QJsonObject{{"EventsPerRev", -4}}}});
    // The sensor is a proximeter again, with the proximeter's scale factor rather than the 1.0 the
    // document gave.
    QCOMPARE(ch->sensor()->type(), &KaAcqSensorTypes::proximeter());
    QCOMPARE(ch->sensor()->scaleFactor(), 7.87);
    QCOMPARE(ch->secChRef()->allowedTypes(),
             (QList<const KaAcqChannelType *>{&KaAcqChannelTypes::radialVibration()}));
}

// A document creates the channels a list lacks, up to the most channels a
// module of the hardware table has; what lies beyond is dropped and said so.
void tst_KaAcqChannelConfig::loadCreatesChannelsUpToTheLargestModule()
{
    // Six channels against a module maximum of four: channels 4 and 5 counted from zero are
    // dropped, which the message names as 5 to 6, counted from one.
    QJsonArray channels;
    for (int i = 0; i < 6; ++i)
        channels.append(QJsonObject{{"CustomName", QString("ch%1").arg(i)}});
    const QString dropped = "Acquisition channels 5 to 6 of the document were not loaded: a "
                            "module has at most 4";

    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqConfig *acq = cfg->rootConfig()->acqConfig();
    // One log message for the dropped channels, whose text is checked against the expected
    // sentence.
    QSignalSpy log(Log::instance(), &Log::message);
    acq->load(QJsonObject{{"Channels", channels}});
    QCOMPARE(acq->channels().size(), 4);
    QCOMPARE(acq->channels().at(3)->customName(), QString("ch3"));
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.at(0).at(0).value<QSharedPointer<LogMessage>>()->text, dropped);

    // A tree that does not know its module yet keeps the channels.
    KaModuleConfig bare;
    QStringList notes;
    // The load still succeeds; the same sentence goes to the caller's notes and to the log a
    // second time, which makes two messages.
    QVERIFY(bare.load(
            QJsonObject{{"DevTypeName", "KA"},
                        {"Ka", QJsonObject{{"Acq", QJsonObject{{"Channels", channels}}}}}},
            &notes));
    const QList<KaAcqChannelConfig *> kept = bare.rootConfig()->acqConfig()->channels();
    QCOMPARE(kept.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(kept.at(i)->number(), i);
        QCOMPARE(kept.at(i)->customName(), QString("ch%1").arg(i));
    }
    QCOMPARE(notes, QStringList{dropped});
    QCOMPARE(log.count(), 2);

    // The module, applied later, counts the channels the load kept.
    bare.setDevTypeInfo(ConfigFixture::acin());
    QCOMPARE(bare.rootConfig()->acqConfig()->channelsCount(), 4);
    QCOMPARE(bare.rootConfig()->acqConfig()->channels().size(), 4);
}

// A channel with a name of its own keeps showing that name when its type
// changes; the new type's default groups are told one measurement at a time.
void tst_KaAcqChannelConfig::setTypeWithCustomName()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    ch->setCustomName("Motor DE");
    QSignalSpy names(ch, &KaChannelConfig::displayNameChanged);
    QSignalSpy types(ch, &KaAcqChannelConfig::channelTypeChanged);
    QSignalSpy appended(ch, &KaAcqChannelConfig::measAppend);
    QSignalSpy removed(ch, &KaAcqChannelConfig::measRemoved);
    // Copied before setType; the pointers are only compared below, never dereferenced.
    const QList<KaMeasConfig *> before = ch->measurements();

    ch->setType(&KaAcqChannelTypes::radialVibration());

    // A custom name hides the type's default name, so the type change emits no displayNameChanged
    // and still emits channelTypeChanged once.
    QCOMPARE(names.count(), 0);
    QCOMPARE(types.count(), 1);
    QCOMPARE(ch->displayName(), QString("Motor DE"));
    QCOMPARE(removed.count(), before.size());
    for (int i = 0; i < removed.count(); ++i)
        QVERIFY(before.contains(removed.at(i).at(0).value<KaMeasConfig *>()));
    const QList<KaMeasConfig *> after = ch->measurements();
    QVERIFY(!after.isEmpty());
    // Every new measurement is told in its own measAppend, in list order, numbered from 0, so
    // nextMeasNum equals the new count.
    QCOMPARE(appended.count(), after.size());
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(appended.at(i).at(0).value<KaMeasConfig *>(), after.at(i));
        QCOMPARE(after.at(i)->number(), i);
    }
    QCOMPARE(ch->nextMeasNum(), after.size());
}

// A module without extended measurements prunes the group only such a
// module offers; the groups after it move down.
void tst_KaAcqChannelConfig::moduleTypePrunesGroups()
{
    // ACIN128 offers the high-frequency vibroacceleration group, which plain ACIN does not.
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin128());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    const KaMeasGroupType *hf = groupOf(ch, KaMeasTypes::vibroAccelHf());
    QVERIFY(hf);
    QVERIFY(ch->addMeasGroup(hf, false)); // number 2
    QVERIFY(ch->addMeasGroup(groupOf(ch, KaMeasTypes::vibroDisp()), false)); // number 3
    QCOMPARE(numbersOf(ch), (QList<int>{0, 1, 2, 3}));
    KaMeasConfig *hfMeas = ch->measByNumber(2);
    KaMeasConfig *disp = ch->measByNumber(3);
    QSignalSpy removed(ch, &KaAcqChannelConfig::measRemoved);
    QSignalSpy renumbered(disp, &KaMeasConfig::measNumberChanged);

    // Switching to ACIN removes only the HF measurement, number 2; displacement moves from 3 to 2
    // with one measNumberChanged carrying 2, and nextMeasNum drops from 4 to 3.
    cfg->setDevTypeInfo(ConfigFixture::acin());

    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).value<KaMeasConfig *>(), hfMeas);
    QCOMPARE(typesOf(ch),
             (QList<const KaMeasType *>{&KaMeasTypes::vibroAccel(), &KaMeasTypes::vibroVelocity(),
                                        &KaMeasTypes::vibroDisp()}));
    QCOMPARE(numbersOf(ch), (QList<int>{0, 1, 2}));
    QCOMPARE(renumbered.count(), 1);
    QCOMPARE(renumbered.at(0).at(0).toInt(), 2);
    QCOMPARE(ch->nextMeasNum(), 3);
    QVERIFY(!ch->addMeasGroup(hf, false)); // no longer offered
}

// An index equal to the group count, or -1, is ignored: nothing removed and no configChanged. With
// the two fresh groups, removing index 1 leaves one group and makes nextMeasNum 1.
void tst_KaAcqChannelConfig::removeGroupOutOfRange()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    QSignalSpy removed(ch, &KaAcqChannelConfig::measRemoved);
    QSignalSpy changes(cfg.get(), &DeviceConfig::configChanged);
    const int groups = ch->measGroups().size();
    ch->removeMeasGroup(groups);
    ch->removeMeasGroup(-1);
    QCOMPARE(ch->measGroups().size(), groups);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(changes.count(), 0);
    ch->removeMeasGroup(groups - 1); // the last one is in range
    QCOMPARE(ch->measGroups().size(), groups - 1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(ch->nextMeasNum(), groups - 1);
}

// Kind 0 is the channel's data, kind 1 its phase-trigger signal; no other
// kind is ever published.
void tst_KaAcqChannelConfig::publishingKinds()
{
    // Kind 0 needs only the exchange config's publishing. Kind 1 also needs a phase-trigger part
    // with publishing on; turning it off affects kind 1 alone.
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    QVERIFY(!ch->isPubEnabled(1)); // no phase-trigger part
    cfg->rootConfig()->exchConfig()->setPubEnabled(true);
    QVERIFY(ch->isPubEnabled(0));
    QVERIFY(!ch->isPubEnabled(1));
    ch->setType(&KaAcqChannelTypes::phaseTrigger());
    ch->phaseTrig()->setPubEnabled(true);
    QVERIFY(ch->isPubEnabled(0));
    QVERIFY(ch->isPubEnabled(1));
    QVERIFY(!ch->isPubEnabled(2));
    QVERIFY(!ch->isPubEnabled(-1));
    ch->phaseTrig()->setPubEnabled(false);
    QVERIFY(!ch->isPubEnabled(1));
    QVERIFY(ch->isPubEnabled(0));
}

// A document's group of a type the channel does not offer keeps its
// measurement numbers as unknown measurements, and the load says so.
void tst_KaAcqChannelConfig::loadUnofferedGroup()
{
    // The HF group id comes from an ACIN128 tree, because the ACIN channel does not offer that
    // group and groupOf on it returns null.
    auto ext = ConfigFixture::moduleConfig(ConfigFixture::acin128());
    const QString hfId
            = groupOf(ext->rootConfig()->acqConfig()->channels().at(0), KaMeasTypes::vibroAccelHf())
                      ->id();
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(2);
    const QString velocityId = groupOf(ch, KaMeasTypes::vibroVelocity())->id();
    QVERIFY(!groupOf(ch, KaMeasTypes::vibroAccelHf()));
    // The channel is index 2, named "channel 3" in the message as it counts from one.
    const QString text = QString("Acquisition channel 3: the channel type offers no measurement "
                                 "group \"%1\"; its measurements were kept as unknown "
                                 "measurements without their settings")
                                 .arg(hfId);

    QSignalSpy log(Log::instance(), &Log::message);
    // The first HF group lists three measurements and the last lists none. Each unoffered group
    // logs once, two messages in all; the first yields three unknown measurements and the last
    // still yields one, so with velocity there are five measurements numbered 0 to 4 in five
    // groups.
    ch->load(QJsonObject{
            {"Type", "ka_chtype_vibro_accel"},
            {"MeasGroups",
             QJsonArray{QJsonObject{{"Type", hfId},
                                    {"MeasList",
                                     QJsonArray{QJsonObject{}, QJsonObject{}, QJsonObject{}}}},
                        QJsonObject{{"Type", velocityId}, {"MeasList", QJsonArray{QJsonObject{}}}},
                        QJsonObject{{"Type", hfId}}}}});
    QCOMPARE(log.count(), 2);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(log.at(i).at(0).value<QSharedPointer<LogMessage>>()->text, text);
    QCOMPARE(typesOf(ch),
             (QList<const KaMeasType *>{&KaMeasTypes::unknown(), &KaMeasTypes::unknown(),
                                        &KaMeasTypes::unknown(), &KaMeasTypes::vibroVelocity(),
                                        &KaMeasTypes::unknown()}));
    QCOMPARE(numbersOf(ch), (QList<int>{0, 1, 2, 3, 4}));
    QCOMPARE(ch->measGroups().size(), 5);
}

// A fresh phase-trigger part has projection polarity. Setting the current value emits nothing; 0
// and negatives read as 1, so 0 on 1 is no change, while -3 on 2 is one.
void tst_KaAcqChannelConfig::phaseTriggerFields()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    ch->setType(&KaAcqChannelTypes::phaseTrigger());
    KaAcqChannelPhaseTrigConfig *pt = ch->phaseTrig();
    QCOMPARE(pt->polarity(), &KaAcqChannelPhaseTrigPolarities::projection());
    QSignalSpy changes(pt, &KaConfigItem::configChanged);
    pt->setEventsPerRev(1); // kept
    pt->setEventsPerRev(0); // counts as 1
    QCOMPARE(changes.count(), 0);
    pt->setEventsPerRev(2);
    QCOMPARE(pt->eventsPerRev(), 2);
    QCOMPARE(changes.count(), 1);
    pt->setEventsPerRev(-3);
    QCOMPARE(pt->eventsPerRev(), 1);
    QCOMPARE(changes.count(), 2);
    pt->setPolarity(&KaAcqChannelPhaseTrigPolarities::projection());
    QCOMPARE(changes.count(), 2);
    pt->setPolarity(&KaAcqChannelPhaseTrigPolarities::notch());
    QCOMPARE(pt->polarity(), &KaAcqChannelPhaseTrigPolarities::notch());
    QCOMPARE(changes.count(), 3);

    // Loading applies the same rule: -4, 0 and a missing key all give 1, and 7 is kept.
    for (int stored : {-4, 0}) {
        pt->load(QJsonObject{{"EventsPerRev", stored}});
        QCOMPARE(pt->eventsPerRev(), 1);
    }
    pt->load(QJsonObject{{"EventsPerRev", 7}});
    QCOMPARE(pt->eventsPerRev(), 7);
    pt->load(QJsonObject{});
    QCOMPARE(pt->eventsPerRev(), 1);
}

// Position setters emit configChanged only when the value changes; the defaults are zero position
// and toward the probe.
void tst_KaAcqChannelConfig::positionFields()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    ch->setType(&KaAcqChannelTypes::axialPosition());
    KaAcqChannelPositionConfig *pos = ch->position();
    QSignalSpy changes(pos, &KaConfigItem::configChanged);
    pos->setZeroPos(0.0);
    pos->setNormalDirection(&KaAcqChannelPositionNormalDirections::towardProbe());
    QCOMPARE(changes.count(), 0);
    pos->setZeroPos(-1.5);
    QCOMPARE(pos->zeroPos(), -1.5);
    QCOMPARE(changes.count(), 1);
    pos->setNormalDirection(&KaAcqChannelPositionNormalDirections::awayFromProbe());
    QCOMPARE(pos->normalDirection(), &KaAcqChannelPositionNormalDirections::awayFromProbe());
    QCOMPARE(changes.count(), 2);
}

// A new channel's references: the phase-trigger reference takes phase
// triggers and other modules, the secondary one neither until the type
// allows; all four are registered with the tree, in their order.
void tst_KaAcqChannelConfig::referencesOfANewChannel()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(1);
    const KaConfigRefAcqCh *pt = ch->phaseTrigRef();
    // The phase-trigger reference starts with aux flag 1 and the device id enabled, and points at
    // nothing yet.
    QCOMPARE(pt->auxFlag(), 1);
    QVERIFY(pt->isDeviceIdEnabled());
    QVERIFY(!pt->isValid());
    QCOMPARE(pt->allowedTypes(),
             (QList<const KaAcqChannelType *>{&KaAcqChannelTypes::phaseTrigger()}));
    const KaConfigRefAcqCh *sec = ch->secChRef();
    QCOMPARE(sec->auxFlag(), 0);
    QVERIFY(!sec->isDeviceIdEnabled());
    QVERIFY(!sec->isValid());
    for (const KaConfigRefEvent *ev : {ch->tmEvtRef(), ch->inhEvtRef()}) {
        QCOMPARE(ev->auxFlag(), 0);
        QVERIFY(ev->isDeviceIdEnabled());
        QVERIFY(!ev->isValid());
        QCOMPARE(ev->number(), 0);
    }
    QList<const KaConfigRef *> mine;
    // The tree-wide reference list is filtered to those whose parent is this channel, keeping its
    // order, which must be timing event, inhibit event, phase trigger, secondary.
    for (const KaConfigRef *ref : cfg->rootConfig()->refCtl()->refs()) {
        if (ref->parent() == ch)
            mine << ref;
    }
    QCOMPARE(mine,
             (QList<const KaConfigRef *>{ch->tmEvtRef(), ch->inhEvtRef(), ch->phaseTrigRef(),
                                         ch->secChRef()}));
}

// Builds a QCoreApplication without a GUI and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_KaAcqChannelConfig)
#include "tst_kaacqchannelconfig.moc"
