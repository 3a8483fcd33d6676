/*
 * Feeds record streams built by the simulator's Records helper to KaConfigRecordDecoder::parse and
 * checks the KaModuleConfig tree that results, field by field. Most cases build a fresh tree sized
 * for a module type through decode(). Some parse a second stream into the same tree to see what is
 * replaced and which signals fire. Many cases put the record under test after an earlier record
 * for the same item whose fields all hold other values, so a field that is skipped or read from
 * the wrong offset shows up. Errors are compared by code, which fixes which malformed inputs stop
 * decoding and which are only skipped.
 */
#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqchannelphasetrigconfig.h"
#include "measurement/config/kaacqchannelphasetrigpolarity.h"
#include "measurement/config/kaacqchannelpositionconfig.h"
#include "measurement/config/kaacqchannelpositionnormaldirection.h"
#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaacqsensorconfig.h"
#include "measurement/config/kaacqsensorcontype.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kaconfighystval.h"
#include "measurement/config/kaconfigoptionalval.h"
#include "measurement/config/kaconfigrecorddecoder.h"
#include "measurement/config/kaconfigref.h"
#include "measurement/config/kaconfigrefacqch.h"
#include "measurement/config/kaconfigrefctl.h"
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
#include "measurement/config/kalogicelementconfig.h"
#include "measurement/config/kalogicelementconfiggate.h"
#include "measurement/config/kalogicelementconfigleaf.h"
#include "measurement/config/kalogicscheme.h"
#include "measurement/config/kameascondtype.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/config/kameasfilterconfig.h"
#include "measurement/config/kameasparametertype.h"
#include "measurement/config/kameastype.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/config/kasetpointconditiontype.h"
#include "measurement/config/kasetpointconfig.h"
#include "measurement/config/kawaveformsconfig.h"
#include "measurement/config/kawaveformsrcconfig.h"
#include "measurement/core/tkerror.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamoduletypeinfo.h"
#include "tools/kamodule-sim/kasimconfigrecords.h"
#include "tools/kamodule-sim/kasimmodule.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

// One relay name record: the relay's index and its type on the wire.
struct RelayNameRec
{
    // The index counts within the relay's own type, not across both types. relayNames expects
    // low-power and high-power relays to be named by separate indexes.
    quint16 index = 0;
    quint16 type = 1; // 2 high-power, any other low-power
    QString name;
};

// Declared so these lists can be used as QTest data columns.
Q_DECLARE_METATYPE(QList<KaSimCfg::LogicElem>)
Q_DECLARE_METATYPE(QList<RelayNameRec>)

using namespace TkMeas;
using namespace KaSimCfg;

namespace {

const KaModuleTypeInfo *acinType()
{
    return KaModuleTypeInfo::fromHwIds(2, 1, 1, 1, 0); // four channels, one input, two relays
}

// The type whose channel 2 takes the phase-trigger records in phaseTrigFields.
const KaModuleTypeInfo *pxinType()
{
    return KaModuleTypeInfo::fromHwIds(4, 0, 0, 4, 0);
}

const KaModuleTypeInfo *outkType()
{
    // Used where both relay types have to exist.
    return KaModuleTypeInfo::fromHwIds(3, 0, 0, 4, 0); // one low-power, four high-power relays
}

// A configuration sized for a module type, and the outcome of decoding into it.
struct Decoded
{
    // Held here so the tree outlives the decode call and can be parsed into a second time.
    std::unique_ptr<KaModuleConfig> config;
    // Default-constructed and passed to parse as it is. Parse decodes nothing when it is handed an
    // error (see outOfRangeIndexes), so this default must count as no error.
    TkError err;
    KaConfig *root() const { return config->rootConfig(); }
    // value() returns null for an index past the list, where at() would fail.
    KaAcqChannelConfig *ch(int i) const { return root()->acqConfig()->channels().value(i); }
    // Null when no event has that number. The error rows of logicScheme depend on this.
    KaEventConfig *event(int n) const { return root()->eventsConfig()->eventByNumber(n); }
};

Decoded decode(const QByteArray &data, const KaModuleTypeInfo *type = acinType())
{
    Decoded d;
    d.config = std::make_unique<KaModuleConfig>();
    // The type must be set before parsing, because it sizes the channel, input and relay lists
    // that records fill. Without it those records find nothing (see outOfRangeIndexes).
    d.config->setDevTypeInfo(type);
    KaConfigRecordDecoder::parse(data, d.config.get(), d.err);
    return d;
}

QByteArray withEnd(Records r)
{
    // Adds the end record. A stream without one fails with the data-size error, as the "no end
    // record" row of sequence shows.
    return r.end().data();
}

MeasRef measRef(quint8 ch, quint8 num, quint16 type = 1)
{
    // A valid reference with no device id. The type code defaults to 1.
    return {Ref::valid(), ch, num, type};
}

// A channel with one acceleration measurement, the base of many cases.
Records channelWithMeas()
{
    // Setpoint, event and name cases need a measurement 0 on channel 0 to point at, and this gives
    // one.
    Records r;
    r.channel({});
    Meas m;
    r.measurement(m);
    return r;
}

// The scheme as text: AND(cond,NOT(din)).
QString schemeText(const KaLogicElementConfig *e)
{
    // A null element prints as "-", which is how logicScheme_data writes an empty scheme.
    if (!e)
        return QStringLiteral("-");
    QString name;
    if (e->type() == &KaLogicElementConfigAnd::type())
        name = QStringLiteral("AND");
    else if (e->type() == &KaLogicElementConfigOr::type())
        name = QStringLiteral("OR");
    else if (e->type() == &KaLogicElementConfigNot::type())
        name = QStringLiteral("NOT");
    else if (auto *c = qobject_cast<const KaLogicElementConfigMeasCond *>(e))
        name = QStringLiteral("%1:%2.%3")
                       .arg(c->condType()->id())
                       .arg(c->measRef()->channel())
                       .arg(c->measRef()->measNum());
    else if (auto *din = qobject_cast<const KaLogicElementConfigDin *>(e))
        name = QStringLiteral("din%1").arg(din->dinRef()->number());
    else if (auto *ev = qobject_cast<const KaLogicElementConfigEvent *>(e))
        name = QStringLiteral("ev%1").arg(ev->eventRef()->number());
    // A leaf prints alone. A gate lists its inputs in order inside parentheses.
    if (e->inputsCount() == 0)
        return name;
    QStringList in;
    // The recursion goes one level per nesting, which is why the deep rows of logicScheme are
    // marked "*" and never printed.
    for (const KaLogicElementConfig *i : e->inputs())
        in << schemeText(i);
    return name + QLatin1Char('(') + in.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

class tst_KaConfigRecordDecoder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void simulatorConfiguration_data();
    void simulatorConfiguration();
    void minimumLengths_data();
    void minimumLengths();
    void sequence_data();
    void sequence();
    void references();
    void logicScheme_data();
    void logicScheme();
    void eventReplaced();
    void largestSchemeReplaced();
    void channelRecordStartsMeasurementsAnew_data();
    void channelRecordStartsMeasurementsAnew();
    void measurements_data();
    void measurements();
    void nonFiniteValues();
    void outOfRangeIndexes();
    void waveformSources();
    void relayFields_data();
    void relayFields();
    void sensorFields_data();
    void sensorFields();
    void waveformSourceFields_data();
    void waveformSourceFields();
    void relayNames_data();
    void relayNames();
    void measurementFields_data();
    void measurementFields();
    void harmonicOrder_data();
    void harmonicOrder();
    void phaseTrigFields_data();
    void phaseTrigFields();
    void setpointFields_data();
    void setpointFields();
    void relayShortForms_data();
    void relayShortForms();
    void recordPadding_data();
    void recordPadding();
    void waveformSourceKinds_data();
    void waveformSourceKinds();
    void sensorConnection_data();
    void sensorConnection();
    void positionFields_data();
    void positionFields();
    void setpointTargets_data();
    void setpointTargets();
    void stringTableLastIndex();
    void dataExchangeFlag_data();
    void dataExchangeFlag();
    void discreteInputFlag_data();
    void discreteInputFlag();
    void relayDelaysClamped_data();
    void relayDelaysClamped();
    void namesSetAndCleared_data();
    void namesSetAndCleared();
};

void tst_KaConfigRecordDecoder::initTestCase()
{
    // Registered so that signals carrying this pointer type can be recorded by QSignalSpy.
    qRegisterMetaType<TkMeas::KaLogicElementConfig *>();
}

void tst_KaConfigRecordDecoder::cleanup()
{
    // Runs deleteLater deletions queued during a test before the next one, so elements removed
    // from replaced schemes do not pile up across rows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_KaConfigRecordDecoder::simulatorConfiguration_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("ACIN") << "ACIN";
    QTest::newRow("PXIN") << "PXIN";
}

// What the simulator serves decodes into the tree it describes.
void tst_KaConfigRecordDecoder::simulatorConfiguration()
{
    QFETCH(QString, kind);
    KaSimModuleOptions o;
    o.kind = kind;
    // configId 5 shows up in the module name checked below, "Simulated <kind> #5".
    o.configId = 5;
    const bool pxin = kind == "PXIN";
    // The tree type follows the simulator kind, so each side has the channel types its records
    // describe.
    const Decoded d = decode(KaSimModule(o).configData(), pxin ? pxinType() : acinType());
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    QCOMPARE(d.root()->customName(), QString("Simulated %1 #5").arg(kind));
    QCOMPARE(d.root()->acqConfig()->channels().size(), 4);
    for (int c = 0; c < 4; ++c) {
        KaAcqChannelConfig *ch = d.ch(c);
        QVERIFY(ch->isEnabled());
        QCOMPARE(ch->customName(), QString("Bearing %1").arg(c + 1));
        QCOMPARE(ch->inhEvtRef()->isValid(), true);
        QCOMPARE(ch->inhEvtRef()->number(), 1);
        QVERIFY(!ch->tmEvtRef()->isValid());
        QCOMPARE(ch->sensor()->conType(),
                 pxin ? &KaAcqSensorConTypes::VOutNegSup() : &KaAcqSensorConTypes::ICP());
        QVERIFY(ch->sensor()->shortCheck()->isEnabled());
        QCOMPARE(ch->sensor()->openCheck()->value(), 20.0);
        QVERIFY(!ch->measurements().isEmpty());
        KaMeasConfig *m0 = ch->measByNumber(0);
        QVERIFY(m0);
        QCOMPARE(m0->customName(), QString("Meas %1.1").arg(c + 1));
        QVERIFY(m0->alertSetpoint());
        QVERIFY(m0->alertSetpoint()->upper()->value() > 0);
    }
    if (!pxin) {
        QCOMPARE(d.ch(0)->type(), &KaAcqChannelTypes::vibroAccel());
        QCOMPARE(d.ch(0)->measurements().size(), 2);
        QCOMPARE(d.ch(0)->measByNumber(1)->measType(), &KaMeasTypes::vibroVelocity());
        // The scale arrives as a float, so it is compared with double(0.1f) and not with 0.1,
        // which is a different double.
        QCOMPARE(qFuzzyCompare(d.ch(1)->sensor()->scaleFactor(), double(0.1f)), true);
        QCOMPARE(d.ch(0)->measByNumber(0)->alertSetpoint()->upper()->value(), 10.0);
    } else {
        QCOMPARE(d.ch(0)->type(), &KaAcqChannelTypes::radialVibration());
        QCOMPARE(d.ch(2)->type(), &KaAcqChannelTypes::phaseTrigger());
        QCOMPARE(d.ch(3)->type(), &KaAcqChannelTypes::axialPosition());
        QCOMPARE(d.ch(2)->measByNumber(0)->measType(), &KaMeasTypes::rotSpeed());
        QVERIFY(d.ch(2)->phaseTrig());
        QCOMPARE(d.ch(2)->phaseTrig()->threshold()->value(), -8.0);
        QVERIFY(d.ch(3)->position());
        QCOMPARE(d.ch(3)->position()->zeroPos(), -10.0);
    }
    // The reference through the string table.
    QVERIFY(d.ch(0)->phaseTrigRef()->isValid());
    QCOMPARE(d.ch(0)->phaseTrigRef()->deviceId(), QString("kamodule-sim"));
    QCOMPARE(d.ch(0)->phaseTrigRef()->channel(), 2);
    QCOMPARE(d.ch(0)->phaseTrigRef()->channelType(), &KaAcqChannelTypes::phaseTrigger());

    QCOMPARE(d.root()->eventsConfig()->events().size(), 2);
    QCOMPARE(d.event(0)->customName(), QString("Alert"));
    // The expected strings take the ids from the condition types themselves, so they hold whatever
    // the ids are.
    QCOMPARE(schemeText(d.event(0)->scheme()->baseElement()),
             QString("OR(%1:0.0,%1:1.0)").arg(KaMeasCondTypes::alert().id()));
    QCOMPARE(schemeText(d.event(1)->scheme()->baseElement()),
             QString("AND(%1:0.0,NOT(din0))").arg(KaMeasCondTypes::danger().id()));
    QVERIFY(d.root()->dinConfig()->channels().at(0)->isEnabled());
    QCOMPARE(d.root()->dinConfig()->channels().at(0)->customName(), QString("Input 1"));
    const KaDoutChannelType *lp = &KaDoutChannelTypes::relayLP();
    QCOMPARE(d.root()->doutConfig()->channel(lp, 1)->customName(), QString("LP relay 2"));
    QVERIFY(d.root()->doutConfig()->channel(lp, 1)->latching());
    QVERIFY(!d.root()->doutConfig()->channel(lp, 0)->latching());
    QCOMPARE(d.root()->doutConfig()->channel(lp, 0)->onDelay(), 100);
    QCOMPARE(d.root()->doutConfig()->channel(lp, 0)->ctlEvtRef()->number(), 0);
    QCOMPARE(d.root()->waveformsConfig()->sources().size(), 1);
    QCOMPARE(d.root()->waveformsConfig()->sources().at(0)->customName(), QString("Danger capture"));
    QCOMPARE(d.root()->waveformsConfig()->sources().at(0)->chsMask(), 0xFu);
    QVERIFY(d.root()->exchConfig()->isPubEnabled());
}

// Every record type at its minimum length is accepted; one byte less fails.
void tst_KaConfigRecordDecoder::minimumLengths_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("minimum");
    // Pairs of record type and the smallest payload size it is accepted with. Each row is named by
    // its type as four hex digits, for example 0x0100.
    const QList<QPair<int, int>> rows
            = {{0x0100, 32}, {0x0101, 4},  {0x0102, 72}, {0x0103, 16}, {0x0104, 8}, {0x0200, 88},
               {0x0201, 4},  {0x0202, 24}, {0x0300, 8},  {0x0301, 4},  {0x0400, 5}, {0x0500, 4},
               {0x0501, 4},  {0x0600, 20}, {0x0601, 4},  {0x0700, 96}, {0x0701, 4}, {0x0800, 4}};
    for (const auto &r : rows)
        QTest::newRow(qPrintable(QString("0x%1").arg(r.first, 4, 16, QChar('0'))))
                << r.first << r.second;
}

