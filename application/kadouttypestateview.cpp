/*
 * Shows the outputs of one relay type as a table of lamps and names, and turns a click on an
 * output's logical-state lamp into a manual-change or reset request. setTask binds the relay type
 * and connects the request signals to the poll task. updateConfig rebuilds the rows from the
 * enabled outputs of that type, and updateState sets their lamps from state blocks of the same
 * type. The context menu remembers the clicked row until its action runs. That action builds the
 * request from the output's 64-bit mask and registers it with the pending requests, which name the
 * output in any error text.
 */
#include "application/kadouttypestateview.h"

#include "application/kaacqchannelsstateview.h"
#include "application/kadevicepolltask.h"
#include "application/kadevicereqstate.h"
#include "application/kapendingrequests.h"
#include "application/kastatetablemodel.h"
#include "application/kastatetableview.h"
#include "application/measconledindicator.h"

#include "measurement/config/kaconfig.h"
#include "measurement/config/kadoutchannelconfig.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/config/kadoutconfig.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/module/kadoutmanualchangereqdata.h"
#include "measurement/module/kadoutresetreqdata.h"
#include "measurement/module/kadouttypestate.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

using namespace TkMeas;

// One row: a relay output and its five lamps.
struct KaDoutItem
{
    // Copied from the channel configuration; requests and the output's displayed name are built
    // from it.
    const KaDoutChannelType *relayType = nullptr;
    int number = 0;
    // An output number the 64-bit masks and the state block cannot carry
    // shows no data and offers no menu.
    bool hasMask = false;
    // manualCtl selects the change menu; otherwise latching selects the reset menu; with neither
    // the lamp offers no menu.
    bool manualCtl = false;
    bool latching = false;
    // True when the last state block gave logical state 1. It decides whether a manual change
    // leaves alarm or enters it, and whether reset is enabled.
    bool logicalAlarm = false;
    QString name;
    MeasCondLedIndicator fault;
    MeasCondLedIndicator logical;
    MeasCondLedIndicator electrical;
    MeasCondLedIndicator controlEvent;
    MeasCondLedIndicator resetEvent;
};

namespace {

using StateColumn = KaStateColumn<KaDoutItem>;

// Built on each call, so legends follow a language change made after startup.
QString greenNoAlarm()
{
    return KaDoutTypeStateView::tr("Green - No alarm");
}
QString redAlarm()
{
    return KaDoutTypeStateView::tr("Red - Alarm");
}
QString offNoData()
{
    return KaDoutTypeStateView::tr("Off - No data");
}
QString greenEnergized()
{
    return KaDoutTypeStateView::tr("Green - Energized");
}
QString offDeEnergized()
{
    return KaDoutTypeStateView::tr("Off   - De-energized");
}

// The output's bit among the 64 of its type, as the low and high word.
bool outputMask(int number, quint32 &low, quint32 &high)
{
    // Example: number 3 gives low 8 and high 0; number 35 gives low 0 and high 8.
    if (number < 0 || number >= KaDoutTypeState::outputCount)
        return false;
    const quint64 mask = quint64(1) << number;
    low = quint32(mask);
    high = quint32(mask >> 32);
    return true;
}

QString legendTip(const QString &name)
{
    // The header tips of the fault and event lamps share the legend of the acquisition channel
    // view.
    return KaDoutTypeStateView::tr("%1:\n%2").arg(name, KaAcqChannelsStateView::ledLegend());
}

} // namespace

