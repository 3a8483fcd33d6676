/*
 * Lets the user pick which detected device a configured device should refer to, in a tree over a
 * change-reference model filled with the detected records. The row of the device's current
 * reference is preselected. The OK button is enabled only while the selected row's record has a
 * reference that the model's sameType accepts, and a double-click accepts under the same
 * condition. The dialog size is restored in the constructor and saved in the destructor under one
 * fixed settings group.
 */
#include "framework/config/hldevicelistsyncchangerefdialog.h"

#include "framework/config/hlconfigdevice.h"
#include "framework/config/hlconfigdevicestateref.h"
#include "framework/config/hldeviceconchangerefmodel.h"
#include "framework/config/hldeviceconmodelitem.h"
#include "framework/uistate/hluistate.h"
#include "framework/uistate/hluistatewidgetsettings.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString &groupName()
{
    // The same string serves as the settings group for the dialog size and, in setupUi, as the
    // default object name.
    static const QString name = QStringLiteral("HLDeviceListSyncChangeRefDialog");
    return name;
}

} // namespace

HLDeviceListSyncChangeRefDialog::HLDeviceListSyncChangeRefDialog(
        QWidget *parent, HLConfigDevicesCtl *ctl,
        const QList<QSharedPointer<HLConfigDeviceStateRef>> *detected, HLConfigDevice *dev)
    : QDialog(parent)
{
    setupUi();

    m_model = new HLDeviceConChangeRefModel(ctl, dev, this);
    // A null detected list gives an empty model instead of a dereference.
    m_model->setDevices(detected ? *detected : QList<QSharedPointer<HLConfigDeviceStateRef>>());
    m_model->setupView(m_devTree);
    m_devTree->expandAll();

    HLUiStateWidgetSettings settings(groupName());
    // Runs after setupUi, so a saved size, or 500x400 when nothing is saved, replaces the 316x339
    // set there.
    HLUiState::restoreDialogSize(this, settings, HLUiState::keyDialogSize(), QSize(500, 400));

    setWindowTitle(tr("Device reference change") + QLatin1String(". ")
                   + (dev ? dev->refPathName() : QString()));

    // Preselects the row of the device's present reference. clearSelection comes first so this row
    // ends up the only one selected, and NoUpdate moves the current index without changing the
    // selection again.
    const QModelIndex current = dev ? m_model->indexForRef(dev->devRef(), 0) : QModelIndex();
    if (current.isValid()) {
        m_devTree->selectionModel()->clearSelection();
        m_devTree->selectionModel()->select(
                current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_devTree->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    // Connected only after the preselection, so the explicit selectionChanged call below sets the
    // OK state exactly once for the starting row.
    connect(m_devTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HLDeviceListSyncChangeRefDialog::selectionChanged);
    connect(m_devTree, &QTreeView::doubleClicked, this,
            &HLDeviceListSyncChangeRefDialog::onDoubleClick);
    selectionChanged();
}

HLDeviceListSyncChangeRefDialog::~HLDeviceListSyncChangeRefDialog()
{
    HLUiStateWidgetSettings settings(groupName());
    HLUiState::saveDialogSize(this, settings, HLUiState::keyDialogSize());
}

void HLDeviceListSyncChangeRefDialog::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(groupName());
    resize(316, 339);
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_devTree = new QTreeView(this);
    m_devTree->setObjectName(QStringLiteral("devTree"));
    m_devTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_devTree->setAlternatingRowColors(true);
    m_layout->addWidget(m_devTree);
    m_buttonBox = new QDialogButtonBox(this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_layout->addWidget(m_buttonBox);
    // The empty title is only temporary: the constructor sets the real title after setupUi
    // returns.
    setWindowTitle(QString());
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QMetaObject::connectSlotsByName(this);
}

QSharedPointer<HLConfigDeviceStateRef> HLDeviceListSyncChangeRefDialog::selectedState() const
{
    const QModelIndexList rows = m_devTree->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return {};
    // Only the first selected row counts. A row whose item is not an HLDeviceConModelItem gives an
    // empty record, which keeps OK disabled.
    const auto *item = dynamic_cast<HLDeviceConModelItem *>(m_model->itemForIndex(rows.first()));
    return item ? item->record() : QSharedPointer<HLConfigDeviceStateRef>();
}

void HLDeviceListSyncChangeRefDialog::selectionChanged()
{
    const QSharedPointer<HLConfigDeviceStateRef> state = selectedState();
    // OK needs both a selected record and a reference that the model accepts as the device's type;
    // a null state short-circuits before ref() is called.
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(state && m_model->sameType(state->ref()));
}

void HLDeviceListSyncChangeRefDialog::onDoubleClick()
{
    // Recomputes the OK state before reading it, so a double-click accepts only when the clicked
    // row qualifies.
    selectionChanged();
    if (m_buttonBox->button(QDialogButtonBox::Ok)->isEnabled())
        accept();
}