void tst_KaConfigRecordDecoder::minimumLengths()
{
    QFETCH(int, type);
    QFETCH(int, minimum);
    // A zeroed payload puts every field at zero, so only the length is tested, except for the one
    // byte that type 0x0400 needs.
    QByteArray payload(minimum, '\0');
    if (type == 0x0400)
        payload[4] = 'x'; // a string needs a text
    // Behind a channel record, which leaves channel 0 without measurements.
    const Decoded ok = decode(withEnd(Records().channel({}).record(quint16(type), payload)));
    QVERIFY2(ok.err.isSuccess(), qPrintable(ok.err.text()));
    // The short record is decoded without the channel record in front, so it must fail on its size
    // alone.
    const Decoded shortRec
            = decode(withEnd(Records().record(quint16(type), payload.left(minimum - 1))));
    // Both the code and the type are compared, so a different error that shares the code does not
    // pass.
    QCOMPARE(shortRec.err.code(), KaErrors::invalidCfgBlockDataSize().code());
    QCOMPARE(shortRec.err.type(), KaErrors::invalidCfgBlockDataSize().type());
}

// Whole sequences: the expected error code (0 success) and the module name
// the tree ends up with.
void tst_KaConfigRecordDecoder::sequence_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    const int bad = KaErrors::invalidCfgBlockDataSize().code();
    // The 4-byte header of the end type, 0xFFFF, with length 0. It succeeds and leaves the tree
    // untouched.
    QTest::newRow("lone end record") << QByteArray::fromHex("ffff0000") << 0 << "";
    // Empty input is not a successful empty configuration. It fails with noValidConfig.
    QTest::newRow("empty: no configuration")
            << QByteArray() << KaErrors::noValidConfig().code() << "";
    // Decoding stops at the end record, so the name record after it is never applied.
    QTest::newRow("end first, records behind it unread")
            << Records().end().moduleName("late").data() << 0 << "";
    // Bytes after the end record are ignored, even when they are too few to form a header.
    QTest::newRow("trailing bytes after the end")
            << Records().moduleName("m").end().raw("\x01\x02\x03").data() << 0 << "m";
    // Records read before a failure stay applied: the name "m" is kept although the stream fails.
    QTest::newRow("no end record") << Records().moduleName("m").data() << bad << "m";
    // Two bytes cannot hold a 4-byte header, so the stream has no end record and fails.
    QTest::newRow("short fragment instead of the end")
            << Records().moduleName("m").raw("\xff\xff").data() << bad << "m";
    QTest::newRow("lone 4-byte record, no end") << Records().moduleName("").data() << bad << "";
    // A declared length of 40 runs past the bytes left, so the stream fails instead of reading
    // past the data.
    QTest::newRow("end record overruns the data")
            << Records().moduleName("m").recordWithLength(0xFFFF, 40, "").data() << bad << "m";
    QTest::newRow("last record overruns the data")
            << Records().moduleName("m").recordWithLength(0x0001, 40, "abc").data() << bad << "m";
    // The largest 16-bit length, far beyond the 16 bytes present, must still fail.
    QTest::newRow("length 65535 at the end")
            << Records()
                       .moduleName("m")
                       .recordWithLength(0x7777, 0xFFFF, QByteArray(16, 'x'))
                       .data()
            << bad << "m";
    // An unknown type with length 5 is skipped by that length, padded to 8, and decoding goes on
    // to the name.
    QTest::newRow("unknown record skipped by its length")
            << withEnd(Records().record(0x7777, QByteArray(5, 'x')).moduleName("after")) << 0
            << "after";
    // 12 bytes = the 4-byte header plus 5 rounded up to 8. The name record must be found right
    // after them.
    QTest::newRow("length 5 occupies 12 bytes") << withEnd(
            Records().recordWithLength(0x7777, 5, QByteArray(8, '\0')).moduleName("next"))
                                                << 0 << "next";
    // Invalid UTF-8 is not an error. Each bad byte becomes U+FFFD.
    QTest::newRow("name with invalid UTF-8")
            << withEnd(Records().record(0x0001, "\xff\xfe")) << 0 << "\ufffd\ufffd";
    // Two bytes where type 0x0101 needs 4. Decoding stops there: "a" is kept and "b" is never
    // applied.
    QTest::newRow("short record stops decoding")
            << withEnd(Records().moduleName("a").record(0x0101, "ab").moduleName("b")) << bad
            << "a";
    // The count, 2, claims more elements than the record holds, which is 1.
    QTest::newRow("event elements beyond the record")
            << withEnd(Records().event({0, true, {LogicElem::andGate()}, 2})) << bad << "";
    QTest::newRow("event count 65535 without elements")
            << withEnd(Records().event({0, true, {}, 0xFFFF})) << bad << "";
}

void tst_KaConfigRecordDecoder::sequence()
{
    QFETCH(QByteArray, data);
    const Decoded d = decode(data);
    QTEST(d.err.code(), "code");
    QTEST(d.root()->customName(), "name");
}

