/*
 * Implements the synchronisation dialog: a splitter holding the configured-device tree, the
 * detected-device tree and the info stack, a toolbar of six actions, and a Close button.
 * updateActionsState recomputes which actions are enabled whenever rows are inserted or removed in
 * either model, a model resets, checks change, or either selection changes. Every add, reference
 * change and removal is sent to the modification tracker singleton as an operation object.
 * References meant for the configuration come from the plugin that serves the detected reference.
 * Questions and nested dialogs go through the replaceable m_question and m_runDialog functions, so
 * a host can answer them without a user.
 */
#include "framework/config/hldevicelistsyncdialog.h"

#include "framework/config/hlconfig.h"
#include "framework/config/hlconfigdevice.h"
#include "framework/config/hlconfigdevicesctl.h"
#include "framework/config/hlconfigdevicestateref.h"
#include "framework/config/hlconfigmodificationtracker.h"
#include "framework/config/hldeviceconappendmodel.h"
#include "framework/config/hldeviceconfigstatemodel.h"
#include "framework/config/hldeviceconmodelitem.h"
#include "framework/config/hldeviceinfowidgetstack.h"
#include "framework/config/hldevicelistsyncchangerefdialog.h"
#include "framework/config/hldevicesconfigopadddevice.h"
#include "framework/config/hldevicesconfigopchangeref.h"
#include "framework/config/hldevicesconfigopremovedevice.h"
#include "framework/devices/hldeviceplugin.h"
#include "framework/devices/hldeviceplugins.h"
#include "framework/deviceui/hldevicemanualadddialog.h"
#include "framework/errors/hlerrors.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicetypeinfo.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QPointer>
#include <QSplitter>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Finds the plugin by the type's modification name, not by the reference as configRefFor does. Any
// missing link in record, reference, info or type gives null, which disables interface settings.
HLDevicePlugin *ifacePluginFor(const HLConfigDeviceStateRef *record)
{
    const TkMeas::DeviceRef *ref = record ? record->ref() : nullptr;
    const TkMeas::DeviceInfo *info = ref ? ref->info() : nullptr;
    if (!info || !info->type())
        return nullptr;
    return HLDevicePlugins::findForTypeName(info->type()->deviceModificationName());
}

QTreeView *newTree(QWidget *parent, const QString &name)
{
    auto *tree = new QTreeView(parent);
    tree->setObjectName(name);
    // Editing triggers are off in both trees, so no cell opens an editor.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setAlternatingRowColors(true);
    return tree;
}

} // namespace

// The trees and the info stack are created with m_splitter as parent, so the splitter must exist
// first. The members are declared in this order, which is the order C++ initialises them.
HLDeviceListSyncDialog::HLDeviceListSyncDialog(HLConfigDevicesCtl *ctl, QWidget *parent)
    : HLDialog(parent)
    , m_ctl(ctl)
    , m_toolBar(new QToolBar(this))
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_cfgTree(newTree(m_splitter, QStringLiteral("configTree")))
    , m_conTree(newTree(m_splitter, QStringLiteral("detectedTree")))
    , m_cfgModel(new HLDeviceConfigStateModel(ctl, this))
    , m_conModel(new HLDeviceConAppendModel(ctl, this))
    , m_infoStack(new HLDeviceInfoWidgetStack(m_splitter))
    , m_addCheckedAction(new QAction(this))
    , m_changeRefAction(new QAction(this))
    , m_removeAction(new QAction(this))
    , m_addManualAction(new QAction(this))
    , m_removeUndetectedAction(new QAction(this))
    , m_ifaceSettingsAction(new QAction(this))
    , m_question([](QWidget *parent, const QString &title, const QString &text) {
        // NoButton as the default button leaves the choice of default to QMessageBox.
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::NoButton);
    })
    , m_runDialog([](QDialog *dialog) { return dialog->exec(); })
{
    setObjectName(QStringLiteral("HLDeviceListSyncDialog"));
    // The configured tree allows several rows for removal. The detected tree allows one row, which
    // drives the info stack and the interface settings.
    m_cfgTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_cfgTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_conTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_conTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_cfgModel->setupView(m_cfgTree);
    m_conModel->setupView(m_conTree);
    // Only the configured tree is expanded here; the detected tree is expanded in
    // setDetectedDevices once it has rows.
    m_cfgTree->expandAll();
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction *action : {m_addCheckedAction, m_addManualAction, m_changeRefAction,
                            m_removeAction, m_removeUndetectedAction, m_ifaceSettingsAction})
        m_toolBar->addAction(action);
    m_splitter->addWidget(m_cfgTree);
    m_splitter->addWidget(m_conTree);
    m_splitter->addWidget(m_infoStack);
    // Stretch factors 2:2:1 give each tree twice the info pane's share of any extra width.
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 2);
    m_splitter->setStretchFactor(2, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close maps to rejected, so the dialog only ever ends through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(buttons);
    resize(900, 500);

    connect(m_addCheckedAction, &QAction::triggered, this,
            &HLDeviceListSyncDialog::addCheckedConDevices);
    connect(m_changeRefAction, &QAction::triggered, this, &HLDeviceListSyncDialog::changeDeviceRef);
    connect(m_removeAction, &QAction::triggered, this, &HLDeviceListSyncDialog::removeDevices);
    connect(m_addManualAction, &QAction::triggered, this,
            &HLDeviceListSyncDialog::addDeviceManually);
    connect(m_removeUndetectedAction, &QAction::triggered, this,
            &HLDeviceListSyncDialog::removaAllUndetectedDevices);
    connect(m_ifaceSettingsAction, &QAction::triggered, this,
            &HLDeviceListSyncDialog::startDeviceIfaceSettings);

    // Newly inserted configured rows are expanded.
    connect(m_cfgModel, &QAbstractItemModel::rowsInserted, this,
            &HLDeviceListSyncDialog::onCfgTreeItemAppend);
    // A structural change in either model can change which actions apply, so each one triggers a
    // recount.
    for (QAbstractItemModel *model : {static_cast<QAbstractItemModel *>(m_cfgModel),
                                      static_cast<QAbstractItemModel *>(m_conModel)}) {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                &HLDeviceListSyncDialog::updateActionsState);
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                &HLDeviceListSyncDialog::updateActionsState);
        connect(model, &QAbstractItemModel::modelReset, this,
                &HLDeviceListSyncDialog::updateActionsState);
    }
    connect(m_conModel, &HLDeviceConAppendModel::checkDevsStateChanged, this,
            &HLDeviceListSyncDialog::updateActionsState);
    connect(m_cfgTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HLDeviceListSyncDialog::updateActionsState);
    // Both slots hang on the same signal and run in connection order, so the info page is updated
    // before the actions.
    connect(m_conTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HLDeviceListSyncDialog::onConDevSelectionChanged);
    connect(m_conTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HLDeviceListSyncDialog::updateActionsState);

    retranslateUi();
    updateActionsState();
}

