#include "framework/config/hlchannelsrefmanualsingleparamswidget.h"

#include "framework/config/hlchannelsmodel.h"
#include "framework/config/hlchannelsrefmanualsingleconfig.h"
#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelselectionwidget.h"
#include "framework/config/hlconfigchannelsrefenabled.h"
#include "tableview/tableparamsview.h"

#include <QItemSelectionModel>
#include <QVBoxLayout>

HLChannelsRefManualSingleParamsWidget::HLChannelsRefManualSingleParamsWidget(QWidget *parent)
    : HLChannelsRefParamsWidget(parent)
    , m_chooser(new HLConfigChannelSelectionWidget(nullptr, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chooser);
    connect(m_chooser, &HLConfigChannelSelectionWidget::channelChanged, this,
            &HLChannelsRefManualSingleParamsWidget::onChannelChanged);
    connect(m_chooser, &HLConfigChannelSelectionWidget::configFinish, this,
            &HLChannelsRefParamsWidget::configFinish);
}

HLChannelsRefManualSingleParamsWidget::~HLChannelsRefManualSingleParamsWidget()
{
    m_chooser->setChannelsRef(nullptr);
    delete m_candidates;
}

void HLChannelsRefManualSingleParamsWidget::setConfig(HLChannelsRefManualSingleConfig *config)
{
    if (m_config)
        disconnect(m_config, nullptr, this, nullptr);
    m_chooser->setChannelsRef(nullptr);
    delete m_candidates;
    m_config = config;
    if (config && config->baseRef()) {
        m_candidates = new HLConfigChannelsRefEnabled(config->baseRef(), {}, this);
        // A single-selection view selects a neighbour of a current row that
        // goes away: that is no choice of the user's, so while the table
        // follows a removal nothing is picked, and the pick is shown again
        // after it.
        connect(m_candidates, &HLConfigChannelsRef::channelsRemoved, this,
                [this] { m_followingRemoval = true; });
        m_chooser->setChannelsRef(m_candidates);
        connect(m_candidates, &HLConfigChannelsRef::channelsRemoved, this, [this] {
            m_followingRemoval = false;
            uiUpdate();
        });
        // The pick may go and come back with its channel, or change from
        // elsewhere.
        connect(config, &HLConfigChannelsRef::channelsAppend, this, &HLBaseConfigWidget::uiUpdate);
        connect(config, &HLConfigChannelsRef::channelsRemoved, this, &HLBaseConfigWidget::uiUpdate);
        // So do the rows when channels come and go.
        connect(m_chooser->model(), &QAbstractItemModel::rowsInserted, this,
                &HLBaseConfigWidget::uiUpdate);
    }
    uiUpdate();
}

void HLChannelsRefManualSingleParamsWidget::protUiUpdate()
{
    HLChannelsModel *model = m_chooser->model();
    const int row = m_config ? model->channelRow(m_config->channel()) : -1;
    if (row < 0) {
        m_chooser->clearSelection();
        return;
    }
    const QModelIndex index = model->index(row, 0);
    m_chooser->view()->selectionModel()->select(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_chooser->view()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_chooser->view()->scrollTo(index);
}

void HLChannelsRefManualSingleParamsWidget::onChannelChanged(HLConfigChannel *ch)
{
    // Showing the pick is no new pick, and a cleared selection keeps it.
    if (isUpdating() || m_followingRemoval || !ch || !m_config)
        return;
    m_config->setChannel(ch);
}
