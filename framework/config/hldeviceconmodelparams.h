#pragma once

#include "tableview/tableparameter.h"
#include "tableview/treeparamsbaseitem.h"

class HLDeviceConModelItem;

namespace TkMeas {
class DeviceRef;
} // namespace TkMeas

// A read-only column of the detected-device trees.
class HLDeviceConChangeRefModelParam : public TableParameter<TreeParamsBaseItem *>
{
public:
    bool isReadOnly(TreeParamsBaseItem *) const override { return true; }
    bool isDisplayOnly(TreeParamsBaseItem *) const override { return true; }

    // The icon of the reference's interface as the decoration the icon
    // delegate paints; an empty list when it has none.
    static QVariant interfaceIcons(const TkMeas::DeviceRef *ref);

protected:
    static const HLDeviceConModelItem *conItem(TreeParamsBaseItem *item);
};

// The detected device: its description and its interface's icon.
class HLDeviceConChangeRefModelParamTreeName : public HLDeviceConChangeRefModelParam
{
public:
    QString name() const override;
    int width() const override { return 220; }
    QAbstractItemDelegate *createDelegate(QObject *parent) const override;
    QVariant value(TreeParamsBaseItem *item, int role) const override;
};

// The detected device with the check box through which the user chooses it
// for adding.
class HLDeviceConAppendModelParamTreeName : public HLDeviceConChangeRefModelParamTreeName
{
public:
    bool isReadOnly(TreeParamsBaseItem *) const override { return false; }
    bool isCheckable(TreeParamsBaseItem *item) const override;
    int checkState(TreeParamsBaseItem *item) const override;
    bool setCheckState(TreeParamsBaseItem *item, int state) override;
    Qt::ItemFlags flags(TreeParamsBaseItem *item) const override;
    int width() const override { return 300; }
};

// The configured device a detected one was matched with.
class HLDeviceConAppendModelParamConfig : public HLDeviceConChangeRefModelParam
{
public:
    QString name() const override;
    int width() const override { return 200; }
    QVariant value(TreeParamsBaseItem *item, int role) const override;
};
