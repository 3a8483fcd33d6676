/*
 * Supplies the columns of the detected-devices trees: a name column showing each record's text
 * with its interface icon, a variant of it for adding that exposes the item's check mark, and a
 * column giving the path name of the configured device an item was matched with. Each column
 * reaches the item through conItem and shows nothing for items of any other type.
 */
#include "framework/config/hldeviceconmodelparams.h"

#include "framework/config/hlconfigdevice.h"
#include "framework/config/hlconfigdevicestateref.h"
#include "framework/config/hldeviceconmodelitem.h"
#include "framework/deviceui/hldeviceinterfaceui.h"
#include "framework/deviceui/hldeviceinterfaceuitypes.h"
#include "measurement/core/deviceref.h"
#include "tableview/multiicondelegate.h"

#include <QCoreApplication>
#include <QIcon>

QVariant HLDeviceConChangeRefModelParam::interfaceIcons(const TkMeas::DeviceRef *ref)
{
    // A QList of icons wrapped in a QVariant; a reference with no interface, or an interface with
    // no UI entry or no icon, yields an empty list.
    QList<QIcon> icons;
    const HLDeviceInterfaceUI *ui
            = ref && ref->interface() ? HLDeviceInterfaceUITypes::find(*ref->interface()) : nullptr;
    if (ui && !ui->icon().isNull())
        icons.append(ui->icon());
    return QVariant::fromValue(icons);
}

const HLDeviceConModelItem *HLDeviceConChangeRefModelParam::conItem(TreeParamsBaseItem *item)
{
    return dynamic_cast<const HLDeviceConModelItem *>(item);
}

QString HLDeviceConChangeRefModelParamTreeName::name() const
{
    return QCoreApplication::translate("HLDeviceConBaseModel", "Detected devices");
}

QAbstractItemDelegate *HLDeviceConChangeRefModelParamTreeName::createDelegate(QObject *parent) const
{
    return new MultiIconDelegate(parent);
}

QVariant HLDeviceConChangeRefModelParamTreeName::value(TreeParamsBaseItem *item, int role) const
{
    const HLDeviceConModelItem *con = conItem(item);
    if (!con)
        return QVariant();
    // EditRole returns the same text, though the adding column removes the editable flag.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return con->text();
    if (role == Qt::DecorationRole)
        return interfaceIcons(con->record() ? con->record()->ref() : nullptr);
    return QVariant();
}

bool HLDeviceConAppendModelParamTreeName::isCheckable(TreeParamsBaseItem *item) const
{
    const HLDeviceConModelItem *con = conItem(item);
    return con && con->isCheckable();
}

int HLDeviceConAppendModelParamTreeName::checkState(TreeParamsBaseItem *item) const
{
    const HLDeviceConModelItem *con = conItem(item);
    return con ? con->checkState() : Qt::Unchecked;
}

bool HLDeviceConAppendModelParamTreeName::setCheckState(TreeParamsBaseItem *item, int state)
{
    // The const cast is needed because conItem returns a const pointer while the mark changes the
    // item.
    auto *con = const_cast<HLDeviceConModelItem *>(conItem(item));
    // A non-checkable item refuses the mark, and the view keeps the old state.
    if (!con || !con->isCheckable())
        return false;
    // A partial mark is the tree's own; the user sets or clears.
    con->setUserCheckState(state == Qt::Unchecked ? Qt::Unchecked : Qt::Checked);
    return true;
}

Qt::ItemFlags HLDeviceConAppendModelParamTreeName::flags(TreeParamsBaseItem *item) const
{
    // The text is not edited: only the mark.
    return HLDeviceConChangeRefModelParamTreeName::flags(item) & ~Qt::ItemIsEditable;
}

QString HLDeviceConAppendModelParamConfig::name() const
{
    return QCoreApplication::translate("HLDeviceConBaseModel", "Configured as");
}

QVariant HLDeviceConAppendModelParamConfig::value(TreeParamsBaseItem *item, int role) const
{
    const HLDeviceConModelItem *con = conItem(item);
    // Only items matched with a configured device show a value, and only as display text or
    // tooltip.
    if (!con || !con->config() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    return con->config()->refPathName();
}
