/*
 * Builds one module's column: a header over a vertical splitter that holds a scrolling stack of
 * groups (time, measurements, discrete inputs, outputs, events) above a diagnostic part. setTask,
 * or setDevice which also makes and launches a poll task, connects the task to the column and to
 * each child view. A new configuration is applied at once or, when a step queue is set, posted to
 * it; while that step waits, the newest module, channel and relay records are held and replayed
 * once applyConfig has built the tables. Layout requests from the scroll contents and the header,
 * caught by the event filter, make the column's minimum width follow its widest table. The
 * splitter sizes are stored per device whenever the diagnostic part hides, on retire and on
 * destruction, and restored when it shows.
 */
#include "application/kamoduleview.h"

#include "application/kaacqchannelsstateview.h"
#include "application/kadevicepolltask.h"
#include "application/kadinstateview.h"
#include "application/kadoutstateview.h"
#include "application/kaeventsstateview.h"
#include "application/kamodulediagnosticview.h"
#include "application/kamoduletimeview.h"
#include "application/kamoduleviewheader.h"
#include "application/kastepqueue.h"
#include "application/wfviewchannelinfo.h"

#include "framework/errors/hlerrorindication.h"
#include "framework/errors/hlerrors.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "framework/uistate/hluistate.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "framework/widgets/hlvscrolltransparentarea.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/core/deviceref.h"
#include "measurement/module/kaacqchannelstate.h"
#include "measurement/module/kadouttypestate.h"
#include "measurement/module/kamodule.h"
#include "measurement/module/kamoduleinfo.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace TkMeas;

namespace {

// A floor in pixels for the column's width, both as set here and as computed by contentsWidth.
constexpr int minViewWidth = 470;

// The queue's kind of a column's configuration step.
constexpr int configStep = 1;

const QString &splitterKey()
{
    // Built once on the first call and shared by saving and restoring.
    static const QString key = QStringLiteral("DiagnSplitterState");
    return key;
}

QVBoxLayout *vbox(QWidget *owner, const char *name, int margin)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setObjectName(QLatin1String(name));
    layout->setContentsMargins(margin, margin, margin, margin);
    return layout;
}

// A titled group holding one view, as every part of the column has it.
QGroupBox *addGroup(QWidget *parent, QVBoxLayout *into, const char *name, const char *layoutName,
                    QWidget *view)
{
    auto *group = new QGroupBox(parent);
    group->setObjectName(QLatin1String(name));
    // Each group's own layout keeps 2 pixels around its view.
    vbox(group, layoutName, 2)->addWidget(view);
    into->addWidget(group);
    return group;
}

// Keeps the newest record of each channel or relay type (key): state takes
// the place of the held one of its key.
template<typename State, typename Key>
void holdNewest(QList<QSharedPointer<State>> &held, const QSharedPointer<State> &state,
                Key State::*key)
{
    // A linear search by key: channel records for 3, 1, 3 leave [the second 3, 1], keeping the
    // order in which keys first came.
    for (QSharedPointer<State> &h : held) {
        if ((*h).*key == (*state).*key) {
            h = state;
            return;
        }
    }
    held.append(state);
}

} // namespace

KaModuleView::KaModuleView(QWidget *parent)
    : HLBaseWidget(parent)
{
    // Titles are set before the groups hide; the groups then stay hidden until a connection or a
    // configuration shows them.
    buildForm();
    retranslateUi();
    for (QGroupBox *group : {m_timeGroup, m_acqMeasGroup, m_eventsGroup, m_dinGroup, m_doutGroup})
        group->hide();
    m_diagnosticBase->hide();
}

KaModuleView::~KaModuleView()
{
    // retire saves the splitter itself, so it is not saved a second time here.
    if (m_diagnosticShown && !m_retired)
        saveSplitter();
}

