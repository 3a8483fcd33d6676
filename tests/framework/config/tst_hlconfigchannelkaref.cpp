#include "cfgkafixture.h"

#include "framework/config/hlconfigchannelkaacq.h"
#include "framework/config/hlconfigchannelkadin.h"
#include "framework/config/hlconfigchannelkaevent.h"
#include "framework/config/hlconfigchannelkaeventsctl.h"
#include "framework/config/hlconfigchannelkameas.h"
#include "framework/config/hlconfigchannelkaref.h"
#include "framework/config/hlconfigchannelkarefacq.h"
#include "framework/config/hlconfigchannelkarefdin.h"
#include "framework/config/hlconfigchannelkarefevent.h"
#include "framework/config/hlconfigchannelkareffilter.h"
#include "framework/config/hlconfigchannelkarefmeas.h"
#include "framework/config/hlconfigchannelkarefsctl.h"
#include "framework/config/hlconfigchannelkareftype.h"
#include "framework/config/hlconfigchannelsrefdynamiclist.h"
#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kaconfigref.h"
#include "measurement/config/kaconfigrefacqch.h"
#include "measurement/config/kaconfigrefmeas.h"
#include "measurement/config/kadinchannelconfig.h"
#include "measurement/config/kadinconfig.h"
#include "measurement/config/kaeventconfig.h"
#include "measurement/config/kaexchconfig.h"
#include "measurement/config/kameastype.h"
#include "measurement/core/deviceconfig.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using Fx::Config;

namespace {

// Two publishing modules known by name, A and B, and the reference
// channel A keeps for a reference the test adds to A's configuration.
struct Modules
{
    Config cfg;
    HLConfigDevice *a = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    HLConfigDevice *b = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modB")));

    Modules()
    {
        for (HLConfigDevice *dev : {a, b}) {
            Fx::kaConfig(dev)->exchConfig()->setPubEnabled(true);
            Fx::kaConfig(dev)->eventsConfig()->addEvent();
            Fx::kaConfig(dev)->eventsConfig()->addEvent();
        }
        Fx::flush();
    }

    // Registers ref with A's configuration; returns A's channel for it.
    HLConfigChannelKaRef *refer(TkMeas::KaConfigRef *ref)
    {
        TkMeas::KaConfig *ka = Fx::kaConfig(a);
        ref->setParent(ka);
        ka->refCtl()->append(ref);
        return a->deviceKa()->refsCtl()->refs().last();
    }

    HLConfigChannel *acq(HLConfigDevice *dev, int n) const
    {
        return dev->deviceKa()->acqChannels().at(n);
    }
    HLConfigChannel *din(HLConfigDevice *dev, int n) const
    {
        return dev->deviceKa()->dinChannels().at(n);
    }
    HLConfigChannel *event(HLConfigDevice *dev, int n) const
    {
        return dev->deviceKa()->eventsCtl()->channels().at(n);
    }
};

// A matched reference shows the tree item's own name.
QString itemName(HLConfigChannel *ch)
{
    return static_cast<HLConfigChannelKa *>(ch)->chCfg()->displayName();
}

TkMeas::KaConfigRefAcqCh *acqRef(int channel, const QString &devId = QString(),
                                 bool devIdEnabled = true, int auxFlag = 0)
{
    return new TkMeas::KaConfigRefAcqCh(auxFlag, true, {}, devIdEnabled, devId, channel);
}

// Records a reference channel's notices, naming the channels by the labels
// the test gives them.
class RefNotices : public QObject
{
public:
    explicit RefNotices(HLConfigChannelKaRef *ref)
    {
        connect(ref, &HLConfigChannelKaRef::channelDetected, this,
                [this](HLConfigChannel *ch) { log << "detected:" + label(ch); });
        connect(ref, &HLConfigChannelKaRef::channelRemoved, this,
                [this](HLConfigChannel *ch) { log << "removed:" + label(ch); });
        connect(ref, &HLConfigChannelKaRef::channelParamsChanged, this,
                [this](HLConfigChannel *ch) { log << "params:" + label(ch); });
        connect(ref, &HLConfigChannelKaRef::channelDisplayNameChanged, this,
                [this] { log << QStringLiteral("channelName"); });
        connect(ref, &HLConfigChannelKaRef::deviceDisplayNameChanged, this,
                [this] { log << QStringLiteral("deviceName"); });
    }
    QString label(HLConfigChannel *ch) const
    {
        return ch ? names.value(ch, QStringLiteral("?")) : QStringLiteral("none");
    }
    QStringList take()
    {
        const QStringList out = log;
        log.clear();
        return out;
    }

    QMap<HLConfigChannel *, QString> names;
    QStringList log;
};

} // namespace

