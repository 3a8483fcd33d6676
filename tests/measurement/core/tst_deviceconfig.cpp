/*
 * Tests DeviceConfig with small doubles: Leaf holds one integer, Section groups two leaves under
 * their own keys, and each config exposes sections through its accessors. The tests check that a
 * change in a listed leaf reaches the config as exactly one configChanged notice, and that load
 * gives one notice after loading ends and rejects a document whose "DevTypeName" does not match.
 * They also check that save writes the type name and only the listed sections, the order in which
 * init lists the accessors, and the data rates derived from the ADC, digital input and output
 * sections.
 */
#include "measurement/core/devadcstdseq32config.h"
#include "measurement/core/deviceconfig.h"
#include "measurement/core/devindigsyncbaseconfig.h"
#include "measurement/core/devoutsyncconfig.h"
#include "measurement/core/log.h"
#include "measurement/core/logmessage.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using namespace TkMeas;

namespace {

// A leaf with one integer, saved under "Value".
class Leaf : public DeviceConfigItem
{
    Q_OBJECT
public:
    using DeviceConfigItem::DeviceConfigItem;
    // Tests set this directly when no notice is wanted; setValue is the path that notifies.
    int value = 0;
    // Counts protUpdateInfo calls, so a test can tell whether type info reached this leaf.
    int infoCalls = 0;
    void setValue(int v)
    {
        // An unchanged value returns before emitting, so oneNoticePerChange can expect no extra
        // notice for a repeated setValue(7).
        if (v == value)
            return;
        value = v;
        emit configChanged();
    }

protected:
    void protSave(QJsonObject &json) const override { json.insert("Value", value); }
    // A missing "Value" member converts to 0, which is how saveSubItemKeepsMembers sees an empty
    // object load as 0.
    void protLoad(const QJsonObject &json) override { value = json.value("Value").toInt(); }
    void protUpdateInfo(const DeviceTypeInfo *info) override
    {
        ++infoCalls;
        // Only counts, then keeps the base behaviour.
        DeviceConfigItem::protUpdateInfo(info);
    }
};

// A section with two leaves, each saved under its own key.
class Section : public DeviceConfigIface
{
    Q_OBJECT
public:
    // Leaves are added first then second, and updateRunsChildrenFirst expects that same order for
    // their updated signals.
    explicit Section(const QString &name)
        : m_name(name)
    {
        addSubItem(&first);
        addSubItem(&second);
    }
    Leaf first{this};
    Leaf second{this};
    // The config saves each listed section under this name, as the "Adc" and "Dev" keys in
    // saveWritesTypeAndListedSections show.
    QString cfgIfaceName() const override { return m_name; }

protected:
    void protSave(QJsonObject &json) const override
    {
        // Each leaf gets a nested object under its key, matching the shape that document() builds.
        saveSubItem(json, &first, "First");
        saveSubItem(json, &second, "Second");
    }
    void protLoad(const QJsonObject &json) override
    {
        loadSubItem(json, &first, "First");
        loadSubItem(json, &second, "Second");
    }

private:
    QString m_name;
};

// Three sections but only adc and dev are listed by init; out is reachable through outConfig yet
// is never saved, loaded or counted in configChanged.
class TwoSectionConfig : public DeviceConfig
{
    Q_OBJECT
public:
    // init runs in the constructor body, after all member sections are built, so every accessor
    // already points at a live section.
    TwoSectionConfig() { init(); }
    Section adc{"Adc"};
    Section dev{"Dev"};
    Section out{"Out"};
    // Counts the config's own protUpdateInfo calls, apart from any leaf counts.
    int ownInfoCalls = 0;

