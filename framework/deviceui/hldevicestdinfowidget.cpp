/*
 * Fills the inherited form layout with two read-only rows, device type name and serial number,
 * each left empty when info or its type is null; addInfoRow() appends further rows below them in
 * call order.
 */
#include "framework/deviceui/hldevicestdinfowidget.h"

#include "measurement/core/deviceinfo.h"
#include "measurement/core/devicetypeinfo.h"

#include <QFormLayout>
#include <QLineEdit>

HLDeviceStdInfoWidget::HLDeviceStdInfoWidget(QWidget *parent, const TkMeas::DeviceInfo *info)
    : HLDeviceInfoWidget(parent)
{
    const TkMeas::DeviceTypeInfo *type = info ? info->type() : nullptr;
    addInfoRow(tr("Device"), type ? type->deviceModificationName() : QString());
    addInfoRow(tr("Serial Number"), info ? info->serial() : QString());
}

QLineEdit *HLDeviceStdInfoWidget::addInfoRow(const QString &label, const QString &text)
{
    auto *edit = new QLineEdit(text, this);
    edit->setReadOnly(true);
    paramLayout()->addRow(label, edit);
    return edit;
}