class tst_HLConfigChannelKaRef : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fx::init({&Fx::kaPlugin()}); }
    void kinds();
    void everyModuleReferenceGetsAChannel();
    void acquisitionLocal();
    void acquisitionAllowedTypes();
    void kindsLocalAndRemote_data();
    void kindsLocalAndRemote();
    void remoteNeedsPublishing();
    void measurementText();
    void editOfTheReferenceRefilters();
    void renamedRemoteModule();
    void remoteLosesItsExchangeId();
    void exchangeIdChangeRefilters_data();
    void exchangeIdChangeRefilters();
    void removedChannelGivesFallbackText();
    void nextMatchWaitsForAnAppend();
    void assignChannel();
    void assignChannelOfEachKind_data();
    void assignChannelOfEachKind();
    void noticesOfAMatch();
    void exchangeKindFromTheReference_data();
    void exchangeKindFromTheReference();
    void filterCopy();
    void removedReferenceLetsGoAtOnce();
    void removedModuleUnmatchesItsReferrers();
    void teardownWithCrossReferences();
};

void tst_HLConfigChannelKaRef::kinds()
{
    const QList<const HLConfigChannelKaRefType *> &all = HLConfigChannelKaRefType::all();
    QStringList ids;
    for (const HLConfigChannelKaRefType *kind : all)
        ids << kind->refTypeId();
    QCOMPARE(ids,
             (QStringList{"ka_reftype_acq_ch", "ka_reftype_meas", "ka_reftype_evt",
                          "ka_reftype_din_ch"}));
    QCOMPARE(all.first(), &HLConfigChannelKaRefAcq::refType());
}

void tst_HLConfigChannelKaRef::everyModuleReferenceGetsAChannel()
{
    Modules m;
    // The tree's own references (four per acquisition channel, two per
    // relay output) are all of known kinds.
    const int refs = Fx::kaConfig(m.a)->refCtl()->refs().size();
    QCOMPARE(m.a->deviceKa()->refsCtl()->refs().size(), refs);
    QCOMPARE(refs, 4 * 4 + 2 * 4);
}

void tst_HLConfigChannelKaRef::acquisitionLocal()
{
    Modules m;
    auto *ref = acqRef(1, QString(), false);
    HLConfigChannelKaRef *ch = m.refer(ref);
    QCOMPARE(ch->kaRef(), ref);
    QCOMPARE(ch->channel(), m.acq(m.a, 1));
    QCOMPARE(ch->channelDisplayName(), itemName(m.acq(m.a, 1)));
    QCOMPARE(&ch->type(), &HLConfigChannelKaRefAcq::refType());

    // A channel the module does not have: the fallback text.
    HLConfigChannelKaRef *none = m.refer(acqRef(6, QString(), false));
    QCOMPARE(none->channel(), nullptr);
    QCOMPARE(none->channelDisplayName(), QStringLiteral("AIN 7"));
}

void tst_HLConfigChannelKaRef::acquisitionAllowedTypes()
{
    Modules m;
    auto *acqCh = static_cast<HLConfigChannelKaAcq *>(m.acq(m.a, 2));
    const TkMeas::KaAcqChannelType *type = acqCh->acqConfig()->type();
    QVERIFY(type);
    auto *same = new TkMeas::KaConfigRefAcqCh(0, true, {type}, false, QString(), 2);
    QCOMPARE(m.refer(same)->channel(), acqCh);
    // A list that does not hold the channel's type refuses it.
    auto *other = new TkMeas::KaConfigRefAcqCh(
            0, true, {&TkMeas::KaAcqChannelTypes::phaseTrigger()}, false, QString(), 2);
    if (type != &TkMeas::KaAcqChannelTypes::phaseTrigger())
        QCOMPARE(m.refer(other)->channel(), nullptr);
}

void tst_HLConfigChannelKaRef::kindsLocalAndRemote_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("devId");
    QTest::addColumn<QString>("module");
    for (const char *kind : {"acq", "meas", "event", "din"}) {
        QTest::newRow(QByteArray(kind) + " of the own module") << kind << ""
                                                               << "A";
        QTest::newRow(QByteArray(kind) + " of the other module") << kind << "modB"
                                                                 << "B";
        QTest::newRow(QByteArray(kind) + " by the own exchange id") << kind << "modA"
                                                                    << "A";
        QTest::newRow(QByteArray(kind) + " of no module") << kind << "modX"
                                                          << "";
    }
}

void tst_HLConfigChannelKaRef::kindsLocalAndRemote()
{
    QFETCH(QString, kind);
    QFETCH(QString, devId);
    QFETCH(QString, module);
    Modules m;
    HLConfigDevice *target = module == QLatin1String("A") ? m.a : m.b;
    TkMeas::KaConfigRef *ref = nullptr;
    HLConfigChannel *expected = nullptr;
    if (kind == QLatin1String("acq")) {
        ref = acqRef(1, devId);
        expected = m.acq(target, 1);
    } else if (kind == QLatin1String("meas")) {
        ref = new TkMeas::KaConfigRefMeas(true, devId, 0, 1);
        expected = static_cast<HLConfigChannelKaAcq *>(m.acq(target, 0))->measChannels().at(1);
    } else if (kind == QLatin1String("event")) {
        ref = new TkMeas::KaConfigRefEvent(true, devId, 1);
        expected = m.event(target, 1);
    } else {
        ref = new TkMeas::KaConfigRefDin(true, devId, 1);
        expected = m.din(target, 1);
    }
    HLConfigChannelKaRef *ch = m.refer(ref);
    QCOMPARE(ch->channel(), module.isEmpty() ? nullptr : expected);
    if (!module.isEmpty() && kind == QLatin1String("meas"))
        QCOMPARE(ch->channelDisplayName(), QStringLiteral("1/2: ") + itemName(expected));
    else if (!module.isEmpty())
        QCOMPARE(ch->channelDisplayName(), itemName(expected));
    else if (kind == QLatin1String("event"))
        QCOMPARE(ch->channelDisplayName(), QStringLiteral("Event 2"));
    else if (kind == QLatin1String("din"))
        QCOMPARE(ch->channelDisplayName(), QStringLiteral("DIN 2"));
}

