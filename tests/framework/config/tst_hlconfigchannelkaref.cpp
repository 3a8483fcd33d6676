#include "cfgkafixture.h"

#include "framework/config/hlconfigchannelkaacq.h"
#include "framework/config/hlconfigchannelkadin.h"
#include "framework/config/hlconfigchannelkadout.h"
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
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

// Records what a reference channel tells, each notice with what a listener
// reads at that moment, and what its list announces. Channels are named by
// the labels the test gives them ("none" for no channel):
// - "took X", "lost X": the channel it takes and lets go;
// - "name T": the text it shows when told its channel's name changed;
// - "device X": the channel it holds when told its module's name changed;
// - "params X": the channel told with its parameters;
// - in list: "+X", "-X" for the channels its list takes and lets go.
class RefNotices : public QObject
{
public:
    using Label = std::function<QString(HLConfigChannel *)>;

    RefNotices(HLConfigChannelKaRef *ref, Label label)
        : m_ref(ref)
        , m_label(std::move(label))
    {
        connect(ref, &HLConfigChannelKaRef::channelDetected, this,
                [this](HLConfigChannel *ch) { log << "took " + labelOf(ch); });
        connect(ref, &HLConfigChannelKaRef::channelRemoved, this,
                [this](HLConfigChannel *ch) { log << "lost " + labelOf(ch); });
        connect(ref, &HLConfigChannelKaRef::channelParamsChanged, this,
                [this](HLConfigChannel *ch) { log << "params " + labelOf(ch); });
        connect(ref, &HLConfigChannelKaRef::channelDisplayNameChanged, this,
                [this] { log << "name " + m_ref->channelDisplayName(); });
        connect(ref, &HLConfigChannelKaRef::deviceDisplayNameChanged, this,
                [this] { log << "device " + labelOf(m_ref->channel()); });
        connect(ref->channelsRef(), &HLConfigChannelsRef::channelsAppend, this,
                [this](const QList<HLConfigChannel *> &chs) {
                    for (HLConfigChannel *ch : chs)
                        list << QLatin1Char('+') + labelOf(ch);
                });
        connect(ref->channelsRef(), &HLConfigChannelsRef::channelsRemoved, this,
                [this](const QList<HLConfigChannel *> &chs) {
                    for (HLConfigChannel *ch : chs)
                        list << QLatin1Char('-') + labelOf(ch);
                });
    }

    QString labelOf(HLConfigChannel *ch) const { return ch ? m_label(ch) : QStringLiteral("none"); }
    // The channels taken and let go, in order.
    QStringList changes() const
    {
        QStringList out;
        for (const QString &entry : log) {
            if (entry.startsWith(QLatin1String("took "))
                || entry.startsWith(QLatin1String("lost ")))
                out << entry;
        }
        return out;
    }
    // What the last notice of a kind ("name", "device", "params") told; null
    // when none was sent.
    QString last(const QString &kind) const
    {
        const QString prefix = kind + QLatin1Char(' ');
        for (auto it = log.crbegin(); it != log.crend(); ++it) {
            if (it->startsWith(prefix))
                return it->mid(prefix.size());
        }
        return QString();
    }
    // Empty when a listener that reads the reference on each notice ends on
    // the state the reference ends in: after a change of channel every kind
    // of notice is sent, and the last of each tells the end state. Else what
    // is not, with the log.
    QString notFinal() const
    {
        const bool changed = !changes().isEmpty();
        const QString held = labelOf(m_ref->channel());
        const QList<QPair<QString, QString>> ends{
                {QStringLiteral("name"), m_ref->channelDisplayName()},
                {QStringLiteral("device"), held},
                {QStringLiteral("params"), held}};
        for (const auto &end : ends) {
            const QString told = last(end.first);
            if (told.isNull() && !changed)
                continue;
            if (told != end.second)
                return QStringLiteral("%1 told last \"%2\", ends \"%3\"; log: %4")
                        .arg(end.first, told.isNull() ? QStringLiteral("(nothing)") : told,
                             end.second, log.join(QLatin1String(", ")));
        }
        return QString();
    }
    void clear()
    {
        log.clear();
        list.clear();
    }

