#pragma once

#include "controls/plaintext.h"
#include "tableview/tableviewsettings.h"

#include <QAbstractItemDelegate>
#include <QString>
#include <QVariant>

// One column of a parameter table: decides, for the item of a row, the value
// of every role and whether the cell is enabled, editable, checkable,
// read-only or highlighted. ItemPtr is the row's item pointer type.
template<typename ItemPtr>
class TableParameter
{
public:
    TableParameter() = default;
    TableParameter(const TableParameter &) = delete;
    TableParameter &operator=(const TableParameter &) = delete;
    virtual ~TableParameter() = default;

    virtual QString name() const = 0;

    virtual QVariant data(ItemPtr item, int role) const
    {
        if (!isEnabled(item)) {
            if (role == Qt::BackgroundRole)
                return TableViewSettings::instance()->disabledBrush();
            return QVariant();
        }
        if (role == Qt::BackgroundRole) {
            if (isReadOnly(item) && !isDisplayOnly(item))
                return TableViewSettings::instance()->readOnlyBrush();
            if (isHighlighted(item))
                return TableViewSettings::instance()->highlightBrush();
        }
        if (role == Qt::ToolTipRole) {
            // Tips name modules and channels as they came: shown as they stand.
            const QString tip = toolTip(item);
            if (!tip.isEmpty())
                return PlainText::toolTip(tip);
            const QVariant fromValue = value(item, role);
            return fromValue.type() == QVariant::String
                    ? QVariant(PlainText::toolTip(fromValue.toString()))
                    : fromValue;
        }
        if (role == Qt::CheckStateRole && isCheckable(item))
            return checkState(item);
        return value(item, role);
    }

    virtual bool setData(ItemPtr item, const QVariant &value, int role)
    {
        if (!isEnabled(item) || isReadOnly(item))
            return false;
        if (role == Qt::CheckStateRole && isCheckable(item))
            return setCheckState(item, value.toInt());
        return setValue(item, value, role);
    }

    virtual Qt::ItemFlags flags(ItemPtr item) const
    {
        Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (isEnabled(item) && !isReadOnly(item)) {
            result |= Qt::ItemIsEditable;
            // A read-only check box must not look togglable either.
            if (isCheckable(item))
                result |= Qt::ItemIsUserCheckable;
        }
        return result;
    }

    virtual QString toolTip(ItemPtr) const { return QString(); }
    virtual QVariant nullValue() const { return QVariant(0); }
    virtual QString headerToolTip() const { return QString(); }
    // A new delegate for the column, owned by parent; null keeps the view's default.
    virtual QAbstractItemDelegate *createDelegate(QObject *) const { return nullptr; }
    // The initial column width; 0 keeps the view's default.
    virtual int width() const { return 0; }
    // A successful edit changes the whole row / only this cell.
    virtual bool updatesRow() const { return false; }
    virtual bool updatesCell() const { return false; }
    virtual bool isEnabled(ItemPtr) const { return true; }
    virtual bool isReadOnly(ItemPtr) const { return false; }
    virtual bool isHighlighted(ItemPtr) const { return false; }
    // A read-only cell that keeps the normal background.
    virtual bool isDisplayOnly(ItemPtr) const { return false; }
    virtual bool isCheckable(ItemPtr) const { return false; }
    virtual int checkState(ItemPtr) const { return Qt::Unchecked; }
    virtual bool setCheckState(ItemPtr, int) { return false; }
    virtual QVariant value(ItemPtr item, int role) const = 0;
    virtual bool setValue(ItemPtr, const QVariant &, int) { return false; }
};
