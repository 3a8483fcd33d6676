// Stored configuration documents, one per kind, written by hand from the key
// tables of the configuration classes (golden/): each is loaded and checked
// field by field, then saved and compared with the file byte for byte. A
// second part loads empty objects and checks every default the tables name.
#include "configfixture.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqchannelphasetrigconfig.h"
#include "measurement/config/kaacqchannelphasetrigpolarity.h"
#include "measurement/config/kaacqchannelpositionconfig.h"
#include "measurement/config/kaacqchannelpositionnormaldirection.h"
#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaacqsensorconfig.h"
#include "measurement/config/kaacqsensorcontype.h"
#include "measurement/config/kaacqsensortype.h"
#include "measurement/config/kaconfighystval.h"
#include "measurement/config/kaconfigoptionalval.h"
#include "measurement/config/kaconfigref.h"
#include "measurement/config/kaconfigrefacqch.h"
#include "measurement/config/kaconfigrefmeas.h"
#include "measurement/config/kadinchannelconfig.h"
#include "measurement/config/kadinconfig.h"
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
#include "measurement/config/kameasgroupconfig.h"
#include "measurement/config/kameasparametertype.h"
#include "measurement/config/kameastype.h"
#include "measurement/config/kasetpointconditiontype.h"
#include "measurement/config/kasetpointconfig.h"
#include "measurement/config/kawaveformsconfig.h"
#include "measurement/config/kawaveformsrcconfig.h"

#include <QFile>
#include <QJsonDocument>
#include <QtTest>

using namespace TkMeas;

