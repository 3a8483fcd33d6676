/*
 * Checks configuration items: when their setters notify, their names, their JSON form, their
 * copies and which thread they live in. Each setter is expected to emit configChanged only when
 * the stored value really changes, and the module tree's configChanged is expected to gather the
 * changes of every item below it. The floating-point setter compares with a tolerance, so a change
 * below that tolerance is dropped without a signal. The thread test runs setDevTypeInfo on a
 * worker thread while a message handler counts thread warnings. It then checks that every item
 * built there lives in the test thread and is parented into its list, so that its later changes
 * still reach the tree.
 */
#include "configfixture.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfighystval.h"
#include "measurement/config/kaconfigoptionalval.h"
#include "measurement/config/kadinchannelconfig.h"
#include "measurement/config/kadinconfig.h"
#include "measurement/config/kadoutchannelconfig.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/config/kadoutconfig.h"
#include "measurement/config/kaeventconfig.h"
#include "measurement/config/kaeventsconfig.h"

#include <QAtomicInt>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace TkMeas;

namespace {

// Shared by the handler and the test. It is atomic because the handler runs on the worker thread
// while the test thread resets and reads it.
QAtomicInt threadWarnings;
// The handler that was active before countThreadWarnings was installed. It is restored once the
// worker is done, so later output goes where it went before.
QtMessageHandler previousHandler = nullptr;

// Counts each warning whose text mentions a thread, in any case, and passes every message on so
// that the output is still shown.
void countThreadWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.contains("thread", Qt::CaseInsensitive))
        threadWarnings.fetchAndAddRelaxed(1);
    // A message is passed on only when a previous handler was recorded.
    if (previousHandler)
        previousHandler(type, context, text);
}

// Empty when item lives in thread, is a child of owner and one of its
// sub-items; else what is amiss.
QString placeFault(const DeviceConfigItem *item, const DeviceConfigItem *owner, QThread *thread)
{
    // The checks run in a fixed order, thread first, then QObject parent, then membership in the
    // owner's subItems, so only the first fault found is reported.
    if (item->thread() != thread)
        return QString("%1 lives in another thread").arg(item->metaObject()->className());
    if (item->parent() != owner)
        return QString("%1 is no child of its list").arg(item->metaObject()->className());
    // The const_cast is needed only because subItems() holds non-const pointers. contains()
    // compares the pointer values.
    if (!owner->subItems().contains(const_cast<DeviceConfigItem *>(item)))
        return QString("%1 is no sub-item of its list").arg(item->metaObject()->className());
    return QString();
}

} // namespace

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
    void copiesKeepEveryField();
    void growsInTheTreesThread();
};

void tst_KaConfigItem::fuzzySetter_data()
{
    QTest::addColumn<double>("old");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("notices");
    // The rows below the tolerance expect no signal and keep the old value: 1e-13 apart near zero,
    // and 1e-13 relative near 1. The rows with 1e-11 over 0, 1.001 over 1 and a sign change are
    // above the tolerance and expect exactly one signal.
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
    // The spy is made after the first setValue, so only the second call is counted. When no signal
    // fires, the stored value must stay the old one and must not quietly take the nearly equal new
    // one.
    QSignalSpy spy(&hyst, &KaConfigHystVal::configChanged);
    hyst.setValue(value);
    QCOMPARE(spy.count(), notices);
    QCOMPARE(hyst.value(), notices ? value : old);
}

void tst_KaConfigItem::flagSetter()
{
    KaConfigOptionalVal val(true, 1.5);
    QSignalSpy spy(&val, &KaConfigOptionalVal::configChanged);
    // The value was built enabled, so setEnabled(true) is no change and must stay silent. The
    // switch to false emits exactly once.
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
    // The spy watches the module tree and not the event, so each count shows that the event's
    // change reached the DeviceConfig.
    QSignalSpy spy(cfg.get(), &DeviceConfig::configChanged);
    // A new event has no custom name, so clearing the name is no change and stays silent.
    event->setCustomName(QString());
    QCOMPARE(spy.count(), 0);
    event->setCustomName("Trip");
    QCOMPARE(spy.count(), 1);
    event->setEnabled(false);
    QCOMPARE(spy.count(), 2);
    QSignalSpy numbers(event, &KaEventConfig::eventNumberChanged);
    event->setNumber(4); // announced by its own signal only
    // The repeated number is no change, so eventNumberChanged fires once. Neither call reaches
    // configChanged, which stays at 2.
    event->setNumber(4);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(numbers.count(), 1);
    QCOMPARE(numbers.at(0).at(0).toInt(), 4);
    QCOMPARE(event->number(), 4);

    // The root's own name counts as a tree change, like the name of any item below it.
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
    // The same name again: neither devnameChanged nor configChanged fires a second time.
    root->setCustomName("Pump 3");
    QCOMPARE(names.count(), 1);
    QCOMPARE(names.at(0).at(0).toString(), QString("Pump 3"));
    QCOMPARE(changes.count(), 1);
    // Clearing the name is also a change. It is told once more, with an empty string as its
    // argument.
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
    // With no custom name, both names are the generated label. Once a custom name is set, fullName
    // adds it after a colon and displayName shows it alone.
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
    // save writes both fields under the keys Enabled and Value, with the value stored as a double.
    QCOMPARE(json, (QJsonObject{{"Enabled", true}, {"Value", 4.0}}));

    val.setDefaults(false, -21);
    // Loading an empty object falls back to the defaults set just before (false and -21), not to
    // the constructor's true and 1.5.
    val.load(QJsonObject{});
    QCOMPARE(val.isEnabled(), false);
    QCOMPARE(val.value(), -21.0);

    KaConfigHystVal hyst;
    hyst.load(QJsonObject{{"Value", 2.5}, {"HystValue", 0.5}});
    QCOMPARE(hyst.value(), 2.5);
    QCOMPARE(hyst.hystValue(), 0.5);
    // The copy constructor takes a parent, null here, and carries the hysteresis value over along
    // with the value.
    KaConfigHystVal copy(hyst, nullptr);
    QCOMPARE(copy.hystValue(), 0.5);
}

