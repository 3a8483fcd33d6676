#pragma once

#include "framework/deviceui/hldevicestdinfowidget.h"

namespace TkMeas {
class KaModuleInfo;
}

// A module's identity: type, serial number, firmware version and clock id.
class KaModuleInfoWidget : public HLDeviceStdInfoWidget
{
    Q_OBJECT

public:
    // info may be null: the rows stay empty.
    KaModuleInfoWidget(QWidget *parent, const TkMeas::KaModuleInfo *info);
};
