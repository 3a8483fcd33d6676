/*
 * Builds the editor of a hand-picked channel list: a toolbar with add, remove and move actions
 * above a channel table whose rows are the list's visible positions. Move and remove cut the
 * selected rows into runs of consecutive rows and give each run to a shared row operation, top to
 * bottom for moving up and bottom to top for moving down and removing. Add runs the selection
 * dialog over the source's enabled channels and inserts the chosen ones after the last selected
 * row. The edits, selection changes and row changes call updateActionsState, which enables the
 * actions from the selection. The table layout is restored on construction and saved on
 * destruction under one settings group.
 */
#include "framework/config/hlchannelsrefmanualmultipleparamswidget.h"

#include "framework/config/hlchannelsdefaultdisplaymodel.h"
#include "framework/config/hlchannelsrefmanualmultipleconfig.h"
#include "framework/config/hlchannelsrefmanualmultipleparamswidgetrowop.h"
#include "framework/config/hlchannelsselectiondialog.h"
#include "framework/config/hlchannelstableview.h"
#include "framework/config/hlconfigchannelsfilterexcluderef.h"
#include "framework/config/hlconfigchannelsrefenabled.h"
#include "framework/uistate/hluistate.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "tableview/tableparamsview.h"

#include <QAction>
#include <QEvent>
#include <QItemSelectionModel>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Built once; serves both as the settings group and as the default object name.
const QString &groupName()
{
    static const QString name = QStringLiteral("HLChannelsRefManualMultipleParamsWidget");
    return name;
}

// Cuts ascending, distinct rows (as selectedRows gives) into (first row, length) runs of
// consecutive rows: rows {1,2,3,6,7} give (1,3) and (6,2), and an empty list gives no runs. A row
// that is not one past the end of the last run starts a new run.
QList<QPair<int, int>> runsOf(const QList<int> &rows)
{
    QList<QPair<int, int>> runs;
    for (int row : rows) {
        if (!runs.isEmpty() && runs.last().first + runs.last().second == row)
            ++runs.last().second;
        else
            runs.append(qMakePair(row, 1));
    }
    return runs;
}

// The action is owned by the widget and added to it, so with WidgetWithChildrenShortcut its
// shortcut works while focus is in the widget or its children; SP_CustomBase means no icon.
QAction *newAction(QWidget *owner, const char *name, const QKeySequence &keys,
                   QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    auto *action = new QAction(owner);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (icon != QStyle::SP_CustomBase)
        action->setIcon(owner->style()->standardIcon(icon));
    owner->addAction(action);
    return action;
}

} // namespace

// The dialog runner defaults to a modal exec(); setDialogRunner replaces it.
HLChannelsRefManualMultipleParamsWidget::HLChannelsRefManualMultipleParamsWidget(QWidget *parent)
    : HLChannelsRefParamsWidget(parent)
    , m_model(new HLChannelsDefaultDisplayModel(this))
    , m_runDialog([](HLChannelsSelectionDialog *dialog) { return dialog->exec(); })
{
    // A name set before this line is kept; otherwise the settings group name also names the
    // widget.
    if (objectName().isEmpty())
        setObjectName(groupName());
    m_add = newAction(this, "actionAdd", QKeySequence(Qt::Key_Insert));
    m_remove = newAction(this, "actionRemove", QKeySequence::Delete);
    m_moveUp = newAction(this, "actionMoveUp", QKeySequence(Qt::CTRL | Qt::Key_Up),
                         QStyle::SP_ArrowUp);
    m_moveDown = newAction(this, "actionMoveDown", QKeySequence(Qt::CTRL | Qt::Key_Down),
                           QStyle::SP_ArrowDown);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->addActions({m_add, m_remove, m_moveUp, m_moveDown});
    layout->addWidget(m_toolBar);
    m_view = HLChannelsTableView::create(this);
    layout->addWidget(m_view);
    // Texts can only be set once the actions exist; changeEvent sets them again on a language
    // change.
    retranslateUi();

    m_view->setParamsModel(m_model);
    m_view->addCopyAction();
    HLUiStateWidgetSettings store(groupName());
    // Restores the column layout that the destructor saves under the same group and key.
    HLUiState::restoreTableView(m_view, store, HLUiState::keyChannelsView());

    connect(m_add, &QAction::triggered, this, &HLChannelsRefManualMultipleParamsWidget::add);
    connect(m_remove, &QAction::triggered, this, &HLChannelsRefManualMultipleParamsWidget::remove);
    connect(m_moveUp, &QAction::triggered, this, &HLChannelsRefManualMultipleParamsWidget::moveUp);
    connect(m_moveDown, &QAction::triggered, this,
            &HLChannelsRefManualMultipleParamsWidget::moveDown);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HLChannelsRefManualMultipleParamsWidget::updateActionsState);
    // Rows that come or go by themselves (a channel absent or back) change
    // what the selection may do.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            &HLChannelsRefManualMultipleParamsWidget::updateActionsState);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            &HLChannelsRefManualMultipleParamsWidget::updateActionsState);
    connect(m_model, &QAbstractItemModel::modelReset, this,
            &HLChannelsRefManualMultipleParamsWidget::updateActionsState);
    // Without a config, remove and both moves end disabled; add stays enabled until setConfig, and
    // add() returns early without a config.
    updateActionsState();
}

HLChannelsRefManualMultipleParamsWidget::~HLChannelsRefManualMultipleParamsWidget()
{
    HLUiStateWidgetSettings store(groupName());
    HLUiState::saveTableView(m_view, store, HLUiState::keyChannelsView());
}