    QStringList log;
    QStringList list;

private:
    HLConfigChannelKaRef *m_ref;
    Label m_label;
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
    void renamedModuleIsFollowed_data();
    void renamedModuleIsFollowed();
    void remoteLosesItsExchangeId();
    void exchangeIdChangeRefilters_data();
    void exchangeIdChangeRefilters();
    void anyOrderEndsOnTheOneHolder();
    void removedChannelGivesFallbackText();
    void nextMatchAfterTheMatchGoes_data();
    void nextMatchAfterTheMatchGoes();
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

void tst_HLConfigChannelKaRef::renamedModuleIsFollowed_data()
{
    // A reference of A to a discrete input, by the device id given, and the
    // module renamed "Pump".
    QTest::addColumn<QString>("devId");
    QTest::addColumn<QString>("renamed");
    QTest::addColumn<QString>("idAfter");
    QTest::newRow("the other module") << "modB"
                                      << "B"
                                      << "Pump";
    QTest::newRow("the own module by its exchange id") << "modA"
                                                       << "A"
                                                       << "Pump";
    // An empty id names the own module whatever its name: it stays empty.
    QTest::newRow("the own module without an id") << ""
                                                  << "A"
                                                  << "";
}

// A rename of the module a reference holds a channel of is followed: the
// reference's device id becomes the module's new name where it named the
// module, and the reference keeps the channel and tells its module's name.
void tst_HLConfigChannelKaRef::renamedModuleIsFollowed()
{
    QFETCH(QString, devId);
    QFETCH(QString, renamed);
    QFETCH(QString, idAfter);
    Modules m;
    HLConfigDevice *dev = renamed == QLatin1String("A") ? m.a : m.b;
    auto *ref = new TkMeas::KaConfigRefDin(true, devId, 0);
    HLConfigChannelKaRef *ch = m.refer(ref);
    QCOMPARE(ch->channel(), m.din(dev, 0));
    QSignalSpy deviceName(ch, &HLConfigChannelKaRef::deviceDisplayNameChanged);
    Fx::kaConfig(dev)->setCustomName(QStringLiteral("Pump"));
    QCOMPARE(ref->deviceId(), idAfter);
    QVERIFY(deviceName.count() >= 1);
    Fx::flush();
    QCOMPARE(ch->channel(), m.din(dev, 0));
    QCOMPARE(ref->deviceId(), idAfter);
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
    // changes. Two other modules refer to B's channels by the name "Pump",
    // with a reference of each kind. Each reference's list announces the
    // channels it takes ("+B") and lets go ("-B"), and the reference takes
    // or loses them ("took B"); at the end the list holds the channels of
    // the modules listed, and the reference that of the module matched.
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("exchangeId");
    QTest::addColumn<QString>("refId");
    // Rows that move the name: E, known by its address, holds it first and
    // gives it up as this column says (loads another name, "Sump", or none,
    // is disabled or removed) at the step "E"; "B" is B's change, "pass" the
    // event loop's pass between them.
    QTest::addColumn<QString>("e");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("matched");
    QTest::addColumn<QStringList>("listNotices");
    QTest::addColumn<QStringList>("refNotices");
    const QStringList none;
    const QStringList comes{"+B"};
    const QStringList takes{"took B"};
    const QStringList goes{"-B"};
    const QStringList loses{"lost B"};
    const QStringList b{"B"};
    QTest::newRow("renamed to the referenced name") << ""
                                                    << ""
                                                    << "rename"
                                                    << "Pump"
                                                    << "Pump"
                                                    << "Pump"
                                                    << "" << b << "B"
                                                    << "B" << comes << takes;
    // A load sets the name without a notice of its own.
    QTest::newRow("loaded with the referenced name") << ""
                                                     << ""
                                                     << "load"
                                                     << "Pump"
                                                     << "Pump"
                                                     << "Pump"
                                                     << "" << b << "B"
                                                     << "B" << comes << takes;
    QTest::newRow("renamed away, the references follow") << ""
                                                         << "Pump"
                                                         << "rename"
                                                         << "Tank"
                                                         << "Tank"
                                                         << "Tank"
                                                         << "" << b << "B"
                                                         << "B" << none << none;
    // A load is no rename the references follow: they would take names a
    // configuration loaded for them.
    QTest::newRow("loaded with another name") << ""
                                              << "Pump"
                                              << "load"
                                              << "Tank"
                                              << "Tank"
                                              << "Pump"
                                              << "" << b << ""
                                              << "" << goes << loses;
    QTest::newRow("renamed away to its service name") << "modB"
                                                      << "Pump"
                                                      << "rename"
                                                      << ""
                                                      << "modB"
                                                      << "modB"
                                                      << "" << b << "B"
                                                      << "B" << none << none;
    QTest::newRow("exchange id changes to the referenced id") << "modB"
                                                              << ""
                                                              << "service"
                                                              << "Pump"
                                                              << "Pump"
                                                              << "Pump"
                                                              << "" << b << "B"
                                                              << "B" << comes << takes;
    QTest::newRow("exchange id changes from the referenced id") << "Pump"
                                                                << ""
                                                                << "service"
                                                                << "Tank"
                                                                << "Tank"
                                                                << "Tank"
                                                                << "" << b << "B"
                                                                << "B" << none << none;
    QTest::newRow("exchange id goes, known by address") << "Pump"
                                                        << ""
                                                        << "address"
                                                        << ""
                                                        << ""
                                                        << "Pump"
                                                        << "" << b << ""
                                                        << "" << goes << loses;
    QTest::newRow("a name over the referenced service name") << "Pump"
                                                             << ""
                                                             << "rename"
                                                             << "Well"
                                                             << "Well"
                                                             << "Well"
                                                             << "" << b << "B"
                                                             << "B" << none << none;
    QTest::newRow("a new service name under the name") << "modB"
                                                       << "Pump"
                                                       << "service"
                                                       << "Tank"
                                                       << "Pump"
                                                       << "Pump"
                                                       << "" << b << "B"
                                                       << "B" << none << none;

    // B, known by its service name, takes the name "Pump" from E by a load
    // (or a rename) of its configuration; E gives it up as e says.
    const auto moves = [](const char *row, const char *change, const char *e,
                          const QStringList &steps, const char *listed, const char *matched,
                          const QStringList &listNotices, const QStringList &refNotices) {
        QTest::newRow(row) << "modB"
                           << "" << change << "Pump"
                           << "Pump"
                           << "Pump" << e << steps << listed << matched << listNotices
                           << refNotices;
    };
    // In one pass, whichever load a pass handles first, each list lets E's
    // channel go before it takes B's, and the references end on B.
    const QStringList movesOver{"-E", "+B"};
    const QStringList followsOver{"lost E", "took B"};
    moves("the name moves from E to B: B then E", "load", "load", {"B", "E"}, "B", "B", movesOver,
          followsOver);
    moves("the name moves from E to B: E then B", "load", "load", {"E", "B"}, "B", "B", movesOver,
          followsOver);
    // Two passes, one configuration file at a time. E first: for a pass no
    // module holds the name.
    moves("the name moves from E to B: E, a pass, B", "load", "load", {"E", "pass", "B"}, "B", "B",
          movesOver, followsOver);
    moves("the name moves from E to B: E, a pass, B renamed", "rename", "load", {"E", "pass", "B"},
          "B", "B", movesOver, followsOver);
    // B first: for a pass two modules hold the name, and each reference
    // keeps E's channel, as ambiguous. Once E gives the name up, B is its one
    // holder, and its channel, listed meanwhile, is taken.
    const QStringList bothThenB{"+B", "-E"};
    moves("the name held twice: B, a pass", "load", "load", {"B", "pass"}, "BE", "E", {"+B"}, none);
    for (const char *how : {"load", "load nameless", "disable", "remove"}) {
        const QByteArray row = QByteArray("the name moves from E to B: B, a pass, E by ") + how;
        moves(row.constData(), "load", how, {"B", "pass", "E"}, "B", "B", bothThenB, followsOver);
    }
    moves("the name moves from E to B: B renamed, a pass, E", "rename", "load", {"B", "pass", "E"},
          "B", "B", bothThenB, followsOver);
    moves("the name moves from E to B: B, a pass, E, a pass", "load", "load",
          {"B", "pass", "E", "pass"}, "B", "B", bothThenB, followsOver);
}

namespace {

// Loads the module's configuration with the custom name changed, as a
// configuration file would: a load sets the name without a notice of its
// own, and makes the module's events and measurements anew.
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

// One module's reference to a channel of another by name: the reference
// channel, the channel it designates in a module (asked each time: a load
// makes a module's events and measurements anew), and the text it shows.
struct Referrer
{
    const char *kind;
    TkMeas::KaConfigRef *ref;
    HLConfigChannelKaRef *ch;
    std::function<HLConfigChannel *(HLConfigDevice *)> channelOf;
    QString prefix;
    QString fallback;