void tst_HLConfigChannelKaRef::remoteNeedsPublishing()
{
    Modules m;
    Fx::kaConfig(m.b)->exchConfig()->setPubEnabled(false);
    Fx::flush();
    HLConfigChannelKaRef *ch = m.refer(new TkMeas::KaConfigRefDin(true, QStringLiteral("modB"), 0));
    QCOMPARE(ch->channel(), nullptr);
    // Publishing on: the channel's change is seen on the next pass.
    Fx::kaConfig(m.b)->exchConfig()->setPubEnabled(true);
    Fx::flush();
    QCOMPARE(ch->channel(), m.din(m.b, 0));
    // A reference that may not name another module stays at home.
    HLConfigChannelKaRef *home = m.refer(acqRef(1, QStringLiteral("modB"), false));
    QCOMPARE(home->channel(), m.acq(m.a, 1));
}

void tst_HLConfigChannelKaRef::measurementText()
{
    Modules m;
    auto *acqCh = static_cast<HLConfigChannelKaAcq *>(m.acq(m.a, 0));
    HLConfigChannelKaMeas *meas = acqCh->measChannels().at(1);
    auto *ref = new TkMeas::KaConfigRefMeas(true, QString(), 0, 1);
    HLConfigChannelKaRef *ch = m.refer(ref);
    QCOMPARE(ch->channel(), meas);
    QCOMPARE(ch->channelDisplayName(),
             QStringLiteral("1/2: %1").arg(meas->measConfig()->displayName()));
    // Unmatched: the measurement type's name.
    auto *missing = new TkMeas::KaConfigRefMeas(true, QString(), 0, 9);
    missing->setMeasType(meas->measConfig()->measType());
    HLConfigChannelKaRef *none = m.refer(missing);
    QCOMPARE(none->channel(), nullptr);
    QCOMPARE(none->channelDisplayName(),
             QStringLiteral("1/10: %1").arg(meas->measConfig()->measType()->displayName()));
}

void tst_HLConfigChannelKaRef::editOfTheReferenceRefilters()
{
    Modules m;
    auto *ref = new TkMeas::KaConfigRefEvent(true, QString(), 0);
    HLConfigChannelKaRef *ch = m.refer(ref);
    QCOMPARE(ch->channel(), m.event(m.a, 0));
    QSignalSpy detected(ch, &HLConfigChannelKaRef::channelDetected);
    QSignalSpy removed(ch, &HLConfigChannelKaRef::channelRemoved);
    ref->setNumber(1);
    ref->setNumber(0);
    ref->setNumber(1);
    Fx::flush();
    QCOMPARE(ch->channel(), m.event(m.a, 1));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(detected.count(), 1);
    ref->setValid(false);
    Fx::flush();
    QCOMPARE(ch->channel(), nullptr);
    QCOMPARE(ch->channelDisplayName(), QStringLiteral("Event 2"));
}

void tst_HLConfigChannelKaRef::renamedRemoteModule()
{
    Modules m;
    auto *ref = new TkMeas::KaConfigRefDin(true, QStringLiteral("modB"), 0);
    HLConfigChannelKaRef *ch = m.refer(ref);
    QCOMPARE(ch->channel(), m.din(m.b, 0));
    QSignalSpy deviceName(ch, &HLConfigChannelKaRef::deviceDisplayNameChanged);
    Fx::kaConfig(m.b)->setCustomName(QStringLiteral("Pump"));
    QCOMPARE(ref->deviceId(), QStringLiteral("Pump"));
    QVERIFY(deviceName.count() >= 1);
    Fx::flush();
    QCOMPARE(ch->channel(), m.din(m.b, 0));
}