void tst_KaConfigRecordDecoder::references()
{
    // Strings at index 3 on an empty table: 0..2 stay empty.
    Records r;
    // String records may come in any index order. Writing index 3 first leaves 0 to 2 to be filled
    // later or to stay empty.
    r.string(3, "peer-3").string(0, "peer-0");
    Channel c;
    c.inhEvt = {Ref::withId(3), 7}; // id from the table
    c.tmEvt = {Ref::withId(9), 8}; // beyond the table: invalid
    c.secChRef = {Ref::withId(1), 1, 2}; // an empty entry: invalid
    c.phaseTrigRef = {Ref::valid(), 3, 99}; // unknown channel type code
    r.channel(c);
    const Decoded d = decode(withEnd(r));
    QVERIFY(d.err.isSuccess());
    KaAcqChannelConfig *ch = d.ch(0);
    QVERIFY(ch->inhEvtRef()->isValid());
    QCOMPARE(ch->inhEvtRef()->deviceId(), QString("peer-3"));
    QCOMPARE(ch->inhEvtRef()->number(), 7);
    QVERIFY(!ch->tmEvtRef()->isValid());
    QCOMPARE(ch->tmEvtRef()->number(), 0); // an invalid reference keeps its numbers
    QVERIFY(!ch->secChRef()->isValid());
    QVERIFY(ch->phaseTrigRef()->isValid());
    // A valid reference with an unknown type code stays valid; only its channel type becomes
    // unknown.
    QCOMPARE(ch->phaseTrigRef()->channelType(), &KaAcqChannelTypes::unknown());

    // Flags 0x01 keep the device id a reference already has.
    Records again;
    again.string(0, "peer-0");
    Channel first;
    first.inhEvt = {Ref::withId(0), 1};
    Channel second;
    second.inhEvt = {Ref::valid(), 2};
    // Both records hit channel 0. The second carries only the valid flag, so it replaces the
    // number with 2 and keeps "peer-0" from the first.
    again.channel(first).channel(second);
    const Decoded k = decode(withEnd(again));
    QCOMPARE(k.ch(0)->inhEvtRef()->deviceId(), QString("peer-0"));
    QCOMPARE(k.ch(0)->inhEvtRef()->number(), 2);

    // The device-id flag without the valid flag makes the reference invalid
    // and leaves its device id and number as they were.
    Records flagOnly;
    flagOnly.string(0, "peer-0").string(1, "peer-1");
    Channel named;
    named.inhEvt = {Ref::withId(0), 5};
    Channel idBitAlone;
    // Flags 2 without the valid bit, and string index 1. The id "peer-1" there must not replace
    // "peer-0".
    idBitAlone.inhEvt = {Ref{2, 1}, 6};
    flagOnly.channel(named).channel(idBitAlone);
    const Decoded f = decode(withEnd(flagOnly));
    QVERIFY2(f.err.isSuccess(), qPrintable(f.err.text()));
    QVERIFY(!f.ch(0)->inhEvtRef()->isValid());
    QCOMPARE(f.ch(0)->inhEvtRef()->deviceId(), QString("peer-0"));
    QCOMPARE(f.ch(0)->inhEvtRef()->number(), 5);
}

// Postfix element lists and the scheme they give (or the error).
void tst_KaConfigRecordDecoder::logicScheme_data()
{
    QTest::addColumn<QList<LogicElem>>("elems");
    QTest::addColumn<QString>("scheme");
    // Condition codes 2 and 3 print as the alert and danger ids, as the expected strings below
    // show.
    const LogicElem a = LogicElem::cond(2, measRef(0, 0)), b = LogicElem::cond(3, measRef(1, 0));
    const LogicElem din = LogicElem::dinState({Ref::valid(), 0}),
                    ev = LogicElem::eventState({Ref::valid(), 4});
    const QString al = KaMeasCondTypes::alert().id(), dg = KaMeasCondTypes::danger().id();
    QTest::newRow("A B AND") << QList<LogicElem>{a, b, LogicElem::andGate()}
                             << QString("AND(%1:0.0,%2:1.0)").arg(al, dg);
    QTest::newRow("A NOT B OR") << QList<LogicElem>{a, LogicElem::notGate(), b, LogicElem::orGate()}
                                << QString("OR(NOT(%1:0.0),%2:1.0)").arg(al, dg);
    // Postfix order: the OR takes a and b, the first AND takes din and ev, and the last AND joins
    // both results.
    QTest::newRow("nested") << QList<LogicElem>{a,
                                                b,
                                                LogicElem::orGate(),
                                                din,
                                                ev,
                                                LogicElem::andGate(),
                                                LogicElem::andGate()}
                            << QString("AND(OR(%1:0.0,%2:1.0),AND(din0,ev4))").arg(al, dg);
    QTest::newRow("single leaf") << QList<LogicElem>{ev} << "ev4";
    // The element with code 42 is dropped, and the OR after it sees only a and din.
    QTest::newRow("unknown code skipped")
            << QList<LogicElem>{a, LogicElem{42, {}}, din, LogicElem::orGate()}
            << QString("OR(%1:0.0,din0)").arg(al);
    // Each condition code names its own kind, and the codes next to the
    // known ones name no element.
    const LogicElem failure = LogicElem::cond(1, measRef(0, 0)),
                    change = LogicElem::cond(4, measRef(1, 0));
    QTest::newRow("failure and change threshold")
            << QList<LogicElem>{failure, change, LogicElem::andGate()}
            << QString("AND(%1:0.0,%2:1.0)")
                       .arg(KaMeasCondTypes::failure().id(),
                            KaMeasCondTypes::changeThreshold().id());
    QTest::newRow("codes 0 and 10 skipped")
            << QList<LogicElem>{a, LogicElem{0, {}}, din, LogicElem{10, {}}, LogicElem::orGate()}
            << QString("OR(%1:0.0,din0)").arg(al);
    // No elements: the event exists with no base element, which prints as "-".
    QTest::newRow("empty") << QList<LogicElem>{} << "-";
    // Two leaves with nothing to join leave two results, so the element list is rejected.
    QTest::newRow("extra leaf") << QList<LogicElem>{a, b} << "error";
    QTest::newRow("extra leaf before a gate")
            << QList<LogicElem>{a, a, b, LogicElem::andGate()} << "error";
    // The AND finds only one operand, so the list is rejected.
    QTest::newRow("missing operand") << QList<LogicElem>{a, LogicElem::andGate()} << "error";
    QTest::newRow("gate alone") << QList<LogicElem>{LogicElem::notGate()} << "error";
    // Only the element count bounds a scheme, not its depth.
    QList<LogicElem> chain{ev};
    // 63 NOTs over one leaf make 64 elements nested 64 deep. The next row adds one more NOT,
    // giving 65.
    for (int i = 0; i < 63; ++i)
        chain << LogicElem::notGate();
    QTest::newRow("64 deep") << chain << "*";
    QTest::newRow("65 deep") << (chain << LogicElem::notGate()) << "*";
    QList<LogicElem> conditions{a};
    // a followed by 64 pairs of b and AND: 129 elements holding 65 conditions in a chain.
    for (int i = 0; i < 64; ++i)
        conditions << b << LogicElem::andGate();
    QTest::newRow("65 conditions") << conditions << "*";
    QList<LogicElem> deepest{ev};
    // One leaf and 8189 NOTs make 8190 elements, as many as largestSchemeReplaced uses, each
    // nested in the next.
    for (int i = 0; i < 8189; ++i)
        deepest << LogicElem::notGate();
    QTest::newRow("8190 elements, all nested") << deepest << "*";
}

void tst_KaConfigRecordDecoder::logicScheme()
{
    QFETCH(QList<LogicElem>, elems);
    QFETCH(QString, scheme);
    EventRec e;
    e.number = 3;
    e.elems = elems;
    // The name record for event 3 follows the event, so the name only lands if the event was
    // created.
    const Decoded d = decode(withEnd(channelWithMeas().event(e).eventName(3, "named")));
    // Rows marked "error" expect the data-size error.
    if (scheme == "error") {
        QCOMPARE(d.err.code(), KaErrors::invalidCfgBlockDataSize().code());
        // Rejected before the tree changed: no event, no partial scheme.
        QVERIFY(!d.event(3));
        return;
    }
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    QVERIFY(d.event(3));
    QCOMPARE(d.event(3)->customName(), QString("named"));
    // Rows marked "*" check only that decoding succeeds. schemeText recurses once per level and is
    // not run on them.
    if (scheme != "*")
        QCOMPARE(schemeText(d.event(3)->scheme()->baseElement()), scheme);
}

void tst_KaConfigRecordDecoder::eventReplaced()
{
    Decoded d = decode(withEnd(
            Records().event({2,
                             true,
                             {LogicElem::cond(1, measRef(0, 0)),
                              LogicElem::dinState({Ref::valid(), 0}), LogicElem::andGate()}})));
    QVERIFY(d.err.isSuccess());
    KaEventConfig *ev = d.event(2);
    QVERIFY(ev);
    QVERIFY(ev->isEnabled());
    // The spy is made before the second parse, so it counts each of the three old elements as it
    // leaves.
    QSignalSpy removed(ev->scheme(), &KaLogicScheme::elementRemoved);
    // Second parse into the same tree: an event record with an existing number replaces that
    // event's scheme and flag.
    KaConfigRecordDecoder::parse(
            withEnd(Records().event({2, false, {LogicElem::eventState({Ref::valid(), 1})}})),
            d.config.get(), d.err);
    QVERIFY(d.err.isSuccess());
    QCOMPARE(d.root()->eventsConfig()->events().size(), 1);
    // The same object is kept, so a pointer to it taken before still points to event 2.
    QCOMPARE(d.event(2), ev);
    QCOMPARE(removed.count(), 3);
    QVERIFY(!ev->isEnabled());
    QCOMPARE(schemeText(ev->scheme()->baseElement()), QString("ev1"));
}

// The largest event record a module can send (8190 elements, as deep as they
// can be), then replaced by a small one: every old element leaves the tree,
// the registry and, once the event loop ran, memory.
void tst_KaConfigRecordDecoder::largestSchemeReplaced()
{
    // 1 + 4094 × 2 + 1 = 8190 elements: a chain of 4095 conditions joined by ANDs, under one NOT.
    QList<LogicElem> elems{LogicElem::cond(1, measRef(0, 0))};
    for (int i = 0; i < 4094; ++i)
        elems << LogicElem::cond(2, measRef(0, 0)) << LogicElem::andGate();
    elems << LogicElem::notGate();
    QCOMPARE(elems.size(), 8190);
    // The ref count of a tree with no events, so the counts below show only what the scheme adds.
    const Decoded fresh = decode(withEnd(Records()));
    const int otherRefs = fresh.root()->refCtl()->refs().size();

    Decoded d = decode(withEnd(Records().event({7, true, elems})));
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    KaLogicScheme *scheme = d.event(7)->scheme();
    QCOMPARE(scheme->elements(false, false).size(), 8190);
    QCOMPARE(scheme->subItems().size(), 8190);
    // Each of the 4095 condition elements registers one reference with the tree's refCtl.
    QCOMPARE(d.root()->refCtl()->refs().size(), otherRefs + 4095);
    QCOMPARE(scheme->baseElement()->type(), &KaLogicElementConfigNot::type());

    QSignalSpy removed(scheme, &KaLogicScheme::elementRemoved);
    KaConfigRecordDecoder::parse(
            withEnd(Records().event({7, true, {LogicElem::eventState({Ref::valid(), 1})}})),
            d.config.get(), d.err);
    QVERIFY(d.err.isSuccess());
    // All 8190 old elements are removed, with one signal each.
    QCOMPARE(removed.count(), 8190);
    QCOMPARE(d.event(7)->scheme(), scheme);
    QCOMPARE(schemeText(scheme->baseElement()), QString("ev1"));
    QCOMPARE(scheme->subItems().size(), 1);
    // Only the new event-state leaf's reference remains.
    QCOMPARE(d.root()->refCtl()->refs().size(), otherRefs + 1);
    // Removed elements are deleted later and not at removal. After the posted deletes run, only
    // the new leaf is left as a direct child.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(scheme->findChildren<KaLogicElementConfig *>(QString(), Qt::FindDirectChildrenOnly)
                     .size(),
             1);
}

