/*
 * Supplies a row type and three columns over it so table-framework tests can drive a
 * TableParamsModel without real data. Each column hook reads or writes one FixtureItem field
 * directly, so a test sets a field and checks what the model or view reports. FixtureModel appends
 * the name, flag and check columns in that order, making them columns 0, 1 and 2. It creates and
 * deletes its rows itself in add, remove, replaceAll and its destructor.
 */
#pragma once

#include "tableview/tableparameterbool.h"
#include "tableview/tableparamsmodel.h"

// A tiny row class and three columns over it, for the table framework tests.
struct FixtureItem
{
    QString name;
    bool flag = false;
    // Held as an int so it can also take Qt::PartiallyChecked; the check column hands it back
    // unchanged.
    int check = Qt::Unchecked;
    bool enabled = true;
    bool readOnly = false;
    bool displayOnly = false;
    bool highlighted = false;
    QString tip;
    QString valueTip = QStringLiteral("value tip");
};

class FixtureNameColumn : public TableParameter<FixtureItem *>
{
public:
    // Switches a test flips to change what updatesRow and updatesCell report, without needing a
    // second column class.
    bool rowUpdates = false;
    bool cellUpdates = false;
    // Counts every value call, whatever the role; mutable because value is const.
    mutable int valueCalls = 0;

    QString name() const override { return QStringLiteral("Name"); }
    QString headerToolTip() const override { return QStringLiteral("The item's name"); }
    int width() const override { return 120; }
    bool updatesRow() const override { return rowUpdates; }
    bool updatesCell() const override { return cellUpdates; }
    QString toolTip(FixtureItem *item) const override { return item->tip; }
    bool isEnabled(FixtureItem *item) const override { return item->enabled; }
    bool isReadOnly(FixtureItem *item) const override { return item->readOnly; }
    bool isDisplayOnly(FixtureItem *item) const override { return item->displayOnly; }
    bool isHighlighted(FixtureItem *item) const override { return item->highlighted; }
    QVariant value(FixtureItem *item, int role) const override
    {
        ++valueCalls;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return item->name;
        case Qt::ToolTipRole:
            return item->valueTip;
        default:
            return QVariant();
        }
    }
    bool setValue(FixtureItem *item, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        item->name = value.toString();
        return true;
    }
};

class FixtureFlagColumn : public TableParameterBool<FixtureItem *>
{
public:
    QString name() const override { return QStringLiteral("Flag"); }
    bool isReadOnly(FixtureItem *item) const override { return item->readOnly; }
    bool boolValue(FixtureItem *item) const override { return item->flag; }
    bool setBoolValue(FixtureItem *item, bool value) override
    {
        item->flag = value;
        return true;
    }
};

class FixtureCheckColumn : public TableParameter<FixtureItem *>
{
public:
    QString name() const override { return QStringLiteral("Check"); }
    bool isReadOnly(FixtureItem *item) const override { return item->readOnly; }
    bool isCheckable(FixtureItem *) const override { return true; }
    int checkState(FixtureItem *item) const override { return item->check; }
    bool setCheckState(FixtureItem *item, int state) override
    {
        item->check = state;
        return true;
    }
    // Gives no value for any role, so the cell shows only its check state.
    QVariant value(FixtureItem *, int) const override { return QVariant(); }
};

class FixtureModel : public TableParamsModel<FixtureItem>
{
public:
    // Kept as a typed pointer so tests can reach the switches and call counter of the column
    // appended first.
    FixtureNameColumn *nameColumn = new FixtureNameColumn;

    FixtureModel()
    {
        appendParam(nameColumn);
        appendParam(new FixtureFlagColumn);
        appendParam(new FixtureCheckColumn);
    }
    ~FixtureModel() override
    {
        // Copies the pointers before clearItems empties the model's list, then deletes them, so
        // the model never lists a deleted row.
        const QList<FixtureItem *> rows = items();
        clearItems();
        qDeleteAll(rows);
    }

    FixtureItem *add(const QString &name)
    {
        auto *item = new FixtureItem;
        item->name = name;
        appendItem(*this, item);
        return item;
    }
    void remove(int row) { delete takeItem(*this, row); }
    void replaceAll(const QStringList &names)
    {
        // The old rows are deleted and the new ones appended between the two reset calls, so
        // attached views see the whole swap as one reset and never read a deleted item mid-way.
        beginResetModel();
        const QList<FixtureItem *> old = items();
        clearItems();
        qDeleteAll(old);
        for (const QString &name : names) {
            auto *item = new FixtureItem;
            item->name = name;
            appendItemSilently(item);
        }
        endResetModel();
    }
};
