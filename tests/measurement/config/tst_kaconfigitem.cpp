#include "configfixture.h"

#include "measurement/config/kaconfighystval.h"
#include "measurement/config/kaconfigoptionalval.h"
#include "measurement/config/kaeventconfig.h"
#include "measurement/config/kaeventsconfig.h"

#include <QSignalSpy>
#include <QtTest>

using namespace TkMeas;

class tst_KaConfigItem : public QObject
{
    Q_OBJECT
private slots:
    void fuzzySetter_data();
    void fuzzySetter();
    void flagSetter();
    void namedValueByIdentity();
    void moduleNameTold();
    void names();
    void valueJson();
};

void tst_KaConfigItem::fuzzySetter_data()
{
    QTest::addColumn<double>("old");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("notices");
    QTest::newRow("1e-13 over 0") << 0.0 << 1e-13 << 0;
    QTest::newRow("both tiny, opposite sign") << 1e-13 << -1e-13 << 0;
    QTest::newRow("1.0000000000001 over 1") << 1.0 << 1.0000000000001 << 0;
    QTest::newRow("equal") << 24.0 << 24.0 << 0;
    QTest::newRow("1.001 over 1") << 1.0 << 1.001 << 1;
    QTest::newRow("1e-11 over 0") << 0.0 << 1e-11 << 1;
    QTest::newRow("sign change") << 12.0 << -12.0 << 1;
}

void tst_KaConfigItem::fuzzySetter()
{
    QFETCH(double, old);
    QFETCH(double, value);
    QFETCH(int, notices);
    KaConfigHystVal hyst;
    hyst.setValue(old);
    QSignalSpy spy(&hyst, &KaConfigHystVal::configChanged);
    hyst.setValue(value);
    QCOMPARE(spy.count(), notices);
    QCOMPARE(hyst.value(), notices ? value : old);
}

void tst_KaConfigItem::flagSetter()
{
    KaConfigOptionalVal val(true, 1.5);
    QSignalSpy spy(&val, &KaConfigOptionalVal::configChanged);
    val.setEnabled(true);
    QCOMPARE(spy.count(), 0);
    val.setEnabled(false);
    QCOMPARE(spy.count(), 1);
    val.setDefaults(false, 3); // defaults are silent
    QCOMPARE(spy.count(), 1);
}

void tst_KaConfigItem::namedValueByIdentity()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaEventConfig *event = cfg->rootConfig()->eventsConfig()->addEvent();
    QSignalSpy spy(cfg.get(), &DeviceConfig::configChanged);
    event->setCustomName(QString());
    QCOMPARE(spy.count(), 0);
    event->setCustomName("Trip");
    QCOMPARE(spy.count(), 1);
    event->setEnabled(false);
    QCOMPARE(spy.count(), 2);
    QSignalSpy numbers(event, &KaEventConfig::eventNumberChanged);
    event->setNumber(4); // announced by its own signal only
    event->setNumber(4);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(numbers.count(), 1);
    QCOMPARE(numbers.at(0).at(0).toInt(), 4);
    QCOMPARE(event->number(), 4);

    cfg->rootConfig()->setCustomName("M1");
    QCOMPARE(spy.count(), 3);
}

// The module's own name is told with the name, once for each change: the
// exchange id of its channels follows it.
void tst_KaConfigItem::moduleNameTold()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaConfig *root = cfg->rootConfig();
    QSignalSpy names(root, &KaConfig::devnameChanged);
    QSignalSpy changes(cfg.get(), &DeviceConfig::configChanged);
    root->setCustomName("Pump 3");
    root->setCustomName("Pump 3");
    QCOMPARE(names.count(), 1);
    QCOMPARE(names.at(0).at(0).toString(), QString("Pump 3"));
    QCOMPARE(changes.count(), 1);
    root->setCustomName(QString());
    QCOMPARE(names.count(), 2);
    QCOMPARE(names.at(1).at(0).toString(), QString());
    QCOMPARE(changes.count(), 2);
    QCOMPARE(root->customName(), QString());
}

void tst_KaConfigItem::names()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaEventConfig *event = cfg->rootConfig()->eventsConfig()->addEvent();
    QCOMPARE(event->fullName(), QString("Event 1"));
    QCOMPARE(event->displayName(), QString("Event 1"));
    QSignalSpy names(event, &KaChannelConfig::displayNameChanged);
    event->setCustomName("Trip");
    QCOMPARE(names.count(), 1);
    QCOMPARE(event->fullName(), QString("Event 1: Trip"));
    QCOMPARE(event->displayName(), QString("Trip"));
}

void tst_KaConfigItem::valueJson()
{
    KaConfigOptionalVal val(true, 1.5);
    val.setValue(4);
    QJsonObject json;
    val.save(json);
    QCOMPARE(json, (QJsonObject{{"Enabled", true}, {"Value", 4.0}}));

    val.setDefaults(false, -21);
    val.load(QJsonObject{});
    QCOMPARE(val.isEnabled(), false);
    QCOMPARE(val.value(), -21.0);

    KaConfigHystVal hyst;
    hyst.load(QJsonObject{{"Value", 2.5}, {"HystValue", 0.5}});
    QCOMPARE(hyst.value(), 2.5);
    QCOMPARE(hyst.hystValue(), 0.5);
    KaConfigHystVal copy(hyst, nullptr);
    QCOMPARE(copy.hystValue(), 0.5);
}

QTEST_GUILESS_MAIN(tst_KaConfigItem)
#include "tst_kaconfigitem.moc"