    // The accessors are const but hand out writable pointers, hence the const_cast.
    DeviceConfigIface *adcConfig() const override { return const_cast<Section *>(&adc); }
    DeviceConfigIface *outConfig() const override { return const_cast<Section *>(&out); }
    DeviceConfigIface *devSpecificConfig() const override { return const_cast<Section *>(&dev); }
    QString devTypeName() const override { return "TestDev"; }
    // Returns a fresh default config; leaf values are not carried over.
    DeviceConfig *clone() const override { return new TwoSectionConfig; }

protected:
    // Only counts and does not call the base, so nullTypeInfoStopsAtConfig can compare this
    // against the leaf counters.
    void protUpdateInfo(const DeviceTypeInfo *) override { ++ownInfoCalls; }
};

// A configuration with a section behind every accessor, to see the order in
// which init lists them.
class EverySectionConfig : public DeviceConfig
{
    Q_OBJECT
public:
    EverySectionConfig() { init(); }
    // The section names record which accessor each one sits behind, so initListsSectionsInOrder
    // can read the listing order from cfgIfaceName.
    Section s1{"Adc"}, s2{"AdcIcp"}, s3{"InDig"}, s4{"InCntr"}, s5{"SyncRecv"}, s6{"Out"},
            s7{"SyncGen"}, s8{"Tare"}, dev{"Dev"};
    DeviceConfigIface *adcConfig() const override { return const_cast<Section *>(&s1); }
    DeviceConfigIface *adcIcpConfig() const override { return const_cast<Section *>(&s2); }
    DeviceConfigIface *inDigConfig() const override { return const_cast<Section *>(&s3); }
    DeviceConfigIface *inCntrConfig() const override { return const_cast<Section *>(&s4); }
    DeviceConfigIface *syncMarksRecvConfig() const override { return const_cast<Section *>(&s5); }
    DeviceConfigIface *outConfig() const override { return const_cast<Section *>(&s6); }
    DeviceConfigIface *syncMarksGenConfig() const override { return const_cast<Section *>(&s7); }
    DeviceConfigIface *adcTareConfig() const override { return const_cast<Section *>(&s8); }
    DeviceConfigIface *devSpecificConfig() const override { return const_cast<Section *>(&dev); }
    QString devTypeName() const override { return "Every"; }
    DeviceConfig *clone() const override { return new EverySectionConfig; }
};

// A device with an ADC, digital inputs and synchronous outputs, for the data
// rates.
class RateAdc : public DevAdcStdSeq32Config
{
    Q_OBJECT
public:
    RateAdc()
        : DevAdcStdSeq32Config(8)
    { }
    QString cfgIfaceName() const override { return "Adc"; }
};

class RateDin : public DevInDigSyncBaseConfig
{
    Q_OBJECT
public:
    bool enabled = false;
    QString cfgIfaceName() const override { return "Din"; }
    bool inDigEnabled() const override { return enabled; }
    // Two bytes per digital sample: enabling the inputs at 100 Hz adds 100 x 2 = 200 to the input
    // rate.
    int inDigSampleSize() const override { return 2; }
};

class RateOut : public DevOutSyncConfig
{
    Q_OBJECT
public:
    Mode mode = ModeCycle;
    // Channels 0 and 2 are synchronous, so two DAC channels count: 2 x 1000 x 4 = 8000 in
    // outDataRate.
    QList<bool> dacSync{true, false, true};
    // Two digital channels are synchronous, yet the digital part is added once, 500 x 1, not per
    // channel.
    QList<bool> digSync{false, true, true};
    QString cfgIfaceName() const override { return "Out"; }
    int outDacChannelsCount() const override { return dacSync.size(); }
    int outDigChannelsCount() const override { return digSync.size(); }
    // QList::value returns false for an index out of range, so unknown channels count as not
    // synchronous.
    bool outDacChSyncEnabled(int ch) const override { return dacSync.value(ch); }
    bool outDigChSyncEnabled(int ch) const override { return digSync.value(ch); }
    // Starts in ModeCycle; dataRates switches to ModeStream and expects the output rate to drop to
    // 0.
    Mode outSyncMode() const override { return mode; }
    double outDacFreq() const override { return 1000; }
    double outDigFreq() const override { return 500; }
    int outDigSampleSize() const override { return 1; }
};

class RateConfig : public DeviceConfig
{
    Q_OBJECT
public:
    RateConfig() { init(); }
    RateAdc adc;
    RateDin din;
    RateOut out;
    DeviceConfigIface *adcConfig() const override { return const_cast<RateAdc *>(&adc); }
    DeviceConfigIface *inDigConfig() const override { return const_cast<RateDin *>(&din); }
    DeviceConfigIface *outConfig() const override { return const_cast<RateOut *>(&out); }
    QString devTypeName() const override { return "Rate"; }
    DeviceConfig *clone() const override { return new RateConfig; }
};

// Only Adc.First and Dev.Second are set, so Adc.Second and Dev.First load from missing members and
// become 0.
QJsonObject document(const QString &typeName, int a1, int d2)
{
    return QJsonObject{{"DevTypeName", typeName},
                       {"Adc", QJsonObject{{"First", QJsonObject{{"Value", a1}}}}},
                       {"Dev", QJsonObject{{"Second", QJsonObject{{"Value", d2}}}}}};
}

} // namespace

class tst_DeviceConfig : public QObject
{
    Q_OBJECT
private slots:
    void oneNoticePerChange();
    void oneNoticePerLoad();
    void foreignDocumentIsRejected_data();
    void foreignDocumentIsRejected();
    void saveWritesTypeAndListedSections();
    void saveSubItemKeepsMembers();
    void nullTypeInfoStopsAtConfig();
    void updateRunsChildrenFirst();
    void initListsSectionsInOrder();
    void dataRates();
};

