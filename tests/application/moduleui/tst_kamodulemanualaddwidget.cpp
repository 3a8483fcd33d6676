/*
 * Tests the module manual-add widget: which connection methods it offers and shows, how its inputs
 * decide paramsValid() and the device reference it builds, how a context reference presets it, and
 * what a later widget takes over from an earlier one. Every test builds its own widget through
 * make() over the plugin's visible modification list. init() clears the stored state of the four
 * widgets before each test, so a test sees first-use defaults unless it writes settings itself.
 * Remembered choices are checked by letting one widget die before making a second, and a written
 * ConMethod value shows whether the context or the stored choice wins.
 */
#include "application/kamoduleplugin.h"
#include "application/moduleui/kamanualconnectionmethodui.h"
#include "application/moduleui/kamodulemanualaddipaddrconfigwidget.h"
#include "application/moduleui/kamodulemanualaddnetsvcconfigwidget.h"
#include "application/moduleui/kamodulemanualaddwidget.h"
#include "framework/widgets/hlipv4addredit.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceinterface.h"
#include "measurement/core/deviceinterfaces.h"
#include "measurement/core/devicerefmethods.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kadevicerefnetsvc.h"

#include "moduleuisettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace TkMeas;

class tst_KaModuleManualAddWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void firstUseDefaults();
    void switchToIpAddress();
    void contextChoosesMethod_data();
    void contextChoosesMethod();
    void choicesRemembered_data();
    void choicesRemembered();
    void timeoutBounds();
    void networkNameLength_data();
    void networkNameLength();
    void networkNameValidityToldWhenItChanges();

private:
    // The widget is built with null for its first two arguments, the plugin's visible modification
    // list as its device types, an optional context reference that presets method and fields, and
    // a fixed string.
    std::unique_ptr<KaModuleManualAddWidget> make(const DeviceRef *context = nullptr)
    {
        return std::make_unique<KaModuleManualAddWidget>(
                nullptr, nullptr, Tessal_ACIN_ModulePlugin::instance()->visibleModificationList(),
                context, QStringLiteral("Module modifications"));
    }
    // Children are found by object name, so these names must match the ones the widgets set;
    // tout() takes either parameter widget because both hold a spin box named conTout.
    static QComboBox *methodBox(KaModuleManualAddWidget &w)
    {
        return w.findChild<QComboBox *>(QStringLiteral("conMethod"));
    }
    static QLineEdit *nameEdit(KaModuleManualAddWidget &w)
    {
        return w.netSvcWidget()->findChild<QLineEdit *>(QStringLiteral("instanceName"));
    }
    static QLineEdit *addrEdit(KaModuleManualAddWidget &w)
    {
        return w.ipAddrWidget()->findChild<QLineEdit *>(QStringLiteral("ipAddr"));
    }
    static QSpinBox *tout(QWidget *w)
    {
        return w->findChild<QSpinBox *>(QStringLiteral("conTout"));
    }

    // Lives as long as the test object, so it spans every test of the run.
    QTemporaryDir m_home;
};

void tst_KaModuleManualAddWidget::initTestCase()
{
    // A directory that could not be made stops the run here, before useTemporarySettings is given
    // it.
    QVERIFY(m_home.isValid());
    useTemporarySettings(m_home);
}

void tst_KaModuleManualAddWidget::init()
{
    // The base HLDeviceManualAddStdWidget state is cleared too, because the widget under test also
    // keeps state under that name.
    clearWidgetSettings({QStringLiteral("KaModuleManualAddWidget"),
                         QStringLiteral("KaModuleManualAddNetSvcConfigWidget"),
                         QStringLiteral("KaModuleManualAddIpAddrConfigWidget"),
                         QStringLiteral("HLDeviceManualAddStdWidget")});
}