void KaModuleView::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KaModuleView"));
    resize(548, 523);
    // A fixed horizontal policy makes the width come from the hint and the minimum kept by
    // fitWidth.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setMinimumWidth(minViewWidth);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Raised);
    vbox(this, "verticalLayout_2", 0)->addWidget(frame);
    QVBoxLayout *frameLayout = vbox(frame, "verticalLayout", 6);

    m_header = new KaModuleViewHeader(frame);
    m_header->setObjectName(QStringLiteral("header"));
    frameLayout->addWidget(m_header);

    auto *body = new QWidget(frame);
    body->setObjectName(QStringLiteral("widget_2"));
    body->setMinimumHeight(400);
    frameLayout->addWidget(body);
    m_splitter = new QSplitter(Qt::Vertical, body);
    m_splitter->setObjectName(QStringLiteral("diagnosticSplitter"));
    // Neither the tables nor the diagnostic part can be dragged shut.
    m_splitter->setChildrenCollapsible(false);
    vbox(body, "verticalLayout_7", 0)->addWidget(m_splitter);

    auto *top = new QWidget(m_splitter);
    top->setObjectName(QStringLiteral("widget"));
    m_scrollArea = new HLVScrollTransparentArea(top);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    vbox(top, "verticalLayout_5", 0)->addWidget(m_scrollArea);
    m_scrollContents = new QWidget;
    m_scrollContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    QVBoxLayout *contents = vbox(m_scrollContents, "verticalLayout_12", 2);
    m_timeView = new KaModuleTimeView;
    m_timeView->setObjectName(QStringLiteral("timeView"));
    m_timeGroup
            = addGroup(m_scrollContents, contents, "timeGroup", "verticalLayout_11", m_timeView);
    m_acqMeasView = new KaAcqChannelsStateView;
    m_acqMeasView->setObjectName(QStringLiteral("acqMeasView"));
    m_acqMeasGroup = addGroup(m_scrollContents, contents, "acqMeasGroup", "verticalLayout_3",
                              m_acqMeasView);
    m_acqMeasGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_dinView = new KaDinStateView;
    m_dinView->setObjectName(QStringLiteral("dinView"));
    m_dinGroup = addGroup(m_scrollContents, contents, "dinGroup", "verticalLayout_9", m_dinView);
    m_doutView = new KaDoutStateView;
    m_doutView->setObjectName(QStringLiteral("doutView"));
    m_doutGroup
            = addGroup(m_scrollContents, contents, "doutGroup", "verticalLayout_10", m_doutView);
    m_eventsView = new KaEventsStateView;
    m_eventsView->setObjectName(QStringLiteral("eventsView"));
    m_eventsGroup
            = addGroup(m_scrollContents, contents, "eventsGroup", "verticalLayout_4", m_eventsView);
    // The tall expanding spacer keeps the groups at the top of the scroll area.
    contents->addSpacerItem(
            new QSpacerItem(20, 1500, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_scrollArea->setWidget(m_scrollContents);

    m_diagnosticBase = new QWidget(m_splitter);
    m_diagnosticBase->setObjectName(QStringLiteral("diagnosticBaseWidget"));
    auto *diagnosticArea = new HLVScrollTransparentArea(m_diagnosticBase);
    diagnosticArea->setObjectName(QStringLiteral("diagnosticScrollArea"));
    vbox(m_diagnosticBase, "verticalLayout_6", 0)->addWidget(diagnosticArea);
    m_diagnosticContents = new QWidget;
    m_diagnosticContents->setObjectName(QStringLiteral("diagnosticScrollAreaWidgetContents"));
    m_diagnosticView = new KaModuleDiagnosticView;
    m_diagnosticView->setObjectName(QStringLiteral("diagnosticView"));
    m_diagnosticGroup
            = addGroup(m_diagnosticContents, vbox(m_diagnosticContents, "verticalLayout_13", 2),
                       "groupBox", "verticalLayout_8", m_diagnosticView);
    diagnosticArea->setWidget(m_diagnosticContents);

    m_splitter->addWidget(top);
    m_splitter->addWidget(m_diagnosticBase);
    // These three widgets' layout requests reach eventFilter, which refits the width.
    m_scrollContents->installEventFilter(this);
    m_diagnosticContents->installEventFilter(this);
    m_header->installEventFilter(this);
}

void KaModuleView::setDevice(QSharedPointer<DeviceRef> ref)
{
    // Every connection is made before launch, so the task's first signals reach the column and its
    // views.
    auto *task = new KaDevicePollTask(ref);
    setTask(std::move(ref), task);
    HLBgTaskLauncher::instance()->launch(task, true);
}

void KaModuleView::setTask(QSharedPointer<DeviceRef> ref, KaDevicePollTask *task)
{
    // Only the first task is taken; a later call, or a null task, changes nothing.
    if (m_task || !task)
        return;
    m_ref = std::move(ref);
    m_task = task;
    connect(task, &KaDevicePollTask::connectionStatusChanged, this, &KaModuleView::updateConStatus);
    connect(task, &KaDevicePollTask::deviceUpdated, this, &KaModuleView::updateDevice);
    connect(task, &KaDevicePollTask::configUpdated, this, &KaModuleView::updateConfig);
    connect(this, &KaModuleView::deviceStopRequest, task, &HLBgTask::stopRequest);
    // These three only hold records while a configuration step waits; the child views receive the
    // same signals through their own setTask.
    connect(task, &KaDevicePollTask::moduleStateUpdated, this, &KaModuleView::holdModuleState);
    connect(task, &KaDevicePollTask::acqChStateUpdated, this, &KaModuleView::holdChannelState);
    connect(task, &KaDevicePollTask::doutChsStateUpdate, this, &KaModuleView::holdDoutState);
    m_header->setTask(m_ref.data(), task);
    // A failed request names the module as the column's header does.
    const auto moduleName = [header = m_header] {
        return header->moduleLabel()->text();
    };
    m_acqMeasView->setModuleName(moduleName);
    m_doutView->setModuleName(moduleName);
    m_timeView->setTask(task);
    m_acqMeasView->setTask(task);
    m_eventsView->setTask(task);
    m_dinView->setTask(task);
    m_doutView->setTask(task);
    m_diagnosticView->setTask(task);
}

void KaModuleView::setStepQueue(KaStepQueue *steps)
{
    m_steps = steps;
}

void KaModuleView::retire()
{
    if (m_retired)
        return;
    m_retired = true;
    if (m_task) {
        // Cuts the task off from the column and from every object inside it, so a retired column
        // gets no further updates; the task is not asked to stop here.
        disconnect(m_task, nullptr, this, nullptr);
        const QList<QObject *> parts = findChildren<QObject *>();
        for (QObject *part : parts)
            disconnect(m_task, nullptr, part, nullptr);
    }
    // A configuration step still queued would otherwise build tables for a retired column.
    dropPendingConfig();
    if (m_diagnosticShown)
        saveSplitter();
}

void KaModuleView::setDiagnosticEnabled(bool en)
{
    m_diagnosticEnabled = en;
    updateDiagnosticVisibility();
}

QList<QSharedPointer<WfViewChannelInfo>> KaModuleView::waveformChannels() const
{
    QList<QSharedPointer<WfViewChannelInfo>> channels;
    // A null configuration or root yields an empty list.
    const KaAcqConfig *acq
            = m_config && m_config->rootConfig() ? m_config->rootConfig()->acqConfig() : nullptr;
    if (!acq)
        return channels;
    // Entries past the module's channel count are no channels of the module.
    const QList<KaAcqChannelConfig *> &list = acq->channels();
    // With a channel count of 4 and six entries, only entries 0 to 3 are looked at; null and
    // disabled ones are skipped, and i is passed as the channel index.
    const int count = std::min(acq->channelsCount(), list.size());
    for (int i = 0; i < count; ++i) {
        if (list.at(i) && list.at(i)->isEnabled())
            channels.append(QSharedPointer<WfViewChannelInfo>::create(m_ref, m_task, m_config, i));
    }
    return channels;
}

QString KaModuleView::settingsGroup(const DeviceRef &ref)
{
    // Each device gets its own group, so splitter sizes are kept apart per module.
    return QStringLiteral("KaModuleView") + HLUiState::escapedKey(ref.key());
}

int KaModuleView::contentsWidth() const
{
    // The scroll areas never scroll sideways: the column is as wide as the
    // widest of its tables, with room for a vertical scroll bar, and as wide
    // as its header needs for the module's whole name.
    const int contents = std::max(m_scrollContents->sizeHint().width(),
                                  m_diagnosticContents->sizeHint().width());
    // 6 is the frame layout's margin; with a frame width of 1 this gives 2 × 7 = 14 pixels.
    const int frame = 2 * (6 + style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this));
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // For contents 400, frame 14, bar 16 and header 300: max(430, 314, 470) = 470.
    return std::max(
            {contents + frame + bar, m_header->minimumSizeHint().width() + frame, minViewWidth});
}

