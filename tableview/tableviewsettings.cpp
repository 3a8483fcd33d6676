/*
 * Holds one shared set of cell brushes and saves and restores a header's layout in QSettings. Each
 * save writes the section count, a generic state and a state keyed by that count. A restore uses
 * the generic state when the count matches the last save, and otherwise the state saved for the
 * current count. A restore that fails or changes the section count is undone.
 */
#include "tableview/tableviewsettings.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>
#include <QSettings>

TableViewSettings::TableViewSettings()
    : m_disabled(Qt::lightGray)
    , m_darkGreen(Qt::darkGreen)
    , m_red(Qt::red)
    , m_blue(Qt::blue)
{ }

TableViewSettings *TableViewSettings::instance()
{
    // A function-local static: built on the first call and kept until the program exits.
    static TableViewSettings settings;
    return &settings;
}

QBrush TableViewSettings::disabledBrush() const
{
    return m_disabled;
}

QBrush TableViewSettings::highlightBrush() const
{
    // The highlight and read-only brushes follow the current application palette on each call.
    return QApplication::palette().brush(QPalette::Inactive, QPalette::Window);
}

QBrush TableViewSettings::readOnlyBrush() const
{
    return QApplication::palette().brush(QPalette::Disabled, QPalette::Window);
}

static QString columnCountKey(const QString &key)
{
    return key + QLatin1String("ColumnCnt");
}

static QString stateKey(const QString &key)
{
    return key + QLatin1String("ColumnsState");
}

void TableViewSettings::restoreHeaderState(QHeaderView *header, QSettings *settings,
                                           const QString &key)
{
    const int count = header->count();
    if (count <= 0)
        return;
    // For example, saved 5 with a header that now has 6 sections reads key + "ColumnsState6",
    // written the last time the table had 6 columns. If no such entry exists, the state is empty
    // and nothing changes.
    const int saved = settings->value(columnCountKey(key), 0).toInt();
    const QByteArray state = saved == count
            ? settings->value(stateKey(key)).toByteArray()
            : settings->value(stateKey(key) + QString::number(count)).toByteArray();
    if (state.isEmpty())
        return;
    // A damaged entry is refused by restoreState, which then changes nothing;
    // a state that sneaks through with another section count is undone.
    const QByteArray before = header->saveState();
    // The earlier layout is put back when restoreState refuses the state or the section count
    // comes out different.
    if (!header->restoreState(state) || header->count() != count)
        header->restoreState(before);
}

void TableViewSettings::saveHeaderState(QHeaderView *header, QSettings *settings,
                                        const QString &key)
{
    const int count = header->count();
    if (count <= 0)
        return;
    const QByteArray state = header->saveState();
    settings->setValue(columnCountKey(key), count);
    settings->setValue(stateKey(key), state);
    // The generic entry is overwritten on every save, while the per-count entry keeps the last
    // layout for each column count.
    settings->setValue(stateKey(key) + QString::number(count), state);
}

void TableViewSettings::retranslate()
{
    emit languageChanged();
}
