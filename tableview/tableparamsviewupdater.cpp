/*
 * Sets the view's model and gives each column the delegate and width its column object asks for.
 * It does this again when the model inserts columns or is reset. With a state key set, it saves
 * the header layout before a reset and restores it afterwards. It forwards the view's language
 * changes to the copy actions it adds. The updater is a child of the view and holds the iface and
 * model pointers without owning them.
 */
#include "tableview/tableparamsviewupdater.h"

#include "tableview/tablecopyaction.h"
#include "tableview/tableparamsmodeliface.h"
#include "tableview/tableparamsview.h"
#include "tableview/tableviewsettings.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QHeaderView>
#include <QSettings>

#include <algorithm>

TableParamsViewUpdater::TableParamsViewUpdater(TableParamsView *view, TableParamsModelIface *iface,
                                               QAbstractItemModel *model)
    : QObject(view)
    , m_view(view)
    , m_iface(iface)
    , m_model(model)
{
    // The model must be set first: column delegates and widths act on the header sections that the
    // model's columns create.
    view->setModel(model);
    applyParams(0, -1);
    connect(model, &QAbstractItemModel::columnsInserted, this,
            &TableParamsViewUpdater::onParamsInserted);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
            &TableParamsViewUpdater::preModelReset);
    connect(model, &QAbstractItemModel::modelReset, this, &TableParamsViewUpdater::onModelReset);
    view->installEventFilter(this);
}

void TableParamsViewUpdater::applyParams(int first, int last)
{
    applyParams(first, last, first);
}

void TableParamsViewUpdater::applyParams(int first, int last, int firstWidth)
{
    // last -1 means through the model's last column; with no columns the loop does not run.
    if (last < 0)
        last = m_model->columnCount() - 1;
    first = std::max(first, 0);
    for (int column = first; column <= last; ++column) {
        // Each call asks for a new delegate, parented to the view.
        QAbstractItemDelegate *delegate = m_iface->paramDelegate(column, m_view);
        // For example, with firstWidth 3 and 5 columns, columns 0 to 2 keep their current widths
        // and columns 3 and 4 get their column objects' widths.
        const int width = column >= firstWidth ? m_iface->paramWidth(column) : 0;
        if (delegate) {
            m_view->setItemDelegateForColumn(column, delegate);
            QPointer<QAbstractItemDelegate> previous = m_delegates.value(column);
            m_delegates.insert(column, delegate);
            // An open editor may still belong to the old delegate; let it go
            // once control is back in the event loop.
            if (previous && previous != delegate)
                previous->deleteLater();
        }
        // A width of 0 keeps the column's current width.
        if (width > 0)
            m_view->setColumnWidth(column, width);
    }
}

void TableParamsViewUpdater::setStateKey(const QString &group, const QString &key)
{
    m_group = group;
    m_stateKey = key;
}

void TableParamsViewUpdater::onParamsInserted(const QModelIndex &, int first, int last)
{
    applyParams(first, last);
}

void TableParamsViewUpdater::preModelReset()
{
    // The column count before the reset tells onModelReset which columns are new.
    m_columnsBeforeReset = m_model->columnCount();
    if (m_stateKey.isEmpty())
        return;
    // The default QSettings uses the application's organization and name; the layout goes in the
    // group set by setStateKey.
    QSettings settings;
    settings.beginGroup(m_group);
    TableViewSettings::saveHeaderState(m_view->horizontalHeader(), &settings, m_stateKey);
}

void TableParamsViewUpdater::onModelReset()
{
    if (m_stateKey.isEmpty()) {
        // The header keeps the sections it had, at the widths the user gave
        // them; the columns a reset brings get their widths. A column may
        // be another one after a reset: each gets its delegate.
        applyParams(0, -1, m_columnsBeforeReset);
        return;
    }
    // Every width is applied first; the saved layout then replaces any width it holds.
    applyParams(0, -1);
    QSettings settings;
    settings.beginGroup(m_group);
    TableViewSettings::restoreHeaderState(m_view->horizontalHeader(), &settings, m_stateKey);
}

bool TableParamsViewUpdater::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it is passed on, not filtered out.
    if (watched == m_view && event->type() == QEvent::LanguageChange)
        emit languageChanged();
    return QObject::eventFilter(watched, event);
}

void TableParamsViewUpdater::addCopyAction()
{
    // The action is parented to the view and retranslated on each language change of the view.
    auto *action = new TableCopyAction(m_view);
    connect(this, &TableParamsViewUpdater::languageChanged, action, &TableCopyAction::retranslate);
    m_view->addAction(action);
}
