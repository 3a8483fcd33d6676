// The input sections of other device families: setters, the signals they
// emit and in which order, channel checks, and the fuzzy comparison of
// frequencies.
#include "measurement/core/devadcicpconfig.h"
#include "measurement/core/devadcicpsensorroutupdater.h"
#include "measurement/core/devadcstdseq32config.h"
#include "measurement/core/devadctarepoints.h"
#include "measurement/core/devidvalue.h"
#include "measurement/core/devindigsyncbaseconfig.h"
#include "measurement/core/fuzzyequal.h"

#include <QtTest>

#include <limits>

using namespace TkMeas;

namespace {

// Every signal of a section, with its arguments, in the order emitted.
class SignalLog
{
public:
    // Texts appended in the order the signals arrive; take() empties it, so each check sees only
    // what followed the previous take().
    QStringList events;

    // The connections have no context object, so they stay until the section is destroyed. The
    // enable flag prints as 1 or 0, as the expected strings show.
    void watch(DevAdcConfig *adc)
    {
        QObject::connect(adc, &DevAdcConfig::adcChRangeChanged,
                         [this](int ch, double lo, double hi) {
                             events << QStringLiteral("range %1 %2 %3").arg(ch).arg(lo).arg(hi);
                         });
        QObject::connect(adc, &DevAdcConfig::adcChEnableStateChanged, [this](int ch, bool en) {
            events << QStringLiteral("enabled %1 %2").arg(ch).arg(en);
        });
        QObject::connect(adc, &DevAdcConfig::adcChModeChanged,
                         [this](int ch) { events << QStringLiteral("mode %1").arg(ch); });
        QObject::connect(adc, &DevAdcConfig::adcChConfiguredFreqChanged,
                         [this](int ch) { events << QStringLiteral("chFreq %1").arg(ch); });
        QObject::connect(adc, &DevAdcConfig::adcChConfigChanged,
                         [this](int ch) { events << QStringLiteral("chConfig %1").arg(ch); });
        QObject::connect(adc, &DevAdcConfig::adcConfiguredFreqChanged,
                         [this] { events << QStringLiteral("adcFreq"); });
        // Adds the general configChanged signal, so a setter's per-channel signals and the
        // section-wide one land in one list and their relative order can be compared.
        watchConfig(adc);
    }
    void watch(DevInDigConfig *din)
    {
        QObject::connect(din, &DevInDigConfig::inDigChConfiguredFreqChanged,
                         [this](int ch) { events << QStringLiteral("inDigFreq %1").arg(ch); });
        QObject::connect(din, &DevInDigConfig::inDigChConfigChanged,
                         [this](int ch) { events << QStringLiteral("inDigConfig %1").arg(ch); });
        watchConfig(din);
    }
    void watch(DevAdcICPConfig *icp)
    {
        QObject::connect(icp, &DevAdcICPConfig::adcICPChISrcValChanged,
                         [this](int ch) { events << QStringLiteral("isrc %1").arg(ch); });
        QObject::connect(icp, &DevAdcICPConfig::adcICPChSensorROutChanged,
                         [this](int ch) { events << QStringLiteral("rout %1").arg(ch); });
        watchConfig(icp);
    }
    // Swapping with an empty list hands back everything logged so far and leaves the log empty in
    // one step.
    QStringList take()
    {
        QStringList list;
        list.swap(events);
        return list;
    }

private:
    void watchConfig(DeviceConfigItem *item)
    {
        QObject::connect(item, &DeviceConfigItem::configChanged,
                         [this] { events << QStringLiteral("configChanged"); });
    }
};

// Takes the channel count from the inherited constructors; the range list below gives range
// numbers 0 to 2.
class Adc : public DevAdcStdSeq32Config
{
public:
    using DevAdcStdSeq32Config::DevAdcStdSeq32Config;
    QString cfgIfaceName() const override { return QStringLiteral("Adc"); }
    // Range number n picks entry n: 0 gives -10..10, 1 gives -1..1, 2 gives -0.1..0.1.
    // modeAndRange also tries 9, which has no entry.
    QList<QPair<double, double>> adcRanges() const override
    {
        return {{-10, 10}, {-1, 1}, {-0.1, 0.1}};
    }
};

// Default-constructed; the tests only use its digital input frequency.
class DigIn : public DevInDigSyncBaseConfig
{
public:
    QString cfgIfaceName() const override { return QStringLiteral("DigIn"); }
    bool inDigEnabled() const override { return true; }
};

class Icp : public DevAdcICPConfig
{
public:
    using DevAdcICPConfig::DevAdcICPConfig;
    QString cfgIfaceName() const override { return QStringLiteral("Icp"); }
};

// rout = gain / isrc; a new gain moves every channel it serves.
class Updater : public DevAdcICPSensorRoutUpdater
{
public:
    // Starts at 1000, so a 4 mA current gives 1000 / 4 = 250 and a 1 mA current gives 1000.
    double gain = 1000;
    // A current of zero or less yields 0 instead of dividing by it.
    double calcROut(double isrc_ma) const override { return isrc_ma > 0 ? gain / isrc_ma : 0; }
    // The signal carries the new gain; icpSharedUpdater expects every channel using this updater
    // to recompute its resistance when it fires.
    void setGain(double g)
    {
        gain = g;
        emit rOutChanged(g);
    }
    // -1 means the hook has not run yet; iSrcUpdate(7) must turn it into 7.
    double lastISrc = -1;

protected:
    // Reached through iSrcUpdate, as icpResistance checks.
    void protISrcUpdate(double isrc_ma) override { lastISrc = isrc_ma; }
};

} // namespace