HLDeviceListSyncDialog::~HLDeviceListSyncDialog() = default;

void HLDeviceListSyncDialog::retranslateUi()
{
    setWindowTitle(tr("Devices Synchronisation"));
    m_addCheckedAction->setText(tr("Add checked devices"));
    m_addCheckedAction->setToolTip(tr("Add the checked detected devices to the configuration"));
    m_addManualAction->setText(tr("Add device manually..."));
    m_addManualAction->setToolTip(tr("Add a device that is not detected by its parameters"));
    m_changeRefAction->setText(tr("Change reference..."));
    m_changeRefAction->setToolTip(
            tr("Let the selected configured device designate another detected device"));
    m_removeAction->setText(tr("Remove selected"));
    m_removeAction->setToolTip(tr("Remove the selected configured devices"));
    m_removeUndetectedAction->setText(tr("Remove undetected"));
    m_removeUndetectedAction->setToolTip(tr("Remove every configured device that is not detected"));
    m_ifaceSettingsAction->setText(tr("Interface settings..."));
    m_ifaceSettingsAction->setToolTip(tr("Edit the interface settings of the selected detected "
                                         "device"));
    // The models' headers translate when asked: the views ask again.
    for (QAbstractItemModel *model : {static_cast<QAbstractItemModel *>(m_cfgModel),
                                      static_cast<QAbstractItemModel *>(m_conModel)})
        emit model->headerDataChanged(Qt::Horizontal, 0, model->columnCount() - 1);
}

void HLDeviceListSyncDialog::setDetectedDevices(const Records &records)
{
    // The list is stored in the member because the change-reference dialog is handed a pointer to
    // it.
    m_detected = records;
    m_conModel->setDevices(m_detected);
    m_cfgModel->setDetected(m_detected);
    m_conTree->expandAll();
    m_cfgTree->expandAll();
    // Pages of devices that are still detected survive a refresh, because their keys stay the
    // same.
    m_infoStack->keepOnly(m_detected);
    // A reset selects nothing and says nothing of it.
    onConDevSelectionChanged();
    updateActionsState();
}

void HLDeviceListSyncDialog::setEditingAllowed(bool allowed)
{
    m_editingAllowed = allowed;
    updateActionsState();
}

QMessageBox::StandardButton HLDeviceListSyncDialog::ask(const QString &title, const QString &text)
{
    // With no question function set, every question is answered No, so removals and adding a
    // parent device are both declined.
    return m_question ? m_question(this, title, text) : QMessageBox::No;
}