void tst_KaConfigRecordDecoder::channelRecordStartsMeasurementsAnew_data()
{
    QTest::addColumn<int>("typeCode");
    // One row per known channel type, named by its id and carrying its code.
    for (const KaAcqChannelType *type : KaAcqChannelTypes::all())
        QTest::newRow(qPrintable(type->id())) << type->code();
}

// Whatever the type, the channel is left with the groups its measurement
// records build; none of the type's default groups is built on the way.
void tst_KaConfigRecordDecoder::channelRecordStartsMeasurementsAnew()
{
    QFETCH(int, typeCode);
    KaModuleConfig config;
    config.setDevTypeInfo(acinType());
    KaAcqChannelConfig *ch = config.rootConfig()->acqConfig()->channels().at(0);
    // The type's default groups exist before decoding, so an empty list afterwards shows that the
    // channel record cleared them.
    QVERIFY(!ch->measGroups().isEmpty());
    QSignalSpy appended(ch, &KaAcqChannelConfig::measAppend);
    Records r;
    Channel c;
    c.typeCode = quint16(typeCode);
    r.channel(c);
    TkError err;
    KaConfigRecordDecoder::parse(withEnd(r), &config, err);
    QVERIFY(err.isSuccess());
    QCOMPARE(ch->type()->code(), typeCode);
    QVERIFY(ch->measGroups().isEmpty());
    // Measurement numbers start again at 0 for the records that follow.
    QCOMPARE(ch->nextMeasNum(), 0);
    // Clearing and retyping must not append a default measurement along the way.
    QCOMPARE(appended.count(), 0);
}

void tst_KaConfigRecordDecoder::measurements_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<int>("code");
    const int mismatch = KaErrors::measTypesMismatch().code();
    // Numbers must run 0, 1, 2 in record order. A repeat of the current number updates that
    // measurement if its type matches and fails if it does not.
    QTest::newRow("ascending from 0") << QList<int>{0, 1, 2} << QList<int>{1, 2, 3} << 0;
    QTest::newRow("number 1 without 0") << QList<int>{1} << QList<int>{1} << mismatch;
    QTest::newRow("gap") << QList<int>{0, 2} << QList<int>{1, 2} << mismatch;
    QTest::newRow("same number, other type") << QList<int>{0, 0} << QList<int>{1, 2} << mismatch;
    QTest::newRow("same number, same type") << QList<int>{0, 0} << QList<int>{1, 1} << 0;
    // The unknown code 99 does not trip the type check, so the second record for number 0 is taken
    // with type 2.
    QTest::newRow("unknown type code accepted") << QList<int>{0, 0} << QList<int>{99, 2} << 0;
    QTest::newRow("type the channel does not offer") << QList<int>{0} << QList<int>{5} << 0;
}

void tst_KaConfigRecordDecoder::measurements()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QList<int>, types);
    Records r;
    r.channel({});
    for (int i = 0; i < numbers.size(); ++i) {
        Meas m;
        m.num = quint16(numbers.at(i));
        m.typeCode = quint16(types.at(i));
        // Each record gets its own maxValue, 10, 11, 12 and so on, so the check below can tell
        // which record landed last.
        m.maxValue = 10.0f + i;
        r.measurement(m);
    }
    const Decoded d = decode(withEnd(r));
    QTEST(d.err.code(), "code");
    if (d.err.isSuccess()) {
        QVERIFY(d.ch(0)->measByNumber(numbers.last()));
        // Example: two records for number 0. The last one has maxValue 11 = 10 + 2 - 1.
        QCOMPARE(d.ch(0)->measByNumber(numbers.last())->maxValue(), 10.0 + numbers.size() - 1);
    }
}

void tst_KaConfigRecordDecoder::nonFiniteValues()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Defaults: a fresh sensor, and a measurement added as the decoder adds one.
    const Decoded fresh = decode(withEnd(Records().channel({})));
    const KaAcqSensorConfig *s0 = fresh.ch(0)->sensor();
    fresh.ch(0)->addMeasGroup(fresh.ch(0)->measGroupTypes().value(0), true);
    const KaMeasConfig *m0 = fresh.ch(0)->measByNumber(0);
    QVERIFY(m0);
    QCOMPARE(m0->measType(), &KaMeasTypes::vibroAccel());

    Records r;
    r.channel({});
    SensorRec s;
    s.scale = nan;
    s.offset = inf;
    s.maxValue = -inf;
    s.minValue = nan;
    s.shortValue = nan;
    r.sensor(s);
    Meas m;
    m.maxValue = nan;
    m.clamp = inf;
    m.tripMultiplier = nan;
    m.baseValue = std::numeric_limits<double>::infinity();
    m.hpEnabled = true;
    m.hpFreq = nan;
    r.measurement(m);
    // The alert setpoint of channel 0, measurement 0, with a NaN upper threshold and an infinite
    // upper hysteresis.
    r.setpoint({0, 0, 1, 1, nan, inf, 0, 0});
    const Decoded d = decode(withEnd(r));
    QVERIFY(d.err.isSuccess());
    const KaAcqSensorConfig *s1 = d.ch(0)->sensor();
    // Each non-finite field leaves the default in place, so every decoded field equals the
    // reference field.
    QCOMPARE(s1->scaleFactor(), s0->scaleFactor());
    QCOMPARE(s1->offset(), s0->offset());
    QCOMPARE(s1->maxValue(), s0->maxValue());
    QCOMPARE(s1->minValue(), s0->minValue());
    QCOMPARE(s1->shortCheck()->value(), s0->shortCheck()->value());
    const KaMeasConfig *m1 = d.ch(0)->measByNumber(0);
    QCOMPARE(m1->maxValue(), m0->maxValue());
    QCOMPARE(m1->clampValue(), m0->clampValue());
    QCOMPARE(m1->tripMultiplier(), m0->tripMultiplier());
    QCOMPARE(m1->baseValue(), m0->baseValue());
    // For the filter frequency and the hysteresis only finiteness is checked, not the exact value.
    QVERIFY(std::isfinite(m1->filterHp()->freq()));
    QCOMPARE(m1->alertSetpoint()->upper()->value(), m0->alertSetpoint()->upper()->value());
    QVERIFY(std::isfinite(m1->alertSetpoint()->upper()->hystValue()));
}

void tst_KaConfigRecordDecoder::outOfRangeIndexes()
{
    Records r;
    Channel c;
    c.ch = 4; // the module has four
    r.channel(c);
    // Index 4 is past the four channels and is ignored, while index 0 still applies.
    r.channelName(4, "none").channelName(0, "zero");
    r.measName(0, 5, "no such measurement").measName(7, 0, "no such channel");
    r.eventName(9, "no such event").dinName(1, "no such input").din(1, true);
    // Relay index 2 is past the two low-power relays, and the module has no high-power relay 0, so
    // neither name lands.
    r.relay({2, 1, 1, 0, 0, {}, {}})
            .relayName(2, 1, "no such relay")
            .relayName(0, 2, "no high-power relays");
    r.relayName(1, 1, "second");
    r.wfSourceName(0, "no source yet");
    r.record(0x0600, QByteArray(22, '\x01')); // 20 to 23 bytes: skipped
    const Decoded d = decode(withEnd(r));
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    QCOMPARE(d.ch(0)->customName(), QString("zero"));
    QCOMPARE(d.root()->doutConfig()->channel(&KaDoutChannelTypes::relayLP(), 1)->customName(),
             QString("second"));
    // Relay 0 stays unnamed: the name meant for high-power index 0 did not land on the low-power
    // relay.
    QCOMPARE(d.root()->doutConfig()->channel(&KaDoutChannelTypes::relayLP(), 0)->customName(),
             QString());

    // Without a module type there are no channels, inputs or relays to fill.
    Decoded untyped;
    untyped.config = std::make_unique<KaModuleConfig>();
    // setDevTypeInfo was never called. Records aimed at channels, inputs and relays find nothing,
    // and that is not an error.
    KaConfigRecordDecoder::parse(withEnd(channelWithMeas().din(0, true).relay({})),
                                 untyped.config.get(), untyped.err);
    QVERIFY(untyped.err.isSuccess());
    QVERIFY(untyped.root()->acqConfig()->channels().isEmpty());

    // An error on entry decodes nothing.
    Decoded pre;
    pre.config = std::make_unique<KaModuleConfig>();
    pre.err = KaErrors::connectionLost();
    // The error given on entry is left as it is, and the name is never applied.
    KaConfigRecordDecoder::parse(withEnd(Records().moduleName("x")), pre.config.get(), pre.err);
    QCOMPARE(pre.err.code(), KaErrors::connectionLost().code());
    QCOMPARE(pre.root()->customName(), QString());
}

void tst_KaConfigRecordDecoder::waveformSources()
{
    Records r;
    WfSourceRec w;
    w.number = 2;
    w.chMask = 0x3;
    r.wfSource(w).wfSource(w).wfSourceName(2, "twice");
    w.word2 = 0; // not a source record the program uses
    r.wfSource(w);
    const Decoded d = decode(withEnd(r));
    QVERIFY(d.err.isSuccess());
    QCOMPARE(d.root()->waveformsConfig()->sources().size(), 2);
    QCOMPARE(d.root()->waveformsConfig()->sources().at(0)->number(), 2);
    QCOMPARE(d.root()->waveformsConfig()->sources().at(0)->customName(), QString("twice"));
    QCOMPARE(d.root()->waveformsConfig()->sources().at(1)->chsMask(), 0x3u);
}