void tst_DeviceConfig::oneNoticePerChange()
{
    TwoSectionConfig cfg;
    QCOMPARE(cfg.sections().size(), 2); // the output section is not listed
    QSignalSpy spy(&cfg, &DeviceConfig::configChanged);
    cfg.adc.first.setValue(5);
    QCOMPARE(spy.count(), 1);
    cfg.dev.second.setValue(7);
    QCOMPARE(spy.count(), 2);
    // The same value again gives no notice, so the count stays at 2.
    cfg.dev.second.setValue(7);
    QCOMPARE(spy.count(), 2);
}

void tst_DeviceConfig::oneNoticePerLoad()
{
    TwoSectionConfig cfg;
    QSignalSpy spy(&cfg, &DeviceConfig::configChanged);
    int seenWhileLoading = 0;
    // Adds 1 only if the notice arrives while isLoading() is true; 0 afterwards proves the single
    // notice comes after the loading flag is cleared.
    connect(&cfg, &DeviceConfig::configChanged, this,
            [&] { seenWhileLoading += cfg.isLoading() ? 1 : 0; });
    // The document's "TestDev" matches devTypeName, so load returns true.
    QVERIFY(cfg.load(document("TestDev", 3, 4)));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(seenWhileLoading, 0);
    QCOMPARE(cfg.adc.first.value, 3);
    QCOMPARE(cfg.dev.second.value, 4);
    QVERIFY(!cfg.isLoading());
}

void tst_DeviceConfig::foreignDocumentIsRejected_data()
{
    QTest::addColumn<QJsonObject>("doc");
    QTest::addColumn<QString>("found");
    // The found column is the type name the log message must quote; a missing name is quoted as
    // empty.
    QTest::newRow("other type") << document("OtherDev", 3, 4) << "OtherDev";
    QJsonObject noName = document("x", 3, 4);
    noName.remove("DevTypeName");
    QTest::newRow("no type name") << noName << "";
}

void tst_DeviceConfig::foreignDocumentIsRejected()
{
    QFETCH(QJsonObject, doc);
    QFETCH(QString, found);
    TwoSectionConfig cfg;
    // Set before the spies exist, so this notice is not counted and value 1 can show the rejected
    // load left the leaf alone.
    cfg.adc.first.setValue(1);
    QSignalSpy changes(&cfg, &DeviceConfig::configChanged);
    QSignalSpy log(Log::instance(), &Log::message);

    QVERIFY(!cfg.load(doc));

    // A rejected load still gives one notice, although no value changed.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(cfg.adc.first.value, 1);
    // The document holds 4 for Dev.Second, so 0 here shows no section was read.
    QCOMPARE(cfg.dev.second.value, 0);
    QVERIFY(!cfg.isLoading());
    QCOMPARE(log.count(), 1);
    const auto msg = log.at(0).at(0).value<QSharedPointer<LogMessage>>();
    QCOMPARE(msg->level.number(), 3);
    QCOMPARE(msg->text,
             QString("Found configuration for invalid device type: expected TestDev, found %1")
                     .arg(found));
    // The message carries a success error, so the rejection is reported by level and text only.
    QVERIFY(msg->err.isSuccess());
}

void tst_DeviceConfig::saveWritesTypeAndListedSections()
{
    TwoSectionConfig cfg;
    cfg.adc.first.setValue(2);
    // out is not listed, so 9 never reaches the saved document.
    cfg.out.first.setValue(9);
    QJsonObject json;
    cfg.save(json);
    // QJsonObject keeps its keys sorted, which fixes this order; "Out" is absent.
    QCOMPARE(json.keys(), (QStringList{"Adc", "Dev", "DevTypeName"}));
    QCOMPARE(json.value("DevTypeName").toString(), QString("TestDev"));
    QCOMPARE(json.value("Adc").toObject().value("First").toObject().value("Value").toInt(), 2);

    TwoSectionConfig copy;
    // The saved document carries "TestDev", so a second config accepts it.
    QVERIFY(copy.load(json));
    QCOMPARE(copy.adc.first.value, 2);
    // Stays 0 because out is never loaded by the configuration.
    QCOMPARE(copy.out.first.value, 0); // never loaded by the configuration
}

void tst_DeviceConfig::saveSubItemKeepsMembers()
{
    Leaf leaf;
    leaf.value = 8;
    QJsonObject json{{"Key", QJsonObject{{"Other", true}, {"Value", 1}}}};
    // saveSubItem writes into the object already under "Key": "Other" is kept and "Value" is
    // replaced by 8.
    DeviceConfigItem::saveSubItem(json, &leaf, "Key");
    const QJsonObject sub = json.value("Key").toObject();
    QCOMPARE(sub.value("Other").toBool(), true);
    QCOMPARE(sub.value("Value").toInt(), 8);

    QSignalSpy spy(&leaf, &DeviceConfigItem::configChanged);
    // The member under "Key" is a number, not an object, so the leaf loads from an empty object
    // and still notifies once.
    DeviceConfigItem::loadSubItem(QJsonObject{{"Key", 5}}, &leaf, "Key");
    QCOMPARE(leaf.value, 0); // not an object: loads from an empty one
    QCOMPARE(spy.count(), 1);
}