void tst_KaModuleManualAddWidget::firstUseDefaults()
{
    auto w = make();
    QCOMPARE(methodBox(*w)->count(), 2);
    QCOMPARE(methodBox(*w)->itemText(0), QStringLiteral("Network name"));
    QCOMPARE(methodBox(*w)->itemText(1), QStringLiteral("IP Address"));
    QCOMPARE(w->currentMethod(), &KaModuleManualAddWidget::netSvcConMethod());
    QCOMPARE(w->currentMethod()->id(), QStringLiteral("net_svc"));
    QCOMPARE(KaModuleManualAddWidget::ipAddrConMethod().id(), QStringLiteral("eth_ip"));
    QVERIFY(!w->netSvcWidget()->isHidden());
    QVERIFY(w->ipAddrWidget()->isHidden());
    QVERIFY(nameEdit(*w)->text().isEmpty());
    // Validity follows only the method shown: the hidden address widget is already ok, yet the
    // empty network name makes the whole invalid.
    QVERIFY(!w->paramsValid());
    QCOMPARE(addrEdit(*w)->text(), QStringLiteral("192.168.0.1"));
    QVERIFY(w->ipAddrWidget()->isOk());
    QCOMPARE(tout(w->netSvcWidget())->value(), 3000);
    QCOMPARE(tout(w->ipAddrWidget())->value(), 3000);
    QCOMPARE(tout(w->netSvcWidget())->suffix(), QStringLiteral(" ms"));
}

void tst_KaModuleManualAddWidget::switchToIpAddress()
{
    auto w = make();
    // Made before any change, so every emission counted below comes from this test's own steps.
    QSignalSpy okSpy(w.get(), &HLDeviceManualAddWidget::paramsStateChanged);
    auto *types = w->findChild<QListWidget *>(QStringLiteral("typesListWgt"));
    QVERIFY(types->count() > 1);
    types->setCurrentRow(1);
    methodBox(*w)->setCurrentIndex(1);
    QVERIFY(w->netSvcWidget()->isHidden());
    QVERIFY(!w->ipAddrWidget()->isHidden());
    QCOMPARE(okSpy.count(), 1);
    QCOMPARE(okSpy.at(0).at(0).toBool(), true);
    QVERIFY(w->paramsValid());
    std::unique_ptr<DeviceRef> ref(w->createDeviceRef());
    auto *ipRef = dynamic_cast<KaDeviceRefIpAddr *>(ref.get());
    QVERIFY(ipRef);
    QCOMPARE(ipRef->addr(), QHostAddress(QStringLiteral("192.168.0.1")));
    QCOMPARE(ipRef->conToutMs(), 3000);
    QVERIFY(ipRef->info()->serial().isEmpty());
    QCOMPARE(ipRef->info()->type(), w->currentDeviceType());
    QCOMPARE(ipRef->info()->type(),
             Tessal_ACIN_ModulePlugin::instance()->visibleModificationList().at(1));

    // An address that is not one makes it invalid, and the reference null.
    addrEdit(*w)->setText(QStringLiteral("192.168.0"));
    // "192.168.0" has only three parts, so validity turns false and a second emission comes; a
    // reference is still made, with a null address.
    QCOMPARE(okSpy.count(), 2);
    QVERIFY(!w->paramsValid());
    ref.reset(w->createDeviceRef());
    QVERIFY(static_cast<KaDeviceRefIpAddr *>(ref.get())->addr().isNull());

    // Back on network name, the typed name alone makes it valid again, and the reference becomes
    // the network-name kind.
    methodBox(*w)->setCurrentIndex(0);
    nameEdit(*w)->setText(QStringLiteral("acin-7"));
    QVERIFY(w->paramsValid());
    ref.reset(w->createDeviceRef());
    auto *svcRef = dynamic_cast<KaDeviceRefNetSvc *>(ref.get());
    QVERIFY(svcRef);
    QCOMPARE(svcRef->instanceName(), QStringLiteral("acin-7"));
    QVERIFY(svcRef->info()->serial().isEmpty());
}