// Each field as the record carries it. The record under test follows one
// with every flag the other way and other numbers, so that no field passes
// by keeping what it held.
void tst_KaConfigRecordDecoder::relayFields_data()
{
    QTest::addColumn<quint16>("type"); // 2 high-power, else low-power
    QTest::addColumn<quint16>("index");
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<bool>("energized"); // normal operating state
    // As the checks below read the flags: bit 0 is enabled, bit 1 the energised normal state, and
    // bits 2 to 4 are initial state, latching and manual control.
    QTest::newRow("low-power, normally energised") << quint16(1) << quint16(0) << 0x03u << true;
    QTest::newRow("low-power, normally de-energised") << quint16(1) << quint16(0) << 0x01u << false;
    QTest::newRow("high-power, normally energised, every flag")
            << quint16(2) << quint16(3) << 0x1Fu << true;
    QTest::newRow("high-power, normally de-energised, every other flag")
            << quint16(2) << quint16(1) << 0x1Du << false;
    QTest::newRow("disabled, normally energised") << quint16(2) << quint16(0) << 0x02u << true;
}

void tst_KaConfigRecordDecoder::relayFields()
{
    QFETCH(quint16, type);
    QFETCH(quint16, index);
    QFETCH(quint32, flags);
    QFETCH(bool, energized);
    RelayRec before;
    before.index = index;
    before.type = type;
    // The earlier record holds every one of the five flags inverted. For example, 0x03 is tested
    // over 0x1C.
    before.flags = ~flags & 0x1Fu;
    before.onDelay = 11;
    before.offDelay = 12;
    before.ctlEvt = {Ref::valid(), 5};
    before.rstEvt = {Ref::valid(), 6};
    RelayRec r = before;
    r.flags = flags;
    r.onDelay = 250;
    r.offDelay = 4000;
    // Event numbers past one byte, their low bytes apart.
    r.ctlEvt = {Ref::valid(), 0x0123};
    r.rstEvt = {Ref::valid(), 0xFE01};
    // The OUTK type gives both relay types; the high-power rows use indexes 1 and 3.
    const Decoded d = decode(withEnd(Records().relay(before).relay(r)), outkType());
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    const KaDoutChannelType *relayType
            = type == 2 ? &KaDoutChannelTypes::relayHP() : &KaDoutChannelTypes::relayLP();
    const KaDoutChannelConfig *out = d.root()->doutConfig()->channel(relayType, index);
    QVERIFY(out);
    QCOMPARE(out->normOpState(),
             energized ? &KaDoutNormalOpStates::normEnergized()
                       : &KaDoutNormalOpStates::normDeEnergized());
    QCOMPARE(out->isEnabled(), bool(flags & 0x01));
    QCOMPARE(out->initialState(), bool(flags & 0x04));
    QCOMPARE(out->latching(), bool(flags & 0x08));
    QCOMPARE(out->manualCtl(), bool(flags & 0x10));
    QCOMPARE(out->onDelay(), 250);
    QCOMPARE(out->offDelay(), 4000);
    QVERIFY(out->ctlEvtRef()->isValid());
    QCOMPARE(out->ctlEvtRef()->number(), 0x0123);
    QVERIFY(out->rstEvtRef()->isValid());
    QCOMPARE(out->rstEvtRef()->number(), 0xFE01);
}

void tst_KaConfigRecordDecoder::sensorFields_data()
{
    // The conversion word: scale and offset apply when it is 1, and only then.
    QTest::addColumn<quint16>("convFlag");
    QTest::addColumn<float>("minValue");
    QTest::addColumn<float>("maxValue");
    QTest::newRow("range of both signs") << quint16(1) << -7.75f << 42.5f;
    QTest::newRow("positive range") << quint16(1) << 2.5f << 17.25f;
    QTest::newRow("negative range") << quint16(1) << -100.0f << -20.125f;
    QTest::newRow("range without a conversion") << quint16(0) << -3.5f << 11.0f;
    QTest::newRow("conversion word 2") << quint16(2) << -3.5f << 11.0f;
    // 0x0101 has bit 0 set but is not 1, so it counts as no conversion.
    QTest::newRow("conversion word 0x0101") << quint16(0x0101) << 1.5f << 9.0f;
}

void tst_KaConfigRecordDecoder::sensorFields()
{
    QFETCH(quint16, convFlag);
    QFETCH(float, minValue);
    QFETCH(float, maxValue);
    const bool conversion = convFlag == 1;
    SensorRec before;
    before.ch = 1;
    before.scale = 0.5f;
    before.offset = 0.75f;
    before.minValue = -1.0f;
    before.maxValue = 1.0f;
    before.shortEn = true;
    before.shortValue = 2.0f;
    before.openValue = 21.0f;
    SensorRec s = before;
    s.convFlag = convFlag;
    s.scale = 0.25f;
    s.offset = -1.5f;
    s.minValue = minValue;
    s.maxValue = maxValue;
    s.shortEn = false;
    s.shortValue = 1.25f;
    s.openEn = true;
    s.openValue = 19.5f;
    Records r;
    Channel c;
    c.ch = 1;
    r.channel(c).sensor(before).sensor(s);
    const Decoded d = decode(withEnd(r));
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    const KaAcqSensorConfig *sensor = d.ch(1)->sensor();
    // The range is taken whatever the conversion word says.
    QCOMPARE(sensor->minValue(), double(minValue));
    QCOMPARE(sensor->maxValue(), double(maxValue));
    // Without a conversion, the earlier record's 0.5 and 0.75 stay.
    QCOMPARE(sensor->scaleFactor(), conversion ? 0.25 : 0.5);
    QCOMPARE(sensor->offset(), conversion ? -1.5 : 0.75);
    QVERIFY(!sensor->shortCheck()->isEnabled());
    QCOMPARE(sensor->shortCheck()->value(), 1.25);
    QVERIFY(sensor->openCheck()->isEnabled());
    QCOMPARE(sensor->openCheck()->value(), 19.5);
}

void tst_KaConfigRecordDecoder::waveformSourceFields_data()
{
    QTest::addColumn<float>("duration");
    QTest::addColumn<float>("delay");
    QTest::addColumn<double>("keptDelay"); // the delay stays within the duration
    QTest::addColumn<quint32>("chMask");
    QTest::newRow("delay within the duration") << 7.5f << 2.25f << 2.25 << 0x5u;
    QTest::newRow("long capture, long delay") << 4000.0f << 1250.5f << 1250.5 << 0x5u;
    // A delay of 5 over a duration of 3 is cut to 3.
    QTest::newRow("delay beyond the duration") << 3.0f << 5.0f << 3.0 << 0x5u;
    // Bits 0 and 31 both survive, so the mask is kept in all 32 bits.
    QTest::newRow("lowest and highest channel bit") << 7.5f << 2.25f << 2.25 << 0x80000001u;
    QTest::newRow("channel bit 16 alone") << 7.5f << 2.25f << 2.25 << 0x00010000u;
}

void tst_KaConfigRecordDecoder::waveformSourceFields()
{
    QFETCH(float, duration);
    QFETCH(float, delay);
    QFETCH(double, keptDelay);
    QFETCH(quint32, chMask);
    WfSourceRec w;
    w.number = 6;
    w.enabled = false;
    w.chMask = chMask;
    w.duration = duration;
    w.delay = delay;
    w.eventRef = {Ref::valid(), 3};
    const Decoded d = decode(withEnd(Records().wfSource(w)));
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    QCOMPARE(d.root()->waveformsConfig()->sources().size(), 1);
    const KaWaveformSrcConfig *src = d.root()->waveformsConfig()->sources().at(0);
    QCOMPARE(src->number(), 6);
    QVERIFY(!src->isEnabled());
    QCOMPARE(src->chsMask(), chMask);
    QCOMPARE(src->duration(), double(duration));
    QCOMPARE(src->delay(), keptDelay);
    QVERIFY(src->eventRef()->isValid());
    QCOMPARE(src->eventRef()->number(), 3);
}

// Each relay name record names the relay of its own type and index and no
// other: a module with relays of both types, every one named differently,
// the records in either order.
void tst_KaConfigRecordDecoder::relayNames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<RelayNameRec>>("records");
    QTest::addColumn<QStringList>("lowPower"); // the names expected, by index
    QTest::addColumn<QStringList>("highPower");
    const QList<RelayNameRec> every{
            {0, 1, "Lamp"}, {0, 2, "Pump"}, {1, 2, "Fan"}, {2, 2, "Valve"}, {3, 2, "Horn"}};
    QList<RelayNameRec> reversed;
    for (const RelayNameRec &n : every)
        reversed.prepend(n);
    const QStringList lowPower{"Lamp"}, highPower{"Pump", "Fan", "Valve", "Horn"};
    QTest::newRow("relay module, low-power first") << "OUTK" << every << lowPower << highPower;
    QTest::newRow("relay module, high-power first") << "OUTK" << reversed << lowPower << highPower;
    QTest::newRow("input module, both low-power relays")
            << "ACIN" << QList<RelayNameRec>{{1, 1, "Trip"}, {0, 1, "Alarm"}}
            << QStringList{"Alarm", "Trip"} << QStringList();
    // A type-0 record names low-power relay 0 ("Lamp") and no high-power relay. Only "Fan" lands
    // on the high-power side.
    QTest::newRow("type 0 is low-power")
            << "OUTK" << QList<RelayNameRec>{{0, 0, "Lamp"}, {1, 2, "Fan"}} << lowPower
            << QStringList{"", "Fan", "", ""};
    QTest::newRow("type 3 is low-power")
            << "OUTK" << QList<RelayNameRec>{{0, 2, "Pump"}, {0, 3, "Lamp"}} << lowPower
            << QStringList{"Pump", "", "", ""};
}