void tst_HLConfigChannelKaRef::remoteLosesItsExchangeId()
{
    Config cfg;
    HLConfigDevice *a = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    HLConfigDevice *b = Fx::addModule(cfg, Fx::ipRef(QStringLiteral("198.18.0.4")));
    Fx::kaConfig(b)->setCustomName(QStringLiteral("Pump"));
    Fx::kaConfig(b)->exchConfig()->setPubEnabled(true);
    auto *ref = new TkMeas::KaConfigRefDin(true, QStringLiteral("Pump"), 0, Fx::kaConfig(a));
    Fx::kaConfig(a)->refCtl()->append(ref);
    HLConfigChannelKaRef *ch = a->deviceKa()->refsCtl()->refs().last();
    QCOMPARE(ch->channel(), b->deviceKa()->dinChannels().at(0));

    // B is now known by its address alone: it has no exchange id.
    Fx::kaConfig(b)->setCustomName(QString());
    Fx::flush();
    // The reference keeps naming the remote module, never the own one.
    QCOMPARE(ref->deviceId(), QStringLiteral("Pump"));
    QCOMPARE(ch->channel(), nullptr);
    QCOMPARE(ch->channelDisplayName(), QStringLiteral("DIN 1"));
}

void tst_HLConfigChannelKaRef::exchangeIdChangeRefilters_data()
{
    // B starts known by a service name (its exchange id) or by an address
    // alone, with or without a custom name; then its name or its reference
    // changes. Two other modules refer to B's channels by the name "Pump".
    // Each reference's list announces the channels it takes ("+B") and lets
    // go ("-B"), and the reference takes or loses them ("took B").
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("exchangeId");
    QTest::addColumn<bool>("matched");
    QTest::addColumn<QString>("refId");
    // Rows that move the name: E, known by its address, holds it first and
    // loads another ("Sump"), and B's change and E's load come in this
    // order, within one pass or with a pass between.
    QTest::addColumn<QString>("handover");
    QTest::addColumn<QStringList>("listNotices");
    QTest::addColumn<QStringList>("refNotices");
    const QStringList none;
    const QStringList comes{"+B"};
    const QStringList takes{"took B"};
    const QStringList goes{"-B"};
    const QStringList loses{"lost B"};
    const QStringList movesOver{"-E", "+B"};
    const QStringList followsOver{"lost E", "took B"};
    QTest::newRow("renamed to the referenced name") << ""
                                                    << ""
                                                    << "rename"
                                                    << "Pump"
                                                    << "Pump" << true << "Pump"
                                                    << "" << comes << takes;
    // A load sets the name without a notice of its own.
    QTest::newRow("loaded with the referenced name") << ""
                                                     << ""
                                                     << "load"
                                                     << "Pump"
                                                     << "Pump" << true << "Pump"
                                                     << "" << comes << takes;
    QTest::newRow("renamed away, the references follow") << ""
                                                         << "Pump"
                                                         << "rename"
                                                         << "Tank"
                                                         << "Tank" << true << "Tank"
                                                         << "" << none << none;
    // A load is no rename the references follow: they would take names a
    // configuration loaded for them.
    QTest::newRow("loaded with another name") << ""
                                              << "Pump"
                                              << "load"
                                              << "Tank"
                                              << "Tank" << false << "Pump"
                                              << "" << goes << loses;
    QTest::newRow("renamed away to its service name") << "modB"
                                                      << "Pump"
                                                      << "rename"
                                                      << ""
                                                      << "modB" << true << "modB"
                                                      << "" << none << none;
    QTest::newRow("exchange id changes to the referenced id") << "modB"
                                                              << ""
                                                              << "service"
                                                              << "Pump"
                                                              << "Pump" << true << "Pump"
                                                              << "" << comes << takes;
    QTest::newRow("exchange id changes from the referenced id") << "Pump"
                                                                << ""
                                                                << "service"
                                                                << "Tank"
                                                                << "Tank" << true << "Tank"
                                                                << "" << none << none;
    QTest::newRow("exchange id goes, known by address") << "Pump"
                                                        << ""
                                                        << "address"
                                                        << ""
                                                        << "" << false << "Pump"
                                                        << "" << goes << loses;
    QTest::newRow("a name over the referenced service name") << "Pump"
                                                             << ""
                                                             << "rename"
                                                             << "Well"
                                                             << "Well" << true << "Well"
                                                             << "" << none << none;
    QTest::newRow("a new service name under the name") << "modB"
                                                       << "Pump"
                                                       << "service"
                                                       << "Tank"
                                                       << "Pump" << true << "Pump"
                                                       << "" << none << none;
    // Whichever load a pass handles first, each list lets E's channel go
    // before it takes B's, and the references end on B.
    for (const char *order : {"B then E", "E then B", "E, a pass, B"}) {
        QTest::newRow(QByteArray("the name moves from E to B: ") + order)
                << "modB"
                << ""
                << "load"
                << "Pump"
                << "Pump" << true << "Pump" << order << movesOver << followsOver;
    }
    // For a pass two modules hold the name, and each reference keeps E's
    // channel; when E leaves, B's, listed meanwhile, waits for an append as
    // any further match does.
    QTest::newRow("the name moves from E to B: B, a pass, E")
            << "modB"
            << ""
            << "load"
            << "Pump"
            << "Pump" << false << "Pump"
            << "B, a pass, E" << QStringList{"+B", "-E"} << QStringList{"lost E"};
}

