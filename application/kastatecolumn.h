#pragma once

#include "controls/conditionledindicator.h"
#include "tableview/leddelegate.h"
#include "tableview/tableparameter.h"

#include <QString>

#include <functional>

namespace KaStateTable {
// The condition code of a lamp cell, as a number.
constexpr int ConditionRole = Qt::UserRole + 10;
} // namespace KaStateTable

// One column of a module state table, made of functions over the row item:
// a text cell, or a lamp cell that LedDelegate paints from a condition code
// (the codes of ConditionLedIndicator). Names and tips are asked for each
// time they are shown, so they follow the interface language.
template<typename T>
class KaStateColumn : public TableParameter<T *>
{
public:
    using Label = std::function<QString()>;
    using Text = std::function<QString(const T &)>;
    using Condition = std::function<int(const T &)>;

    static KaStateColumn *text(Label name, Label headerTip, Text text,
                               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
    {
        auto *column = new KaStateColumn(std::move(name), std::move(headerTip));
        column->m_text = std::move(text);
        column->m_align = align;
        return column;
    }
    static KaStateColumn *lamp(Label name, Label headerTip, Condition condition)
    {
        auto *column = new KaStateColumn(std::move(name), std::move(headerTip));
        column->m_condition = std::move(condition);
        column->m_align = Qt::AlignCenter;
        return column;
    }

    // The tool tip of each cell; for a lamp it should say the state in words.
    KaStateColumn *withTip(Text tip)
    {
        m_tip = std::move(tip);
        return this;
    }
    // The widest text the column may show, so that no value is clipped when
    // it grows; widths never fall below minimum.
    KaStateColumn *withWidth(const QString &widestText, int minimum)
    {
        m_widest = widestText;
        m_minWidth = minimum;
        return this;
    }

    bool isLamp() const { return bool(m_condition); }
    const QString &widestText() const { return m_widest; }
    int minimumWidth() const { return m_minWidth; }

    QString name() const override { return m_name(); }
    QString headerToolTip() const override { return m_headerTip(); }
    QString toolTip(T *item) const override { return m_tip ? m_tip(*item) : QString(); }
    QAbstractItemDelegate *createDelegate(QObject *parent) const override
    {
        return isLamp() ? new LedDelegate(parent) : nullptr;
    }
    Qt::ItemFlags flags(T *) const override { return Qt::ItemIsSelectable | Qt::ItemIsEnabled; }

    QVariant value(T *item, int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
            return m_text ? QVariant(m_text(*item)) : QVariant();
        case Qt::TextAlignmentRole:
            return int(m_align);
        case Qt::AccessibleTextRole:
            return m_condition ? QVariant(toolTip(item)) : QVariant();
        case KaStateTable::ConditionRole:
            return m_condition ? QVariant(m_condition(*item)) : QVariant();
        case LedDelegate::LedColorRole1:
            return m_condition
                    ? QVariant(ConditionLedIndicator::lampCentreColor(m_condition(*item)))
                    : QVariant();
        case LedDelegate::LedColorRole2:
            return m_condition ? QVariant(ConditionLedIndicator::lampEdgeColor(m_condition(*item)))
                               : QVariant();
        default:
            return QVariant();
        }
    }

private:
    KaStateColumn(Label name, Label headerTip)
        : m_name(std::move(name))
        , m_headerTip(std::move(headerTip))
    { }

    Label m_name;
    Label m_headerTip;
    Text m_text;
    Text m_tip;
    Condition m_condition;
    Qt::Alignment m_align;
    QString m_widest;
    int m_minWidth = 0;
};
