/*
 * Builds the device types and plugin the manual-add widget tests need, with no real devices behind
 * them. A TestType answers for one family and one modification, is its own only modification, and
 * supports only ethernet. TestPlugin takes a list of these types and names itself after the first.
 * Its loading, saving and resolving hooks return null or do nothing, and it creates the standard
 * manual-add widget or one that requires a serial. Its interface settings dialog opens nothing; it
 * counts its runs and records the serial it was given, so a test can check that the dialog was
 * reached.
 */
#pragma once

// Device types of two made-up families and a plugin that offers the standard
// manual-add widget for them.

#include "framework/devices/hldeviceclass.h"
#include "framework/devices/hldeviceplugin.h"
#include "framework/devices/hldevicestdclasses.h"
#include "framework/deviceui/hldevicemanualaddstdwidget.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceinterfaces.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicetypeinfo.h"
#include "measurement/core/devicetypestdseries.h"

#include <QSettings>
#include <QTemporaryDir>

class TestType : public TkMeas::DeviceTypeInfo
{
public:
    // The series is held by reference, so any series a caller passes must outlive the type.
    TestType(const QString &family, const QString &modification,
             const TkMeas::DeviceTypeSeries &series = TkMeas::DeviceTypeStdSeries::tessal())
        : m_family(family)
        , m_modification(modification)
        , m_series(series)
    { }
    QString deviceTypeName() const override { return m_family; }
    QString deviceModificationName() const override { return m_modification; }
    const TkMeas::DeviceTypeSeries &deviceTypeSeries() const override { return m_series; }
    // Each type is its own single modification.
    QList<const TkMeas::DeviceTypeInfo *> modificationList() const override { return {this}; }
    QList<const TkMeas::DeviceInterface *> supportedInterfaces() const override
    {
        return {&TkMeas::DeviceInterfaces::ethernet()};
    }

private:
    QString m_family;
    QString m_modification;
    const TkMeas::DeviceTypeSeries &m_series;
};

// The standard widget whose parameters are valid only with a serial number.
class SerialNeededWidget : public HLDeviceManualAddStdWidget
{
public:
    using HLDeviceManualAddStdWidget::HLDeviceManualAddStdWidget;
    bool paramsValid() const override { return !serial().isEmpty(); }
};

class TestPlugin : public HLDevicePlugin
{
public:
    TestPlugin(const QList<const TkMeas::DeviceTypeInfo *> &types, bool withIfaceSettings = false,
               bool needsSerial = false)
        : m_types(types)
        , m_withIfaceSettings(withIfaceSettings)
        , m_needsSerial(needsSerial)
    { }
    // first() requires a non-empty type list; the name, the type name and deviceType all depend on
    // it.
    QString displayName() const override { return m_types.first()->deviceTypeName(); }
    QString deviceTypeName() const override { return displayName(); }
    const TkMeas::DeviceTypeInfo *deviceType() const override { return m_types.first(); }
    QList<const TkMeas::DeviceTypeInfo *> modificationList() const override { return m_types; }
    QList<const TkMeas::DeviceTypeInfo *> visibleModificationList() const override
    {
        return m_types;
    }
    const HLDeviceClass &deviceClass() const override { return HLDeviceStdClasses::tessalModule(); }
    // These hooks return null or do nothing, so the plugin never loads, saves, configures or
    // resolves a reference.
    TkMeas::DeviceRef *configDeviceRef(const TkMeas::DeviceRef *) const override { return nullptr; }
    void saveDeviceRef(QJsonObject &, const TkMeas::DeviceRef *) const override { }
    TkMeas::DevicesResolver *devicesResolver() const override { return nullptr; }
    TkMeas::DeviceConfig *createDeviceConfig() const override { return nullptr; }
    TkMeas::DeviceRef *loadDeviceRef(const QJsonObject &) const override { return nullptr; }
    HLDeviceManualAddWidget *createManualAddWidget(QObject *, const HLConfigDevice *) const override
    {
        const TkMeas::DeviceInterface *ethernet = &TkMeas::DeviceInterfaces::ethernet();
        // When needsSerial is set, the widget counts as valid only once a serial is entered.
        HLDeviceManualAddStdWidget *widget = m_needsSerial
                ? new SerialNeededWidget(nullptr, m_types, QString(), ethernet, nullptr, true)
                : new HLDeviceManualAddStdWidget(nullptr, m_types, QString(), ethernet, nullptr,
                                                 true);
        // The object name is "manualAdd_" followed by the first type's family, which lets a test
        // find the widget by name.
        widget->setObjectName(QStringLiteral("manualAdd_") + displayName());
        return widget;
    }
    // Every reference gets the same answer, the flag given to the constructor.
    bool hasIfaceSettings(const TkMeas::DeviceRef *) const override { return m_withIfaceSettings; }
    bool execIfaceSettingsDialog(QWidget *, const TkMeas::DeviceRef *ref,
                                 HLConfigDevice *) const override
    {
        // The counters are mutable because this override is const. ref must be non-null and have
        // info.
        ++ifaceDialogRuns;
        lastSerial = ref->info()->serial();
        return true;
    }
    mutable int ifaceDialogRuns = 0;
    mutable QString lastSerial;

private:
    QList<const TkMeas::DeviceTypeInfo *> m_types;
    bool m_withIfaceSettings;
    bool m_needsSerial;
};

// Settings in a temporary folder for the whole test program.
inline void useTemporarySettings(const QTemporaryDir &dir)
{
    // Default-constructed QSettings then use INI files under the temporary directory. The
    // organization and application names choose the file within it, so the directory must outlive
    // every use of the settings.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Orbeta"));
    QCoreApplication::setApplicationName(QStringLiteral("KA View"));
}