void tst_DeviceConfig::nullTypeInfoStopsAtConfig()
{
    TwoSectionConfig cfg;
    // With null type info the config's own hook runs once, and no leaf hook runs.
    cfg.setDevTypeInfo(nullptr);
    QCOMPARE(cfg.ownInfoCalls, 1);
    QCOMPARE(cfg.adc.first.infoCalls, 0);
    // setDevice(nullptr) runs the config's hook once more and still reaches no leaf.
    cfg.setDevice(nullptr);
    QCOMPARE(cfg.ownInfoCalls, 2);
    QCOMPARE(cfg.dev.second.infoCalls, 0);
}

void tst_DeviceConfig::updateRunsChildrenFirst()
{
    TwoSectionConfig cfg;
    QStringList order;
    connect(&cfg.adc.first, &DeviceConfigItem::updated, this, [&] { order << "adc.first"; });
    connect(&cfg.adc.second, &DeviceConfigItem::updated, this, [&] { order << "adc.second"; });
    connect(&cfg.adc, &DeviceConfigItem::updated, this, [&] { order << "adc"; });
    connect(&cfg.dev, &DeviceConfigItem::updated, this, [&] { order << "dev"; });
    // Each leaf's updated comes before its section's, and adc before dev; out is not listed, so
    // nothing of it is connected.
    cfg.update();
    QCOMPARE(order, (QStringList{"adc.first", "adc.second", "adc", "dev"}));
}

// First, second, fifth, third, fourth, seventh and eighth accessor, then the
// device-specific section; the output section (sixth) is never listed.
void tst_DeviceConfig::initListsSectionsInOrder()
{
    EverySectionConfig cfg;
    QStringList names;
    for (const DeviceConfigIface *section : cfg.sections())
        names << section->cfgIfaceName();
    QCOMPARE(names,
             (QStringList{"Adc", "AdcIcp", "SyncRecv", "InDig", "InCntr", "SyncGen", "Tare",
                          "Dev"}));
    for (const DeviceConfigIface *section : cfg.sections())
        QCOMPARE(section->deviceConfig(), &cfg);
    // The unlisted output section is never given a config.
    QCOMPARE(cfg.s6.deviceConfig(), nullptr);
    QSignalSpy spy(&cfg, &DeviceConfig::configChanged);
    cfg.s5.first.setValue(3);
    cfg.s6.first.setValue(3);
    // Only the change in the listed s5 is counted; the one in the unlisted s6 is not.
    QCOMPARE(spy.count(), 1);
    QJsonObject json;
    cfg.save(json);
    QVERIFY(!json.contains("Out"));
}

// Input: enabled channels x channel frequency x sample bytes, plus the
// digital inputs when enabled; output: the synchronous analog channels and
// the digital outputs once, while in the first mode.
void tst_DeviceConfig::dataRates()
{
    RateConfig cfg;
    // No channel is enabled yet, so the input rate is 0.
    QCOMPARE(cfg.inDataRate(), 0.0);
    cfg.adc.adcSetChFreq(1000);
    cfg.adc.adcSetChEnabled(0, true);
    cfg.adc.adcSetChEnabled(5, true);
    // Two enabled channels at 1000 Hz with 4-byte samples: 2 x 1000 x 4 = 8000.
    QCOMPARE(cfg.inDataRate(), 2 * 1000.0 * 4);
    cfg.din.inDigSetFreq(100);
    // The digital frequency alone adds nothing while the inputs are disabled.
    QCOMPARE(cfg.inDataRate(), 8000.0);
    cfg.din.enabled = true;
    QCOMPARE(cfg.inDataRate(), 8000.0 + 100 * 2);

    // Synchronous DAC channels 2 x 1000 x 4 = 8000 plus the digital outputs once at 500 x 1 gives
    // 8500.
    QCOMPARE(cfg.outDataRate(), 2 * 1000.0 * 4 + 500 * 1);
    cfg.out.digSync = {false, false, false};
    // With no synchronous digital channel only the DAC part, 8000, remains.
    QCOMPARE(cfg.outDataRate(), 8000.0);
    cfg.out.mode = DevOutSyncConfig::ModeStream;
    QCOMPARE(cfg.outDataRate(), 0.0);

    TwoSectionConfig plain;
    // A config with none of these rate sections reports 0 both ways.
    QCOMPARE(plain.inDataRate(), 0.0);
    QCOMPARE(plain.outDataRate(), 0.0);
}

QTEST_GUILESS_MAIN(tst_DeviceConfig)
#include "tst_deviceconfig.moc"