void tst_KaModuleManualAddWidget::contextChoosesMethod_data()
{
    // "ip" gives an address reference, "svc" a network-name reference, and "plain" a USB
    // serial-number reference with neither kind.
    QTest::addColumn<QString>("kind"); // of the context's reference
    QTest::addColumn<QString>("method");
    QTest::newRow("address") << QStringLiteral("ip") << QStringLiteral("eth_ip");
    QTest::newRow("network name") << QStringLiteral("svc") << QStringLiteral("net_svc");
    QTest::newRow("neither kind") << QStringLiteral("plain") << QStringLiteral("net_svc");
}

void tst_KaModuleManualAddWidget::contextChoosesMethod()
{
    QFETCH(QString, kind);
    QFETCH(QString, method);
    // Whatever was chosen last.
    HLUiStateWidgetSettings(QStringLiteral("KaModuleManualAddWidget"))
            .setValue(QStringLiteral("ConMethod"),
                      kind == QLatin1String("ip") ? QStringLiteral("net_svc")
                                                  : QStringLiteral("eth_ip"));
    const DeviceInfo info(Tessal_ACIN_ModulePlugin::instance()->visibleModificationList().last());
    std::unique_ptr<DeviceRef> context;
    // The stored method was set to the other one beforehand, so a pass shows the context beats it;
    // the plain context also beats a stored eth_ip and gives net_svc.
    if (kind == QLatin1String("ip"))
        context.reset(new KaDeviceRefIpAddr(info, QHostAddress(QStringLiteral("10.0.0.7")), 1500));
    else if (kind == QLatin1String("svc"))
        context.reset(new KaDeviceRefNetSvc(info, QStringLiteral("acin-3"), 2500));
    else
        context.reset(
                new DeviceRef(info, DeviceInterfaces::usb(), DeviceRefMethods::serialNumber()));
    auto w = make(context.get());
    QCOMPARE(w->currentMethod()->id(), method);
    // The interface comes from the context too.
    QVERIFY(*w->deviceInterface() == *context->interface());
    // The context's type is the list's last entry, so the selected type comes from the context and
    // not from a default row.
    QCOMPARE(w->currentDeviceType(), info.type());
    if (kind == QLatin1String("ip")) {
        QCOMPARE(addrEdit(*w)->text(), QStringLiteral("10.0.0.7"));
        QCOMPARE(tout(w->ipAddrWidget())->value(), 1500);
    } else if (kind == QLatin1String("svc")) {
        QCOMPARE(nameEdit(*w)->text(), QStringLiteral("acin-3"));
        QCOMPARE(tout(w->netSvcWidget())->value(), 2500);
        QVERIFY(w->paramsValid());
    } else {
        QVERIFY(nameEdit(*w)->text().isEmpty());
    }
}

void tst_KaModuleManualAddWidget::choicesRemembered_data()
{
    // Empty means the second widget sees only what the first one left behind.
    QTest::addColumn<QString>("storedMethod"); // overwritten before the second widget
    QTest::addColumn<QString>("expectedMethod");
    QTest::newRow("as left") << QString() << QStringLiteral("eth_ip");
    // An id matching neither method gives net_svc, while the name, address and timeouts are still
    // restored.
    QTest::newRow("unknown method falls back")
            << QStringLiteral("bogus") << QStringLiteral("net_svc");
}

void tst_KaModuleManualAddWidget::choicesRemembered()
{
    QFETCH(QString, storedMethod);
    QFETCH(QString, expectedMethod);
    {
        auto w = make();
        nameEdit(*w)->setText(QStringLiteral("acin-9"));
        tout(w->netSvcWidget())->setValue(4500);
        methodBox(*w)->setCurrentIndex(1);
        addrEdit(*w)->setText(QStringLiteral("10.1.2.")); // stored as entered
        tout(w->ipAddrWidget())->setValue(1200);
    }
    if (!storedMethod.isEmpty())
        HLUiStateWidgetSettings(QStringLiteral("KaModuleManualAddWidget"))
                .setValue(QStringLiteral("ConMethod"), storedMethod);
    auto w = make();
    QCOMPARE(w->currentMethod()->id(), expectedMethod);
    QCOMPARE(nameEdit(*w)->text(), QStringLiteral("acin-9"));
    QCOMPARE(tout(w->netSvcWidget())->value(), 4500);
    QCOMPARE(addrEdit(*w)->text(), QStringLiteral("10.1.2."));
    // The incomplete address comes back as typed and is again not ok.
    QVERIFY(!w->ipAddrWidget()->isOk());
    QCOMPARE(tout(w->ipAddrWidget())->value(), 1200);
}