KaDoutTypeStateView::KaDoutTypeStateView(QWidget *parent)
    : HLBaseWidget(parent)
    , m_name(new QLabel(this))
    , m_model(new Model(this))
    , m_table(new KaStateTableView(this))
    , m_requests(new KaPendingRequests(this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KaDoutTypeStateView"));
    resize(525, 393);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_name->setObjectName(QStringLiteral("name"));
    layout->addWidget(m_name);
    m_table->setObjectName(QStringLiteral("doutTable"));
    layout->addWidget(m_table);
    addColumns();
    m_table->setStateModel(m_model, m_model);
    connect(m_table, &KaStateTableView::cellMenuRequested, this,
            &KaDoutTypeStateView::showStateMenu);

    // Each menu holds one action. The menus have no parent, so the unique_ptr owns them, while the
    // actions are children of this view.
    for (FlagMenu *flagMenu : {&m_changeMenu, &m_resetMenu}) {
        flagMenu->menu = std::make_unique<QMenu>();
        flagMenu->action = new QAction(this);
        flagMenu->menu->addAction(flagMenu->action);
    }
    connect(m_changeMenu.action, &QAction::triggered, this, &KaDoutTypeStateView::doutManualChange);
    connect(m_resetMenu.action, &QAction::triggered, this, &KaDoutTypeStateView::doutReset);
    // With no relay type yet, the name label stays empty until setTask calls this again.
    retranslateUi();
}

KaDoutTypeStateView::~KaDoutTypeStateView() = default;

void KaDoutTypeStateView::addColumns()
{
    m_model->addColumn(StateColumn::text(
            [] { return tr("№"); }, [] { return tr("Output number"); },
            [](const KaDoutItem &item) { return QString::number(item.number + 1); },
            Qt::AlignCenter));
    m_model->addColumn(StateColumn::lamp(
                               [] { return tr("S"); },
                               [] {
                                   return tr("%1:\n  %2\n  %3\n  %4")
                                           .arg(tr("Output logical state"), greenNoAlarm(),
                                                redAlarm(), offNoData());
                               },
                               [](const KaDoutItem &item) { return item.logical.condition(); }))
            ->withTip([](const KaDoutItem &item) {
                return KaAcqChannelsStateView::lampTip(tr("Output logical state"),
                                                       item.logical.condition(), greenNoAlarm(),
                                                       redAlarm(), offNoData());
            });
    m_model->addColumn(StateColumn::lamp(
                               [] { return tr("E"); },
                               [] {
                                   return tr("%1:\n  %2\n  %3")
                                           .arg(tr("Output electrical state"), greenEnergized(),
                                                offDeEnergized());
                               },
                               [](const KaDoutItem &item) { return item.electrical.condition(); }))
            ->withTip([](const KaDoutItem &item) {
                // The tip uses the de-energized text with its padding collapsed, for both the off
                // and the no-data state.
                const QString off = offDeEnergized().simplified();
                return KaAcqChannelsStateView::lampTip(tr("Output electrical state"),
                                                       item.electrical.condition(),
                                                       greenEnergized(), off, off);
            });
    m_model->addColumn(StateColumn::lamp(
                               [] { return tr("F"); }, [] { return legendTip(tr("Output fault")); },
                               [](const KaDoutItem &item) { return item.fault.condition(); }))
            ->withTip([](const KaDoutItem &item) {
                return KaAcqChannelsStateView::lampTip(tr("Output fault"), item.fault.condition());
            });
    m_model->addColumn(StateColumn::lamp([] { return tr("A"); },
                                         [] { return legendTip(tr("Output control event state")); },
                                         [](const KaDoutItem &item) {
                                             return item.controlEvent.condition();
                                         }))
            ->withTip([](const KaDoutItem &item) {
                return KaAcqChannelsStateView::lampTip(tr("Output control event state"),
                                                       item.controlEvent.condition());
            });
    m_model->addColumn(StateColumn::lamp(
                               [] { return tr("R"); },
                               [] { return legendTip(tr("Output reset event state")); },
                               [](const KaDoutItem &item) { return item.resetEvent.condition(); }))
            ->withTip([](const KaDoutItem &item) {
                return KaAcqChannelsStateView::lampTip(tr("Output reset event state"),
                                                       item.resetEvent.condition());
            });
    m_model->addColumn(StateColumn::text([] { return tr("Name"); },
                                         [] { return tr("Output custom name"); },
                                         [](const KaDoutItem &item) { return item.name; }));
}

void KaDoutTypeStateView::setTask(KaDevicePollTask *task, const KaDoutChannelType &relayType)
{
    // Stored by address, so the type object must stay valid for as long as this view uses it.
    m_relayType = &relayType;
    retranslateUi();
    // With the default connection type, a poll task in another thread receives the request queued.
    connect(this, &KaDoutTypeStateView::doutResetReq, task, &KaDevicePollTask::doutReeset);
    connect(this, &KaDoutTypeStateView::doutManualChangeReq, task,
            &KaDevicePollTask::doutManualChange);
}

void KaDoutTypeStateView::setModuleName(std::function<QString()> moduleName)
{
    m_requests->setModuleName(std::move(moduleName));
}

QString KaDoutTypeStateView::outputName(const KaDoutChannelType *relayType, int number)
{
    // Joined by a no-break space: a message box that wraps the line keeps the
    // relay's name and number on one line.
    //: A relay type's name and the relay's number, joined by a no-break space.
    return tr("%1\u00A0%2").arg(relayType ? relayType->displayName() : QString()).arg(number + 1);
}

int KaDoutTypeStateView::rowCount() const
{
    return m_model->rowCount();
}

int KaDoutTypeStateView::pendingRequestCount() const
{
    return m_requests->pendingCount();
}

void KaDoutTypeStateView::updateConfig(const QSharedPointer<KaModuleConfig> &cfg)
{
    // Rows are cleared first, so a missing configuration or relay type leaves an empty table and
    // forgets the rows the menus were opened on.
    clearRows();
    const KaDoutConfig *dout = cfg && cfg->rootConfig() ? cfg->rootConfig()->doutConfig() : nullptr;
    if (!dout || !m_relayType)
        return;
    QList<KaDoutItem *> rows;
    // Only enabled channels become rows, so a row index and an output number can differ; each row
    // therefore keeps its own number.
    const int count = dout->channelsCount(m_relayType);
    for (int i = 0; i < count; ++i) {
        const KaDoutChannelConfig *channel = dout->channel(m_relayType, i);
        if (!channel || !channel->isEnabled())
            continue;
        auto *row = new KaDoutItem;
        row->relayType = channel->relayType();
        row->number = channel->number();
        quint32 low = 0;
        quint32 high = 0;
        // Only whether the number fits the masks is kept; the masks are rebuilt when a request is
        // made.
        row->hasMask = outputMask(row->number, low, high);
        row->manualCtl = channel->manualCtl();
        row->latching = channel->latching();
        row->name = channel->customName();
        rows.append(row);
    }
    m_model->resetItems(rows);
    m_table->fitColumns();
}

void KaDoutTypeStateView::updateState(const QSharedPointer<KaDoutTypeState> &state)
{
    // Both tables receive every block, so blocks of the other type are ignored, as are blocks that
    // arrive before there are rows.
    if (!state || !m_relayType || state->relayType != m_relayType || m_model->itemCount() == 0)
        return;
    for (KaDoutItem *row : m_model->items()) {
        // Indexed by output number rather than row; a number beyond the block leaves that row's
        // lamps unchanged.
        const KaDoutChState *output = row->hasMask && row->number < state->outputs.size()
                ? &state->outputs.at(row->number)
                : nullptr;
        if (!output)
            continue;
        row->fault.setTriState(output->fault);
        row->logical.setTriState(output->logicalState);
        row->controlEvent.setTriState(output->controlEventState);
        row->resetEvent.setTriState(output->resetEventState);
        // The electrical lamp has two conditions only: electricalState 1 gives condition 0, and
        // any other value gives 4.
        row->electrical.setCondition(output->electricalState == 1 ? 0 : 4);
        row->logicalAlarm = output->logicalState == 1;
    }
    // Every row is announced, including rows that were skipped above.
    m_model->announceChanges(0, m_model->itemCount() - 1);
}

void KaDoutTypeStateView::clearRows()
{
    // Forgets the rows the menus were opened on, because those indexes stop matching once the rows
    // change.
    m_changeRow = -1;
    m_resetRow = -1;
    m_model->clear();
}

void KaDoutTypeStateView::showStateMenu(const QModelIndex &index, const QPoint &globalPos)
{
    const KaDoutItem *row = m_model->item(index.row());
    // Only the logical-state column opens a menu, and only for an output whose number fits the
    // masks.
    if (!row || index.column() != LogicalColumn || !row->hasMask)
        return;
    // An output with manual control gets the change menu even if it is also latching.
    if (row->manualCtl) {
        m_changeRow = index.row();
        m_table->popupMenu(m_changeMenu.menu.get(), globalPos);
    } else if (row->latching) {
        m_resetRow = index.row();
        // Only an output in alarm has anything to reset.
        m_resetMenu.action->setEnabled(row->logicalAlarm);
        m_table->popupMenu(m_resetMenu.menu.get(), globalPos);
    }
}

QSharedPointer<KaDoutManualChangeReqData>
KaDoutTypeStateView::manualChangeRequest(const KaDoutChannelType &relayType, int number,
                                         bool inAlarm)
{
    quint32 low = 0;
    quint32 high = 0;
    if (!outputMask(number, low, high))
        return nullptr;
    auto request = QSharedPointer<KaDoutManualChangeReqData>::create();
    // Example: output 3 out of alarm gives first and second both low 8 and high 0; in alarm, the
    // second pair becomes 0 and 0.
    request->setFirst(relayType, low, high);
    // An output in alarm goes out of it, any other into it.
    if (inAlarm)
        request->setSecond(relayType, 0, 0);
    else
        request->setSecond(relayType, low, high);
    return request;
}

QSharedPointer<KaDoutResetReqData>
KaDoutTypeStateView::resetRequest(const KaDoutChannelType &relayType, int number)
{
    quint32 low = 0;
    quint32 high = 0;
    // An out-of-range number yields null, so the caller emits nothing.
    if (!outputMask(number, low, high))
        return nullptr;
    auto request = QSharedPointer<KaDoutResetReqData>::create();
    request->set(relayType, low, high);
    return request;
}

void KaDoutTypeStateView::doutManualChange()
{
    // The row remembered when the menu opened is looked up, then forgotten so it is not reused for
    // a later action.
    const KaDoutItem *row = m_model->item(m_changeRow);
    m_changeRow = -1;
    const QSharedPointer<KaDoutManualChangeReqData> request
            = row ? manualChangeRequest(*row->relayType, row->number, row->logicalAlarm) : nullptr;
    if (!request)
        return;
    // Copied by value for the error text, which is built later, when the row may no longer exist.
    const KaDoutChannelType *relayType = row->relayType;
    const int number = row->number;
    const QSharedPointer<KaDeviceReqState> state
            = m_requests->add([] { return tr("Discrete output manual change request failed"); },
                              [relayType, number] { return outputName(relayType, number); });
    // The request and its pending state travel together over the connection made in setTask.
    emit doutManualChangeReq(request, state);
}

void KaDoutTypeStateView::doutReset()
{
    // Same order as the manual change: look up the remembered row, forget it, then build the
    // request.
    const KaDoutItem *row = m_model->item(m_resetRow);
    m_resetRow = -1;
    const QSharedPointer<KaDoutResetReqData> request
            = row ? resetRequest(*row->relayType, row->number) : nullptr;
    if (!request)
        return;
    const KaDoutChannelType *relayType = row->relayType;
    const int number = row->number;
    const QSharedPointer<KaDeviceReqState> state
            = m_requests->add([] { return tr("Discrete output reset request failed"); },
                              [relayType, number] { return outputName(relayType, number); });
    emit doutResetReq(request, state);
}

void KaDoutTypeStateView::retranslateUi()
{
    // The type's group name heads the table; it is empty before setTask.
    m_name->setText(m_relayType ? m_relayType->groupName() : QString());
    m_changeMenu.action->setText(tr("Output state change"));
    m_resetMenu.action->setText(tr("Output state reset"));
    m_model->retranslate();
    // The translated headers can change width, so the columns are fitted again.
    m_table->fitColumns();
}
