/*
 * Shows channels in a read-only table where one row can be selected at a time, and turns its
 * selection changes and double clicks into channel reports. The reference reaches the model last,
 * after the view and its connections are set up, and setChannelsRef swaps it later.
 */
#include "framework/config/hlconfigchannelselectionwidget.h"

#include "framework/config/hlchannelsdefaultdisplaymodel.h"
#include "tableview/tableparamsview.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QVBoxLayout>

HLConfigChannelSelectionWidget::HLConfigChannelSelectionWidget(const HLConfigChannelsRef *ref,
                                                               QWidget *parent)
    : QWidget(parent)
    , m_model(new HLChannelsDefaultDisplayModel(this))
    , m_view(new TableParamsView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setParamsModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HLConfigChannelSelectionWidget::selectionChanged);
    connect(m_view, &QAbstractItemView::doubleClicked, this,
            &HLConfigChannelSelectionWidget::onDoubleClick);
    m_model->setRef(ref);
}

HLConfigChannelSelectionWidget::~HLConfigChannelSelectionWidget() = default;

void HLConfigChannelSelectionWidget::setChannelsRef(const HLConfigChannelsRef *ref)
{
    m_model->setRef(ref);
}

void HLConfigChannelSelectionWidget::clearSelection()
{
    m_view->clearSelection();
}

void HLConfigChannelSelectionWidget::selectionChanged(QItemSelection selected)
{
    // The first index of what became selected, not the view's first row.
    const QModelIndexList indexes = selected.indexes();
    // Only what became selected is read. A change that merely deselects, such as clearSelection,
    // leaves this empty and so reports null.
    m_channel = indexes.isEmpty() ? nullptr : m_model->channel(indexes.first().row());
    emit channelChanged(m_channel);
}

void HLConfigChannelSelectionWidget::onDoubleClick(QModelIndex index)
{
    // A double click outside any row gives an invalid index, so null is reported, yet configFinish
    // is still emitted.
    m_channel = index.isValid() ? m_model->channel(index.row()) : nullptr;
    emit channelChanged(m_channel);
    emit configFinish();
}