QSize KaModuleView::sizeHint() const
{
    QSize hint = HLBaseWidget::sizeHint();
    hint.setWidth(std::max(hint.width(), contentsWidth()));
    return hint;
}

// A set minimum width overrides the size hint in every layout, so the
// minimum follows the tables: a narrow window then scrolls the columns
// sideways instead of squeezing the tables under the scroll bar.
void KaModuleView::fitWidth()
{
    // While the module is gone the width can only grow, so clearing the tables does not shrink the
    // column; applyConfig lifts this.
    const int width = m_keepWidth ? std::max(contentsWidth(), minimumWidth()) : contentsWidth();
    // Set only on change, so a repeated refit leaves the geometry alone.
    if (width != minimumWidth())
        setMinimumWidth(width);
}

bool KaModuleView::event(QEvent *event)
{
    // A modal dialog over the window tells every widget of the window that
    // it is blocked, and again when it closes. None of a column's hundred
    // widgets does anything with it, and for a rack of columns the telling
    // held the thread for over 100 ms as the module selection opened.
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
        return true;
    return HLBaseWidget::event(event);
}

bool KaModuleView::eventFilter(QObject *watched, QEvent *event)
{
    // What changes inside a scroll area stops there; the column hears of it
    // here.
    if (event->type() == QEvent::LayoutRequest
        && (watched == m_scrollContents || watched == m_diagnosticContents || watched == m_header))
        fitWidth();
    // The event is never consumed; the watched widgets still lay out.
    return HLBaseWidget::eventFilter(watched, event);
}