void tst_KaConfigItem::copiesKeepEveryField()
{
    KaConfigOptionalVal val(true, 1.5);
    val.setEnabled(false);
    val.setValue(-7.25);
    KaConfigOptionalVal valCopy(val, nullptr);
    QCOMPARE(valCopy.isEnabled(), false);
    QCOMPARE(valCopy.value(), -7.25);
    // The defaults are copied as well: the copy keeps true and 1.5 as defaults while its current
    // state is false and -7.25.
    QCOMPARE(valCopy.defaultEnabled(), true);
    QCOMPARE(valCopy.defaultValue(), 1.5);

    KaConfigHystVal hyst;
    hyst.setValue(3.75);
    hyst.setHystValue(0.25);
    KaConfigHystVal hystCopy(hyst, nullptr);
    QCOMPARE(hystCopy.value(), 3.75);
    QCOMPARE(hystCopy.hystValue(), 0.25);
}

// A tree that learns its module in another thread grows its lists there;
// every channel it grows lives in the tree's thread all the same, a child
// and sub-item of its list, so that its changes reach the tree.
void tst_KaConfigItem::growsInTheTreesThread()
{
    KaModuleConfig cfg;
    threadWarnings.storeRelaxed(0);
    // The handler is installed before the worker starts, so warnings raised while setDevTypeInfo
    // builds the lists on the other thread are counted.
    previousHandler = qInstallMessageHandler(countThreadWarnings);
    std::unique_ptr<QThread> worker(
            QThread::create([&cfg] { cfg.setDevTypeInfo(ConfigFixture::acin()); }));
    worker->start();
    // The wait is bounded. The handler is restored before QVERIFY, because a failed QVERIFY
    // returns at once and would leave the counting handler installed.
    const bool done = worker->wait(30000);
    qInstallMessageHandler(previousHandler);
    QVERIFY(done);
    QCOMPARE(threadWarnings.loadRelaxed(), 0);

    QThread *here = QThread::currentThread();
    KaConfig *root = cfg.rootConfig();
    const KaModuleTypeInfo *type = ConfigFixture::acin();
    QCOMPARE(root->acqConfig()->channels().size(), type->acqChannelsCount());
    QCOMPARE(root->dinConfig()->channels().size(), type->dinCount());
    // These checks make sure the loops below have inputs and relays to check, so the test cannot
    // pass on empty lists.
    QVERIFY(type->dinCount() > 0);
    QVERIFY(type->doutLpCount() + type->doutHpCount() > 0);
    for (const KaAcqChannelConfig *ch : root->acqConfig()->channels())
        QCOMPARE(placeFault(ch, root->acqConfig(), here), QString());
    for (const KaDinChannelConfig *in : root->dinConfig()->channels())
        QCOMPARE(placeFault(in, root->dinConfig(), here), QString());
    for (const KaDoutChannelType *kind :
         {&KaDoutChannelTypes::relayHP(), &KaDoutChannelTypes::relayLP()}) {
        for (const KaDoutChannelConfig *out : root->doutConfig()->channels(kind))
            QCOMPARE(placeFault(out, root->doutConfig(), here), QString());
    }
    // Walks every descendant QObject of the module config, not only the channel lists checked
    // above.
    for (const QObject *item : cfg.findChildren<QObject *>())
        QCOMPARE(item->thread(), here);

    // A change on the last acquisition channel and one on the last input must each reach the
    // tree's configChanged. This relies on the thread and parent placement checked above.
    QSignalSpy changes(&cfg, &DeviceConfig::configChanged);
    root->acqConfig()->channels().last()->setEnabled(true);
    root->dinConfig()->channels().last()->setEnabled(true);
    QCOMPARE(changes.count(), 2);
}

QTEST_GUILESS_MAIN(tst_KaConfigItem)
#include "tst_kaconfigitem.moc"
