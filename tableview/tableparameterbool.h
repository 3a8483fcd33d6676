/*
 * A yes/no column whose subclass supplies only boolValue and setBoolValue. isCheckable stays
 * false, so the base class sends check-state reads and writes on to value and setValue here, and
 * the cell never gets ItemIsUserCheckable. The display role gets the text from
 * BoolBoxEditorDelegate::boolText, the edit role gets the bool, and the check-state role gets
 * Checked or Unchecked.
 */
#pragma once

#include "tableview/boolboxeditordelegate.h"
#include "tableview/checkboxitemdelegate.h"
#include "tableview/tableparameter.h"

// A yes/no column, drawn and toggled as a centred check box by its delegate.
template<typename ItemPtr>
class TableParameterBool : public TableParameter<ItemPtr>
{
public:
    QAbstractItemDelegate *createDelegate(QObject *parent) const override
    {
        return new CheckBoxItemDelegate(parent, Qt::AlignHCenter, nullptr);
    }
    int width() const override { return 40; }
    // After a successful edit the model helper sends cellChanged for this one cell.
    bool updatesCell() const override { return true; }

    QVariant value(ItemPtr item, int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
            return BoolBoxEditorDelegate::boolText(boolValue(item));
        case Qt::EditRole:
            return boolValue(item);
        case Qt::CheckStateRole:
            return boolValue(item) ? int(Qt::Checked) : int(Qt::Unchecked);
        default:
            return QVariant();
        }
    }

    bool setValue(ItemPtr item, const QVariant &value, int role) override
    {
        // Display or edit writes are refused; only the check-state role changes the value.
        if (role != Qt::CheckStateRole)
            return false;
        // Only Qt::Checked (2) counts as true; PartiallyChecked (1) stores false.
        return setBoolValue(item, value.toInt() == Qt::Checked);
    }

    virtual bool boolValue(ItemPtr item) const = 0;
    virtual bool setBoolValue(ItemPtr item, bool value) = 0;
};