namespace {

// Loads the module's configuration with the custom name changed, as a
// configuration file would: a load sets the name without a notice of its
// own, and makes the module's events anew.
bool loadWithName(HLConfigDevice *dev, const QString &name)
{
    QJsonObject json;
    dev->llConfig()->save(json);
    QJsonObject ka = json.value(QStringLiteral("Ka")).toObject();
    if (!ka.contains(QStringLiteral("CustomName")))
        return false;
    ka.insert(QStringLiteral("CustomName"), name);
    json.insert(QStringLiteral("Ka"), ka);
    dev->llConfig()->load(json);
    return true;
}

// What a reference's list announced ("+B": a channel of module B appended,
// "-E": one of E removed) and what the reference made of it ("took B",
// "lost E"), each in order.
struct Notices
{
    QStringList list;
    QStringList ref;
    // Ends the recording with the recorder.
    QObject context;

    Notices(HLConfigChannelKaRef *refCh, std::function<QString(HLConfigChannel *)> moduleOf)
    {
        QObject::connect(refCh->channelsRef(), &HLConfigChannelsRef::channelsAppend, &context,
                         [this, moduleOf](QList<HLConfigChannel *> chs) {
                             for (HLConfigChannel *ch : chs)
                                 list << QLatin1Char('+') + moduleOf(ch);
                         });
        QObject::connect(refCh->channelsRef(), &HLConfigChannelsRef::channelsRemoved, &context,
                         [this, moduleOf](QList<HLConfigChannel *> chs) {
                             for (HLConfigChannel *ch : chs)
                                 list << QLatin1Char('-') + moduleOf(ch);
                         });
        QObject::connect(refCh, &HLConfigChannelKaRef::channelDetected, &context,
                         [this, moduleOf](HLConfigChannel *ch) { ref << "took " + moduleOf(ch); });
        QObject::connect(refCh, &HLConfigChannelKaRef::channelRemoved, &context,
                         [this, moduleOf](HLConfigChannel *ch) { ref << "lost " + moduleOf(ch); });
    }
};

} // namespace

// What the references of other modules find after B's exchange id changed,
// on the next pass and without any edit of B's channels: each resolves when
// B takes the name it uses, and follows or lets go when B leaves it. When
// the name moves to B from E, which held it, the references end on B
// whatever the order of the two loads.
void tst_HLConfigChannelKaRef::exchangeIdChangeRefilters()
{
    QFETCH(QString, service);
    QFETCH(QString, name);
    QFETCH(QString, change);
    QFETCH(QString, to);
    QFETCH(QString, exchangeId);
    QFETCH(bool, matched);
    QFETCH(QString, refId);
    QFETCH(QString, handover);
    QFETCH(QStringList, listNotices);
    QFETCH(QStringList, refNotices);
    Config cfg;
    HLConfigDevice *a = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    HLConfigDevice *b = Fx::addModule(
            cfg, service.isEmpty() ? Fx::ipRef(QStringLiteral("198.18.0.4")) : Fx::netRef(service));
    HLConfigDevice *c = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modC")));
    HLConfigDevice *e = handover.isEmpty()
            ? nullptr
            : Fx::addModule(cfg, Fx::ipRef(QStringLiteral("198.18.0.6")));
    TkMeas::KaConfig *kb = Fx::kaConfig(b);
    for (HLConfigDevice *dev : {b, e}) {
        if (!dev)
            continue;
        Fx::kaConfig(dev)->exchConfig()->setPubEnabled(true);
        Fx::kaConfig(dev)->eventsConfig()->addEvent();
        Fx::kaConfig(dev)->eventsConfig()->addEvent();
    }
    if (!name.isEmpty())
        kb->setCustomName(name);
    if (e)
        Fx::kaConfig(e)->setCustomName(QStringLiteral("Pump"));
    Fx::flush();

    // A refers to B's second discrete input, C to B's second event.
    auto *din = new TkMeas::KaConfigRefDin(true, QStringLiteral("Pump"), 1, Fx::kaConfig(a));
    Fx::kaConfig(a)->refCtl()->append(din);
    HLConfigChannelKaRef *fromA = a->deviceKa()->refsCtl()->refs().last();
    auto *event = new TkMeas::KaConfigRefEvent(true, QStringLiteral("Pump"), 1, Fx::kaConfig(c));
    Fx::kaConfig(c)->refCtl()->append(event);
    HLConfigChannelKaRef *fromC = c->deviceKa()->refsCtl()->refs().last();
    Fx::flush();
    // Asked each time: a load makes a module's events anew.
    const auto dinOf = [](HLConfigDevice *dev) {
        return dev->deviceKa()->dinChannels().at(1);
    };
    const auto eventOf = [](HLConfigDevice *dev) {
        return dev->deviceKa()->eventsCtl()->channels().at(1);
    };
    HLConfigDevice *holder = e ? e : b;
    const bool before = holder->deviceKa()->exchangeId() == QLatin1String("Pump");
    QCOMPARE(fromA->channel(), before ? dinOf(holder) : nullptr);
    QCOMPARE(fromC->channel(), before ? eventOf(holder) : nullptr);
    QPointer<HLConfigChannel> eventBefore = before ? eventOf(holder) : nullptr;

    const auto moduleOf = [b, e](HLConfigChannel *ch) {
        auto *ka = qobject_cast<HLConfigChannelKa *>(ch);
        HLConfigDevice *dev = ka ? ka->devKa()->device() : nullptr;
        return dev == b           ? QStringLiteral("B")
                : dev && dev == e ? QStringLiteral("E")
                                  : QStringLiteral("?");
    };
    const Notices fromANotices(fromA, moduleOf);
    const Notices fromCNotices(fromC, moduleOf);

    const auto changeB = [&]() -> bool {
        if (change == QLatin1String("rename")) {
            kb->setCustomName(to);
        } else if (change == QLatin1String("load")) {
            if (!loadWithName(b, to))
                return false;
        } else {
            TkError err;
            cfg.ctl()->changeDeviceRef(b,
                                       change == QLatin1String("service")
                                               ? Fx::netRef(to)
                                               : Fx::ipRef(QStringLiteral("198.18.0.5")),
                                       err);
            if (err != TkError::success())
                return false;
        }
        return true;
    };
    if (handover.isEmpty()) {
        QVERIFY(changeB());
    } else if (handover.startsWith(QLatin1Char('B'))) {
        QVERIFY(changeB());
        if (handover.contains(QLatin1String("pass")))
            Fx::flush();
        QVERIFY(loadWithName(e, QStringLiteral("Sump")));
    } else {
        QVERIFY(loadWithName(e, QStringLiteral("Sump")));
        if (handover.contains(QLatin1String("pass")))
            Fx::flush();
        QVERIFY(changeB());
    }
    Fx::flush();

    QCOMPARE(b->deviceKa()->exchangeId(), exchangeId);
    QCOMPARE(din->deviceId(), refId);
    QCOMPARE(event->deviceId(), refId);
    // B's channels are listed wherever B holds the name referred to.
    const bool listed = exchangeId == refId;
    QCOMPARE(fromA->channelsRef()->channels(),
             listed ? QList<HLConfigChannel *>{dinOf(b)} : QList<HLConfigChannel *>{});
    QCOMPARE(fromC->channelsRef()->channels(),
             listed ? QList<HLConfigChannel *>{eventOf(b)} : QList<HLConfigChannel *>{});
    QCOMPARE(fromA->channel(), matched ? dinOf(b) : nullptr);
    QCOMPARE(fromC->channel(), matched ? eventOf(b) : nullptr);
    QCOMPARE(fromA->channelDisplayName(), matched ? itemName(dinOf(b)) : QStringLiteral("DIN 2"));
    QCOMPARE(fromC->channelDisplayName(),
             matched ? itemName(eventOf(b)) : QStringLiteral("Event 2"));
    QCOMPARE(fromANotices.list, listNotices);
    QCOMPARE(fromANotices.ref, refNotices);
    QCOMPARE(fromCNotices.list, listNotices);
    QCOMPARE(fromCNotices.ref, refNotices);
}