namespace {

// Reads a stored document from the directory that KA_GOLDEN_DIR names, which is joined to the name
// at compile time. A missing or unreadable file gives an empty array instead of an error. Only
// vibroAccelChannel checks for that directly; every other test would fail later, on a field value
// or on the byte comparison.
QByteArray golden(const QString &name)
{
    QFile file(QStringLiteral(KA_GOLDEN_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Parses the stored file into one JSON object. Empty or non-object input makes
// QJsonDocument::fromJson return a null document, whose object() is empty. Loading that is the
// same as loading {}, so a bad file shows up as unexpected defaults rather than as a read error.
QJsonObject goldenObject(const QString &name)
{
    return QJsonDocument::fromJson(golden(name)).object();
}

// Uses QJsonDocument's default indented output. The byte comparisons only pass if each stored file
// has exactly that layout, with keys in the sorted order QJsonObject keeps them in.
QByteArray bytes(const QJsonObject &json)
{
    return QJsonDocument(json).toJson();
}

// Saves into a fresh, empty object so that no keys from anywhere else can enter the bytes compared
// with the file.
QByteArray savedBytes(const DeviceConfigItem *item)
{
    QJsonObject json;
    item->save(json);
    return bytes(json);
}

// A failed QCOMPARE inside a helper returns from that helper only. The calling test function keeps
// running, but Qt Test has already marked it as failed.
void checkHyst(const KaConfigHystVal *v, double value, double hyst)
{
    QCOMPARE(v->value(), value);
    QCOMPARE(v->hystValue(), hyst);
}

void checkSetpoint(const KaSetpointConfig *sp, const KaSetpointConditionType &cond, double upper,
                   double upperHyst, double under, double underHyst)
{
    // Condition types are compared by address, so the setpoint must hold the very object that the
    // KaSetpointConditionTypes accessor returns, not an equal copy.
    QCOMPARE(sp->condType(), &cond);
    checkHyst(sp->upper(), upper, upperHyst);
    checkHyst(sp->under(), under, underHyst);
}

// The flag and the value are checked separately because a disabled check still keeps its value.
// checkProximeter, for example, expects the short check off but still at 1.5.
void checkOptional(const KaConfigOptionalVal *v, bool enabled, double value)
{
    QCOMPARE(v->isEnabled(), enabled);
    QCOMPARE(v->value(), value);
}

// The proximeter all three non-vibration channels of the documents carry.
void checkProximeter(const KaAcqSensorConfig *s)
{
    QCOMPARE(s->type(), &KaAcqSensorTypes::proximeter());
    QCOMPARE(s->conType(), &KaAcqSensorConTypes::VOutPosSup());
    QCOMPARE(s->scaleFactor(), 8.0);
    QCOMPARE(s->maxValue(), 18.0);
    QCOMPARE(s->minValue(), 2.0);
    // The short check is stored off and the open check on, so one document covers both states of
    // KaConfigOptionalVal.
    checkOptional(s->shortCheck(), false, 1.5);
    checkOptional(s->openCheck(), true, 19.0);
}

// The fields of a measurement that every type has.
struct MeasFields
{
    const KaMeasType *type;
    bool enabled;
    QString customName;
    // May be null. The speed measurement of the phase-trigger channel carries no parameter type.
    const KaMeasParameterType *param;
    // These members follow the order of the brace lists at the call sites. In vibroAccelChannel,
    // {..., 0.5, 80, 1, 2.5, 2, 1, true, 0.25} means min 0.5, max 80, clamp 1, change threshold
    // 2.5, trip multiplier 2, nx 1, and base value enabled at 0.25.
    double min, max, clamp, changeThreshold, tripMultiplier, nx;
    bool baseValueEnabled;
    double baseValue;
};

void checkMeasurement(const KaMeasConfig *m, const MeasFields &f)
{
    // Stops the helper before any accessor is called when measByNumber found no measurement with
    // that number.
    QVERIFY(m);
    QCOMPARE(m->measType(), f.type);
    QCOMPARE(m->isEnabled(), f.enabled);
    QCOMPARE(m->customName(), f.customName);
    QCOMPARE(m->paramType(), f.param);
    QCOMPARE(m->minValue(), f.min);
    QCOMPARE(m->maxValue(), f.max);
    QCOMPARE(m->clampValue(), f.clamp);
    QCOMPARE(m->changeThreshold(), f.changeThreshold);
    QCOMPARE(m->tripMultiplier(), f.tripMultiplier);
    QCOMPARE(m->nx(), f.nx);
    QCOMPARE(m->isBaseValueEnabled(), f.baseValueEnabled);
    QCOMPARE(m->baseValue(), f.baseValue);
}

// The template lets one check serve every reference type that has isValid, number and deviceId;
// here that means event references and the discrete-input reference. Validity is checked apart
// from the number because number 0 appears both on valid references and on invalid ones.
template<typename Ref>
void checkRef(const Ref *ref, bool valid, int number, const QString &device = QString())
{
    QCOMPARE(ref->isValid(), valid);
    QCOMPARE(ref->number(), number);
    QCOMPARE(ref->deviceId(), device);
}

// Also pins the channel type. The invalid references in these documents report the unknown type
// and channel 0.
void checkAcqRef(const KaConfigRefAcqCh *ref, const KaAcqChannelType &type, bool valid, int channel,
                 const QString &device = QString())
{
    QCOMPARE(ref->channelType(), &type);
    QCOMPARE(ref->isValid(), valid);
    QCOMPARE(ref->channel(), channel);
    QCOMPARE(ref->deviceId(), device);
}

// An ACIN module: ICP and the positive-supply output, 4 channels, 2 low-power
// relays, 1 input.
std::unique_ptr<KaModuleConfig> acin()
{
    // Each call builds a new configuration owned by the returned pointer, so no test sees what
    // another test loaded.
    return ConfigFixture::moduleConfig(ConfigFixture::acin());
}

} // namespace

// Each slot loads one document kind into a configuration built by the fixture, checks what it
// read, and then saves it again.
class tst_KaConfigDocuments : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function, so that whatever ConfigFixture has deferred is flushed
    // before the next test builds its own configuration.
    void cleanup() { ConfigFixture::flushDeferredDeletes(); }
    void vibroAccelChannel();
    void phaseTriggerChannel();
    void axialPositionChannel();
    void radialVibrationChannel();
    void events();
    void relayOutputs();
    void discreteInputs();
    void waveformSources();
    void exchange();
    void moduleDocument_data();
    void moduleDocument();
    void defaultsOfMissingKeys();
};

void tst_KaConfigDocuments::vibroAccelChannel()
{
    const QByteArray file = golden("acqchannel-vibroaccel.json");
    // Guards the one case the later checks would hide: an empty read would load as {} and fail on
    // unrelated fields.
    QVERIFY(!file.isEmpty());
    auto cfg = acin();
    // The ACIN fixture provides four acquisition channels, so indexes 0 to 3 are valid in these
    // tests. Each document targets the channel whose type it carries.
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    ch->load(goldenObject("acqchannel-vibroaccel.json"));

    QVERIFY(ch->isEnabled());
    QCOMPARE(ch->customName(), QString("Bearing 1 DE"));
    QCOMPARE(ch->type(), &KaAcqChannelTypes::vibroAccel());
    const KaAcqSensorConfig *s = ch->sensor();
    QCOMPARE(s->type(), &KaAcqSensorTypes::accelerometer());
    QCOMPARE(s->conType(), &KaAcqSensorConTypes::VOutPosSup());
    QCOMPARE(s->scaleFactor(), 98.5);
    QCOMPARE(s->offset(), 0.0);
    QCOMPARE(s->maxValue(), 22.0);
    QCOMPARE(s->minValue(), 1.5);
    checkOptional(s->shortCheck(), true, 1.25);
    checkOptional(s->openCheck(), false, 20.0);
    // A vibration channel has no phase-trigger or position part; both accessors are expected to
    // return null for it.
    QVERIFY(!ch->phaseTrig());
    QVERIFY(!ch->position());
    checkRef(ch->tmEvtRef(), true, 4);
    checkRef(ch->inhEvtRef(), false, 0);
    // This reference names another device by id and expects phase-trigger channel 1 there. The
    // secondary-channel reference below is left invalid, with the unknown type.
    checkAcqRef(ch->phaseTrigRef(), KaAcqChannelTypes::phaseTrigger(), true, 1, "pump-3-de");
    checkAcqRef(ch->secChRef(), KaAcqChannelTypes::unknown(), false, 0);

    QCOMPARE(ch->measGroups().size(), 2);
    // Measurements are looked up by their stored number, not by their position in a list; the
    // channel holds two groups, numbered 0 and 1 here.
    const KaMeasConfig *m = ch->measByNumber(0);
    checkMeasurement(m,
                     {&KaMeasTypes::vibroAccel(), true, "Overall", &KaMeasParameterTypes::peak(),
                      0.5, 80, 1, 2.5, 2, 1, true, 0.25});
    QVERIFY(m->filterHp()->isEnabled());
    QCOMPARE(m->filterHp()->freq(), 5.0);
    QVERIFY(m->filterLp()->isEnabled());
    QCOMPARE(m->filterLp()->freq(), 2000.0);
    // The "above" condition uses only the upper limit and its hysteresis, so the under pair is
    // stored as zeros. The out-of-band danger setpoint sets both pairs: 20 with 1, and 0.75 with
    // 0.25.
    checkSetpoint(m->alertSetpoint(), KaSetpointConditionTypes::above(), 10, 0.5, 0, 0);
    checkSetpoint(m->dangerSetpoint(), KaSetpointConditionTypes::outOfBand(), 20, 1, 0.75, 0.25);

    const KaMeasConfig *nx = ch->measByNumber(1);
    checkMeasurement(nx,
                     {&KaMeasTypes::harmAmpAccel(), false, "", &KaMeasParameterTypes::rms(), 0, 50,
                      0, 3, 3, 2, false, 0.001});
    // This measurement type does not support a base value, yet checkMeasurement above still
    // expects the stored base value of 0.001 to be read back.
    QVERIFY(!nx->isBaseValueSupported());
    // This measurement has no filters at all, so both filter accessors return null.
    QVERIFY(!nx->filterHp() && !nx->filterLp());
    checkSetpoint(nx->alertSetpoint(), KaSetpointConditionTypes::below(), 0, 0, 0.1, 0.05);
    checkSetpoint(nx->dangerSetpoint(), KaSetpointConditionTypes::disabled(), 0, 0, 0, 0);

    // Compared last, after all the field checks, so a mismatch here points at keys those checks
    // never looked at, or at their order or format.
    QCOMPARE(savedBytes(ch), file);
}

void tst_KaConfigDocuments::phaseTriggerChannel()
{
    const QByteArray file = golden("acqchannel-phasetrigger.json");
    auto cfg = acin();
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(1);
    // Parses the same bytes that are later compared with the saved output, so the file is read
    // only once.
    ch->load(QJsonDocument::fromJson(file).object());

    QCOMPARE(ch->type(), &KaAcqChannelTypes::phaseTrigger());
    QCOMPARE(ch->customName(), QString("Key phasor"));
    checkProximeter(ch->sensor());
    const KaAcqChannelPhaseTrigConfig *pt = ch->phaseTrig();
    QVERIFY(pt);
    // The trigger threshold is 9 with a hysteresis of 1.5, with two events per revolution and
    // notch polarity.
    checkHyst(pt->threshold(), 9, 1.5);
    QCOMPARE(pt->eventsPerRev(), 2);
    QCOMPARE(pt->polarity(), &KaAcqChannelPhaseTrigPolarities::notch());
    QVERIFY(pt->pubEnabled());
    QCOMPARE(ch->measGroups().size(), 1);
    const KaMeasConfig *m = ch->measByNumber(0);
    QCOMPARE(m->measType(), &KaMeasTypes::rotSpeed());
    QCOMPARE(m->customName(), QString("Speed"));
    QCOMPARE(m->maxValue(), 6000.0);
    // A rotation-speed measurement has no parameter type; the pointer is expected to be null.
    QVERIFY(!m->paramType());
    checkSetpoint(m->alertSetpoint(), KaSetpointConditionTypes::above(), 3300, 30, 0, 0);

    QCOMPARE(savedBytes(ch), file);
}

void tst_KaConfigDocuments::axialPositionChannel()
{
    const QByteArray file = golden("acqchannel-axialposition.json");
    auto cfg = acin();
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(2);
    ch->load(QJsonDocument::fromJson(file).object());

    QCOMPARE(ch->type(), &KaAcqChannelTypes::axialPosition());
    // The channel is stored disabled, yet its position part and both of its measurements are still
    // loaded and saved.
    QVERIFY(!ch->isEnabled());
    checkProximeter(ch->sensor());
    QVERIFY(!ch->phaseTrig());
    QVERIFY(ch->position());
    QCOMPARE(ch->position()->zeroPos(), -120.5);
    QCOMPARE(ch->position()->normalDirection(),
             &KaAcqChannelPositionNormalDirections::awayFromProbe());
    // A valid reference can carry number 0; validity is a separate flag from the number.
    checkRef(ch->inhEvtRef(), true, 0);
    // Counts measurements across all groups, where the other tests count groups with measGroups().
    QCOMPARE(ch->measurements().size(), 2);
    QCOMPARE(ch->measByNumber(0)->measType(), &KaMeasTypes::position());
    QCOMPARE(ch->measByNumber(0)->customName(), QString("Thrust"));
    QCOMPARE(ch->measByNumber(0)->minValue(), -500.0);
    QCOMPARE(ch->measByNumber(1)->measType(), &KaMeasTypes::voltageGap());
    QCOMPARE(ch->measByNumber(1)->maxValue(), 18.0);

    QCOMPARE(savedBytes(ch), file);
}

void tst_KaConfigDocuments::radialVibrationChannel()
{
    const QByteArray file = golden("acqchannel-radialvibration.json");
    auto cfg = acin();
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(3);
    ch->load(QJsonDocument::fromJson(file).object());

    QCOMPARE(ch->type(), &KaAcqChannelTypes::radialVibration());
    checkProximeter(ch->sensor());
    checkAcqRef(ch->phaseTrigRef(), KaAcqChannelTypes::phaseTrigger(), true, 1);
    checkAcqRef(ch->secChRef(), KaAcqChannelTypes::radialVibration(), true, 3);
    // A radial-vibration channel accepts only another radial-vibration channel as its secondary.
    // The reference above points at channel 3 with that type.
    QCOMPARE(ch->secChRef()->allowedTypes(),
             QList<const KaAcqChannelType *>{&KaAcqChannelTypes::radialVibration()});
    const KaMeasConfig *m = ch->measByNumber(0);
    QCOMPARE(m->measType(), &KaMeasTypes::vibroDisp());
    QCOMPARE(m->paramType(), &KaMeasParameterTypes::pp());
    // The base value is disabled, but its 0.001 is still kept and must be saved back.
    QVERIFY(!m->isBaseValueEnabled());
    QCOMPARE(m->baseValue(), 0.001);
    QCOMPARE(m->filterHp()->freq(), 4.0);
    QCOMPARE(m->filterLp()->freq(), 4000.0);

    QCOMPARE(savedBytes(ch), file);
}

void tst_KaConfigDocuments::events()
{
    const QByteArray file = golden("events.json");
    auto cfg = acin();
    KaEventsConfig *events = cfg->rootConfig()->eventsConfig();
    events->load(QJsonDocument::fromJson(file).object());

    // Three events are stored under the numbers 0, 2 and 4, so numbers and list indexes cannot
    // match for all of them.
    QCOMPARE(events->events().size(), 3);
    const KaEventConfig *trip = events->eventByNumber(0);
    QVERIFY(trip->isEnabled());
    QCOMPARE(trip->customName(), QString("Trip"));
    // The trip scheme is a tree. An AND gate (id 0) takes a danger condition on measurement 0 of
    // channel 0 (id 1) and a NOT gate whose input is discrete input 0 (id 3).
    const KaLogicElementConfig *andGate = trip->scheme()->baseElement();
    QCOMPARE(andGate->type(), &KaLogicElementConfigAnd::type());
    QCOMPARE(andGate->id(), 0);
    const auto *cond = qobject_cast<const KaLogicElementConfigMeasCond *>(andGate->input(0));
    QVERIFY(cond);
    QCOMPARE(cond->id(), 1);
    QCOMPARE(cond->condType(), &KaMeasCondTypes::danger());
    QVERIFY(cond->measRef()->isValid());
    QCOMPARE(cond->measRef()->channel(), 0);
    QCOMPARE(cond->measRef()->measNum(), 0);
    QCOMPARE(cond->measRef()->measType(), &KaMeasTypes::vibroAccel());
    const KaLogicElementConfig *notGate = andGate->input(1);
    QCOMPARE(notGate->type(), &KaLogicElementConfigNot::type());
    const auto *din = qobject_cast<const KaLogicElementConfigDin *>(notGate->input(0));
    QVERIFY(din);
    QCOMPARE(din->id(), 3);
    checkRef(din->dinRef(), true, 0);
    // nextId is one past the highest element id: the ids reach 3, so the next is 4. In the remote
    // event below, the only id is 7, so the next is 8.
    QCOMPARE(trip->scheme()->nextId(), 4);

    // Events keep their stored numbers, so that references still find them.
    const KaEventConfig *spare = events->eventByNumber(4);
    QVERIFY(!spare->isEnabled());
    // A stored event with no logic elements loads with a null base element.
    QVERIFY(!spare->scheme()->baseElement());

    const KaEventConfig *remote = events->eventByNumber(2);
    // Pins that the event numbered 2 is the one at list index 2.
    QCOMPARE(events->events().at(2), remote);
    const auto *leaf
            = qobject_cast<const KaLogicElementConfigEvent *>(remote->scheme()->baseElement());
    QVERIFY(leaf);
    QCOMPARE(leaf->id(), 7);
    // This leaf refers to event 0 of another device, named by its id.
    checkRef(leaf->eventRef(), true, 0, "pump-4");
    QCOMPARE(remote->scheme()->nextId(), 8);

    QCOMPARE(savedBytes(events), file);
}

void tst_KaConfigDocuments::relayOutputs()
{
    const QByteArray file = golden("dout.json");
    auto cfg = acin();
    KaDoutConfig *dout = cfg->rootConfig()->doutConfig();
    dout->load(QJsonDocument::fromJson(file).object());

    // Relays are addressed by type and index within that type. The ACIN fixture has two low-power
    // relays, so indexes 0 and 1 exist.
    const KaDoutChannelConfig *horn = dout->channel(&KaDoutChannelTypes::relayLP(), 0);
    QVERIFY(horn->isEnabled());
    QCOMPARE(horn->customName(), QString("Horn"));
    QCOMPARE(horn->normOpState(), &KaDoutNormalOpStates::normEnergized());
    QVERIFY(horn->manualCtl());
    QVERIFY(!horn->initialState());
    QVERIFY(horn->latching());
    // The delays 250 and 4000 differ from each other and from the default of 1000 checked in
    // defaultsOfMissingKeys, so a swapped or ignored key is caught.
    QCOMPARE(horn->onDelay(), 250);
    QCOMPARE(horn->offDelay(), 4000);
    checkRef(horn->ctlEvtRef(), true, 0);
    checkRef(horn->rstEvtRef(), true, 2);
    const KaDoutChannelConfig *second = dout->channel(&KaDoutChannelTypes::relayLP(), 1);
    QVERIFY(!second->isEnabled());
    QCOMPARE(second->normOpState(), &KaDoutNormalOpStates::normDeEnergized());
    QVERIFY(second->initialState());
    // The ACIN module has no high-power relays, so that list must stay empty after loading.
    QCOMPARE(dout->channels(&KaDoutChannelTypes::relayHP()).size(), 0);

    QCOMPARE(savedBytes(dout), file);
}

void tst_KaConfigDocuments::discreteInputs()
{
    const QByteArray file = golden("din.json");
    auto cfg = acin();
    KaDinConfig *din = cfg->rootConfig()->dinConfig();
    din->load(QJsonDocument::fromJson(file).object());
    // The document holds one input, matching the fixture's one discrete input.
    QCOMPARE(din->channels().size(), 1);
    QVERIFY(din->channels().at(0)->isEnabled());
    QCOMPARE(din->channels().at(0)->customName(), QString("Door open"));
    QCOMPARE(savedBytes(din), file);
}

void tst_KaConfigDocuments::waveformSources()
{
    const QByteArray file = golden("waveforms.json");
    auto cfg = acin();
    KaWaveformsConfig *wf = cfg->rootConfig()->waveformsConfig();
    wf->load(QJsonDocument::fromJson(file).object());
    QCOMPARE(wf->sources().size(), 1);
    const KaWaveformSrcConfig *src = wf->sources().at(0);
    QVERIFY(!src->isEnabled());
    QCOMPARE(src->customName(), QString("On trip"));
    QCOMPARE(src->duration(), 2500.0);
    QCOMPARE(src->delay(), 500.0);
    // The mask is unsigned, hence 5u; a signed literal would not compare with it.
    QCOMPARE(src->chsMask(), 5u);
    checkRef(src->eventRef(), true, 0);
    // The source is stored disabled, which differs from the enabled default checked later, so the
    // round trip proves the flag is written back.
    QCOMPARE(savedBytes(wf), file);
}

void tst_KaConfigDocuments::exchange()
{
    const QByteArray file = golden("exch.json");
    auto cfg = acin();
    KaExchConfig *exch = cfg->rootConfig()->exchConfig();
    exch->load(QJsonDocument::fromJson(file).object());
    QVERIFY(exch->isPubEnabled());
    QCOMPARE(savedBytes(exch), file);
}

void tst_KaConfigDocuments::moduleDocument_data()
{
    // The same file is loaded two ways: into the typed ACIN configuration, and into a
    // default-constructed one.
    QTest::addColumn<bool>("typed");
    QTest::newRow("into an ACIN configuration") << true;
    QTest::newRow("into one without module type") << false;
}

// The whole document: the same parts under the root's section keys.
void tst_KaConfigDocuments::moduleDocument()
{
    QFETCH(bool, typed);
    const QByteArray file = golden("module.json");
    // In the untyped row, nothing exists before the load, so every channel, event and relay
    // checked below must be built from the document alone.
    std::unique_ptr<KaModuleConfig> cfg = typed ? acin() : std::make_unique<KaModuleConfig>();
    QStringList dropped;
    // load must report success, and the list it fills with what it dropped must stay empty in both
    // rows.
    QVERIFY(cfg->load(QJsonDocument::fromJson(file).object(), &dropped));
    QCOMPARE(dropped, QStringList());

    KaConfig *root = cfg->rootConfig();
    QCOMPARE(root->customName(), QString("Pump 3 NDE"));
    const QList<KaAcqChannelConfig *> channels = root->acqConfig()->channels();
    // The spot checks below repeat one value from each per-part test, confirming that every part
    // was found under its section key.
    QCOMPARE(channels.size(), 4);
    QCOMPARE(channels.at(0)->customName(), QString("Bearing 1 DE"));
    QCOMPARE(channels.at(0)->measByNumber(1)->nx(), 2.0);
    QCOMPARE(channels.at(1)->phaseTrig()->eventsPerRev(), 2);
    QCOMPARE(channels.at(2)->position()->zeroPos(), -120.5);
    QCOMPARE(channels.at(3)->secChRef()->channel(), 3);
    QCOMPARE(root->eventsConfig()->events().size(), 3);
    QCOMPARE(root->doutConfig()->channels(&KaDoutChannelTypes::relayLP()).size(), 2);
    QCOMPARE(root->doutConfig()->channel(&KaDoutChannelTypes::relayLP(), 0)->offDelay(), 4000);
    QCOMPARE(root->dinConfig()->channels().at(0)->customName(), QString("Door open"));
    QCOMPARE(root->waveformsConfig()->sources().at(0)->chsMask(), 5u);
    QVERIFY(root->exchConfig()->isPubEnabled());

    QJsonObject json;
    cfg->save(json);
    // The whole saved document must match the file byte for byte in both rows, so the untyped load
    // must save the same section keys.
    QCOMPARE(bytes(json), file);
}

// Every key a document may leave out takes the default of its table.
void tst_KaConfigDocuments::defaultsOfMissingKeys()
{
    auto cfg = acin();
    KaConfig *root = cfg->rootConfig();
    KaAcqChannelConfig *ch = root->acqConfig()->channels().at(0);
    // A filled channel first, so that a default cannot be a value left over.
    ch->load(goldenObject("acqchannel-vibroaccel.json"));
    // Reloads the channel with only a MeasGroups key: one group of the vibration-velocity kind,
    // holding a single empty measurement object. Every other channel key is missing.
    ch->load(QJsonObject{{"MeasGroups",
                          QJsonArray{QJsonObject{{"Type", "measgroup_single_ka_meas_vibro_vel"},
                                                 {"MeasList", QJsonArray{QJsonObject{}}}}}}});
    QVERIFY(!ch->isEnabled());
    QCOMPARE(ch->customName(), QString());
    // This type matches the stored document too, so this line alone cannot tell a default from a
    // kept value. The sensor lines below can: ICP and 100 here, against positive supply and 98.5
    // in the file.
    QCOMPARE(ch->type(), &KaAcqChannelTypes::vibroAccel());
    const KaAcqSensorConfig *s = ch->sensor();
    QCOMPARE(s->type(), &KaAcqSensorTypes::accelerometer());
    QCOMPARE(s->conType(), &KaAcqSensorConTypes::ICP());
    QCOMPARE(s->scaleFactor(), 100.0);
    QCOMPARE(s->maxValue(), 24.0);
    QCOMPARE(s->minValue(), 0.0);
    // Short check on at 1.5, against off at 1.25 in the file; open check on at 21, against off at
    // 20.
    checkOptional(s->shortCheck(), true, 1.5);
    checkOptional(s->openCheck(), true, 21.0);
    checkRef(ch->tmEvtRef(), false, 0);
    checkAcqRef(ch->phaseTrigRef(), KaAcqChannelTypes::unknown(), false, 0);

    // The measurement's defaults are its type's, on this channel.
    const KaMeasConfig *m = ch->measByNumber(0);
    // The type comes from the group's Type key. Max 25, RMS and nx 1 are the defaults for a
    // velocity measurement, unlike the file's peak, 80 and base value on.
    checkMeasurement(m,
                     {&KaMeasTypes::vibroVelocity(), true, "", &KaMeasParameterTypes::rms(), 0, 25,
                      0, 3, 3, 1, false, 0.001});
    QVERIFY(m->filterHp()->isEnabled());
    QCOMPARE(m->filterHp()->freq(), 10.0);
    QCOMPARE(m->filterLp()->freq(), 1000.0);
    // With no setpoint keys, both setpoints fall back to disabled with all four values zero.
    checkSetpoint(m->alertSetpoint(), KaSetpointConditionTypes::disabled(), 0, 0, 0, 0);
    checkSetpoint(m->dangerSetpoint(), KaSetpointConditionTypes::disabled(), 0, 0, 0, 0);

    // Phase-trigger and position parts.
    KaAcqChannelConfig *pt = root->acqConfig()->channels().at(1);
    pt->load(goldenObject("acqchannel-phasetrigger.json"));
    // Only the Type key is given, so the phase-trigger part is rebuilt from defaults: threshold 0
    // with hysteresis 0, one event per revolution, projection polarity, and publishing off.
    pt->load(QJsonObject{{"Type", "ka_chtype_phase_trig"}});
    checkHyst(pt->phaseTrig()->threshold(), 0, 0);
    QCOMPARE(pt->phaseTrig()->eventsPerRev(), 1);
    QCOMPARE(pt->phaseTrig()->polarity(), &KaAcqChannelPhaseTrigPolarities::projection());
    QVERIFY(!pt->phaseTrig()->pubEnabled());
    KaAcqChannelConfig *pos = root->acqConfig()->channels().at(2);
    pos->load(goldenObject("acqchannel-axialposition.json"));
    pos->load(QJsonObject{{"Type", "ka_chtype_axial_pos"}});
    // The zero position is 0 and the direction is toward the probe, against -120.5 and away from
    // the probe in the file.
    QCOMPARE(pos->position()->zeroPos(), 0.0);
    QCOMPARE(pos->position()->normalDirection(),
             &KaAcqChannelPositionNormalDirections::towardProbe());

    // Relay outputs, inputs, waveform sources, exchange.
    KaDoutConfig *dout = root->doutConfig();
    dout->load(goldenObject("dout.json"));
    // One empty object under "lp" resets low-power relay 0. Both delays become 1000, where the
    // file had 250 and 4000, and all flags turn off.
    dout->load(QJsonObject{{"lp", QJsonArray{QJsonObject{}}}});
    const KaDoutChannelConfig *relay = dout->channel(&KaDoutChannelTypes::relayLP(), 0);
    QVERIFY(!relay->isEnabled());
    QCOMPARE(relay->customName(), QString());
    QCOMPARE(relay->normOpState(), &KaDoutNormalOpStates::normDeEnergized());
    QVERIFY(!relay->manualCtl());
    QVERIFY(!relay->initialState());
    QVERIFY(!relay->latching());
    QCOMPARE(relay->onDelay(), 1000);
    QCOMPARE(relay->offDelay(), 1000);
    checkRef(relay->ctlEvtRef(), false, 0);
    KaDinConfig *din = root->dinConfig();
    din->load(goldenObject("din.json"));
    // One empty object under "Channels" leaves input 0 disabled, where the file had it enabled.
    din->load(QJsonObject{{"Channels", QJsonArray{QJsonObject{}}}});
    QVERIFY(!din->channels().at(0)->isEnabled());
    KaWaveformsConfig *wf = root->waveformsConfig();
    // Loaded without a filled document first. The default source is enabled, unlike the channel,
    // relay and input defaults above, with duration 5000, no delay and an empty mask.
    wf->load(QJsonObject{{"WfSrc", QJsonArray{QJsonObject{}}}});
    const KaWaveformSrcConfig *src = wf->sources().at(0);
    QVERIFY(src->isEnabled());
    QCOMPARE(src->duration(), 5000.0);
    QCOMPARE(src->delay(), 0.0);
    QCOMPARE(src->chsMask(), 0u);
    checkRef(src->eventRef(), false, 0);
    root->exchConfig()->load(goldenObject("exch.json"));
    // An empty object turns publishing off again after the stored file had turned it on.
    root->exchConfig()->load(QJsonObject{});
    QVERIFY(!root->exchConfig()->isPubEnabled());
    KaEventsConfig *events = root->eventsConfig();
    // A single empty event object is expected to get number 0, to be enabled, and to have no logic
    // elements.
    events->load(QJsonObject{{"Events", QJsonArray{QJsonObject{}}}});
    QVERIFY(events->eventByNumber(0)->isEnabled());
    QVERIFY(!events->eventByNumber(0)->scheme()->baseElement());
}

// Builds the test's main function without a GUI application object.
QTEST_GUILESS_MAIN(tst_KaConfigDocuments)
#include "tst_kaconfigdocuments.moc"
