/*
 * Checks how a module configuration tree saves to JSON, loads back from it and clones. fill()
 * builds a tree as rich as a module delivers: events, a logic scheme, and references between
 * channels, events and another module, with neighbouring fields holding distinct values. saved()
 * turns any DeviceConfig into its JSON. Tests save a filled tree, load or clone it into another
 * tree, compare the JSON, and follow each reference back to the item it should name. Replaced
 * parts of a tree are deleted later, so cleanup() flushes those deferred deletions after each
 * test.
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
#include "measurement/config/kaconfighystval.h"
#include "measurement/config/kaconfigoptionalval.h"
#include "measurement/config/kaconfigrefacqch.h"
#include "measurement/config/kaconfigrefctl.h"
#include "measurement/config/kaconfigrefmeas.h"
#include "measurement/config/kadoutchannelconfig.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/config/kadoutconfig.h"
#include "measurement/config/kadoutnormalopstate.h"
#include "measurement/config/kaeventconfig.h"
#include "measurement/config/kaeventsconfig.h"
#include "measurement/config/kaexchconfig.h"
#include "measurement/config/kalogicelementconfiggate.h"
#include "measurement/config/kalogicelementconfigleaf.h"
#include "measurement/config/kalogicscheme.h"
#include "measurement/config/kameascondtype.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/config/kameasfilterconfig.h"
#include "measurement/config/kameasgrouptype.h"
#include "measurement/config/kameastype.h"
#include "measurement/config/kasetpointconditiontype.h"
#include "measurement/config/kasetpointconfig.h"
#include "measurement/config/kawaveformsconfig.h"
#include "measurement/config/kawaveformsrcconfig.h"

#include "measurement/config/kaconfigrecorddecoder.h"
#include "measurement/config/kadinchannelconfig.h"
#include "measurement/config/kadinconfig.h"
#include "measurement/core/tkerror.h"
#include "measurement/module/kamoduletypeinfo.h"
#include "tools/kamodule-sim/kasimmodule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace TkMeas;
using ConfigFixture::groupOf;

// Lets a module type pointer serve as a data column in cloneKeepsChannelCounts.
Q_DECLARE_METATYPE(const TkMeas::KaModuleTypeInfo *)

namespace {

// A tree as a module delivers it: events numbered out of order, a group of
// an unknown measurement type first on channel 0, references everywhere.
void fill(KaModuleConfig &cfg)
{
    KaConfig *root = cfg.rootConfig();
    root->setCustomName("Pump 3");
    root->exchConfig()->setPubEnabled(true);
    KaAcqChannelConfig *ch0 = root->acqConfig()->channels().at(0);
    ch0->setEnabled(true);
    // Clearing the fixture's groups first makes the numbers of the groups added next predictable.
    ch0->removeAllMeasGroups();
    ch0->addMeasGroup(&KaAcqChannelTypes::unknownMeasGroupType(), true);
    ch0->addMeasGroup(groupOf(ch0, KaMeasTypes::vibroAccel()), false); // number 1
    ch0->addMeasGroup(groupOf(ch0, KaMeasTypes::vibroVelocity()), false); // number 2
    ch0->measByNumber(2)->setCustomName("Bearing velocity");
    KaAcqChannelConfig *ch1 = root->acqConfig()->channels().at(1);
    // Channel 1 becomes a phase trigger, so the phase-trigger reference set on channel 0 points at
    // a channel of the type it names.
    ch1->setType(&KaAcqChannelTypes::phaseTrigger());
    ch0->phaseTrigRef()->setValid(true);
    ch0->phaseTrigRef()->setChannel(1);
    ch0->phaseTrigRef()->setChannelType(&KaAcqChannelTypes::phaseTrigger());

    KaEventsConfig *events = root->eventsConfig();
    // Event numbers go in out of order, so a test fails if anything resolves events by position
    // instead of by number.
    const int numbers[] = {5, 2, 9};
    for (int n : numbers) {
        KaEventConfig *ev = events->addEvent();
        ev->setNumber(n);
        ev->setCustomName(QString("ev%1").arg(n));
    }
    KaLogicScheme *scheme = events->eventByNumber(5)->scheme();
    // Event 5's scheme is an AND gate with two inputs: a condition on measurement 2 of channel 0
    // at input 0, and a leaf naming event 9 at input 1. The tests read these inputs back by those
    // positions.
    KaLogicElementConfig *andGate = scheme->setBaseElement(&KaLogicElementConfigAnd::type());
    auto *cond = static_cast<KaLogicElementConfigMeasCond *>(
            scheme->insertElement(andGate, 0, &KaLogicElementConfigMeasCond::type()));
    // The measurement reference stores channel, number and type separately, and
    // roundTripKeepsReferences checks that the type still matches the measurement the reference
    // resolves to.
    cond->measRef()->setChannel(0);
    cond->measRef()->setMeasNum(2);
    cond->measRef()->setMeasType(&KaMeasTypes::vibroVelocity());
    auto *evLeaf = static_cast<KaLogicElementConfigEvent *>(
            scheme->insertElement(andGate, 1, &KaLogicElementConfigEvent::type()));
    evLeaf->eventRef()->setNumber(9);

    ch0->tmEvtRef()->setValid(true);
    ch0->tmEvtRef()->setNumber(5);
    // Inhibited by an event of another module.
    ch0->inhEvtRef()->setValid(true);
    ch0->inhEvtRef()->setNumber(3);
    ch0->inhEvtRef()->setDeviceID("pump-4");
    // Relay 1 of the relayLP kind is controlled by event 2 and the waveform source by event 9.
    // Together with channel 0's event 5, each of the three events is referenced from somewhere.
    KaDoutChannelConfig *relay = root->doutConfig()->channel(&KaDoutChannelTypes::relayLP(), 1);
    relay->ctlEvtRef()->setValid(true);
    relay->ctlEvtRef()->setNumber(2);
    KaWaveformSrcConfig *src = root->waveformsConfig()->addWfSrc();
    src->eventRef()->setValid(true);
    src->eventRef()->setNumber(9);
    // 0x3 sets the two lowest bits of the channel mask.
    src->setChsMask(0x3);

    // Neighbouring fields hold different values, so that one copied, saved
    // or loaded from its neighbour shows.
    KaAcqSensorConfig *sensor = ch0->sensor();
    sensor->setScaleFactor(0.75);
    sensor->setOffset(-0.5);
    sensor->setMinValue(-3.0);
    sensor->setMaxValue(28.0);
    sensor->shortCheck()->setEnabled(true);
    sensor->shortCheck()->setValue(2.5);
    // The open check is disabled while the short check is enabled, and their values differ, so a
    // flag or value swapped between them changes the saved JSON.
    sensor->openCheck()->setEnabled(false);
    sensor->openCheck()->setValue(19.5);
    KaMeasConfig *velocity = ch0->measByNumber(2);
    velocity->setMinValue(0.5);
    velocity->setMaxValue(22.5);
    velocity->setClampValue(1.25);
    velocity->setChangeThreshold(4.5);
    velocity->setTripMultiplier(2.25);
    velocity->setBaseValue(0.02);
    velocity->setBaseValueEnabled(true);
    velocity->filterHp()->setFreq(12.5);
    velocity->filterLp()->setFreq(2500.0);
    KaSetpointConfig *alert = velocity->alertSetpoint();
    // outOfBand uses both the upper and the under limit, each with its own hysteresis. The danger
    // setpoint uses above, with only an upper value.
    alert->setCondType(&KaSetpointConditionTypes::outOfBand());
    alert->upper()->setValue(8.5);
    alert->upper()->setHystValue(0.5);
    alert->under()->setValue(1.5);
    alert->under()->setHystValue(0.25);
    velocity->dangerSetpoint()->setCondType(&KaSetpointConditionTypes::above());
    velocity->dangerSetpoint()->upper()->setValue(12.0);
    KaDoutChannelConfig *first = root->doutConfig()->channel(&KaDoutChannelTypes::relayLP(), 0);
    first->setLatching(true);
    // The on and off delays differ widely, so swapping them shows.
    first->setOnDelay(150);
    first->setOffDelay(2750);
    relay->setManualCtl(true);
    relay->setInitialState(true);
    relay->setNormOpState(&KaDoutNormalOpStates::normEnergized());
    src->setDuration(7.5);
    src->setDelay(2.25);
    cond->setCondType(&KaMeasCondTypes::danger());
    // Picks the first offered parameter that differs from the current one, so that the saved
    // parameter can differ from the type's default, which the QVERIFY below then requires.
    for (const KaMeasParameterType *param : velocity->paramTypes()) {
        if (param != velocity->paramType()) {
            velocity->setParamType(param);
            break;
        }
    }
    QVERIFY(velocity->paramType() != velocity->measType()->defaultParamType(ch0));
    // The phase trigger's fields are set to values other than their defaults, including a negative
    // threshold with its own hysteresis, so that each must survive saving and loading.
    KaAcqChannelPhaseTrigConfig *trigger = ch1->phaseTrig();
    trigger->setEventsPerRev(3);
    trigger->setPolarity(&KaAcqChannelPhaseTrigPolarities::notch());
    trigger->setPubEnabled(true);
    trigger->threshold()->setValue(-1.75);
    trigger->threshold()->setHystValue(0.125);
    KaAcqChannelConfig *ch2 = root->acqConfig()->channels().at(2);
    // Channel 2 becomes an axial position channel, so that its position settings, a negative zero
    // position and a direction, are present in the document.
    ch2->setType(&KaAcqChannelTypes::axialPosition());
    ch2->position()->setZeroPos(-0.375);
    ch2->position()->setNormalDirection(&KaAcqChannelPositionNormalDirections::awayFromProbe());
}

// Builds a fresh object on each call, so two calls give independent snapshots that QCOMPARE can
// compare.
QJsonObject saved(const DeviceConfig &cfg)
{
    QJsonObject json;
    cfg.save(json);
    return json;
}

} // namespace

class tst_KaModuleConfig : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function and flushes the deletions deferred during it, so none of them
    // outlives the test that scheduled it.
    void cleanup() { ConfigFixture::flushDeferredDeletes(); }
    void documentShape();
    void roundTripKeepsReferences();
    void unknownIdsFallBack();
    void foreignDocument();
    void cloneCopiesContent();
    void cloneKeepsChannelCounts_data();
    void cloneKeepsChannelCounts();
    void cloneKeepsWhatNoDocumentHolds();
    void destroyRightAfterLoad();
    void roundTripWithoutModuleType_data();
    void roundTripWithoutModuleType();
};

void tst_KaModuleConfig::documentShape()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    const QJsonObject json = saved(*cfg);
    // QJsonObject::keys() returns its keys sorted, so the expected list is alphabetical.
    QCOMPARE(json.value("DevTypeName").toString(), QString("KA"));
    QCOMPARE(json.value("Ka").toObject().keys(),
             (QStringList{"Acq", "CustomName", "Din", "Dout", "Events", "Exch", "Wf"}));
    // An untouched tree saves Exch with nothing but the publishing flag, false.
    QCOMPARE(json.value("Ka").toObject().value("Exch").toObject(),
             (QJsonObject{{"pub", QJsonObject{{"Enabled", false}}}}));
}

void tst_KaModuleConfig::roundTripKeepsReferences()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    fill(*cfg);
    const QJsonObject json = saved(*cfg);

    auto loaded = ConfigFixture::moduleConfig(ConfigFixture::acin());
    // The spies are attached before load. Load must emit configChanged exactly once for the whole
    // document and must not emit devnameChanged at all.
    QSignalSpy changes(loaded.get(), &DeviceConfig::configChanged);
    QSignalSpy names(loaded->rootConfig(), &KaConfig::devnameChanged);
    QVERIFY(loaded->load(json));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(names.count(), 0);
    // Saving the loaded tree must give back the same JSON, so load lost or changed nothing that
    // save writes.
    QCOMPARE(saved(*loaded), json);

    KaConfig *root = loaded->rootConfig();
    QCOMPARE(root->customName(), QString("Pump 3"));
    KaEventsConfig *events = root->eventsConfig();
    for (int n : {5, 2, 9})
        QCOMPARE(events->eventByNumber(n)->customName(), QString("ev%1").arg(n));

    // Every reference still names the item it named.
    KaAcqChannelConfig *ch0 = root->acqConfig()->channels().at(0);
    // Each check resolves a stored number through the event table and compares the custom name,
    // which shows that the reference and the event it names arrived together.
    QCOMPARE(events->eventByNumber(ch0->tmEvtRef()->number())->customName(), QString("ev5"));
    const auto *andGate = events->eventByNumber(5)->scheme()->baseElement();
    const auto *cond = static_cast<const KaLogicElementConfigMeasCond *>(andGate->input(0));
    // channelMeas resolves the reference's channel and measurement number to the loaded
    // measurement, or null, which the QVERIFY rules out.
    const KaMeasConfig *meas = root->acqConfig()->channelMeas(cond->measRef()->channel(),
                                                              cond->measRef()->measNum());
    QVERIFY(meas);
    QCOMPARE(meas->customName(), QString("Bearing velocity"));
    QCOMPARE(meas->measType(), cond->measRef()->measType());
    const auto *evLeaf = static_cast<const KaLogicElementConfigEvent *>(andGate->input(1));
    QCOMPARE(events->eventByNumber(evLeaf->eventRef()->number())->customName(), QString("ev9"));
    const KaDoutChannelConfig *relay
            = root->doutConfig()->channel(&KaDoutChannelTypes::relayLP(), 1);
    QCOMPARE(events->eventByNumber(relay->ctlEvtRef()->number())->customName(), QString("ev2"));
    const KaWaveformSrcConfig *src = root->waveformsConfig()->sources().at(0);
    QCOMPARE(events->eventByNumber(src->eventRef()->number())->customName(), QString("ev9"));
    const KaConfigRefAcqCh *pt = ch0->phaseTrigRef();
    // The channel type stored in the phase-trigger reference must equal the actual type of the
    // channel it points to, here the phase trigger on channel 1.
    QCOMPARE(root->acqConfig()->channels().at(pt->channel())->type(), pt->channelType());
    // The loaded tree registers as many references with refCtl as the filled source did.
    QCOMPARE(root->refCtl()->refs().size(), cfg->rootConfig()->refCtl()->refs().size());
}

// Load still succeeds with bogus ids. The channel keeps type vibroAccel, and the reference gets
// the unknown channel type but keeps its channel number 2. The channel ends up with no measurement
// groups.
void tst_KaModuleConfig::unknownIdsFallBack()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    QJsonObject relay{{"NormOpState", "bogus"}};
    QJsonObject channel{
            {"Type", "bogus"},
            {"PhaseTrigRef", QJsonObject{{"Type", "ka_reftype_acq_ch"}, {"Channel", 2}}}};
    QJsonObject ka{{"Acq", QJsonObject{{"Channels", QJsonArray{channel}}}},
                   {"Dout", QJsonObject{{"lp", QJsonArray{relay}}}}};
    QVERIFY(cfg->load(QJsonObject{{"DevTypeName", "KA"}, {"Ka", ka}}));
    KaAcqChannelConfig *ch0 = cfg->rootConfig()->acqConfig()->channels().at(0);
    QCOMPARE(ch0->type(), &KaAcqChannelTypes::vibroAccel());
    QCOMPARE(ch0->phaseTrigRef()->channelType(), &KaAcqChannelTypes::unknown());
    QCOMPARE(ch0->phaseTrigRef()->channel(), 2);
    // The document gives no device id, so the reference's device id stays empty.
    QVERIFY(ch0->phaseTrigRef()->deviceId().isEmpty());
    QVERIFY(ch0->measGroups().isEmpty());
}

// A document with another DevTypeName is refused. load returns false and the custom name stays as
// it was, yet configChanged still fires once.
void tst_KaModuleConfig::foreignDocument()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    cfg->rootConfig()->setCustomName("Keep");
    QSignalSpy changes(cfg.get(), &DeviceConfig::configChanged);
    QVERIFY(!cfg->load(
            QJsonObject{{"DevTypeName", "OTHER"}, {"Ka", QJsonObject{{"CustomName", "Lost"}}}}));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(cfg->rootConfig()->customName(), QString("Keep"));
}

void tst_KaModuleConfig::cloneCopiesContent()
{
    // A module sampling at 128000 / 3 Hz, so that a copied frequency shows.
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    QCOMPARE(cfg->rootConfig()->acqConfig()->adcFreq(), 128000.0 / 3);
    fill(*cfg);
    std::unique_ptr<DeviceConfig> copy(cfg->clone());
    auto *clone = static_cast<KaModuleConfig *>(copy.get());
    // A clone carries no module type info. Its adcFreq then reads 128000 and its channel count 4,
    // in place of the module's 128000 / 3.
    QVERIFY(!clone->rootConfig()->moduleTypeInfo());
    QCOMPARE(clone->rootConfig()->acqConfig()->adcFreq(), 128000.0);
    QCOMPARE(clone->rootConfig()->acqConfig()->channelsCount(), 4);
    QCOMPARE(saved(*clone), saved(*cfg));
    QCOMPARE(clone->rootConfig()->refCtl()->refs().size(),
             cfg->rootConfig()->refCtl()->refs().size());
    const KaConfigRefAcqCh *pt = clone->rootConfig()->acqConfig()->channels().at(0)->phaseTrigRef();
    QCOMPARE(pt->channelType(), &KaAcqChannelTypes::phaseTrigger());
    // The allowed types of the phase-trigger reference survive cloning, although no document holds
    // them.
    QCOMPARE(pt->allowedTypes(),
             (QList<const KaAcqChannelType *>{&KaAcqChannelTypes::phaseTrigger()}));
    // Giving the clone its module type back restores the module's frequency and leaves its saved
    // document unchanged.
    clone->setDevTypeInfo(ConfigFixture::acin());
    QCOMPARE(clone->rootConfig()->acqConfig()->adcFreq(), 128000.0 / 3);
    QCOMPARE(saved(*clone), saved(*cfg));
}

void tst_KaModuleConfig::cloneKeepsChannelCounts_data()
{
    QTest::addColumn<const KaModuleTypeInfo *>("type");
    QTest::newRow("ACIN") << ConfigFixture::acin();
    QTest::newRow("OUTK") << ConfigFixture::outk();
}

// A copy knows no module type, yet counts the relays and inputs of its
// source, each kind its own.
void tst_KaModuleConfig::cloneKeepsChannelCounts()
{
    QFETCH(const KaModuleTypeInfo *, type);
    auto cfg = ConfigFixture::moduleConfig(type);
    std::unique_ptr<DeviceConfig> copy(cfg->clone());
    const KaConfig *root = static_cast<KaModuleConfig *>(copy.get())->rootConfig();
    QVERIFY(!root->moduleTypeInfo());
    const KaDoutConfig *dout = root->doutConfig();
    QCOMPARE(dout->channelsCount(&KaDoutChannelTypes::relayHP()), type->doutHpCount());
    QCOMPARE(dout->channelsCount(&KaDoutChannelTypes::relayLP()), type->doutLpCount());
    QCOMPARE(root->dinConfig()->count(), type->dinCount());
    // OUTK has 4 relayHP against 1 relayLP, so counts swapped between the two kinds in the clone
    // would fail the checks above.
    if (type == ConfigFixture::outk()) {
        QCOMPARE(type->doutHpCount(), 4);
        QCOMPARE(type->doutLpCount(), 1);
    }
}

// What a document does not hold the copy has as its source: each
// reference's flags and default, each filter's and setpoint's kind, each
// channel's default state, the defaults of the sensor checks, and the
// phase trigger still tells its channel of a publishing change.
void tst_KaModuleConfig::cloneKeepsWhatNoDocumentHolds()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    fill(*cfg);
    KaConfig *src = cfg->rootConfig();
    KaLogicScheme *srcScheme = src->eventsConfig()->eventByNumber(5)->scheme();
    auto *srcCond = static_cast<KaLogicElementConfigMeasCond *>(srcScheme->baseElement()->input(0));
    srcCond->measRef()->setValid(false); // its default is true
    // The checks hold values other than their defaults, so that a default
    // copied from the value shows.
    KaAcqSensorConfig *srcSensor = src->acqConfig()->channels().at(0)->sensor();
    // Each check flips its enabled flag and moves its value 1.5 away from its default.
    for (KaConfigOptionalVal *check : {srcSensor->shortCheck(), srcSensor->openCheck()}) {
        check->setEnabled(!check->defaultEnabled());
        check->setValue(check->defaultValue() + 1.5);
    }
    std::unique_ptr<DeviceConfig> copy(cfg->clone());
    KaConfig *root = static_cast<KaModuleConfig *>(copy.get())->rootConfig();

    struct Flags
    {
        int auxFlag;
        bool deviceIdEnabled;
        bool defaultValid;
    };
    // Renders the three flags as one string, so a mismatch shows all of them at once.
    const auto flagsOf = [](const KaConfigRef *ref) {
        return QString("%1 %2 %3")
                .arg(ref->auxFlag())
                .arg(ref->isDeviceIdEnabled())
                .arg(ref->defaultValid());
    };
    const auto expect = [](Flags f) {
        return QString("%1 %2 %3").arg(f.auxFlag).arg(f.deviceIdEnabled).arg(f.defaultValid);
    };
    KaAcqChannelConfig *ch0 = root->acqConfig()->channels().at(0);
    QVERIFY(ch0->tmEvtRef()->isValid()); // set, unlike its default
    // tmEvtRef is valid after fill, yet its defaultValid stays false, so the clone copies the
    // valid state and its default separately.
    QCOMPARE(flagsOf(ch0->tmEvtRef()), expect({0, true, false}));
    QCOMPARE(flagsOf(ch0->inhEvtRef()), expect({0, true, false}));
    // Only the phase-trigger reference has auxFlag 1, and only secChRef has its device id
    // disabled.
    QCOMPARE(flagsOf(ch0->phaseTrigRef()), expect({1, true, false}));
    QCOMPARE(flagsOf(ch0->secChRef()), expect({0, false, false}));
    KaLogicScheme *scheme = root->eventsConfig()->eventByNumber(5)->scheme();
    auto *cond = static_cast<KaLogicElementConfigMeasCond *>(scheme->baseElement()->input(0));
    // The condition's reference, made invalid in the source, stays invalid in the clone while its
    // default remains true.
    QVERIFY(!cond->measRef()->isValid());
    QCOMPARE(flagsOf(cond->measRef()), expect({0, true, true}));
    auto *evLeaf = static_cast<KaLogicElementConfigEvent *>(scheme->baseElement()->input(1));
    QCOMPARE(flagsOf(evLeaf->eventRef()), expect({0, true, true}));

    KaMeasConfig *velocity = ch0->measByNumber(2);
    const KaMeasConfig *srcVelocity = src->acqConfig()->channels().at(0)->measByNumber(2);
    QCOMPARE(velocity->filterHp()->kind(), int(KaMeasFilterConfig::HighPass));
    QCOMPARE(velocity->filterLp()->kind(), int(KaMeasFilterConfig::LowPass));
    // The low-pass maximum is copied from the source and differs from the high-pass maximum, so
    // the clone's two filters have not swapped their limits.
    QCOMPARE(velocity->filterLp()->maxFreq(), srcVelocity->filterLp()->maxFreq());
    QVERIFY(velocity->filterLp()->maxFreq() != velocity->filterHp()->maxFreq());
    // Setting a frequency far above the range leaves the frequency at the source's low-pass
    // maximum, so the clone applies the copied limit.
    velocity->filterLp()->setFreq(1e9);
    QCOMPARE(velocity->filterLp()->freq(), srcVelocity->filterLp()->maxFreq());
    QCOMPARE(velocity->alertSetpoint()->kind(), int(KaSetpointConfig::Alert));
    QCOMPARE(velocity->dangerSetpoint()->kind(), int(KaSetpointConfig::Danger));

    // Default enabled states differ by kind: acquisition channels, relays and digital inputs
    // default to false, while measurements, events and waveform sources default to true.
    QCOMPARE(ch0->defaultEnabled(), false);
    QCOMPARE(velocity->defaultEnabled(), true);
    QCOMPARE(root->eventsConfig()->eventByNumber(5)->defaultEnabled(), true);
    QCOMPARE(root->doutConfig()->channel(&KaDoutChannelTypes::relayLP(), 0)->defaultEnabled(),
             false);
    QCOMPARE(root->dinConfig()->channels().at(0)->defaultEnabled(), false);
    QCOMPARE(root->waveformsConfig()->sources().at(0)->defaultEnabled(), true);

    const KaAcqSensorConfig *sensor = ch0->sensor();
    for (const auto &pair : {qMakePair(srcSensor->shortCheck(), sensor->shortCheck()),
                             qMakePair(srcSensor->openCheck(), sensor->openCheck())}) {
        // Both the current value and flag and their defaults must match the source, because fill
        // and the loop above set each away from its default.
        QCOMPARE(pair.second->value(), pair.first->value());
        QCOMPARE(pair.second->isEnabled(), pair.first->isEnabled());
        QCOMPARE(pair.second->defaultValue(), pair.first->defaultValue());
        QCOMPARE(pair.second->defaultEnabled(), pair.first->defaultEnabled());
    }

    KaAcqChannelConfig *ch1 = root->acqConfig()->channels().at(1);
    QVERIFY(ch1->phaseTrig());
    // Toggling the clone's phase-trigger publishing must emit pubEnableStateChanged on the clone's
    // own channel 1 exactly once.
    QSignalSpy told(ch1, &KaChannelConfig::pubEnableStateChanged);
    ch1->phaseTrig()->setPubEnabled(!ch1->phaseTrig()->pubEnabled());
    QCOMPARE(told.count(), 1);
}

void tst_KaModuleConfig::destroyRightAfterLoad()
{
    auto source = ConfigFixture::moduleConfig(ConfigFixture::acin());
    fill(*source);
    const QJsonObject json = saved(*source);
    for (int round = 0; round < 2; ++round) {
        auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
        fill(*cfg);
        QVERIFY(cfg->load(json)); // schedules the replaced parts for deletion
        // Retyping channel 0 changes the freshly loaded tree once more before the tree is
        // destroyed.
        cfg->rootConfig()->acqConfig()->channels().at(0)->setType(
                &KaAcqChannelTypes::axialPosition());
        cfg.reset(); // before the event loop ran a single deferred deletion
    }
    // The deletions still pending from both rounds run here, after their trees are gone.
    ConfigFixture::flushDeferredDeletes();
}

void tst_KaModuleConfig::roundTripWithoutModuleType_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("kind");
    // Eight rows, two families by four kinds.
    for (const char *family : {"tessal", "nola"}) {
        for (const char *kind : {"ACIN", "PXIN", "OUTK", "HUBX"})
            QTest::newRow(qPrintable(QString("%1 %2").arg(family, kind))) << family << kind;
    }
}

// What a module's configuration saves loads back into a tree that does not
// know its module yet (a document opened from a file) and saves the same
// document again, byte for byte, with nothing dropped.
void tst_KaModuleConfig::roundTripWithoutModuleType()
{
    QFETCH(QString, family);
    QFETCH(QString, kind);
    KaSimModuleOptions o;
    o.family = family;
    o.kind = kind;
    // The simulated module supplies both the hardware ids and a raw configuration record.
    const KaSimModule sim(o);
    const KaSimModule::Hardware &hw = sim.hardware();
    // The module type is resolved from the simulated hardware ids, and each row must resolve to a
    // known type.
    const KaModuleTypeInfo *type = KaModuleTypeInfo::fromHwIds(
            hw.devTypeId, hw.devModId, hw.brdTypeId, hw.devRev, hw.systemId);
    QVERIFY(!type->isUnknown());
    auto module = ConfigFixture::moduleConfig(type);
    TkError err;
    // Decoding the simulated record fills the tree, and err carries the failure text that QVERIFY2
    // prints.
    KaConfigRecordDecoder::parse(sim.configData(), module.get(), err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    if (kind == "ACIN")
        fill(*module); // references, events and groups of every kind as well
    const QByteArray document = QJsonDocument(saved(*module)).toJson();

    // bare starts with no channel counts from any module, so load must size its channel, relay and
    // input lists from the document alone, as the counts below check.
    KaModuleConfig bare;
    QStringList dropped;
    // dropped collects whatever load could not place, and it must stay empty.
    QVERIFY(bare.load(QJsonDocument::fromJson(document).object(), &dropped));
    QCOMPARE(dropped, QStringList());
    // The saved documents are compared as serialised bytes, not as JSON objects.
    QCOMPARE(QJsonDocument(saved(bare)).toJson(), document);
    KaConfig *root = bare.rootConfig();
    QCOMPARE(root->acqConfig()->channels().size(), type->acqChannelsCount());
    QCOMPARE(root->doutConfig()->channels(&KaDoutChannelTypes::relayLP()).size(),
             type->doutLpCount());
    QCOMPARE(root->doutConfig()->channels(&KaDoutChannelTypes::relayHP()).size(),
             type->doutHpCount());
    QCOMPARE(root->dinConfig()->channels().size(), type->dinCount());

    // Given its module afterwards, the tree still saves the same document.
    bare.setDevTypeInfo(type);
    QCOMPARE(QJsonDocument(saved(bare)).toJson(), document);
}

QTEST_GUILESS_MAIN(tst_KaModuleConfig)
#include "tst_kamoduleconfig.moc"
