/*
 * Forwards to one TableParamsViewUpdater that setParamsModel creates. The updater sets the view's
 * model and column setup. Until it exists, the copy action and header-state methods do nothing.
 */
#include "tableview/tableparamsview.h"

#include "tableview/tableparamsmodeliface.h"
#include "tableview/tableparamsviewupdater.h"
#include "tableview/tableviewsettings.h"

#include <QHeaderView>

TableParamsView::TableParamsView(QWidget *parent)
    : QTableView(parent)
{ }

void TableParamsView::setParamsModel(TableParamsModelIface *iface, QAbstractItemModel *model)
{
    // A second call or a null iface is ignored, so the first model and updater stay.
    if (m_updater || !iface)
        return;
    m_updater = new TableParamsViewUpdater(this, iface, model ? model : iface->model());
}

void TableParamsView::addCopyAction()
{
    if (m_updater)
        m_updater->addCopyAction();
}

void TableParamsView::restoreState(QSettings *settings, const QString &key)
{
    // The state is read in the settings object's current group.
    if (m_updater && settings)
        TableViewSettings::restoreHeaderState(horizontalHeader(), settings, key);
}

void TableParamsView::saveState(QSettings *settings, const QString &key)
{
    if (m_updater && settings)
        TableViewSettings::saveHeaderState(horizontalHeader(), settings, key);
}

void TableParamsView::updateIndex(const QModelIndex &idx)
{
    // Only repaints the cell; the model is not asked again.
    update(idx);
}
