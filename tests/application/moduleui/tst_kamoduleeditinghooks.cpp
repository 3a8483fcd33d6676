/*
 * Tests the module plugins' editing hooks: the manual-add form, the device info form, whether
 * interface settings are offered, and the text that describes a device reference together with its
 * state. The forms exist only after the program's start-up hands them to the plugins.
 * hooksWaitForTheWidgetLibrary checks them before and after calling setUpApplication itself, and
 * QtTest runs the slots in declaration order, so the widget tests after it find the forms in
 * place. Settings go to a temporary folder. Then start-up writes nothing outside it. A device that
 * is not a KaModule and a plugin with no device type cover the fallbacks.
 */
#include "application/kamoduleplugin.h"
#include "application/kaviewstartup.h"
#include "application/moduleui/kamoduleeditingui.h"
#include "application/moduleui/kamoduleinfowidget.h"
#include "application/moduleui/kamodulemanualaddwidget.h"
#include "framework/config/hlconfigdevicestateref.h"
#include "framework/devices/hldevicestate.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceinterfaces.h"
#include "measurement/core/devicerefmethods.h"
#include "measurement/discovery/tessalnetautodiscoveryrecordinfo.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kamodule.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamoduletypes.h"

#include "moduleuisettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include <memory>

using namespace TkMeas;

namespace {

// A device of another family.
class OtherDevice : public Device
{
public:
    // Carries a module type in its info but is not a KaModule, so description code that looks for
    // a module must take its other branch.
    OtherDevice()
        : Device(nullptr, DeviceInfo(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("X")),
                 DeviceInterfaces::usb())
    { }
    // Always reports itself opened, so a device state holding it looks like one of an opened
    // device. Opening, closing and custom requests do nothing.
    bool isOpened() const override { return true; }

protected:
    void protOpen(int, TkError &) override { }
    void protClose(TkError &) override { }
    void protCustomRequest(int, QVariant &) override { }
};

// A plugin of the module family without a device type.
class TypelessPlugin : public KaModulePlugin
{
public:
    // With no device type the plugin has no modifications, and displayNameWithoutTypes expects
    // empty display and type names from it.
    const DeviceTypeInfo *deviceType() const override { return nullptr; }
};

// Builds a KaModule from a discovery record with the given network name. The host address is set
// only when one is given, so the "name only" and "neither" rows get a record whose address stays
// null.
QSharedPointer<Device> recordModule(const QString &instance, const QString &address)
{
    TessalNetAutodiscoveryRecordInfo record;
    record.instanceName = instance;
    if (!address.isEmpty())
        record.hostAddress = QHostAddress(address);
    return QSharedPointer<Device>(new KaModule(record));
}

// The modification name of the type the device's info reports; description() expects it in front
// of the brackets.
QString modificationOf(const Device &device)
{
    return device.devInfo()->type()->deviceModificationName();
}

} // namespace

class tst_KaModuleEditingHooks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void hooksWaitForTheWidgetLibrary();
    void manualAddWidget();
    void infoWidget();
    void description_data();
    void description();
    void displayNameWithoutTypes();

private:
    // Holds the settings folder for the whole run; it is removed when the test object is
    // destroyed.
    QTemporaryDir m_home;
};

void tst_KaModuleEditingHooks::initTestCase()
{
    QVERIFY(m_home.isValid());
    useTemporarySettings(m_home);
}