class tst_DevAdcConfig : public QObject
{
    Q_OBJECT
private slots:
    void fuzzyComparison_data();
    void fuzzyComparison();
    void channelEnable();
    void channelsOutsideAreRefused_data();
    void channelsOutsideAreRefused();
    void frequencies();
    void modeAndRange();
    void digitalInputFrequency();
    void icpResistance();
    void icpSharedUpdater();
    void tarePoints();
    void modeIds();
};

// The rows bracket the tolerance: near zero, gaps of 1e-13 and 2e-12 count as equal and 1e-11 does
// not; for large values, 1e6 + 1e-7 is equal while 25600 + 1e-7 is not, a relative gap of about
// 3.9e-12.
void tst_DevAdcConfig::fuzzyComparison_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("1 and 1 + 1e-13") << 1.0 << 1.0 + 1e-13 << true;
    QTest::newRow("0 and 1e-13") << 0.0 << 1e-13 << true;
    QTest::newRow("both near zero, opposite signs") << 1e-12 << -1e-12 << true;
    QTest::newRow("0 and 1e-11") << 0.0 << 1e-11 << false;
    QTest::newRow("1 and 1.001") << 1.0 << 1.001 << false;
    QTest::newRow("25600 and 25600.0000001") << 25600.0 << 25600.0000001 << false;
    QTest::newRow("1e6 and 1e6 + 1e-7") << 1e6 << 1e6 + 1e-7 << true;
    QTest::newRow("1 and -1") << 1.0 << -1.0 << false;
    QTest::newRow("equal") << 128000.0 << 128000.0 << true;
}

void tst_DevAdcConfig::fuzzyComparison()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(bool, equal);
    // Both argument orders are checked, so the comparison must be symmetric.
    QCOMPARE(fuzzyEqual(a, b), equal);
    QCOMPARE(fuzzyEqual(b, a), equal);
    // A setter stores and announces only a value that is not equal.
    DigIn din;
    // Storing a first gives a known value, and the log is attached only afterwards, so only the
    // setter call with b is judged.
    din.inDigSetFreq(a);
    const double before = din.inDigFreq();
    SignalLog log;
    log.watch(&din);
    din.inDigSetFreq(b);
    // Equal values must leave the log empty and keep the stored value; unequal ones must announce
    // themselves and store b.
    QCOMPARE(log.take().isEmpty(), equal);
    QCOMPARE(din.inDigFreq(), equal ? before : b);
}