void tst_KaConfigRecordDecoder::relayNames()
{
    QFETCH(QString, kind);
    QFETCH(QList<RelayNameRec>, records);
    QFETCH(QStringList, lowPower);
    QFETCH(QStringList, highPower);
    KaModuleConfig config;
    config.setDevTypeInfo(kind == "OUTK" ? outkType() : acinType());
    const KaDoutConfig *dout = config.rootConfig()->doutConfig();
    const QList<const KaDoutChannelType *> types{&KaDoutChannelTypes::relayLP(),
                                                 &KaDoutChannelTypes::relayHP()};
    const QList<QStringList> expected{lowPower, highPower};
    // One spy per relay, made in the same order the check loop walks them, so the spy index
    // follows the relay.
    std::vector<std::unique_ptr<QSignalSpy>> told; // every relay, low-power ones first
    for (const KaDoutChannelType *type : types) {
        for (KaDoutChannelConfig *relay : dout->channels(type))
            told.push_back(
                    std::make_unique<QSignalSpy>(relay, &KaChannelConfig::displayNameChanged));
    }
    Records r;
    for (const RelayNameRec &n : records)
        r.relayName(n.index, n.type, n.name);
    TkError err;
    KaConfigRecordDecoder::parse(withEnd(r), &config, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    size_t spy = 0;
    for (int t = 0; t < types.size(); ++t) {
        const QList<KaDoutChannelConfig *> &relays = dout->channels(types.at(t));
        QCOMPARE(relays.size(), expected.at(t).size());
        for (int i = 0; i < relays.size(); ++i, ++spy) {
            const QString want = expected.at(t).at(i);
            QVERIFY2(relays.at(i)->customName() == want,
                     qPrintable(QString("%1 relay %2 is named \"%3\", expected \"%4\"")
                                        .arg(t ? "high-power" : "low-power")
                                        .arg(i)
                                        .arg(relays.at(i)->customName(), want)));
            // A relay named told its views once; the others were not told.
            QCOMPARE(told.at(spy)->count(), want.isEmpty() ? 0 : 1);
        }
    }
}

// Every field of a measurement record, decoded over an earlier record of the
// same measurement in which every field held another value, so that a field
// read from its neighbour shows.
void tst_KaConfigRecordDecoder::measurementFields_data()
{
    QTest::addColumn<quint16>("typeCode");
    QTest::addColumn<quint8>("flags"); // byte 8; bit 1 the relative mode
    QTest::addColumn<quint16>("paramCode");
    QTest::addColumn<quint16>("paramCodeBefore");
    QTest::newRow("velocity, relative mode, peak")
            << quint16(2) << quint8(0x02) << quint16(3) << quint16(1);
    QTest::newRow("velocity, every flag but the relative mode, peak-to-peak")
            << quint16(2) << quint8(0xFD) << quint16(2) << quint16(3);
    QTest::newRow("acceleration, relative mode, RMS")
            << quint16(1) << quint8(0x02) << quint16(1) << quint16(2);
    QTest::newRow("nX amplitude of velocity, RMS")
            << quint16(8) << quint8(0x02) << quint16(1) << quint16(3);
}

void tst_KaConfigRecordDecoder::measurementFields()
{
    QFETCH(quint16, typeCode);
    QFETCH(quint8, flags);
    QFETCH(quint16, paramCode);
    QFETCH(quint16, paramCodeBefore);
    Meas before;
    before.typeCode = typeCode;
    before.paramType = paramCodeBefore;
    before.minValue = 1.5f;
    before.maxValue = 99.5f;
    before.clamp = 7.25f;
    before.baseValue = 0.25;
    before.changeThreshold = 4.5f;
    before.tripMultiplier = 2.5f;
    before.nx = 3.0f;
    before.hpEnabled = true;
    before.hpFreq = 20.0f;
    before.lpEnabled = false;
    before.lpFreq = 5000.0f;
    Meas m = before;
    m.paramType = paramCode;
    m.minValue = 0.5f;
    m.maxValue = 45.25f;
    m.clamp = 12.75f;
    m.baseValue = 0.0125;
    m.changeThreshold = 6.5f;
    m.tripMultiplier = 1.75f;
    m.nx = 2.5f;
    m.hpEnabled = false;
    m.hpFreq = 35.5f;
    m.lpEnabled = true;
    m.lpFreq = 2500.25f;
    QByteArray first = Records::measPayload(before);
    // Byte 8 is overwritten: the earlier record gets every bit inverted, so each flag differs
    // between the two records.
    first[8] = char(~flags);
    QByteArray second = Records::measPayload(m);
    second[8] = char(flags);
    Records r;
    r.channel({}).record(KaSimCfg::Measurement, first).record(KaSimCfg::Measurement, second);
    const Decoded d = decode(withEnd(r));
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    const KaMeasConfig *meas = d.ch(0)->measByNumber(0);
    QVERIFY(meas);
    QCOMPARE(meas->measType(), KaMeasTypes::fromCode(typeCode));
    QCOMPARE(meas->paramType(), KaMeasParameterTypes::fromCode(paramCode));
    QCOMPARE(meas->minValue(), 0.5);
    QCOMPARE(meas->maxValue(), 45.25);
    QCOMPARE(meas->clampValue(), 12.75);
    QCOMPARE(meas->changeThreshold(), 6.5);
    QCOMPARE(meas->tripMultiplier(), 1.75);
    // The base value applies only where the type supports it. Elsewhere the type's default stays
    // and relative mode is off.
    if (meas->isBaseValueSupported()) {
        QCOMPARE(meas->baseValue(), 0.0125);
        QCOMPARE(meas->isBaseValueEnabled(), bool(flags & 0x02));
    } else {
        QCOMPARE(meas->baseValue(), meas->measType()->defaultBaseValue(meas->channel()));
        QVERIFY(!meas->isBaseValueEnabled());
    }
    // Harmonic types take nx and have no filters. For the other types in these rows, nx stays 1
    // and both filters exist.
    QCOMPARE(meas->nx(), meas->measType()->isHarmonic() ? 2.5 : 1.0);
    QCOMPARE(bool(meas->filterHp()), !meas->measType()->isHarmonic());
    QCOMPARE(bool(meas->filterLp()), !meas->measType()->isHarmonic());
    if (meas->filterHp()) {
        QCOMPARE(meas->filterHp()->freq(), 35.5);
        QCOMPARE(meas->filterLp()->freq(), 2500.25);
        // No measurement type lets a filter be disabled: whatever the
        // record's enabled bits, both filters stay on.
        QVERIFY(meas->filterHp()->isEnabled());
        QVERIFY(meas->filterLp()->isEnabled());
    }
}

// The order of a harmonic measurement, over a record that set it to 3: a
// positive one is taken, zero or below leaves it.
void tst_KaConfigRecordDecoder::harmonicOrder_data()
{
    QTest::addColumn<float>("nx");
    QTest::addColumn<double>("kept");
    QTest::newRow("second harmonic") << 2.0f << 2.0;
    QTest::newRow("half order") << 0.5f << 0.5;
    // Even the smallest positive float is taken, so any positive value counts, however small.
    QTest::newRow("smallest positive float") << std::numeric_limits<float>::denorm_min()
                                             << double(std::numeric_limits<float>::denorm_min());
    QTest::newRow("zero") << 0.0f << 3.0;
    // -0.0 is not positive, so the earlier 3 stays.
    QTest::newRow("negative zero") << -0.0f << 3.0;
    QTest::newRow("negative") << -2.0f << 3.0;
}

void tst_KaConfigRecordDecoder::harmonicOrder()
{
    QFETCH(float, nx);
    QFETCH(double, kept);
    Meas before;
    before.typeCode = 8; // nX amplitude of velocity
    before.nx = 3.0f;
    Meas m = before;
    m.nx = nx;
    Records r;
    r.channel({}).measurement(before).measurement(m);
    const Decoded d = decode(withEnd(r));
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    const KaMeasConfig *meas = d.ch(0)->measByNumber(0);
    QVERIFY(meas);
    QVERIFY(meas->measType()->isHarmonic());
    QCOMPARE(meas->nx(), kept);
}

// A phase-trigger record over one with every field another value; the
// publishing flag is read from a record of 20 bytes or more only.
void tst_KaConfigRecordDecoder::phaseTrigFields_data()
{
    QTest::addColumn<int>("size"); // of the record under test
    QTest::addColumn<quint16>("polarity");
    QTest::addColumn<bool>("pub"); // the flag the record carries, where it has room
    QTest::addColumn<bool>("pubRead");
    // Below 20 bytes the flag is not read, and the earlier record's opposite flag stays.
    QTest::newRow("16 bytes, notch") << 16 << quint16(2) << true << false;
    QTest::newRow("19 bytes: no flags byte") << 19 << quint16(1) << true << false;
    QTest::newRow("20 bytes: flags byte read, on") << 20 << quint16(2) << true << true;
    QTest::newRow("20 bytes: flags byte read, off") << 20 << quint16(1) << false << true;
    // Polarity 7 names no polarity, and the earlier one stays.
    QTest::newRow("24 bytes, unknown polarity kept") << 24 << quint16(7) << true << true;
}

void tst_KaConfigRecordDecoder::phaseTrigFields()
{
    QFETCH(int, size);
    QFETCH(quint16, polarity);
    QFETCH(bool, pub);
    QFETCH(bool, pubRead);
    PhaseTrigRec before;
    before.ch = 2;
    // The earlier polarity is always the other known code, so a kept value and a taken one differ.
    before.polarity = polarity == 2 ? 1 : 2;
    before.eventsPerRev = 3;
    before.threshold = -4.5f;
    before.hyst = 0.75f;
    before.pubFlags = pub ? 0 : 1;
    PhaseTrigRec p = before;
    p.polarity = polarity;
    p.eventsPerRev = 7;
    p.threshold = -8.25f;
    p.hyst = 1.5f;
    p.pubFlags = pub ? 1 : 0;
    QByteArray payload = Records::phaseTrigPayload(p);
    // Sizes under 20 cut the flags byte off the full payload.
    payload.resize(size);
    Channel c;
    c.ch = 2;
    c.typeCode = 3; // phase trigger
    Records r;
    r.channel(c).phaseTrig(before).record(KaSimCfg::PhaseTrig, payload);
    const Decoded d = decode(withEnd(r), pxinType());
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    const KaAcqChannelPhaseTrigConfig *pt = d.ch(2)->phaseTrig();
    QVERIFY(pt);
    QCOMPARE(pt->eventsPerRev(), 7);
    QCOMPARE(pt->threshold()->value(), -8.25);
    QCOMPARE(pt->threshold()->hystValue(), 1.5);
    // Only codes 1 and 2 replace the polarity; any other code keeps the earlier one.
    const quint16 kept = polarity == 1 || polarity == 2 ? polarity : before.polarity;
    QCOMPARE(pt->polarity(), KaAcqChannelPhaseTrigPolarities::fromCode(kept));
    QCOMPARE(pt->pubEnabled(), pubRead ? pub : !pub);
}

// Both setpoints of a measurement, each over a record of the same setpoint
// with other values, its four thresholds all different.
void tst_KaConfigRecordDecoder::setpointFields_data()
{
    QTest::addColumn<quint16>("which"); // 1 alert, 2 danger
    QTest::addColumn<quint16>("cond");
    QTest::newRow("alert, out of band") << quint16(1) << quint16(3);
    QTest::newRow("danger, in band") << quint16(2) << quint16(4);
    QTest::newRow("alert, above") << quint16(1) << quint16(1);
    // Per the row name, fromCode(9) is expected to give the disabled condition.
    QTest::newRow("danger, unknown condition disables") << quint16(2) << quint16(9);
}

void tst_KaConfigRecordDecoder::setpointFields()
{
    QFETCH(quint16, which);
    QFETCH(quint16, cond);
    // The earlier record's condition is 1 when testing 2, and 2 otherwise, so the tested condition
    // always differs from it.
    const SetpointRec before{0, 0, which, quint16(cond == 2 ? 1 : 2), 1.0f, 2.0f, 3.0f, 4.0f};
    const SetpointRec s{0, 0, which, cond, 12.5f, 0.75f, -6.25f, 1.25f};
    const Decoded d = decode(withEnd(channelWithMeas().setpoint(before).setpoint(s)));
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    const KaMeasConfig *meas = d.ch(0)->measByNumber(0);
    QVERIFY(meas);
    const KaSetpointConfig *sp = which == 1 ? meas->alertSetpoint() : meas->dangerSetpoint();
    const KaSetpointConfig *other = which == 1 ? meas->dangerSetpoint() : meas->alertSetpoint();
    QCOMPARE(sp->condType(), &KaSetpointConditionTypes::fromCode(cond));
    QCOMPARE(sp->upper()->value(), 12.5);
    QCOMPARE(sp->upper()->hystValue(), 0.75);
    QCOMPARE(sp->under()->value(), -6.25);
    QCOMPARE(sp->under()->hystValue(), 1.25);
    // The other setpoint is left as a fresh measurement has it.
    QCOMPARE(other->condType(), &KaSetpointConditionTypes::disabled());
    QCOMPARE(other->upper()->value(), 0.0);
    QCOMPARE(other->under()->hystValue(), 0.0);
}

// A relay record of 20 to 23 bytes is an older short form, skipped; from 24
// bytes on it is decoded.
void tst_KaConfigRecordDecoder::relayShortForms_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("decoded");
    QTest::newRow("20 bytes, skipped") << 20 << false;
    QTest::newRow("23 bytes, skipped") << 23 << false;
    QTest::newRow("24 bytes, decoded") << 24 << true;
    QTest::newRow("28 bytes, decoded") << 28 << true;
}

