/*
 * Adds firmware-version and clock-id rows beneath the standard device rows, leaving them empty
 * when no info is given.
 */
#include "application/moduleui/kamoduleinfowidget.h"

#include "measurement/module/kamoduleinfo.h"

KaModuleInfoWidget::KaModuleInfoWidget(QWidget *parent, const TkMeas::KaModuleInfo *info)
    : HLDeviceStdInfoWidget(parent, info)
{
    addInfoRow(tr("Firmware version"), info ? info->mcuVer().text() : QString());
    addInfoRow(tr("Clock ID"), info ? info->clkId() : QString());
}