void tst_HLConfigChannelKaRef::removedChannelGivesFallbackText()
{
    Modules m;
    auto *acqCh = static_cast<HLConfigChannelKaAcq *>(m.acq(m.a, 3));
    auto *ref = new TkMeas::KaConfigRefMeas(true, QString(), 3, 0);
    HLConfigChannelKaRef *ch = m.refer(ref);
    QCOMPARE(ch->channel(), acqCh->measChannels().at(0));
    ref->setMeasType(acqCh->measChannels().at(0)->measConfig()->measType());
    Fx::flush();
    QSignalSpy removed(ch, &HLConfigChannelKaRef::channelRemoved);
    acqCh->acqConfig()->removeAllMeasGroups();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(ch->channel(), nullptr);
    QVERIFY(ch->channelDisplayName().startsWith(QStringLiteral("4/1: ")));
    Fx::flush();
}

void tst_HLConfigChannelKaRef::nextMatchWaitsForAnAppend()
{
    Modules m;
    // Both events are numbered 0: the reference takes the first.
    Fx::kaConfig(m.a)->eventsConfig()->events().at(1)->setNumber(0);
    Fx::flush();
    HLConfigChannelKaRef *ch = m.refer(new TkMeas::KaConfigRefEvent(true, QString(), 0));
    HLConfigChannel *first = m.event(m.a, 0);
    HLConfigChannel *second = m.event(m.a, 1);
    QCOMPARE(ch->channel(), first);
    QVERIFY(ch->channelsRef()->contains(second));
    m.a->channelSource()->removeChannel(first);
    QCOMPARE(ch->channel(), nullptr);
    QCOMPARE(ch->channelDisplayName(), QStringLiteral("Event 1"));
    Fx::flush();
    // The next channel that comes is taken.
    Fx::kaConfig(m.a)->eventsConfig()->addEvent()->setNumber(0);
    Fx::flush();
    QVERIFY(ch->channel() != nullptr);
}