// Before start-up the plugin already offers interface settings, for a reference and for null
// alike. But it creates no form and runs no settings dialog until setUpApplication hands it the
// widget library.
void tst_KaModuleEditingHooks::hooksWaitForTheWidgetLibrary()
{
    const KaModulePlugin *plugin = Tessal_PXIN_ModulePlugin::instance();
    const DeviceInfo info(Tessal_PXIN_TypeInfo::defaultType());
    const KaDeviceRefIpAddr ref(info, QHostAddress(QStringLiteral("198.18.0.10")), 1000);
    QVERIFY(plugin->hasIfaceSettings(&ref));
    QVERIFY(plugin->hasIfaceSettings(nullptr));
    // Each form hook returns null here and the dialog hook reports false; the start-up below is
    // what changes that.
    QVERIFY(!plugin->createManualAddWidget(nullptr, nullptr));
    QVERIFY(!plugin->createDeviceInfoWidget(&info));
    QVERIFY(!plugin->execIfaceSettingsDialog(nullptr, &ref, nullptr));
    // The program's start-up hands the plugins their forms.
    KaViewStartup::setUpApplication();
    std::unique_ptr<HLDeviceInfoWidget> widget(plugin->createDeviceInfoWidget(&info));
    QVERIFY(widget);
}

// For every module plugin, the manual-add form is a KaModuleManualAddWidget with no parent, owned
// here through unique_ptr. It lists exactly the visible modifications with the first one current.
// The label text is checked only when there is more than one to choose from.
void tst_KaModuleEditingHooks::manualAddWidget()
{
    for (HLDevicePlugin *plugin : KaModulePlugin::allModulePlugins()) {
        std::unique_ptr<HLDeviceManualAddWidget> widget(
                plugin->createManualAddWidget(nullptr, nullptr));
        auto *moduleWidget = qobject_cast<KaModuleManualAddWidget *>(widget.get());
        QVERIFY(moduleWidget);
        QVERIFY(!widget->parent());
        auto *types = widget->findChild<QListWidget *>(QStringLiteral("typesListWgt"));
        const QList<const DeviceTypeInfo *> visible = plugin->visibleModificationList();
        QCOMPARE(types->count(), visible.size());
        // Calls first() on the visible list, so each module plugin is required to have at least
        // one visible modification.
        QCOMPARE(moduleWidget->currentDeviceType(), visible.first());
        if (visible.size() > 1)
            QCOMPARE(widget->findChild<QLabel *>(QStringLiteral("typesLbl"))->text(),
                     QStringLiteral("Module modifications"));
    }
}

// A KaModuleInfo gets the module form, whose edits show modification, serial, firmware version and
// clock ID in that order. A plain DeviceInfo gets the standard form with two edits, not a module
// form.
void tst_KaModuleEditingHooks::infoWidget()
{
    const KaModuleInfo moduleInfo(Tessal_OUTK_TypeInfo::defaultType(), QStringLiteral("SN-9"),
                                  QStringLiteral("1.3"), QStringLiteral("00:11:22"));
    std::unique_ptr<HLDeviceInfoWidget> widget(
            Tessal_OUTK_ModulePlugin::instance()->createDeviceInfoWidget(&moduleInfo));
    QVERIFY(qobject_cast<KaModuleInfoWidget *>(widget.get()));
    QStringList texts;
    // The edits are compared in the order findChildren returns them, so the form's child order
    // matters to this check.
    for (QLineEdit *edit : widget->findChildren<QLineEdit *>())
        texts.append(edit->text());
    QCOMPARE(texts,
             (QStringList{Tessal_OUTK_TypeInfo::defaultType()->deviceModificationName(),
                          QStringLiteral("SN-9"), QStringLiteral("1.3"),
                          QStringLiteral("00:11:22")}));
    QStringList labels;
    for (QLabel *label : widget->findChildren<QLabel *>())
        labels.append(label->text());
    QVERIFY(labels.contains(QStringLiteral("Firmware version")));
    QVERIFY(labels.contains(QStringLiteral("Clock ID")));

    // Not a module's info: the standard form, no cast gone wrong.
    const DeviceInfo plain(Tessal_OUTK_TypeInfo::defaultType(), QStringLiteral("SN-1"));
    // The same plugin, given info that is not a module's, must still return a form rather than
    // null.
    widget.reset(Tessal_OUTK_ModulePlugin::instance()->createDeviceInfoWidget(&plain));
    QVERIFY(widget);
    QVERIFY(!qobject_cast<KaModuleInfoWidget *>(widget.get()));
    QCOMPARE(widget->findChildren<QLineEdit *>().size(), 2);
}