void KaModuleView::updateConStatus(KaDeviceConnectionStatus status)
{
    m_header->setConStatus(status);
    m_connected = status.status == KaDeviceConnectionStatus::Connected;
    // After a connection the mismatch message may show again for a later mismatch.
    if (m_connected)
        m_typeMismatchShown = false;
    // A module of another kind than the one chosen never connects, however
    // often it is retried: the lamp alone would leave the user guessing.
    if (status.status == KaDeviceConnectionStatus::Error
        && HLErrors::isDeviceTypeMismatch(status.error) && !m_typeMismatchShown) {
        m_typeMismatchShown = true;
        HLErrorIndication::instance()->showErrorMsg(
                tr("Module %1 is not of the kind chosen").arg(m_header->moduleLabel()->text()),
                status.error);
    }
    // Only the time group follows the connection directly; the other groups show once a
    // configuration is applied.
    m_timeGroup->setVisible(m_connected);
    if (!m_connected) {
        // The tables of a module gone are not built any more.
        m_keepWidth = true;
        // Only the groups of event and input tables are hidden; their rows stay until the next
        // configuration.
        dropPendingConfig();
        m_acqMeasView->clearConfig();
        // The relays of a module gone must not stand ready for a request.
        m_doutView->clearConfig();
        for (QGroupBox *group : {m_acqMeasGroup, m_eventsGroup, m_dinGroup, m_doutGroup})
            group->hide();
    }
    // The diagnostic part needs a connection, so it follows each status change.
    updateDiagnosticVisibility();
}

void KaModuleView::updateDevice(QSharedPointer<KaModule> kaDev)
{
    m_module = kaDev;
    // The module's info decides whether the diagnostic part may show.
    updateDiagnosticVisibility();
}

void KaModuleView::updateConfig(QSharedPointer<KaModuleConfig> cfg)
{
    m_config = cfg;
    // Without a step queue the tables are built at once.
    if (!m_steps) {
        applyConfig();
        return;
    }
    // Records held for an earlier configuration are dropped; only those after this one are
    // replayed.
    m_configPending = true;
    m_held = HeldRecords();
    // The step captures this; dropPendingConfig cancels it when the module goes or the column
    // retires.
    m_steps->post(this, configStep, [this] { applyConfig(); });
}

