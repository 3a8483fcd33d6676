/*
 * Shows the channels in a table with a tick column and returns the ticked ones. The model restores
 * the ticks from settings when it gets the channels and stores them when it is destroyed. The
 * dialog restores and saves its own size and the table layout under a separate settings group. OK
 * is enabled only while at least one channel is ticked, rechecked on each selectionChanged from
 * the model.
 */
#include "application/wfviewchannelselectiondialog.h"

#include "application/wfviewchannelselectionmodel.h"
#include "framework/uistate/hluistate.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "tableview/tableparamsview.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString &settingsGroup()
{
    // The static is built once and shared by the constructor and destructor, so size and layout
    // are read and written under the same group.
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
    // Runs after the restore, so it only widens restored columns narrower than their contents and
    // only grows a restored dialog that is too narrow.
    fitColumns();

    // ResetRole and ActionRole buttons emit neither accepted nor rejected, so clicking them leaves
    // the dialog open.
    m_clear = m_buttons->addButton(tr("Clear selection"), QDialogButtonBox::ResetRole);
    m_selectAll = m_buttons->addButton(tr("Select All"), QDialogButtonBox::ActionRole);
    connect(m_clear, &QPushButton::clicked, m_model, &WfViewChannelSelectionModel::clearSelection);
    connect(m_selectAll, &QPushButton::clicked, m_model, &WfViewChannelSelectionModel::selectAll);
    connect(m_model, &WfViewChannelSelectionModel::selectionChanged, this,
            &WfViewChannelSelectionDialog::updateUi);
    // Sets OK's starting state. The ticks restored in setChannels were applied before any signal
    // was connected, so without this OK would stay enabled with nothing ticked.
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

void WfViewChannelSelectionDialog::fitColumns()
{
    // Module names run long ("Tessal-ACIN-4C128-B (tessal-acin-0123)"): every
    // column is at least as wide as its widest cell and its header, and the
    // dialog as wide as the columns need, as far as the screen allows.
    const QAbstractItemView *view = m_view;
    QHeaderView *header = m_view->horizontalHeader();
    const int last = m_model->columnCount() - 1;
    int need = 0;
    for (int column = 0; column <= last; ++column) {
        const int content = qMax(view->sizeHintForColumn(column), header->sectionSizeHint(column));
        // The stretched last column takes the rest of the width, but
        // keeps the width it has here as its least.
        if (column == last && header->stretchLastSection()) {
            need += qMax(content, m_view->columnWidth(column));
            break;
        }
        if (m_view->columnWidth(column) < content)
            m_view->setColumnWidth(column, content);
        need += m_view->columnWidth(column);
    }
    // The frames on both sides, a vertical scroll bar's width and the layout margins are added to
    // the column widths. For example, columns of 40 and 250 plus a stretched last column needing
    // 200 give 490 before these extras.
    need += 2 * m_view->frameWidth()
            + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    if (const QLayout *l = layout())
        need += l->contentsMargins().left() + l->contentsMargins().right();
    if (const QScreen *screen = this->screen())
        need = qMin(need, screen->availableGeometry().width());
    if (width() < need)
        resize(need, height());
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
    // A disabled OK means accepting through OK needs at least one tick.
    okButton()->setEnabled(m_model->checkedCount() > 0);
}

void WfViewChannelSelectionDialog::retranslateUi()
{
    // Sets every translatable text; the button texts given at creation are set again here.
    setWindowTitle(tr("Waveform Channels Selection"));
    m_clear->setText(tr("Clear selection"));
    m_selectAll->setText(tr("Select All"));
}