void tst_HLConfigChannelKaRef::assignChannel()
{
    Modules m;
    auto *ref = acqRef(0, QString(), false);
    HLConfigChannelKaRef *ch = m.refer(ref);
    QVERIFY(ch->filter()->assignChannel(m.acq(m.a, 3)));
    QCOMPARE(ref->channel(), 3);
    QVERIFY(!ch->filter()->assignChannel(m.din(m.a, 0)));
    QCOMPARE(ref->channel(), 3);
    Fx::flush();
    QCOMPARE(ch->channel(), m.acq(m.a, 3));
}

void tst_HLConfigChannelKaRef::assignChannelOfEachKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("acquisition") << "acq";
    QTest::newRow("measurement") << "meas";
    QTest::newRow("event") << "event";
    QTest::newRow("discrete input") << "din";
}

// A reference given a channel takes every field that names it, and refuses
// a channel of another kind without a change.
void tst_HLConfigChannelKaRef::assignChannelOfEachKind()
{
    QFETCH(QString, kind);
    Modules m;
    if (kind == QLatin1String("acq")) {
        auto *ref = acqRef(0, QString(), false);
        HLConfigChannelKaRef *ch = m.refer(ref);
        auto *target = static_cast<HLConfigChannelKaAcq *>(m.acq(m.a, 2));
        QVERIFY(!ch->filter()->assignChannel(m.din(m.a, 1)));
        QCOMPARE(ref->channel(), 0);
        QVERIFY(ch->filter()->assignChannel(target));
        QCOMPARE(ref->channel(), 2);
        QCOMPARE(ref->channelType(), target->acqConfig()->type());
        Fx::flush();
        QCOMPARE(ch->channel(), target);
    } else if (kind == QLatin1String("meas")) {
        auto *ref = new TkMeas::KaConfigRefMeas(true, QString(), 0, 0);
        HLConfigChannelKaRef *ch = m.refer(ref);
        HLConfigChannelKaMeas *target
                = static_cast<HLConfigChannelKaAcq *>(m.acq(m.a, 3))->measChannels().at(1);
        QCOMPARE(target->number(), 1);
        QVERIFY(!ch->filter()->assignChannel(m.acq(m.a, 3)));
        QCOMPARE(ref->channel(), 0);
        QCOMPARE(ref->measNum(), 0);
        QVERIFY(ch->filter()->assignChannel(target));
        QCOMPARE(ref->channel(), 3);
        QCOMPARE(ref->measNum(), 1);
        QCOMPARE(ref->measType(), target->measConfig()->measType());
        Fx::flush();
        QCOMPARE(ch->channel(), target);
    } else if (kind == QLatin1String("event")) {
        auto *ref = new TkMeas::KaConfigRefEvent(true, QString(), 0);
        HLConfigChannelKaRef *ch = m.refer(ref);
        QVERIFY(!ch->filter()->assignChannel(m.din(m.a, 1)));
        QCOMPARE(ref->number(), 0);
        QVERIFY(ch->filter()->assignChannel(m.event(m.a, 1)));
        QCOMPARE(ref->number(), 1);
        Fx::flush();
        QCOMPARE(ch->channel(), m.event(m.a, 1));
    } else {
        auto *ref = new TkMeas::KaConfigRefDin(true, QString(), 0);
        HLConfigChannelKaRef *ch = m.refer(ref);
        QVERIFY(!ch->filter()->assignChannel(m.event(m.a, 1)));
        QCOMPARE(ref->number(), 0);
        QVERIFY(ch->filter()->assignChannel(m.din(m.a, 1)));
        QCOMPARE(ref->number(), 1);
        Fx::flush();
        QCOMPARE(ch->channel(), m.din(m.a, 1));
    }
}

// What a reference channel tells as it loses one channel and takes another,
// while it follows the names of the one it holds, and after it let go.
void tst_HLConfigChannelKaRef::noticesOfAMatch()
{
    Modules m;
    auto *ref = new TkMeas::KaConfigRefEvent(true, QString(), 0);
    HLConfigChannelKaRef *ch = m.refer(ref);
    HLConfigChannel *e0 = m.event(m.a, 0);
    HLConfigChannel *e1 = m.event(m.a, 1);
    QCOMPARE(ch->channel(), e0);
    RefNotices notices(ch);
    notices.names = {{e0, QStringLiteral("e0")}, {e1, QStringLiteral("e1")}};

    ref->setNumber(1);
    Fx::flush();
    QCOMPARE(ch->channel(), e1);
    QCOMPARE(notices.take(),
             (QStringList{"removed:e0", "params:none", "deviceName", "channelName", "params:e1",
                          "detected:e1", "channelName", "deviceName"}));

    // The channel held is followed: its name and its module's name.
    e1->setCustomName(QStringLiteral("Alarm"));
    QCOMPARE(notices.take(), QStringList{"channelName"});
    e0->setCustomName(QStringLiteral("Other"));
    QCOMPARE(notices.take(), QStringList());
    Fx::kaConfig(m.a)->setCustomName(QStringLiteral("Main"));
    QCOMPARE(notices.take().count(QStringLiteral("deviceName")), 1);

    // Let go: no longer followed.
    ref->setValid(false);
    Fx::flush();
    QCOMPARE(ch->channel(), nullptr);
    QCOMPARE(notices.take(),
             (QStringList{"removed:e1", "params:none", "deviceName", "channelName"}));
    e1->setCustomName(QStringLiteral("Alarm 2"));
    Fx::kaConfig(m.a)->setCustomName(QStringLiteral("Main 2"));
    QCOMPARE(notices.take(), QStringList());
    Fx::flush();
}

