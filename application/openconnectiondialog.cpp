/*
 * Shows the discovery widget above Ok, Cancel, Clear selection and Select All, and keeps Ok
 * disabled until at least one module is ticked. The dialog's size is stored under its own settings
 * group between runs. Starting from the restored width, the dialog grows with the widget's
 * columns, up to the width of the screen.
 */
#include "application/openconnectiondialog.h"

#include "application/netautodiscoverydevswidget.h"
#include "framework/uistate/hluistate.h"
#include "framework/uistate/hluistatewidgetsettings.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString &settingsGroup()
{
    static const QString group(QStringLiteral("OpenConnectionDialog"));
    return group;
}

} // namespace

OpenConnectionDialog::OpenConnectionDialog(QWidget *parent)
    : HLDialog(parent)
{
    setupUi();
    {
        HLUiStateWidgetSettings settings(settingsGroup());
        // Comes after setupUi's 471×358, with 950×500 passed as the default size.
        HLUiState::restoreDialogSize(this, settings, HLUiState::keyDialogSize(), QSize(950, 500));
    }
    // As much wider as the columns grew for their texts, so that long
    // network names push nothing out of sight; no wider than the screen.
    m_baseWidth = width();
    connect(m_devs, &NetAutodiscoveryDevsWidget::columnsWidened, this,
            &OpenConnectionDialog::widenForColumns);
    // Called once here so that columns already widened before the connection still count.
    widenForColumns();
    m_clearButton = m_buttonBox->addButton(tr("Clear selection"), QDialogButtonBox::ResetRole);
    m_selectAllButton = m_buttonBox->addButton(tr("Select All"), QDialogButtonBox::ActionRole);
    // Neither may take Enter from Ok.
    m_clearButton->setAutoDefault(false);
    m_selectAllButton->setAutoDefault(false);
    connect(m_clearButton, &QPushButton::clicked, m_devs,
            &NetAutodiscoveryDevsWidget::clearSelection);
    connect(m_selectAllButton, &QPushButton::clicked, m_devs,
            &NetAutodiscoveryDevsWidget::selectAll);
    connect(m_devs, &NetAutodiscoveryDevsWidget::selectionChanged, this,
            &OpenConnectionDialog::updateUi);
    // Sets Ok's first state, which is disabled while no row is ticked.
    updateUi();
}

OpenConnectionDialog::~OpenConnectionDialog()
{
    // The saved size is the current one, widening included.
    HLUiStateWidgetSettings settings(settingsGroup());
    HLUiState::saveDialogSize(this, settings, HLUiState::keyDialogSize());
}

void OpenConnectionDialog::setupUi()
{
    // A name set before setupUi is kept.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("OpenConnectionDialog"));
    resize(471, 358);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_devs = new NetAutodiscoveryDevsWidget(this);
    m_devs->setObjectName(QStringLiteral("autodiscovery"));
    layout->addWidget(m_devs);
    m_buttonBox = new QDialogButtonBox(this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(m_buttonBox);
    // Runs before the extra buttons exist, which is why retranslateUi checks them for null.
    retranslateUi();
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &OpenConnectionDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &OpenConnectionDialog::reject);
}

void OpenConnectionDialog::retranslateUi()
{
    setWindowTitle(tr("Modules Selection"));
    if (m_clearButton)
        m_clearButton->setText(tr("Clear selection"));
    if (m_selectAllButton)
        m_selectAllButton->setText(tr("Select All"));
}

void OpenConnectionDialog::widenForColumns()
{
    // This only ever enlarges the dialog. With a base of 950, 200 px of widening and a screen 1000
    // px wide, wanted is 1000 and the dialog grows from 950 to 1000; a dialog already wider is
    // left as it is.
    int wanted = m_baseWidth + m_devs->widenedBy();
    if (const QScreen *screen = this->screen())
        wanted = std::min(wanted, screen->availableGeometry().width());
    if (width() < wanted)
        resize(wanted, height());
}

void OpenConnectionDialog::updateUi()
{
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(m_devs->checkedCount() > 0);
}

QList<QSharedPointer<TkMeas::DeviceRef>> OpenConnectionDialog::selectedDevices() const
{
    return m_devs->selectedDevices();
}