void HLChannelsRefManualMultipleParamsWidget::setConfig(HLChannelsRefManualMultipleConfig *config)
{
    // m_config is a QPointer, so a config deleted elsewhere reads as null and every action returns
    // early.
    m_config = config;
    m_model->setRef(config);
    // Add needs only a config; remove and the moves also need a selection, which
    // updateActionsState checks.
    m_add->setEnabled(config);
    updateActionsState();
}

void HLChannelsRefManualMultipleParamsWidget::setDialogRunner(DialogRunner runner)
{
    m_runDialog = std::move(runner);
}

QList<int> HLChannelsRefManualMultipleParamsWidget::selectedRows() const
{
    return HLChannelsTableView::selectedRows(m_view->selectionModel());
}

void HLChannelsRefManualMultipleParamsWidget::updateActionsState()
{
    // The rows are ascending, so first and last bound the selection. With rows {0,3} in a 5-row
    // table, Move Up is disabled because row 0 has nothing above it, while Move Down is enabled
    // because 3 < 4.
    const QList<int> rows = selectedRows();
    const bool any = m_config && !rows.isEmpty();
    m_remove->setEnabled(any);
    m_moveUp->setEnabled(any && rows.first() > 0);
    m_moveDown->setEnabled(any && rows.last() < m_model->rowCount() - 1);
}

void HLChannelsRefManualMultipleParamsWidget::applyRunsAscending(
        const HLChannelsRefManualMultipleParamsWidgetRowOp &op)
{
    if (!m_config)
        return;
    // Going top to bottom, each run moves into the row above it, and that row lies above every
    // later run, so the later runs keep their row numbers. Rows {2,3,5} move as (2,2) to 1, then
    // (5,1) to 4.
    for (const auto &run : runsOf(selectedRows()))
        op.apply(m_config, run.first, run.second);
}

void HLChannelsRefManualMultipleParamsWidget::applyRunsDescending(
        const HLChannelsRefManualMultipleParamsWidgetRowOp &op)
{
    if (!m_config)
        return;
    // Going bottom to top keeps the row numbers of the runs still to come, because moving a run
    // down or removing it shifts only the rows at and below it. Removing rows {1,2,5} takes (5,1)
    // first, then (1,2); in top-to-bottom order, row 5 would have become row 3 after the first
    // removal.
    const QList<QPair<int, int>> runs = runsOf(selectedRows());
    for (auto run = runs.crbegin(); run != runs.crend(); ++run)
        op.apply(m_config, run->first, run->second);
}

void HLChannelsRefManualMultipleParamsWidget::moveUp()
{
    applyRunsAscending(HLChannelsRefManualMultipleParamsWidgetRowOpUp::instance());
    // A run that reached the top or bottom row changes which moves stay possible.
    updateActionsState();
}

void HLChannelsRefManualMultipleParamsWidget::moveDown()
{
    applyRunsDescending(HLChannelsRefManualMultipleParamsWidgetRowOpDown::instance());
    updateActionsState();
}

void HLChannelsRefManualMultipleParamsWidget::remove()
{
    applyRunsDescending(HLChannelsRefManualMultipleParamsWidgetRowOpRem::instance());
    updateActionsState();
}

void HLChannelsRefManualMultipleParamsWidget::add()
{
    // There must be a source to choose from; baseRef is the config's source reference and reads as
    // null once that reference is gone.
    if (!m_config || !m_config->baseRef())
        return;
    const QList<int> rows = selectedRows();
    // The new channels are inserted after the last selected row, or appended when nothing is
    // selected: with rows {2,4} selected, they start at row 5.
    const int at = rows.isEmpty() ? m_model->rowCount() : rows.last() + 1;
    QList<HLConfigChannelsFilter *> filters;
    // Without duplicates, the candidates are filtered against this config itself.
    if (!m_config->allowDuplicates())
        filters << new HLConfigChannelsFilterExcludeRef(m_config, false);
    HLConfigChannelsRefEnabled candidates(m_config->baseRef(), filters);
    HLChannelsSelectionDialog dialog(this, &candidates);
    // exec() runs an event loop in which the config may be deleted; m_config is checked again
    // because the QPointer then reads as null.
    if (m_runDialog(&dialog) != QDialog::Accepted || !m_config)
        return;
    const QList<HLConfigChannel *> chosen = dialog.selectedChannels();
    if (chosen.isEmpty())
        return;
    m_config->addChannels(at, chosen);

    // The new rows become the selection, the first of them current.
    const int last = std::min(at + int(chosen.size()), m_model->rowCount()) - 1;
    QItemSelectionModel *selection = m_view->selectionModel();
    selection->clearSelection();
    // The selection is cut at the model's last row. With at 3, two channels chosen and 10 rows,
    // rows 3 and 4 are selected. When nothing was added at the end, last falls below at and
    // nothing is selected.
    if (last >= at)
        selection->select(QItemSelection(m_model->index(at, 0),
                                         m_model->index(last, m_model->columnCount() - 1)),
                          QItemSelectionModel::Select);
    // NoUpdate moves the current index without changing the selection just made.
    selection->setCurrentIndex(m_model->index(at, 0), QItemSelectionModel::NoUpdate);
    updateActionsState();
}

void HLChannelsRefManualMultipleParamsWidget::changeEvent(QEvent *event)
{
    // The texts are set again before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    HLChannelsRefParamsWidget::changeEvent(event);
}

void HLChannelsRefManualMultipleParamsWidget::retranslateUi()
{
    m_add->setText(tr("Add..."));
    m_add->setToolTip(tr("Add channels after the selected rows"));
    m_remove->setText(tr("Remove"));
    m_remove->setToolTip(tr("Remove the selected channels"));
    m_moveUp->setText(tr("Move Up"));
    m_moveUp->setToolTip(tr("Move the selected channels one row up"));
    m_moveDown->setText(tr("Move Down"));
    m_moveDown->setToolTip(tr("Move the selected channels one row down"));
}
