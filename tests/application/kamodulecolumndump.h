#pragma once

// A module column written out as text, line by line: every widget of the
// column that is not one of Qt's own parts, with what it shows (texts,
// titles, lamps, whether it is shown), and every table through its model
// (headers, cells, lamps, tips, spans). Pixel widths go on lines of their
// own, starting with "W ", since they follow the fonts of the machine: the
// widths that the contents and the font decide (table columns, size hints,
// the module column's least width), not those left over for a stretched
// part, which follow how much room the window had.

#include "application/kamoduleview.h"
#include "application/kastatecolumn.h"
#include "application/kastatetableview.h"
#include "controls/conditionledindicator.h"

#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>

namespace KaColumnDump {

// The font the widths were measured in.
inline QString fontSignature(const QWidget *widget)
{
    const QFontInfo info(widget->font());
    return QStringLiteral("%1 %2px").arg(info.family()).arg(info.pixelSize());
}

inline QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

inline void dumpTable(const QTableView *table, const QString &indent, QStringList &out)
{
    const QAbstractItemModel *model = table->model();
    if (!model)
        return;
    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers << QStringLiteral("%1 {%2}").arg(
                model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                oneLine(model->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString()));
    out << indent + QStringLiteral("headers: ") + headers.join(QStringLiteral(" | "));
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QVariant lamp = index.data(KaStateTable::ConditionRole);
            QString cell = lamp.isValid() ? QStringLiteral("(%1)").arg(lamp.toInt())
                                          : index.data(Qt::DisplayRole).toString();
            const QString tip = index.data(Qt::ToolTipRole).toString();
            if (!tip.isEmpty())
                cell += QStringLiteral(" {%1}").arg(oneLine(tip));
            const int span = table->rowSpan(row, column);
            if (span > 1)
                cell += QStringLiteral(" [rows %1]").arg(span);
            cells << cell;
        }
        out << indent + QStringLiteral("row %1: ").arg(row) + cells.join(QStringLiteral(" | "));
    }
    // The last column stretches over what the table's width leaves, which
    // follows the width its module column was given, not its contents.
    QStringList widths;
    for (int column = 0; column < model->columnCount(); ++column)
        widths << (column == model->columnCount() - 1
                                   && table->horizontalHeader()->stretchLastSection()
                           ? QStringLiteral("rest")
                           : QString::number(table->columnWidth(column)));
    out << QStringLiteral("W ") + indent
                    + QStringLiteral("%1 columns %2, hint %3")
                              .arg(table->objectName(), widths.join(QLatin1Char(' ')))
                              .arg(table->sizeHint().width());
}

inline void dumpWidget(const QWidget *widget, const QWidget *column, int depth, QStringList &out)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    QString line = indent + QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        line += QLatin1Char(' ') + widget->objectName();
    line += widget->isVisibleTo(column) ? QStringLiteral(" shown") : QStringLiteral(" hidden");
    if (!widget->isEnabled())
        line += QStringLiteral(" disabled");
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        line += QStringLiteral(" \"%1\"").arg(oneLine(label->text()));
    else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
        line += QStringLiteral(" \"%1\"").arg(group->title());
    else if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        line += QStringLiteral(" \"%1\"").arg(edit->text());
    else if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        line += QStringLiteral(" \"%1\"").arg(spin->text());
    if (const auto *led = qobject_cast<const ConditionLedIndicator *>(widget))
        line += QStringLiteral(" (%1)").arg(led->condition());
    if (!widget->toolTip().isEmpty())
        line += QStringLiteral(" {%1}").arg(oneLine(widget->toolTip()));
    out << line;
    if (const auto *table = qobject_cast<const QTableView *>(widget)) {
        dumpTable(table, indent + QStringLiteral("  "), out);
        return;
    }
    // Its contents sit in Qt's view port.
    if (const auto *area = qobject_cast<const QScrollArea *>(widget)) {
        if (area->widget())
            dumpWidget(area->widget(), column, depth + 1, out);
        return;
    }
    for (const QObject *child : widget->children()) {
        const auto *w = qobject_cast<const QWidget *>(child);
        // Qt's own parts: scroll bars, view ports and their containers.
        if (!w || w->isWindow() || qobject_cast<const QScrollBar *>(w)
            || w->objectName().startsWith(QLatin1String("qt_"))
            || (qobject_cast<const QAbstractSpinBox *>(widget)))
            continue;
        dumpWidget(w, column, depth + 1, out);
    }
}

inline QStringList dumpColumn(const KaModuleView *view)
{
    QStringList out;
    dumpWidget(view, view, 0, out);
    out << QStringLiteral("W minimum width %1").arg(view->minimumWidth());
    return out;
}

} // namespace KaColumnDump