void tst_KaConfigRecordDecoder::relayShortForms()
{
    QFETCH(int, size);
    QFETCH(bool, decoded);
    // Every flag and event reference is set. If the record is skipped, the relay keeps a fresh
    // relay's state: disabled, not latching, 1000 for both delays, and no valid control event.
    const RelayRec r{0, 1, 0x1F, 250, 4000, {Ref::valid(), 1}, {Ref::valid(), 2}};
    QByteArray payload = Records::relayPayload(r);
    payload.resize(size);
    const Decoded d = decode(withEnd(Records().record(KaSimCfg::Relay, payload)));
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    const KaDoutChannelConfig *out
            = d.root()->doutConfig()->channel(&KaDoutChannelTypes::relayLP(), 0);
    QVERIFY(out);
    QCOMPARE(out->isEnabled(), decoded);
    QCOMPARE(out->latching(), decoded);
    QCOMPARE(out->onDelay(), decoded ? 250 : 1000);
    QCOMPARE(out->offDelay(), decoded ? 4000 : 1000);
    QCOMPARE(out->ctlEvtRef()->isValid(), decoded);
}

// A record of every payload length occupies the length rounded up to 4,
// after its header; the bytes a wrong size would take for a header say a
// record that runs past the data, so a record misplaced by a byte shows.
void tst_KaConfigRecordDecoder::recordPadding_data()
{
    QTest::addColumn<int>("len");
    for (int len = 0; len <= 9; ++len)
        QTest::newRow(qPrintable(QString("length %1").arg(len))) << len;
}

void tst_KaConfigRecordDecoder::recordPadding()
{
    QFETCH(int, len);
    // Example: length 5 occupies 8, length 8 occupies 8, and length 0 occupies 0.
    const int occupied = (len + 3) / 4 * 4;
    // The padding is 0x01 bytes. A header read from them gives a length of 257, past the data, so
    // a misaligned read fails instead of passing.
    const Decoded d = decode(
            withEnd(Records()
                            .recordWithLength(0x7777, quint16(len), QByteArray(occupied, '\x01'))
                            .moduleName("next")));
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    QCOMPARE(d.root()->customName(), QString("next"));
}

// Only a waveform source record whose words at 2 and 6 are both 1 makes a
// source; the words are each one boundary pair.
void tst_KaConfigRecordDecoder::waveformSourceKinds_data()
{
    QTest::addColumn<quint16>("word2");
    QTest::addColumn<quint16>("word6");
    QTest::addColumn<bool>("used");
    QTest::newRow("1 and 1") << quint16(1) << quint16(1) << true;
    QTest::newRow("word 2 is 0") << quint16(0) << quint16(1) << false;
    QTest::newRow("word 2 is 2") << quint16(2) << quint16(1) << false;
    QTest::newRow("word 6 is 0") << quint16(1) << quint16(0) << false;
    QTest::newRow("word 6 is 2") << quint16(1) << quint16(2) << false;
}