void tst_KaModuleManualAddWidget::timeoutBounds()
{
    auto w = make();
    // Both are cast to QWidget * so the braced list has a single element type.
    for (QWidget *params :
         {static_cast<QWidget *>(w->netSvcWidget()), static_cast<QWidget *>(w->ipAddrWidget())}) {
        QSpinBox *box = tout(params);
        // The spin box clamps to its range: 50 becomes 100 and 1000000 becomes 999999.
        box->setValue(50);
        QCOMPARE(box->value(), 100);
        box->setValue(1000000);
        QCOMPARE(box->value(), 999999);
    }
}

void tst_KaModuleManualAddWidget::networkNameLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << QString() << false;
    // The limit counts UTF-8 bytes, not characters: 63 ASCII letters pass and 64 do not.
    QTest::newRow("63 bytes") << QString(63, QLatin1Char('a')) << true;
    QTest::newRow("64 bytes") << QString(64, QLatin1Char('a')) << false;
    // Two bytes each in UTF-8.
    QTest::newRow("31 Cyrillic letters, 62 bytes") << QString(31, QChar(0x0416)) << true;
    QTest::newRow("32 Cyrillic letters, 64 bytes") << QString(32, QChar(0x0416)) << false;
}

void tst_KaModuleManualAddWidget::networkNameLength()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    auto w = make();
    nameEdit(*w)->setText(name);
    // The edit keeps the full text, so a name that is too long is rejected by validity and not cut
    // short by the edit.
    QCOMPARE(nameEdit(*w)->text(), name);
    QCOMPARE(w->netSvcWidget()->isOk(), valid);
    QCOMPARE(w->paramsValid(), valid);
}

// Ok follows the name as it is typed: told once each time the name turns
// valid or invalid, with the new state, and not for edits that keep it.
void tst_KaModuleManualAddWidget::networkNameValidityToldWhenItChanges()
{
    auto w = make();
    QSignalSpy params(w.get(), &HLDeviceManualAddWidget::paramsStateChanged);
    QSignalSpy own(w->netSvcWidget(), &KaModuleManualAddNetSvcConfigWidget::okStateChanged);
    // Each second value is the expected running count after that step: "a" turns valid (1), the
    // next two stay valid, 64 letters turn invalid (2), empty stays invalid, and "acin-2" turns
    // valid (3).
    const QList<QPair<QString, int>> steps{{QStringLiteral("a"), 1},
                                           {QStringLiteral("acin-1"), 1},
                                           {QString(63, QLatin1Char('a')), 1},
                                           {QString(64, QLatin1Char('a')), 2},
                                           {QString(), 2},
                                           {QStringLiteral("acin-2"), 3}};
    for (const auto &step : steps) {
        nameEdit(*w)->setText(step.first);
        QCOMPARE(params.count(), step.second);
        // The parameter widget's own signal and the whole widget's signal must stay in step, one
        // for one.
        QCOMPARE(own.count(), step.second);
    }
    QCOMPARE(params.at(0).at(0).toBool(), true);
    QCOMPARE(params.at(1).at(0).toBool(), false);
    QCOMPARE(params.at(2).at(0).toBool(), true);
    QVERIFY(w->paramsValid());
}

QTEST_MAIN(tst_KaModuleManualAddWidget)
#include "tst_kamodulemanualaddwidget.moc"