void tst_DevAdcConfig::channelEnable()
{
    // Eight channels; enabling channel 3 sets bit 3, 1 << 3 = 0x8.
    Adc adc(8);
    SignalLog log;
    log.watch(&adc);
    adc.adcSetChEnabled(3, true);
    // The order is the per-channel enable signal, then the channel's config signal, then the
    // section-wide configChanged.
    QCOMPARE(log.take(), (QStringList{"enabled 3 1", "chConfig 3", "configChanged"}));
    QCOMPARE(adc.enabledMask(), 0x8u);
    QVERIFY(adc.adcChEnabled(3));
    adc.adcSetChEnabled(3, true); // already so
    QVERIFY(log.take().isEmpty());
    adc.adcSetChEnabled(7, true);
    adc.adcSetChEnabled(3, false);
    QCOMPARE(log.take(),
             (QStringList{"enabled 7 1", "chConfig 7", "configChanged", "enabled 3 0", "chConfig 3",
                          "configChanged"}));
    // Channel 7 on and channel 3 off leaves 1 << 7 = 0x80 and a count of one.
    QCOMPARE(adc.enabledMask(), 0x80u);
    QCOMPARE(adc.adcEnabledChannelsCount(), 1);
}

// Numbers a setter could fold onto a real channel: 35 modulo 32 is 3, a negative count could shift
// bits, and INT_MIN has no positive counterpart.
void tst_DevAdcConfig::channelsOutsideAreRefused_data()
{
    QTest::addColumn<int>("ch");
    QTest::newRow("35: not channel 3") << 35;
    QTest::newRow("32") << 32;
    QTest::newRow("8, past the 8 channels") << 8;
    QTest::newRow("-1") << -1;
    QTest::newRow("-29: no negative shift") << -29;
    QTest::newRow("INT_MIN") << std::numeric_limits<int>::min();
}

// A channel number outside the section is refused by every per-channel
// setter, never folded onto another channel.
void tst_DevAdcConfig::channelsOutsideAreRefused()
{
    QFETCH(int, ch);
    Adc adc(8);
    Icp icp(4);
    Updater updater;
    SignalLog log;
    log.watch(&adc);
    log.watch(&icp);
    // Every per-channel setter of both sections is tried with the same number; none may emit.
    adc.adcSetChEnabled(ch, true);
    adc.adcSetChMode(ch, DevAdcStdSeq32Config::Diff);
    adc.adcSetChRangeNum(ch, 2);
    icp.adcICPChSetSensorROut(ch, 50);
    icp.adcICPChSetISrcVal(ch, 4);
    icp.adcICPChSetSensorROutUpdater(ch, &updater);
    QCOMPARE(log.take(), QStringList());
    QCOMPARE(adc.enabledMask(), 0u);
    // Each real channel must still hold its defaults, Comm and range 0, so no value reached a
    // folded channel.
    for (int c = 0; c < adc.adcChannelsCount(); ++c) {
        QCOMPARE(adc.adcChMode(c), DevAdcStdSeq32Config::Comm);
        QCOMPARE(adc.adcChRangeNum(c), 0);
    }
    // The getters answer the bad number with defaults: disabled, zero resistance, no updater.
    QVERIFY(!adc.adcChEnabled(ch));
    QCOMPARE(icp.adcICPChSensorROut(ch), 0.0);
    QVERIFY(!icp.adcICPChSensorROutUpdater(ch));
    // A section never has more channels than its mask has bits.
    QCOMPARE(Adc(40).adcChannelsCount(), 32);
}