    QString textFor(HLConfigChannel *matched) const
    {
        return matched ? prefix + itemName(matched) : fallback;
    }
};

// Registers ref with the module's configuration; returns its channel.
HLConfigChannelKaRef *referFrom(HLConfigDevice *dev, TkMeas::KaConfigRef *ref)
{
    Fx::kaConfig(dev)->refCtl()->append(ref);
    return dev->deviceKa()->refsCtl()->refs().last();
}

} // namespace

// What the references of other modules find after B's exchange id changed,
// on the next pass and without any edit of B's channels: each resolves when
// B takes the name it uses, and follows or lets go when B leaves it. When
// the name moves to B from E, which held it, the references end on B
// whatever the order of the two steps, once B is the name's one holder.
void tst_HLConfigChannelKaRef::exchangeIdChangeRefilters()
{
    QFETCH(QString, service);
    QFETCH(QString, name);
    QFETCH(QString, change);
    QFETCH(QString, to);
    QFETCH(QString, exchangeId);
    QFETCH(QString, refId);
    QFETCH(QString, e);
    QFETCH(QStringList, steps);
    QFETCH(QString, listed);
    QFETCH(QString, matched);
    QFETCH(QStringList, listNotices);
    QFETCH(QStringList, refNotices);
    Config cfg;
    HLConfigDevice *a = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
    HLConfigDevice *b = Fx::addModule(
            cfg, service.isEmpty() ? Fx::ipRef(QStringLiteral("198.18.0.4")) : Fx::netRef(service));
    HLConfigDevice *c = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modC")));
    HLConfigDevice *modE
            = e.isEmpty() ? nullptr : Fx::addModule(cfg, Fx::ipRef(QStringLiteral("198.18.0.6")));
    TkMeas::KaConfig *kb = Fx::kaConfig(b);
    for (HLConfigDevice *dev : {b, modE}) {
        if (!dev)
            continue;
        Fx::kaConfig(dev)->exchConfig()->setPubEnabled(true);
        Fx::kaConfig(dev)->eventsConfig()->addEvent();
        Fx::kaConfig(dev)->eventsConfig()->addEvent();
    }
    if (!name.isEmpty())
        kb->setCustomName(name);
    if (modE)
        Fx::kaConfig(modE)->setCustomName(QStringLiteral("Pump"));
    Fx::flush();

    // A refers to B's second discrete input and acquisition channel, C to
    // B's second event and the second measurement of B's first channel.
    const auto measOf = [](HLConfigDevice *dev) -> HLConfigChannel * {
        return dev->deviceKa()->acqChannels().at(0)->measChannels().value(1);
    };
    const QString pump = QStringLiteral("Pump");
    auto *meas = new TkMeas::KaConfigRefMeas(true, pump, 0, 1, Fx::kaConfig(c));
    meas->setMeasType(static_cast<HLConfigChannelKaMeas *>(measOf(b))->measConfig()->measType());
    const QString measType = meas->measType()->displayName();
    const QList<Referrer> referrers{
            {"din", new TkMeas::KaConfigRefDin(true, pump, 1, Fx::kaConfig(a)), nullptr,
             [](HLConfigDevice *dev) { return dev->deviceKa()->dinChannels().at(1); }, QString(),
             QStringLiteral("DIN 2")},
            {"acq", new TkMeas::KaConfigRefAcqCh(0, true, {}, true, pump, 1, Fx::kaConfig(a)),
             nullptr, [](HLConfigDevice *dev) { return dev->deviceKa()->acqChannels().at(1); },
             QString(), QStringLiteral("AIN 2")},
            {"event", new TkMeas::KaConfigRefEvent(true, pump, 1, Fx::kaConfig(c)), nullptr,
             [](HLConfigDevice *dev) { return dev->deviceKa()->eventsCtl()->channels().at(1); },
             QString(), QStringLiteral("Event 2")},
            {"meas", meas, nullptr, measOf, QStringLiteral("1/2: "),
             QStringLiteral("1/2: ") + measType}};
    QList<Referrer> refs;
    for (Referrer r : referrers) {
        r.ch = referFrom(r.ref->parent() == Fx::kaConfig(a) ? a : c, r.ref);
        refs << r;
    }
    Fx::flush();
    HLConfigDevice *holder = modE ? modE : b;
    const bool before = holder->deviceKa()->exchangeId() == pump;
    for (const Referrer &r : qAsConst(refs))
        QVERIFY2(r.ch->channel() == (before ? r.channelOf(holder) : nullptr), r.kind);

    const auto moduleOf = [b, modE](HLConfigChannel *ch) {
        auto *ka = qobject_cast<HLConfigChannelKa *>(ch);
        HLConfigDevice *dev = ka ? ka->devKa()->device() : nullptr;
        return dev == b              ? QStringLiteral("B")
                : dev && dev == modE ? QStringLiteral("E")
                                     : QStringLiteral("?");
    };
    std::vector<std::unique_ptr<RefNotices>> notices;
    for (const Referrer &r : qAsConst(refs))
        notices.push_back(std::make_unique<RefNotices>(r.ch, moduleOf));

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
    // E gives the name up in a way the references do not follow.
    const auto eGivesUp = [&]() -> bool {
        if (e == QLatin1String("load"))
            return loadWithName(modE, QStringLiteral("Sump"));
        if (e == QLatin1String("load nameless"))
            return loadWithName(modE, QString());
        if (e == QLatin1String("disable"))
            modE->setEnabled(false);
        else if (e == QLatin1String("remove"))
            cfg.ctl()->removeDevice(modE);
        else
            return false;
        return true;
    };
    for (const QString &step : qAsConst(steps)) {
        if (step == QLatin1String("B"))
            QVERIFY(changeB());
        else if (step == QLatin1String("E"))
            QVERIFY(eGivesUp());
        else
            Fx::flush();
    }
    Fx::flush();

    QCOMPARE(b->deviceKa()->exchangeId(), exchangeId);
    const auto moduleNamed = [b, modE](QChar letter) {
        return letter == QLatin1Char('B') ? b : modE;
    };
    for (int i = 0; i < refs.size(); ++i) {
        const Referrer &r = refs.at(i);
        const RefNotices &told = *notices.at(size_t(i));
        const QByteArray kind(r.kind);
        QVERIFY2(r.ref->deviceId() == refId, kind + ": " + r.ref->deviceId().toUtf8());
        QList<HLConfigChannel *> expected;
        for (QChar letter : listed)
            expected << r.channelOf(moduleNamed(letter));
        QVERIFY2(r.ch->channelsRef()->channels() == expected,
                 kind + ": lists other than the channels of " + listed.toUtf8());
        HLConfigChannel *held
                = matched.isEmpty() ? nullptr : r.channelOf(moduleNamed(matched.at(0)));
        QVERIFY2(r.ch->channel() == held,
                 kind + ": holds " + told.labelOf(r.ch->channel()).toUtf8() + ", not "
                         + told.labelOf(held).toUtf8());
        QCOMPARE(r.ch->channelDisplayName(), r.textFor(held));
        QVERIFY2(told.list == listNotices,
                 kind + ": " + told.list.join(QLatin1String(", ")).toUtf8());
        QVERIFY2(told.changes() == refNotices,
                 kind + ": " + told.changes().join(QLatin1String(", ")).toUtf8());
        QVERIFY2(told.notFinal().isEmpty(), kind + ": " + told.notFinal().toUtf8());
    }
}

// Three modules known by their addresses load configurations with a name,
// are renamed and are disabled or enabled again, in random orders, with or
// without a pass between the steps; a reference of each kind in another
// module names one of their channels by "Pump". Whatever the order, once
// the event loop has settled, each reference's list holds the channel of
// every enabled module its name (renames followed) designates, and the
// reference holds one of them: the one when there is one, none when there is
// none.
void tst_HLConfigChannelKaRef::anyOrderEndsOnTheOneHolder()
{
    const QStringList names{"Pump", "Sump", ""};
    for (quint32 seed = 1; seed <= 300; ++seed) {
        QRandomGenerator rng(seed);
        Config cfg;
        HLConfigDevice *a = Fx::addModule(cfg, Fx::netRef(QStringLiteral("modA")));
        QList<HLConfigDevice *> holders;
        for (int i = 0; i < 3; ++i) {
            HLConfigDevice *dev
                    = Fx::addModule(cfg, Fx::ipRef(QStringLiteral("198.18.0.%1").arg(10 + i)));
            Fx::kaConfig(dev)->exchConfig()->setPubEnabled(true);
            Fx::kaConfig(dev)->eventsConfig()->addEvent();
            Fx::kaConfig(dev)->eventsConfig()->addEvent();
            holders << dev;
        }
        Fx::kaConfig(holders.first())->setCustomName(names.first());
        Fx::flush();
        TkMeas::KaConfig *ka = Fx::kaConfig(a);
        const QList<TkMeas::KaConfigRef *> kaRefs{
                new TkMeas::KaConfigRefDin(true, names.first(), 1, ka),
                new TkMeas::KaConfigRefAcqCh(0, true, {}, true, names.first(), 1, ka),
                new TkMeas::KaConfigRefEvent(true, names.first(), 1, ka),
                new TkMeas::KaConfigRefMeas(true, names.first(), 0, 1, ka)};
        QList<HLConfigChannelKaRef *> refs;
        for (TkMeas::KaConfigRef *ref : kaRefs)
            refs << referFrom(a, ref);
        Fx::flush();

        QStringList steps;
        for (int step = 0; step < 8; ++step) {
            const int which = int(rng.bounded(3));
            HLConfigDevice *dev = holders.at(which);
            switch (rng.bounded(5)) {
            case 0: {
                const QString name = names.at(int(rng.bounded(3)));
                steps << QStringLiteral("%1 loads \"%2\"").arg(which).arg(name);
                QVERIFY(loadWithName(dev, name));
                break;
            }
            case 1: {
                const QString name = names.at(int(rng.bounded(2)));
                steps << QStringLiteral("%1 renamed \"%2\"").arg(which).arg(name);
                Fx::kaConfig(dev)->setCustomName(name);
                break;
            }
            case 2:
                steps << QStringLiteral("%1 %2").arg(which).arg(dev->isEnabled() ? "off" : "on");
                dev->setEnabled(!dev->isEnabled());
                break;
            default:
                steps << QStringLiteral("a pass");
                Fx::flush();
            }
        }
        Fx::flush();
        Fx::flush();

        for (int i = 0; i < refs.size(); ++i) {
            HLConfigChannelKaRef *ref = refs.at(i);
            const QList<HLConfigChannel *> listed = ref->channelsRef()->channels();
            int holding = 0;
            for (HLConfigDevice *dev : qAsConst(holders)) {
                if (dev->isEnabled() && dev->deviceKa()->exchangeId() == kaRefs.at(i)->deviceId())
                    ++holding;
            }
            // One of those listed; none only where none is, or where more are.
            const bool held = ref->channel() ? listed.contains(ref->channel()) : listed.size() != 1;
            const QString what = QStringLiteral("seed %1, %2 reference to \"%3\": lists %4 of %5 "
                                                "holders, holds %6, after %7")
                                         .arg(seed)
                                         .arg(ref->type().refTypeId(), kaRefs.at(i)->deviceId())
                                         .arg(listed.size())
                                         .arg(holding)
                                         .arg(ref->channel() ? "one" : "none")
                                         .arg(steps.join(QLatin1String(", ")));
            QVERIFY2(listed.size() == holding && held, qPrintable(what));
        }
    }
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

void tst_HLConfigChannelKaRef::nextMatchAfterTheMatchGoes_data()
{
    // How many of the module's events are numbered 0 (e0, e1, ...), and what
    // happens once the reference's match, e0, has gone.
    QTest::addColumn<int>("matches");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("held");
    // One match left is the match; with two the reference is ambiguous and
    // waits, until one of them goes or another comes.
    QTest::newRow("one left is taken") << 2 << "" << QStringList{"lost e0", "took e1"} << "e1";
    QTest::newRow("two left wait") << 3 << "" << QStringList{"lost e0"} << "";
    QTest::newRow("two left, one goes")
            << 3 << "remove e1" << QStringList{"lost e0", "took e2"} << "e2";
    QTest::newRow("two left, one comes")
            << 3 << "add" << QStringList{"lost e0", "took new"} << "new";
}

void tst_HLConfigChannelKaRef::nextMatchAfterTheMatchGoes()
{
    QFETCH(int, matches);
    QFETCH(QString, then);
    QFETCH(QStringList, changes);
    QFETCH(QString, held);
    Modules m;
    TkMeas::KaEventsConfig *events = Fx::kaConfig(m.a)->eventsConfig();
    while (events->events().size() < matches)
        events->addEvent();
    for (TkMeas::KaEventConfig *event : events->events())
        event->setNumber(0);
    Fx::flush();
    HLConfigChannelKaRef *ch = m.refer(new TkMeas::KaConfigRefEvent(true, QString(), 0));
    QList<HLConfigChannel *> all;
    for (HLConfigChannel *event : m.a->deviceKa()->eventsCtl()->channels())
        all << event;
    QCOMPARE(all.size(), matches);
    QCOMPARE(ch->channel(), all.first());
    QCOMPARE(ch->channelsRef()->channels(), all);
    QHash<HLConfigChannel *, QString> names;
    for (int i = 0; i < all.size(); ++i)
        names.insert(all.at(i), QStringLiteral("e%1").arg(i));
    RefNotices notices(
            ch, [&names](HLConfigChannel *c) { return names.value(c, QStringLiteral("new")); });

    m.a->channelSource()->removeChannel(all.first());
    HLConfigChannel *expected = names.key(held);
    if (then == QLatin1String("remove e1")) {
        QCOMPARE(ch->channel(), nullptr);
        m.a->channelSource()->removeChannel(all.at(1));
    } else if (then == QLatin1String("add")) {
        QCOMPARE(ch->channel(), nullptr);
        events->addEvent()->setNumber(0);
        Fx::flush();
        expected = m.a->deviceKa()->eventsCtl()->channels().last();
        QVERIFY(!all.contains(expected));
    }
    QCOMPARE(ch->channel(), expected);
    QCOMPARE(notices.changes(), changes);
    QCOMPARE(ch->channelDisplayName(), expected ? itemName(expected) : QStringLiteral("Event 1"));
    QVERIFY2(notices.notFinal().isEmpty(), qPrintable(notices.notFinal()));
    Fx::flush();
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

namespace {

// A channel of the module by kind and number: "acq 2", "meas 3/1" (the
// second measurement of the fourth acquisition channel), "event 1", "din 1",
// "dout 0".
HLConfigChannel *channelAt(HLConfigDevice *dev, const QString &spec)
{
    const QStringList parts = spec.split(QLatin1Char(' '));
    const QString kind = parts.value(0);
    const QStringList numbers = parts.value(1).split(QLatin1Char('/'));
    const int n = numbers.value(0).toInt();
    HLConfigDeviceKa *ka = dev->deviceKa();
    if (kind == QLatin1String("acq"))
        return ka->acqChannels().value(n);
    if (kind == QLatin1String("meas"))
        return ka->acqChannels().value(n)->measChannels().value(numbers.value(1).toInt());
    if (kind == QLatin1String("event"))
        return ka->eventsCtl()->channels().value(n);
    if (kind == QLatin1String("din"))
        return ka->dinChannels().value(n);
    if (kind == QLatin1String("dout"))
        return ka->doutChannels().value(n);
    return nullptr;
}

// A reference of the kind to the own module, every number 0.
TkMeas::KaConfigRef *ownRef(const QString &kind)
{
    if (kind == QLatin1String("acq"))
        return acqRef(0, QString(), false);
    if (kind == QLatin1String("meas"))
        return new TkMeas::KaConfigRefMeas(true, QString(), 0, 0);
    if (kind == QLatin1String("event"))
        return new TkMeas::KaConfigRefEvent(true, QString(), 0);
    return new TkMeas::KaConfigRefDin(true, QString(), 0);
}

// Every field by which a reference names its channel.
QString fieldsOf(const TkMeas::KaConfigRef *ref)
{
    const auto typeId = [](const auto *type) {
        return type ? type->id() : QStringLiteral("none");
    };
    if (const auto *acq = qobject_cast<const TkMeas::KaConfigRefAcqCh *>(ref))
        return QStringLiteral("channel %1 type %2")
                .arg(acq->channel())
                .arg(typeId(acq->channelType()));
    if (const auto *meas = qobject_cast<const TkMeas::KaConfigRefMeas *>(ref))
        return QStringLiteral("channel %1 measurement %2 type %3")
                .arg(meas->channel())
                .arg(meas->measNum())
                .arg(typeId(meas->measType()));
    if (const auto *event = qobject_cast<const TkMeas::KaConfigRefEvent *>(ref))
        return QStringLiteral("event %1").arg(event->number());
    if (const auto *din = qobject_cast<const TkMeas::KaConfigRefDin *>(ref))
        return QStringLiteral("input %1").arg(din->number());
    return QString();
}

} // namespace

void tst_HLConfigChannelKaRef::assignChannelOfEachKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("fields");
    // Each reference starts at number 0 with no type; the targets differ in
    // every field from it.
    QTest::newRow("acquisition") << "acq"
                                 << "acq 2"
                                 << "channel 2 type ka_chtype_vibro_accel";
    QTest::newRow("measurement") << "meas"
                                 << "meas 3/1"
                                 << "channel 3 measurement 1 type ka_meas_vibro_vel";
    QTest::newRow("event") << "event"
                           << "event 1"
                           << "event 1";
    QTest::newRow("discrete input") << "din"
                                    << "din 1"
                                    << "input 1";
}

// A reference given a channel of its kind takes every field that names it,
// and so that channel; a channel of any other kind is refused without a
// change.
void tst_HLConfigChannelKaRef::assignChannelOfEachKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, target);
    QFETCH(QString, fields);
    Modules m;
    TkMeas::KaConfigRef *ref = ownRef(kind);
    HLConfigChannelKaRef *ch = m.refer(ref);
    const QString before = fieldsOf(ref);
    for (const char *other : {"acq 1", "meas 3/1", "event 1", "din 1", "dout 0"}) {
        const QString spec = QString::fromLatin1(other);
        if (spec.startsWith(kind + QLatin1Char(' ')))
            continue;
        HLConfigChannel *wrong = channelAt(m.a, spec);
        QVERIFY2(wrong, other);
        QVERIFY2(!ch->filter()->assignChannel(wrong), other);
        QCOMPARE(fieldsOf(ref), before);
    }
    HLConfigChannel *wanted = channelAt(m.a, target);
    QVERIFY(wanted);
    QVERIFY(ch->filter()->assignChannel(wanted));
    QCOMPARE(fieldsOf(ref), fields);
    Fx::flush();
    QCOMPARE(ch->channel(), wanted);
}

