#pragma once

#include <QMetaType>
#include <QString>

class KaModuleManualAddWidget;

namespace TkMeas {
class DeviceRef;
}

// One way of reaching a module entered by hand (its network name, its IP
// address): which parameter widget it shows and what reference it builds.
class KaManualConnectionMethodUI
{
public:
    virtual ~KaManualConnectionMethodUI() = default;
    virtual QString id() const = 0;
    virtual QString displayName() const = 0;
    // A new reference owned by the caller.
    virtual TkMeas::DeviceRef *createDeviceRef(const KaModuleManualAddWidget &widget) const = 0;
    virtual void showWidgets(KaModuleManualAddWidget &widget) const = 0;
    virtual bool paramsValid(const KaModuleManualAddWidget &widget) const = 0;
    // Shows ref in the method's widget when ref is of the method's kind.
    virtual bool applyDeviceRef(const TkMeas::DeviceRef &ref,
                                KaModuleManualAddWidget &widget) const = 0;
};

Q_DECLARE_METATYPE(const KaManualConnectionMethodUI *)