void KaModuleView::dropPendingConfig()
{
    if (m_steps)
        m_steps->cancel(this, configStep);
    m_configPending = false;
    m_held = HeldRecords();
}

void KaModuleView::holdModuleState(QSharedPointer<KaModuleState> state)
{
    // Outside a pending step nothing is held, since the child views receive the record themselves;
    // each new record replaces the one held.
    if (m_configPending)
        m_held.moduleState = state;
}

void KaModuleView::holdChannelState(QSharedPointer<KaAcqChannelState> state)
{
    if (!m_configPending || !state)
        return;
    holdNewest(m_held.channels, state, &KaAcqChannelState::channel);
}

void KaModuleView::holdDoutState(QSharedPointer<KaDoutTypeState> state)
{
    if (!m_configPending || !state)
        return;
    holdNewest(m_held.outputs, state, &KaDoutTypeState::relayType);
}

void KaModuleView::applyConfig()
{
    const QSharedPointer<KaModuleConfig> cfg = m_config;
    // Takes the held records and leaves none behind, and with the pending flag cleared nothing
    // more is held.
    const HeldRecords held = std::exchange(m_held, HeldRecords());
    m_configPending = false;
    m_acqMeasView->updateConfig(cfg);
    m_dinView->updateConfig(cfg);
    m_doutView->updateConfig(cfg);
    m_eventsView->updateConfig(cfg);
    // As they would have found the tables built.
    if (held.moduleState) {
        m_dinView->updateModuleState(held.moduleState);
        m_eventsView->updateModuleState(held.moduleState);
    }
    for (const QSharedPointer<KaAcqChannelState> &state : held.channels)
        m_acqMeasView->updateState(state);
    for (const QSharedPointer<KaDoutTypeState> &state : held.outputs)
        m_doutView->updateDoutState(state);
    // A group whose table would stay empty is left out.
    m_acqMeasGroup->setVisible(m_acqMeasView->rowCount() > 0);
    m_eventsGroup->setVisible(m_eventsView->rowCount() > 0);
    m_dinGroup->setVisible(m_dinView->rowCount() > 0);
    m_doutGroup->setVisible(m_doutView->rowsCount() > 0);
    // The column may now shrink to fit the new tables.
    m_keepWidth = false;
    fitWidth();
    updateGeometry();
}

void KaModuleView::updateDiagnosticVisibility()
{
    // No module, or no info from it, keeps the diagnostic part hidden.
    const QSharedPointer<const KaModuleInfo> info = m_module ? m_module->moduleInfo() : nullptr;
    const bool visible = m_diagnosticEnabled && m_connected && info && info->isMcuVerAtLeast10();
    // Sizes are saved while the part is still shown and restored only after it is shown again.
    if (m_diagnosticShown && !visible)
        saveSplitter();
    m_diagnosticBase->setVisible(visible);
    if (!m_diagnosticShown && visible)
        restoreSplitter();
    m_diagnosticShown = visible;
}

void KaModuleView::saveSplitter()
{
    // Without a device reference there is no key to store the sizes under.
    if (!m_ref)
        return;
    HLUiStateWidgetSettings store(settingsGroup(*m_ref));
    HLUiState::saveSplitter(m_splitter, store, splitterKey());
}

void KaModuleView::restoreSplitter()
{
    if (!m_ref)
        return;
    HLUiStateWidgetSettings store(settingsGroup(*m_ref));
    HLUiState::restoreSplitter(m_splitter, store, splitterKey(), {});
}

void KaModuleView::retranslateUi()
{
    m_timeGroup->setTitle(tr("Time"));
    m_acqMeasGroup->setTitle(tr("Measurements"));
    m_dinGroup->setTitle(tr("Discrete Inputs"));
    m_doutGroup->setTitle(tr("Discrete Outputs"));
    m_eventsGroup->setTitle(tr("Events"));
    m_diagnosticGroup->setTitle(tr("Diagnostic"));
    // New titles can change the groups' widths, so the column is refitted.
    fitWidth();
    updateGeometry();
}