TkMeas::DeviceRef *HLDeviceListSyncDialog::configRefFor(const TkMeas::DeviceRef *ref) const
{
    HLDevicePlugin *plugin = ref ? HLDevicePlugins::findForRef(ref) : nullptr;
    return plugin ? plugin->configDeviceRef(ref) : nullptr;
}

void HLDeviceListSyncDialog::addDeviceRef(const TkMeas::DeviceRef *ref, TkError &err)
{
    // The configuration reference lives only until this function returns, right after execOp.
    // Without a plugin nothing is added and err is left untouched.
    const std::unique_ptr<TkMeas::DeviceRef> cfgRef(configRefFor(ref));
    if (cfgRef)
        HLConfigModificationTracker::instance()->execOp(
                new HLDevicesConfigOpAddDevice(cfgRef.get()), err);
}

QList<HLConfigDevice *> HLDeviceListSyncDialog::selectedConfigDevices() const
{
    QList<HLConfigDevice *> out;
    for (const QModelIndex &index : m_cfgTree->selectionModel()->selectedRows(0)) {
        // Selected rows that map to no device are skipped.
        if (HLConfigDevice *dev = m_cfgModel->deviceForIndex(index))
            out.append(dev);
    }
    return out;
}

HLDeviceConModelItem *HLDeviceListSyncDialog::selectedConItem() const
{
    const QModelIndexList rows = m_conTree->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return nullptr;
    // Only the first selected row is used; the tree allows a single row anyway.
    return dynamic_cast<HLDeviceConModelItem *>(m_conModel->itemForIndex(rows.first()));
}

QSharedPointer<HLConfigDeviceStateRef> HLDeviceListSyncDialog::selectedConState() const
{
    const HLDeviceConModelItem *item = selectedConItem();
    return item ? item->record() : QSharedPointer<HLConfigDeviceStateRef>();
}

void HLDeviceListSyncDialog::addCheckedConDevices()
{
    for (const QSharedPointer<HLConfigDeviceStateRef> &record : m_conModel->checkedStates()) {
        // Each on its own: a failure is reported by the tracker and the
        // rest are still added.
        TkError err;
        // Each err is dropped after its iteration; the tracker reports the failure itself.
        addDeviceRef(record->ref(), err);
    }
}

void HLDeviceListSyncDialog::updateActionsState()
{
    // Only column-0 indexes are counted, so a row counts once no matter how many columns are
    // selected.
    const int selected = m_cfgTree->selectionModel()->selectedRows(0).size();
    // When editing is off, every action that changes the configuration is disabled; interface
    // settings depend only on the detected selection.
    m_addCheckedAction->setEnabled(m_editingAllowed && !m_conModel->checkedStates().isEmpty());
    m_addManualAction->setEnabled(m_editingAllowed);
    m_changeRefAction->setEnabled(m_editingAllowed && selected == 1);
    m_removeAction->setEnabled(m_editingAllowed && selected > 0);
    m_removeUndetectedAction->setEnabled(m_editingAllowed
                                         && !m_cfgModel->undetectedDevices().isEmpty());
    const QSharedPointer<HLConfigDeviceStateRef> state = selectedConState();
    const HLDevicePlugin *plugin = ifacePluginFor(state.data());
    // state->ref() is reached only when plugin is non-null, which in turn needs a non-null state.
    m_ifaceSettingsAction->setEnabled(plugin && plugin->hasIfaceSettings(state->ref()));
}

void HLDeviceListSyncDialog::removeDeviceList(const QList<HLConfigDevice *> &devices,
                                              const QString &question)
{
    // An empty list returns before any question is asked.
    if (devices.isEmpty() || ask(tr("Devices removal"), question) != QMessageBox::Yes)
        return;
    // A device below another of the list goes with it; the pointers are
    // watched all the same, as every removal deletes devices.
    QList<QPointer<HLConfigDevice>> todo;
    // Example: if parent A and its child B are both listed, B is covered by A and only A's removal
    // runs. The check compares every pair, so its cost grows with the square of the list length.
    for (HLConfigDevice *dev : devices) {
        const bool covered
                = std::any_of(devices.cbegin(), devices.cend(), [dev](const HLConfigDevice *other) {
                      return other != dev && other->isSelfOrAncestorOf(dev);
                  });
        if (!covered)
            todo.append(dev);
    }
    // A QPointer turns null when an earlier removal in this loop deleted that device, and the
    // device is then skipped.
    for (const QPointer<HLConfigDevice> &dev : qAsConst(todo)) {
        if (dev)
            HLConfigModificationTracker::instance()->execOpChecked(
                    new HLDevicesConfigOpRemoveDevice(dev));
    }
}

void HLDeviceListSyncDialog::removeDevices()
{
    removeDeviceList(selectedConfigDevices(),
                     tr("Remove all selected devices and all associated parameters from current "
                        "configuration?"));
}

