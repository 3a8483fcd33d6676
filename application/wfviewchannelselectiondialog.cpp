#include "application/wfviewchannelselectiondialog.h"

#include "application/wfviewchannelselectionmodel.h"
#include "framework/uistate/hluistate.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "tableview/tableparamsview.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString &settingsGroup()
{
    static const QString group = QStringLiteral("WfViewChannelSelectionDialog");
    return group;
}

} // namespace

WfViewChannelSelectionDialog::WfViewChannelSelectionDialog(
        QWidget *parent, QList<QSharedPointer<WfViewChannelInfo>> channels)
    : HLDialog(parent)
    , m_view(new TableParamsView(this))
    , m_buttons(new QDialogButtonBox(this))
    , m_model(new WfViewChannelSelectionModel(this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("WfViewChannelSelectionDialog"));
    resize(653, 343);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_view->setObjectName(QStringLiteral("channelsView"));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->verticalHeader()->setVisible(false);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_buttons->setOrientation(Qt::Horizontal);
    m_buttons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(m_view);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &WfViewChannelSelectionDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &WfViewChannelSelectionDialog::reject);

    m_model->setChannels(channels);
    m_view->setParamsModel(m_model);
    m_view->addCopyAction();
    {
        HLUiStateWidgetSettings store(settingsGroup());
        HLUiState::restoreDialogSize(this, store, HLUiState::keyDialogSize(), QSize(600, 500));
        HLUiState::restoreTableView(m_view, store, HLUiState::keyTableView());
    }

    m_clear = m_buttons->addButton(tr("Clear selection"), QDialogButtonBox::ResetRole);
    m_selectAll = m_buttons->addButton(tr("Select All"), QDialogButtonBox::ActionRole);
    connect(m_clear, &QPushButton::clicked, m_model, &WfViewChannelSelectionModel::clearSelection);
    connect(m_selectAll, &QPushButton::clicked, m_model, &WfViewChannelSelectionModel::selectAll);
    connect(m_model, &WfViewChannelSelectionModel::selectionChanged, this,
            &WfViewChannelSelectionDialog::updateUi);
    retranslateUi();
    updateUi();
}

WfViewChannelSelectionDialog::~WfViewChannelSelectionDialog()
{
    {
        HLUiStateWidgetSettings store(settingsGroup());
        HLUiState::saveDialogSize(this, store, HLUiState::keyDialogSize());
        HLUiState::saveTableView(m_view, store, HLUiState::keyTableView());
    }
    // The model stores the ticks as it goes.
    delete m_model;
    m_model = nullptr;
}

QList<QSharedPointer<WfViewChannelInfo>> WfViewChannelSelectionDialog::selectedChannels() const
{
    return m_model->selectedChannels();
}

QPushButton *WfViewChannelSelectionDialog::okButton() const
{
    return m_buttons->button(QDialogButtonBox::Ok);
}

void WfViewChannelSelectionDialog::updateUi()
{
    okButton()->setEnabled(m_model->checkedCount() > 0);
}

void WfViewChannelSelectionDialog::retranslateUi()
{
    setWindowTitle(tr("Waveform Channels Selection"));
    m_clear->setText(tr("Clear selection"));
    m_selectAll->setText(tr("Select All"));
}