void tst_HLConfigChannelKaRef::exchangeKindFromTheReference_data()
{
    QTest::addColumn<int>("auxFlag");
    QTest::addColumn<bool>("matched");
    // The other module publishes its channels, but no phase trigger.
    QTest::newRow("plain exchange") << 0 << true;
    QTest::newRow("phase trigger exchange") << 1 << false;
}

// The reference's extra flag says what kind of exchange the other module
// must publish for the channel.
void tst_HLConfigChannelKaRef::exchangeKindFromTheReference()
{
    QFETCH(int, auxFlag);
    QFETCH(bool, matched);
    Modules m;
    HLConfigChannelKaRef *ch = m.refer(acqRef(1, QStringLiteral("modB"), true, auxFlag));
    QCOMPARE(ch->channel(), matched ? m.acq(m.b, 1) : nullptr);
    // The own module's channels need no publishing.
    HLConfigChannelKaRef *own = m.refer(acqRef(1, QString(), false, auxFlag));
    QCOMPARE(own->channel(), m.acq(m.a, 1));
}

void tst_HLConfigChannelKaRef::filterCopy()
{
    Modules m;
    auto *ref = new TkMeas::KaConfigRefDin(true, QStringLiteral("modB"), 1);
    HLConfigChannelKaRef *ch = m.refer(ref);
    QScopedPointer<HLConfigChannelsFilter> copy(ch->filter()->clone());
    QVERIFY(copy);
    QVERIFY(copy->accept(m.din(m.b, 1)));
    QVERIFY(!copy->accept(m.din(m.b, 0)));
    QVERIFY(!copy->accept(m.din(m.a, 1)));
    QVERIFY(!copy->accept(m.event(m.b, 1)));
    QCOMPARE(copy->scopeKeys(), ch->filter()->scopeKeys());
    QCOMPARE(copy->channelTypeIds(), QStringList{QStringLiteral("KaDin")});
}

void tst_HLConfigChannelKaRef::removedReferenceLetsGoAtOnce()
{
    Modules m;
    auto *ref = new TkMeas::KaConfigRefEvent(true, QString(), 0);
    QPointer<HLConfigChannelKaRef> ch = m.refer(ref);
    const int before = m.a->deviceKa()->refsCtl()->refs().size();
    // An edit queues a refresh; the reference then leaves and is freed
    // before the refresh runs.
    ref->setNumber(1);
    delete ref;
    QCOMPARE(m.a->deviceKa()->refsCtl()->refs().size(), before - 1);
    QVERIFY(ch);
    QCOMPARE(ch->kaRef(), nullptr);
    QCOMPARE(ch->channel(), nullptr);
    Fx::flush();
    QVERIFY(ch.isNull());
}

void tst_HLConfigChannelKaRef::removedModuleUnmatchesItsReferrers()
{
    Modules m;
    HLConfigChannelKaRef *ch = m.refer(new TkMeas::KaConfigRefDin(true, QStringLiteral("modB"), 1));
    QCOMPARE(ch->channel(), m.din(m.b, 1));
    QSignalSpy removed(ch, &HLConfigChannelKaRef::channelRemoved);
    m.cfg.ctl()->removeDevice(m.b);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(ch->channel(), nullptr);
    QCOMPARE(ch->filter()->refDevKa(), nullptr);
    Fx::flush();
    // A disabled module leaves the configuration's channels the same way.
    HLConfigChannelKaRef *own = m.refer(acqRef(0, QString(), false));
    QVERIFY(own->channel());
    m.a->setEnabled(false);
    QCOMPARE(own->channel(), nullptr);
    m.a->setEnabled(true);
    QCOMPARE(own->channel(), m.acq(m.a, 0));
}

void tst_HLConfigChannelKaRef::teardownWithCrossReferences()
{
    // Each module refers to the other's channels; the configuration goes
    // with everything matched (the sanitizer build checks the order).
    auto *m = new Modules;
    m->refer(new TkMeas::KaConfigRefDin(true, QStringLiteral("modB"), 0));
    TkMeas::KaConfig *kb = Fx::kaConfig(m->b);
    auto *back = new TkMeas::KaConfigRefEvent(true, QStringLiteral("modA"), 1, kb);
    kb->refCtl()->append(back);
    QCOMPARE(m->b->deviceKa()->refsCtl()->refs().last()->channel(), m->event(m->a, 1));
    delete m;
}

QTEST_GUILESS_MAIN(tst_HLConfigChannelKaRef)
#include "tst_hlconfigchannelkaref.moc"