// What a reference channel tells as it loses one channel and takes another,
// while it follows the names of the one it holds, and after it let go: the
// channel it lets go before the one it takes, and each kind of notice last
// telling the state it ends in.
void tst_HLConfigChannelKaRef::noticesOfAMatch()
{
    Modules m;
    auto *ref = new TkMeas::KaConfigRefEvent(true, QString(), 0);
    HLConfigChannelKaRef *ch = m.refer(ref);
    HLConfigChannel *e0 = m.event(m.a, 0);
    HLConfigChannel *e1 = m.event(m.a, 1);
    QCOMPARE(ch->channel(), e0);
    RefNotices notices(ch, [e0, e1](HLConfigChannel *c) {
        return c == e0    ? QStringLiteral("e0")
                : c == e1 ? QStringLiteral("e1")
                          : QStringLiteral("?");
    });

    ref->setNumber(1);
    Fx::flush();
    QCOMPARE(ch->channel(), e1);
    QCOMPARE(notices.changes(), (QStringList{"lost e0", "took e1"}));
    QVERIFY2(notices.notFinal().isEmpty(), qPrintable(notices.notFinal()));
    QCOMPARE(notices.last("name"), itemName(e1));
    notices.clear();

    // The channel held is followed: its name and its module's name.
    e1->setCustomName(QStringLiteral("Alarm"));
    QCOMPARE(notices.changes(), QStringList());
    QCOMPARE(notices.last("name"), QStringLiteral("Alarm"));
    QCOMPARE(ch->channelDisplayName(), QStringLiteral("Alarm"));
    notices.clear();
    e0->setCustomName(QStringLiteral("Other"));
    QCOMPARE(notices.log, QStringList());
    Fx::kaConfig(m.a)->setCustomName(QStringLiteral("Main"));
    QCOMPARE(notices.changes(), QStringList());
    QCOMPARE(notices.last("device"), QStringLiteral("e1"));
    QVERIFY2(notices.notFinal().isEmpty(), qPrintable(notices.notFinal()));
    notices.clear();

    // Let go: no longer followed.
    ref->setValid(false);
    Fx::flush();
    QCOMPARE(ch->channel(), nullptr);
    QCOMPARE(notices.changes(), QStringList{"lost e1"});
    QVERIFY2(notices.notFinal().isEmpty(), qPrintable(notices.notFinal()));
    QCOMPARE(notices.last("name"), QStringLiteral("Event 2"));
    notices.clear();
    e1->setCustomName(QStringLiteral("Alarm 2"));
    Fx::kaConfig(m.a)->setCustomName(QStringLiteral("Main 2"));
    QCOMPARE(notices.log, QStringList());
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
