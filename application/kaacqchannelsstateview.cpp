/*
 * Shows the acquisition channel table and lets the user change a channel's bypass, trip multiply
 * or alarm inhibit flag from a context menu on its lamp. updateConfig rebuilds the model and
 * merges the flag cells of each multi-row channel. Channel states from the poll task arrive
 * through updateState. A right-click prepares a set-flag request in showFlagMenu. Only choosing
 * the menu action, in flagChange, registers the request with the pending requests and emits it
 * toward the task.
 */
#include "application/kaacqchannelsstateview.h"

#include "application/kaacqchannelsstatemodel.h"
#include "application/kadevicepolltask.h"
#include "application/kadevicereqstate.h"
#include "application/kapendingrequests.h"
#include "application/kastatetableview.h"

#include "measurement/module/kaacqchannelstate.h"
#include "measurement/module/kaacqchsetflagreqdata.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

using namespace TkMeas;

KaAcqChannelsStateView::KaAcqChannelsStateView(QWidget *parent)
    : HLBaseWidget(parent)
    , m_model(new KaAcqChannelsStateModel(this))
    , m_table(new KaStateTableView(this))
    , m_requests(new KaPendingRequests(this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KaAcqChannelsStateView"));
    resize(450, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_table->setObjectName(QStringLiteral("measTable"));
    layout->addWidget(m_table);
    m_table->setStateModel(m_model, m_model);
    connect(m_table, &KaStateTableView::cellMenuRequested, this,
            &KaAcqChannelsStateView::showFlagMenu);

    // Each flag column has its own single-action menu. All three actions lead to flagChange, which
    // sends whatever request showFlagMenu prepared last.
    for (FlagMenu *flagMenu : {&m_bypassMenu, &m_tripMultiplyMenu, &m_alarmInhibitMenu}) {
        // The menus have no parent, so the unique_ptr alone owns them.
        flagMenu->menu = std::make_unique<QMenu>();
        flagMenu->action = new QAction(this);
        flagMenu->menu->addAction(flagMenu->action);
        connect(flagMenu->action, &QAction::triggered, this, &KaAcqChannelsStateView::flagChange);
    }
    retranslateUi();
}

KaAcqChannelsStateView::~KaAcqChannelsStateView() = default;

void KaAcqChannelsStateView::setTask(KaDevicePollTask *task)
{
    retranslateUi();
    connect(this, &KaAcqChannelsStateView::acqChSetFlagStateReq, task,
            &KaDevicePollTask::setAcqChFlagState);
    connect(task, &KaDevicePollTask::acqChStateUpdated, this, &KaAcqChannelsStateView::updateState);
}

void KaAcqChannelsStateView::setModuleName(std::function<QString()> moduleName)
{
    m_requests->setModuleName(std::move(moduleName));
}

QString KaAcqChannelsStateView::ledLegend()
{
    // The legend lines for the failure, alert and danger lamps, used in the model's header tips.
    return tr("  %1\n  %2\n  %3").arg(tr("Green - False"), tr("Red - True"), tr("Off - Z"));
}

QString KaAcqChannelsStateView::lampTip(const QString &name, int condition)
{
    return lampTip(name, condition, tr("Green - False"), tr("Red - True"), tr("Off - Z"));
}

QString KaAcqChannelsStateView::lampTip(const QString &name, int condition, const QString &green,
                                        const QString &red, const QString &off)
{
    // Condition 0 picks the green line, 1 the red one, and any other value the off line.
    const QString &line = condition == 0 ? green : condition == 1 ? red : off;
    return tr("%1: %2").arg(name, line);
}

int KaAcqChannelsStateView::rowCount() const
{
    return m_model->rowCount();
}

int KaAcqChannelsStateView::pendingRequestCount() const
{
    return m_requests->pendingCount();
}

void KaAcqChannelsStateView::updateConfig(const QSharedPointer<KaModuleConfig> &cfg)
{
    m_config = cfg;
    m_model->setConfig(cfg.data());
    // Spans must follow the new row blocks, and columns are refitted to the new value-range texts.
    setSpans();
    m_table->fitColumns();
}

void KaAcqChannelsStateView::updateState(QSharedPointer<KaAcqChannelState> chState)
{
    m_model->applyState(chState);
}

void KaAcqChannelsStateView::clearConfig()
{
    m_model->setConfig(nullptr);
    // Spans of the old rows would otherwise stay on the emptied table.
    m_table->clearSpans();
}

void KaAcqChannelsStateView::setSpans()
{
    m_table->clearSpans();
    for (int i = 0; i < m_model->channelCount(); ++i) {
        const KaAcqChannelItem *channel = m_model->channel(i);
        // A single-row channel needs no span.
        if (channel->rowCount < 2)
            continue;
        for (int column :
             {KaAcqChannelsStateModel::BypassColumn, KaAcqChannelsStateModel::TripMultiplyColumn,
              KaAcqChannelsStateModel::AlarmInhibitColumn})
            m_table->setSpan(channel->firstRow, column, channel->rowCount, 1);
    }
}

void KaAcqChannelsStateView::showFlagMenu(const QModelIndex &index, const QPoint &globalPos)
{
    const KaAcqChannelItem *channel = m_model->channelOfRow(index.row());
    // A row that belongs to no channel offers no menu. So does any column other than the three
    // flag columns, via the default case.
    if (!channel)
        return;
    const KaAcqChannelState *state = channel->state.data();
    FlagMenu *flagMenu = nullptr;
    quint32 flagId = 0;
    // 4 means no lamp data until a flag column below sets the condition.
    int condition = 4;
    switch (index.column()) {
    case KaAcqChannelsStateModel::BypassColumn:
        flagMenu = &m_bypassMenu;
        flagId = KaAcqChSetFlagReqData::Bypass;
        condition = channel->bypass.condition();
        // Bypass has no fixed variant here, so its action is always enabled.
        flagMenu->action->setEnabled(true);
        break;
    case KaAcqChannelsStateModel::TripMultiplyColumn:
        flagMenu = &m_tripMultiplyMenu;
        flagId = KaAcqChSetFlagReqData::TripMultiply;
        condition = channel->tripMultiply.condition();
        // A flag the module holds fixed cannot be changed from here.
        flagMenu->action->setEnabled(!(state && state->tripMultiplyFixed));
        break;
    case KaAcqChannelsStateModel::AlarmInhibitColumn:
        flagMenu = &m_alarmInhibitMenu;
        flagId = KaAcqChSetFlagReqData::AlarmInhibit;
        condition = channel->alarmInhibit.condition();
        flagMenu->action->setEnabled(!(state && state->alarmInhibitFixed));
        break;
    default:
        return;
    }
    // A green lamp asks to set the flag; red or no data to clear it.
    auto request = QSharedPointer<KaAcqChSetFlagReqData>::create();
    request->channel = channel->number;
    request->flagId = flagId;
    // state is true only for condition 0. A green lamp sends true; red or off sends false.
    request->state = condition == 0;
    // Held until flagChange. A later right-click replaces it, so a dismissed menu leaves nothing
    // to send by itself.
    m_preparedRequest = request;
    m_table->popupMenu(flagMenu->menu.get(), globalPos);
}

void KaAcqChannelsStateView::flagChange()
{
    if (!m_preparedRequest)
        return;
    const QSharedPointer<KaAcqChSetFlagReqData> request = m_preparedRequest;
    // Cleared before sending, so a second trigger without a new right-click sends nothing.
    m_preparedRequest.reset();
    // Shown counting from one, so channel 0 reads as channel 1 in the failure message.
    const int number = request->channel + 1;
    // The word and the number joined by a no-break space: a message box that
    // wraps the line keeps them on one line.
    const QSharedPointer<KaDeviceReqState> state
            = m_requests->add([] { return tr("Set channel state flag failed"); },
                              [number] {
                                  //: A channel and its number, joined by a no-break space.
                                  return tr("channel\u00A0%1").arg(number);
                              });
    emit acqChSetFlagStateReq(request, state);
}

void KaAcqChannelsStateView::retranslateUi()
{
    m_bypassMenu.action->setText(tr("Change bypass state"));
    m_tripMultiplyMenu.action->setText(tr("Change channel trip multiply state"));
    m_alarmInhibitMenu.action->setText(tr("Change alarm inhibit state"));
    // The model's headers are retranslated, then the columns are refitted, since the new header
    // texts may change their widths.
    m_model->retranslate();
    m_table->fitColumns();
}