void HLDeviceListSyncDialog::removaAllUndetectedDevices()
{
    removeDeviceList(m_cfgModel->undetectedDevices(),
                     tr("Remove all not detected devices and all associated parameters from "
                        "current configuration?"));
}

void HLDeviceListSyncDialog::startDeviceIfaceSettings()
{
    HLDeviceConModelItem *item = selectedConItem();
    // A null item gives a null state, and ifacePluginFor then returns null.
    const QSharedPointer<HLConfigDeviceStateRef> state = item ? item->record() : nullptr;
    const HLDevicePlugin *plugin = ifacePluginFor(state.data());
    if (!plugin || !plugin->hasIfaceSettings(state->ref()))
        return;
    // The configured device is passed only when the detected item has been matched with one.
    HLConfigDevice *configured = item->isMatched() ? item->config() : nullptr;
    // A true result asks the owner to detect again; setDetectedDevices then refreshes the trees
    // and the pages.
    if (plugin->execIfaceSettingsDialog(this, state->ref(), configured))
        emit refreshDevicesReq();
}

void HLDeviceListSyncDialog::changeDeviceRef()
{
    // Only the first selected device is used; the action is enabled only when exactly one row is
    // selected.
    const QList<HLConfigDevice *> devices = selectedConfigDevices();
    if (devices.isEmpty())
        return;
    // The modal run processes events: the device is watched across it.
    const QPointer<HLConfigDevice> dev = devices.first();
    QSharedPointer<HLConfigDeviceStateRef> chosen;
    {
        // The dialog lives in its own block, so it is destroyed, and its size saved, before the
        // change is applied.
        HLDeviceListSyncChangeRefDialog dialog(this, m_ctl, &m_detected, dev);
        if (m_runDialog(&dialog) != QDialog::Accepted)
            return;
        chosen = dialog.selectedState();
    }
    // Stops if the device was deleted while the dialog ran, if nothing was chosen, if either side
    // has no reference, or if the chosen reference is already the device's own.
    if (!dev || !chosen || !chosen->ref() || !dev->devRef()
        || chosen->ref()->sameRef(*dev->devRef()))
        return;
    const std::unique_ptr<TkMeas::DeviceRef> newRef(configRefFor(chosen->ref()));
    if (!newRef)
        return;

    TkError err;
    // A parent reference that is missing from the configuration must be added first. If the user
    // declines, err is set and the change is skipped. A failed parent add also leaves err failing,
    // which skips the change too.
    if (newRef->parent() && !m_ctl->findDevice(newRef->parent())) {
        const QString text
                = QStringLiteral("%1\n%2").arg(tr("Parent device is not present in current "
                                                  "configuration!"),
                                               tr("Add parent device to configuration?"));
        if (ask(tr("Device reference change"), text) == QMessageBox::Yes)
            addDeviceRef(newRef->parent(), err);
        else
            err = HLErrors::deviceParentNotFound();
    }
    // dev is checked again because the question and the parent add run events and operations that
    // can delete devices.
    if (err.isSuccess() && dev)
        HLConfigModificationTracker::instance()->execOp(
                new HLDevicesConfigOpChangeRef(dev, newRef.get()), err);
    if (!err.isSuccess() || !dev)
        return;
    // Afterwards the changed device's row is selected alone and made current.
    const QModelIndex index = m_cfgModel->indexForDevice(dev, 0);
    if (index.isValid()) {
        m_cfgTree->selectionModel()->clearSelection();
        m_cfgTree->selectionModel()->select(
                index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_cfgTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
}

void HLDeviceListSyncDialog::addDeviceManually()
{
    // Repeats the action's enabled check, since the slot can also be called directly.
    if (!m_editingAllowed)
        return;
    std::unique_ptr<TkMeas::DeviceRef> ref;
    {
        HLDeviceManualAddDialog dialog(this, HLDevicePlugins::all(), this);
        if (m_runDialog(&dialog) != QDialog::Accepted)
            return;
        // The reference is taken before the dialog is destroyed; a null result means nothing is
        // added.
        ref.reset(dialog.createDeviceRef());
    }
    if (!ref)
        return;
    TkError err;
    addDeviceRef(ref.get(), err);
}

void HLDeviceListSyncDialog::onCfgTreeItemAppend(const QModelIndex &parent, int first, int)
{
    // Only the first row of an inserted batch is expanded, together with its parent; the other
    // rows are left as they are.
    m_cfgTree->expand(m_cfgModel->index(first, 0, parent));
    if (parent.isValid())
        m_cfgTree->expand(parent);
}

void HLDeviceListSyncDialog::onConDevSelectionChanged()
{
    // An empty selection gives a null record, which shows the blank page.
    m_infoStack->showFor(selectedConState());
}
