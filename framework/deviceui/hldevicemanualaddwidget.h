#pragma once

#include "framework/widgets/hlbasewidget.h"

namespace TkMeas {
class DeviceRef;
}

// Where a device family collects what identifies a device it adds by hand.
class HLDeviceManualAddWidget : public HLBaseWidget
{
    Q_OBJECT

public:
    using HLBaseWidget::HLBaseWidget;

    // Whether the entered parameters are complete.
    virtual bool paramsValid() const = 0;
    // A new reference from the entered parameters, owned by the caller.
    virtual TkMeas::DeviceRef *createDeviceRef() const = 0;

signals:
    void paramsStateChanged(bool ok);
};