// Default-constructed, since only section-wide frequencies are set.
void tst_DevAdcConfig::frequencies()
{
    Adc adc;
    SignalLog log;
    log.watch(&adc);
    adc.adcSetFreq(128000);
    // A section-wide frequency emits no per-channel signal, only adcFreq then configChanged.
    QCOMPARE(log.take(), (QStringList{"adcFreq", "configChanged"}));
    adc.adcSetFreq(128000 * (1 + 1e-14)); // fuzzy equal
    QVERIFY(log.take().isEmpty());
    adc.adcSetChFreq(1000);
    // The channel frequency is section-wide, so its signals carry channel -1.
    QCOMPARE(log.take(), (QStringList{"chFreq -1", "chConfig -1", "configChanged"}));
    // A gap of 1e-10 on 1000 is a relative gap of 1e-13, within tolerance, so nothing is emitted.
    adc.adcSetChFreq(1000 + 1e-10);
    QVERIFY(log.take().isEmpty());
    // Switching to the maximum channel frequency emits the same signals as a new channel
    // frequency.
    adc.adcSetUseMaxChFreq(true);
    QCOMPARE(log.take(), (QStringList{"chFreq -1", "chConfig -1", "configChanged"}));
    adc.adcSetUseMaxChFreq(true);
    QVERIFY(log.take().isEmpty());
    QCOMPARE(adc.adcFreq(), 128000.0);
    QCOMPARE(adc.adcChFreq(), 1000.0);
    QVERIFY(adc.useMaxChFreq());
}

void tst_DevAdcConfig::modeAndRange()
{
    Adc adc(4);
    SignalLog log;
    log.watch(&adc);
    adc.adcSetChMode(2, DevAdcStdSeq32Config::Diff);
    // Unlike enabling, a mode change emits configChanged before the per-channel signal.
    QCOMPARE(log.take(), (QStringList{"configChanged", "mode 2"}));
    adc.adcSetChMode(2, DevAdcStdSeq32Config::Diff);
    QVERIFY(log.take().isEmpty());
    adc.adcSetChRangeNum(1, 2);
    // The range signal carries range 2's limits from adcRanges, -0.1 and 0.1, and precedes the
    // channel's config signal.
    QCOMPARE(log.take(), (QStringList{"configChanged", "range 1 -0.1 0.1", "chConfig 1"}));
    QCOMPARE(adc.adcChRangeMin(1), -0.1);
    QCOMPARE(adc.adcChRangeMax(1), 0.1);
    // Channel 0 was never set and keeps range 0, -10..10.
    QCOMPARE(adc.adcChRangeMin(0), -10.0);
    // A range the family does not name has no limits.
    adc.adcSetChRangeNum(1, 9);
    QCOMPARE(log.take(), (QStringList{"configChanged", "range 1 0 0", "chConfig 1"}));
}

void tst_DevAdcConfig::digitalInputFrequency()
{
    DigIn din;
    SignalLog log;
    log.watch(&din);
    din.inDigSetFreq(1000);
    // Digital input frequency is also section-wide and reported with channel -1.
    QCOMPARE(log.take(), (QStringList{"inDigFreq -1", "inDigConfig -1", "configChanged"}));
    // A relative gap of 1e-13 counts as equal, so nothing is emitted.
    din.inDigSetFreq(1000 * (1 + 1e-13));
    QVERIFY(log.take().isEmpty());
}

void tst_DevAdcConfig::icpResistance()
{
    Icp icp(2);
    SignalLog log;
    log.watch(&icp);
    icp.adcICPChSetSensorROut(1, 250);
    // The stored resistance changed: the configuration hears of it too.
    QCOMPARE(log.take(), (QStringList{"rout 1", "configChanged"}));
    // 1e-11 on 250 is within tolerance, so the stored resistance stays and nothing is emitted.
    icp.adcICPChSetSensorROut(1, 250 + 1e-11);
    QVERIFY(log.take().isEmpty());

    Updater updater;
    icp.adcICPChSetISrcVal(0, 4);
    QCOMPARE(log.take(), (QStringList{"isrc 0", "configChanged"}));
    icp.adcICPChSetSensorROutUpdater(0, &updater);
    QCOMPARE(icp.adcICPChSensorROut(0), 250.0); // refreshed at once: 1000 / 4 mA
    // The resistance went from 0 to 250, so it is announced like a direct set.
    QCOMPARE(log.take(), (QStringList{"rout 0", "configChanged"}));
    // Attaching the updater a channel already has recomputes nothing and emits nothing.
    icp.adcICPChSetSensorROutUpdater(0, &updater);
    QVERIFY(log.take().isEmpty());
    icp.adcICPChSetISrcVal(0, 2); // a new current goes through the updater
    // The updater recomputes with the new current: 1000 / 2 = 500.
    QCOMPARE(icp.adcICPChSensorROut(0), 500.0);
    // Calling the updater directly reaches its protected hook with the same value.
    updater.iSrcUpdate(7);
    QCOMPARE(updater.lastISrc, 7.0);
}

