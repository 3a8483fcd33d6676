#pragma once

#include "framework/deviceui/hldeviceinfowidget.h"

class QLineEdit;

namespace TkMeas {
class DeviceInfo;
}

// A device's type and serial number as read-only rows; a family's own form
// adds its rows with addInfoRow().
class HLDeviceStdInfoWidget : public HLDeviceInfoWidget
{
    Q_OBJECT

public:
    // info may be null: the rows stay empty.
    HLDeviceStdInfoWidget(QWidget *parent, const TkMeas::DeviceInfo *info);

    // A new read-only row; the edit belongs to the widget.
    QLineEdit *addInfoRow(const QString &label, const QString &text);
};
