#pragma once

// Detected-device records for the device-list synchronisation tests: the
// configuration fixture's references as the device monitor would report
// them, a device type no plugin serves, and a plugin whose family has its
// own identity form and interface settings.

#include "cfgfixture.h"

#include "framework/config/hlconfigdevicestateref.h"
#include "framework/deviceui/hldevicestdinfowidget.h"

#include <QSharedPointer>

namespace Fx {

using Record = QSharedPointer<HLConfigDeviceStateRef>;
using Records = QList<Record>;

// A type that no plugin lists.
inline const Type &loose()
{
    static const Type type(QStringLiteral("Loose"));
    return type;
}

// A type whose plugin has an identity form and interface settings.
inline const Type &modem()
{
    static const Type type(QStringLiteral("Modem"));
    return type;
}

// A detected device not opened yet: matched by its reference alone.
inline Record record(Ref *ref)
{
    return Record(new HLConfigDeviceStateRef(ref, {}));
}

inline Record detected(const QString &id, const Type &type = box())
{
    return record(new Ref(id, type));
}

inline Record detectedChild(const QString &id, const QString &parentId, int slot = 0,
                            const Type &type = box(), const Type &parentType = box())
{
    const Ref parent(parentId, parentType);
    return record(new Ref(id, type, slot, &parent));
}

class ModemPlugin : public Plugin
{
    Q_OBJECT

public:
    ModemPlugin()
        : Plugin(modem())
    { }

    QString deviceRefDescription(const HLConfigDeviceStateRef &record) const override
    {
        return QStringLiteral("Modem ") + record.ref()->displayName();
    }
    HLDeviceInfoWidget *createDeviceInfoWidget(const TkMeas::DeviceInfo *info) const override
    {
        ++pagesMade;
        return new HLDeviceStdInfoWidget(nullptr, info);
    }
    bool hasIfaceSettings(const TkMeas::DeviceRef *) const override { return true; }
    bool execIfaceSettingsDialog(QWidget *, const TkMeas::DeviceRef *ref,
                                 HLConfigDevice *configDevice) const override
    {
        ifaceRuns << ref->displayName() + QLatin1Char(':')
                        + (configDevice ? configDevice->devRef()->displayName() : QString());
        return ifaceWritten;
    }

    mutable int pagesMade = 0;
    mutable QStringList ifaceRuns;
    bool ifaceWritten = true;
};

inline ModemPlugin &modemPlugin()
{
    static ModemPlugin plugin;
    return plugin;
}

} // namespace Fx