// One updater serving several channels refreshes all of them; one that is
// replaced or gone refreshes nothing.
void tst_DevAdcConfig::icpSharedUpdater()
{
    // Currents of 1, 2 and 4 mA; only channels 0 and 2 get the shared updater, and channel 1 keeps
    // resistance 0.
    Icp icp(3);
    icp.adcICPChSetISrcVal(0, 1);
    icp.adcICPChSetISrcVal(1, 2);
    icp.adcICPChSetISrcVal(2, 4);
    Updater shared;
    icp.adcICPChSetSensorROutUpdater(0, &shared);
    icp.adcICPChSetSensorROutUpdater(2, &shared);
    // With gain 100: channel 0 gets 100 / 1 = 100 and channel 2 gets 100 / 4 = 25.
    shared.setGain(100);
    QCOMPARE(icp.adcICPChSensorROut(0), 100.0);
    QCOMPARE(icp.adcICPChSensorROut(1), 0.0);
    QCOMPARE(icp.adcICPChSensorROut(2), 25.0);

    auto other = std::make_unique<Updater>();
    // The new updater still has gain 1000, so channel 0 becomes 1000 / 1 = 1000 at once.
    icp.adcICPChSetSensorROutUpdater(0, other.get());
    QCOMPARE(icp.adcICPChSensorROut(0), 1000.0);
    // Gain 10 reaches only channel 2, giving 10 / 4 = 2.5.
    shared.setGain(10);
    QCOMPARE(icp.adcICPChSensorROut(0), 1000.0); // no longer served by shared
    QCOMPARE(icp.adcICPChSensorROut(2), 2.5);
    // Destroying the updater must clear channel 0's pointer; the test expects no dangling one.
    other.reset();
    QVERIFY(!icp.adcICPChSensorROutUpdater(0));
    icp.adcICPChSetISrcVal(0, 5); // nothing computes it now
    QCOMPARE(icp.adcICPChSensorROut(0), 1000.0);
}

void tst_DevAdcConfig::tarePoints()
{
    // Two tare points, numbers 0 and 1; setting numbers 2 and -1 must change nothing, and reading
    // number 2 gives 0.
    DevAdcTarePoints tare(2);
    tare.setPoint(1, 0.5);
    tare.setPoint(2, 9);
    tare.setPoint(-1, 9);
    QCOMPARE(tare.point(1), 0.5);
    QCOMPARE(tare.point(0), 0.0);
    QCOMPARE(tare.point(2), 0.0);
    // clear() puts every point back to 0.
    tare.clear();
    QCOMPARE(tare.point(1), 0.0);
}

void tst_DevAdcConfig::modeIds()
{
    // A table of id and value pairs that ends at an entry with a null id; Zero maps to 2.
    const DevIdValue *ids = DevAdcStdSeq32Config::adcChModeIds;
    QCOMPARE(DevIdValue::idOf(ids, DevAdcStdSeq32Config::Comm), QString("comm"));
    QCOMPARE(DevIdValue::idOf(ids, DevAdcStdSeq32Config::Diff), QString("diff"));
    QCOMPARE(DevIdValue::idOf(ids, DevAdcStdSeq32Config::Zero), QString("zero"));
    // A value missing from the table gives an empty id.
    QCOMPARE(DevIdValue::idOf(ids, 3), QString());
    int value = -1;
    QVERIFY(DevIdValue::valueOf(ids, "zero", &value));
    QCOMPARE(value, 2);
    // Lookup by id is case-sensitive, and a failed lookup leaves the output value as it was.
    QVERIFY(!DevIdValue::valueOf(ids, "Zero", &value));
    QCOMPARE(value, 2);
    QVERIFY(!ids[3].id); // the end of the table
}

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(tst_DevAdcConfig)
#include "tst_devadcconfig.moc"