// The device column picks what the state holds. Empty means no state at all, "none" a state built
// from the reference alone, "other" an OtherDevice, "address" a KaModule made from the reference,
// and "record" a module from a discovery record.
void tst_KaModuleEditingHooks::description_data()
{
    QTest::addColumn<QString>("device"); // none, other, address, record
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("inBrackets"); // "-" for the reference's own name
    QTest::newRow("no state") << QString() << QString() << QString() << QStringLiteral("-");
    QTest::newRow("state without device")
            << QStringLiteral("none") << QString() << QString() << QStringLiteral("-");
    QTest::newRow("another kind of device")
            << QStringLiteral("other") << QString() << QString() << QStringLiteral("-");
    QTest::newRow("address only") << QStringLiteral("address") << QString()
                                  << QStringLiteral("198.18.0.10")
                                  << QStringLiteral("IP: 198.18.0.10");
    QTest::newRow("name and address")
            << QStringLiteral("record") << QStringLiteral("acin-5") << QStringLiteral("198.18.0.20")
            << QStringLiteral("Net name: acin-5, IP: 198.18.0.20");
    QTest::newRow("name only") << QStringLiteral("record") << QStringLiteral("acin-6") << QString()
                               << QStringLiteral("Net name: acin-6");
    // With neither name nor address, inBrackets is empty and not "-", so the expected text is the
    // modification name followed by " ()".
    QTest::newRow("neither") << QStringLiteral("record") << QString() << QString() << QString();
}

// Describes an IP reference together with the state built for the row, and requires the plugin's
// deviceRefDescription hook to give the same text for a detected-device record.
void tst_KaModuleEditingHooks::description()
{
    QFETCH(QString, device);
    QFETCH(QString, instance);
    QFETCH(QString, address);
    QFETCH(QString, inBrackets);
    const DeviceInfo info(Tessal_ACIN_TypeInfo::defaultType());
    const KaDeviceRefIpAddr ref(info, QHostAddress(QStringLiteral("198.18.0.10")), 1000);
    QSharedPointer<Device> opened;
    if (device == QLatin1String("other"))
        opened.reset(new OtherDevice);
    else if (device == QLatin1String("address"))
        opened.reset(new KaModule(ref));
    else if (device == QLatin1String("record"))
        opened = recordModule(instance, address);
    QSharedPointer<HLDeviceState> state;
    // Without "none" or an opened device, state stays null and describeDevice receives a null
    // state; that is the "no state" row.
    if (device == QLatin1String("none"))
        state = QSharedPointer<HLDeviceState>::create(&ref, TkError::success());
    else if (opened)
        state = QSharedPointer<HLDeviceState>::create(opened, TkError::success());

    const QString text = KaModulePlugin::describeDevice(&ref, state.data());
    // The plugin's hook says the same for the detected-device record.
    const HLConfigDeviceStateRef record(ref.clone(), state);
    QCOMPARE(Tessal_ACIN_ModulePlugin::instance()->deviceRefDescription(record), text);
    if (inBrackets == QLatin1String("-"))
        QCOMPARE(text, ref.displayName());
    else
        QCOMPARE(text, QStringLiteral("%1 (%2)").arg(modificationOf(*opened), inBrackets));
}

// A plugin with no device type lists no modifications and gives empty display and type names.
void tst_KaModuleEditingHooks::displayNameWithoutTypes()
{
    TypelessPlugin plugin;
    QVERIFY(plugin.modificationList().isEmpty());
    QCOMPARE(plugin.displayName(), QString());
    QCOMPARE(plugin.deviceTypeName(), QString());
}

QTEST_MAIN(tst_KaModuleEditingHooks)
#include "tst_kamoduleeditinghooks.moc"