void tst_KaConfigRecordDecoder::waveformSourceKinds()
{
    QFETCH(quint16, word2);
    QFETCH(quint16, word6);
    QFETCH(bool, used);
    KaModuleConfig config;
    config.setDevTypeInfo(acinType());
    // The spy is on the waveforms list: a record that makes no source must change nothing and emit
    // nothing.
    QSignalSpy changed(config.rootConfig()->waveformsConfig(), &KaConfigItem::configChanged);
    WfSourceRec w;
    w.number = 4;
    w.word2 = word2;
    w.word6 = word6;
    TkError err;
    // The name record for source 4 must find the source when one was made, and must not create one
    // when it was not.
    KaConfigRecordDecoder::parse(withEnd(Records().wfSource(w).wfSourceName(4, "named")), &config,
                                 err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    const QList<KaWaveformSrcConfig *> &sources = config.rootConfig()->waveformsConfig()->sources();
    QCOMPARE(sources.size(), used ? 1 : 0);
    if (used) {
        QCOMPARE(sources.at(0)->number(), 4);
        QCOMPARE(sources.at(0)->customName(), QString("named"));
    } else {
        QCOMPARE(changed.count(), 0);
    }
}

// The connection code at 4, over a record that set another connection, with
// the unread word at 2 naming a third: only a code the sensor and the
// module both take replaces the connection.
void tst_KaConfigRecordDecoder::sensorConnection_data()
{
    QTest::addColumn<quint16>("before");
    QTest::addColumn<quint16>("code");
    QTest::addColumn<quint16>("expected");
    QTest::newRow("ICP over the positive supply") << quint16(2) << quint16(1) << quint16(1);
    QTest::newRow("positive supply over ICP") << quint16(1) << quint16(2) << quint16(2);
    QTest::newRow("negative supply, which the module lacks: kept")
            << quint16(2) << quint16(3) << quint16(2);
    QTest::newRow("code 0 kept") << quint16(2) << quint16(0) << quint16(2);
    QTest::newRow("code 4 kept") << quint16(2) << quint16(4) << quint16(2);
}

void tst_KaConfigRecordDecoder::sensorConnection()
{
    QFETCH(quint16, before);
    QFETCH(quint16, code);
    QFETCH(quint16, expected);
    SensorRec first;
    first.ch = 1;
    first.conType = before;
    SensorRec s = first;
    s.conType = code;
    QByteArray payload = Records::sensorPayload(s);
    // Byte 2 names a different connection than the code at 4, so reading the wrong word would give
    // a different connection.
    payload[2] = char(code == 1 ? 2 : 1);
    Channel c;
    c.ch = 1;
    Records r;
    r.channel(c).sensor(first).record(KaSimCfg::Sensor, payload);
    const Decoded d = decode(withEnd(r));
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    QCOMPARE(d.ch(1)->sensor()->conType(), KaAcqSensorConTypes::fromCode(expected));
}

// The position part over a record with the other values; a direction code
// that names no direction keeps the one held.
void tst_KaConfigRecordDecoder::positionFields_data()
{
    QTest::addColumn<quint16>("direction");
    QTest::addColumn<quint16>("expected");
    QTest::newRow("toward the probe") << quint16(1) << quint16(1);
    QTest::newRow("away from the probe") << quint16(2) << quint16(2);
    QTest::newRow("code 0 kept") << quint16(0) << quint16(2);
    QTest::newRow("code 3 kept") << quint16(3) << quint16(2);
}

void tst_KaConfigRecordDecoder::positionFields()
{
    QFETCH(quint16, direction);
    QFETCH(quint16, expected);
    PositionRec before;
    before.ch = 2;
    // The earlier direction is 1 when testing 2 and 2 otherwise, so codes 0 and 3 are expected to
    // keep 2.
    before.direction = direction == 2 ? 1 : 2;
    before.zeroPos = 35.5f;
    PositionRec p = before;
    p.direction = direction;
    p.zeroPos = -120.25f;
    Channel c;
    c.ch = 2;
    c.typeCode = 4; // axial position
    Records r;
    r.channel(c).position(before).position(p);
    const Decoded d = decode(withEnd(r));
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    const KaAcqChannelPositionConfig *pos = d.ch(2)->position();
    QVERIFY(pos);
    QCOMPARE(pos->zeroPos(), -120.25);
    QCOMPARE(pos->normalDirection(), KaAcqChannelPositionNormalDirections::fromCode(expected));
}

// A setpoint record reaches the setpoint its channel, measurement number and
// selector name, and no other: two channels of two measurements each.
void tst_KaConfigRecordDecoder::setpointTargets_data()
{
    QTest::addColumn<quint16>("ch");
    QTest::addColumn<quint16>("num");
    QTest::addColumn<quint16>("which");
    QTest::addColumn<bool>("applies");
    QTest::newRow("channel 1, measurement 1, alert")
            << quint16(1) << quint16(1) << quint16(1) << true;
    QTest::newRow("channel 1, measurement 0, danger")
            << quint16(1) << quint16(0) << quint16(2) << true;
    QTest::newRow("channel 0, measurement 1, danger")
            << quint16(0) << quint16(1) << quint16(2) << true;
    QTest::newRow("selector 0 names no setpoint")
            << quint16(1) << quint16(1) << quint16(0) << false;
    QTest::newRow("selector 3 names no setpoint")
            << quint16(1) << quint16(1) << quint16(3) << false;
    QTest::newRow("no measurement 2") << quint16(1) << quint16(2) << quint16(1) << false;
}

void tst_KaConfigRecordDecoder::setpointTargets()
{
    QFETCH(quint16, ch);
    QFETCH(quint16, num);
    QFETCH(quint16, which);
    QFETCH(bool, applies);
    Records r;
    for (quint16 c = 0; c < 2; ++c) {
        Channel channel;
        channel.ch = c;
        r.channel(channel);
        for (quint16 n = 0; n < 2; ++n) {
            Meas m;
            m.ch = c;
            m.num = n;
            m.typeCode = quint16(n + 1); // acceleration, velocity
            r.measurement(m);
        }
    }
    // Condition 3 with upper 12.5 and under -6.25, all distinct from a fresh setpoint's disabled
    // state and 0.0, so a hit on the wrong setpoint shows.
    r.setpoint({ch, num, which, 3, 12.5f, 0.75f, -6.25f, 1.25f});
    const Decoded d = decode(withEnd(r));
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    for (int c = 0; c < 2; ++c) {
        for (int n = 0; n < 2; ++n) {
            const KaMeasConfig *meas = d.root()->acqConfig()->channelMeas(c, n);
            QVERIFY(meas);
            for (int w = 1; w <= 2; ++w) {
                const KaSetpointConfig *sp
                        = w == 1 ? meas->alertSetpoint() : meas->dangerSetpoint();
                // Only the one setpoint that channel, number and selector name is changed. With an
                // invalid selector or measurement, none is.
                const bool target = applies && c == ch && n == num && w == which;
                const QString where = QString("channel %1, measurement %2, %3")
                                              .arg(c)
                                              .arg(n)
                                              .arg(w == 1 ? "alert" : "danger");
                QVERIFY2(sp->condType()
                                 == (target ? &KaSetpointConditionTypes::outOfBand()
                                            : &KaSetpointConditionTypes::disabled()),
                         qPrintable(where));
                QVERIFY2(sp->upper()->value() == (target ? 12.5 : 0.0), qPrintable(where));
                QVERIFY2(sp->under()->value() == (target ? -6.25 : 0.0), qPrintable(where));
            }
        }
    }
}

// References name a string by one byte, so the string record's last index a
// reference can reach, 255, is kept; an index no reference can name (256 and
// beyond) is not stored, which no reference can show.
void tst_KaConfigRecordDecoder::stringTableLastIndex()
{
    Records r;
    // Index 255 is kept. Indexes 256 and 65535 are accepted without error.
    r.string(255, "peer-255").string(256, "unreachable").string(65535, "unreachable");
    Channel c;
    c.inhEvt = {Ref::withId(255), 4};
    c.tmEvt = {Ref::withId(0), 5}; // the table's gap below 255 holds no id
    r.channel(c);
    const Decoded d = decode(withEnd(r));
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    QVERIFY(d.ch(0)->inhEvtRef()->isValid());
    QCOMPARE(d.ch(0)->inhEvtRef()->deviceId(), QString("peer-255"));
    QCOMPARE(d.ch(0)->inhEvtRef()->number(), 4);
    QVERIFY(!d.ch(0)->tmEvtRef()->isValid());
}

// Bit 0 of the exchange record's first byte alone, over a record with the
// other state; the other bits and bytes say nothing.
void tst_KaConfigRecordDecoder::dataExchangeFlag_data()
{
    QTest::addColumn<quint8>("flags");
    QTest::addColumn<quint8>("rest"); // bytes 1 to 3
    QTest::addColumn<bool>("published");
    QTest::newRow("bit 0") << quint8(0x01) << quint8(0x00) << true;
    QTest::newRow("every bit but 0, the rest set") << quint8(0xFE) << quint8(0x01) << false;
    QTest::newRow("every bit") << quint8(0xFF) << quint8(0x00) << true;
    QTest::newRow("none, the rest set") << quint8(0x00) << quint8(0xFF) << false;
}

void tst_KaConfigRecordDecoder::dataExchangeFlag()
{
    QFETCH(quint8, flags);
    QFETCH(quint8, rest);
    QFETCH(bool, published);
    KaModuleConfig config;
    config.setDevTypeInfo(acinType());
    KaExchConfig *exch = config.rootConfig()->exchConfig();
    QSignalSpy told(exch, &KaExchConfig::pubEnableStateChanged);
    // Bytes 1 to 3 carry the rest value and byte 0 the flags.
    QByteArray payload(4, char(rest));
    payload[0] = char(flags);
    TkError err;
    // The first record sets the opposite state, so the tested record always has a change to make.
    KaConfigRecordDecoder::parse(
            withEnd(Records().dataExchange(!published).record(KaSimCfg::DataExchange, payload)),
            &config, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(exch->isPubEnabled(), published);
    // From off: on by the first record, or on by the first and off again.
    QCOMPARE(told.count(), published ? 1 : 2);
}

// Bit 0 of the discrete-input record's byte 2 alone, over a record with the
// other state.
void tst_KaConfigRecordDecoder::discreteInputFlag_data()
{
    QTest::addColumn<quint8>("flags"); // byte 2
    QTest::addColumn<quint8>("byte3");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("bit 0") << quint8(0x01) << quint8(0x00) << true;
    QTest::newRow("every bit but 0, byte 3 set") << quint8(0xFE) << quint8(0x01) << false;
    QTest::newRow("none, byte 3 set") << quint8(0x00) << quint8(0xFF) << false;
}

void tst_KaConfigRecordDecoder::discreteInputFlag()
{
    QFETCH(quint8, flags);
    QFETCH(quint8, byte3);
    QFETCH(bool, enabled);
    QByteArray payload(4, '\0');
    payload[2] = char(flags);
    payload[3] = char(byte3);
    // din(0, !enabled) comes first, so the tested record must flip the state for the check to
    // pass.
    const Decoded d = decode(withEnd(Records().din(0, !enabled).record(KaSimCfg::Din, payload)));
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    QCOMPARE(d.root()->dinConfig()->channels().at(0)->isEnabled(), enabled);
}

// Delays are unsigned 32-bit on the wire and ints in the tree: the largest
// int is kept, and everything above it is held at the largest int.
void tst_KaConfigRecordDecoder::relayDelaysClamped_data()
{
    QTest::addColumn<quint32>("onDelay");
    QTest::addColumn<quint32>("offDelay");
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("off");
    QTest::newRow("largest int, and one below")
            << 0x7FFFFFFFu << 0x7FFFFFFEu << INT_MAX << INT_MAX - 1;
    // 0x80000000 is INT_MAX + 1. It and 0xFFFFFFFF both become INT_MAX rather than a negative int.
    QTest::newRow("first beyond, and the largest")
            << 0x80000000u << 0xFFFFFFFFu << INT_MAX << INT_MAX;
    QTest::newRow("zero and one") << 0u << 1u << 0 << 1;
}

void tst_KaConfigRecordDecoder::relayDelaysClamped()
{
    QFETCH(quint32, onDelay);
    QFETCH(quint32, offDelay);
    QFETCH(int, on);
    QFETCH(int, off);
    RelayRec before;
    before.onDelay = 11;
    before.offDelay = 12;
    RelayRec r = before;
    r.onDelay = onDelay;
    r.offDelay = offDelay;
    const Decoded d = decode(withEnd(Records().relay(before).relay(r)));
    QVERIFY2(d.err.isSuccess(), qPrintable(d.err.text()));
    const KaDoutChannelConfig *out
            = d.root()->doutConfig()->channel(&KaDoutChannelTypes::relayLP(), 0);
    QCOMPARE(out->onDelay(), on);
    QCOMPARE(out->offDelay(), off);
}

// Every kind of name record names its item and, with an empty name (a
// record of 4 bytes), clears it again; each change is told once.
void tst_KaConfigRecordDecoder::namesSetAndCleared_data()
{
    QTest::addColumn<quint16>("type");
    QTest::addColumn<quint16>("key1");
    QTest::addColumn<quint16>("key2");
    QTest::newRow("acquisition channel")
            << quint16(KaSimCfg::AcqChannelName) << quint16(1) << quint16(0);
    QTest::newRow("measurement") << quint16(KaSimCfg::MeasName) << quint16(1) << quint16(1);
    QTest::newRow("event") << quint16(KaSimCfg::EventName) << quint16(6) << quint16(0);
    QTest::newRow("discrete input") << quint16(KaSimCfg::DinName) << quint16(0) << quint16(0);
    QTest::newRow("relay") << quint16(KaSimCfg::RelayName) << quint16(1) << quint16(1);
    QTest::newRow("waveform source") << quint16(KaSimCfg::WfSourceName) << quint16(3) << quint16(0);
}

void tst_KaConfigRecordDecoder::namesSetAndCleared()
{
    QFETCH(quint16, type);
    QFETCH(quint16, key1);
    QFETCH(quint16, key2);
    KaModuleConfig config;
    config.setDevTypeInfo(acinType());
    KaConfig *root = config.rootConfig();
    Records items;
    Channel c;
    c.ch = 1;
    items.channel(c);
    for (quint16 n = 0; n < 2; ++n) {
        Meas m;
        m.ch = 1;
        m.num = n;
        m.typeCode = quint16(n + 1);
        items.measurement(m);
    }
    // Event 6 and source 3 are created first, so their name records have a target.
    items.event({6, true, {LogicElem::eventState({Ref::valid(), 0})}});
    WfSourceRec w;
    w.number = 3;
    items.wfSource(w);
    TkError err;
    KaConfigRecordDecoder::parse(withEnd(items), &config, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    KaChannelConfig *item = nullptr;
    switch (type) {
    case KaSimCfg::AcqChannelName:
        item = root->acqConfig()->channels().at(1);
        break;
    case KaSimCfg::MeasName:
        item = root->acqConfig()->channelMeas(1, 1);
        break;
    case KaSimCfg::EventName:
        item = root->eventsConfig()->eventByNumber(6);
        break;
    case KaSimCfg::DinName:
        item = root->dinConfig()->channels().at(0);
        break;
    case KaSimCfg::RelayName:
        item = root->doutConfig()->channel(&KaDoutChannelTypes::relayLP(), 1);
        break;
    default:
        item = root->waveformsConfig()->wfSrcByNumber(3);
        break;
    }
    QVERIFY(item);
    QSignalSpy told(item, &KaChannelConfig::displayNameChanged);
    // Parsed into the same tree, so the item picked above is the one named.
    KaConfigRecordDecoder::parse(
            withEnd(Records().record(type, Records::namePayload(key1, key2, "Named"))), &config,
            err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(item->customName(), QString("Named"));
    QCOMPARE(told.count(), 1);
    const QByteArray empty = Records::namePayload(key1, key2, QString());
    // An empty name leaves only the two keys, with no text bytes.
    QCOMPARE(empty.size(), 4);
    KaConfigRecordDecoder::parse(withEnd(Records().record(type, empty)), &config, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(item->customName(), QString());
    QCOMPARE(told.count(), 2);
}

QTEST_GUILESS_MAIN(tst_KaConfigRecordDecoder)
#include "tst_kaconfigrecorddecoder.moc"
