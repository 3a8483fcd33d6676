/*
 * Shows one module's identity and health in two lamps and a label, fed from two sides. setTask
 * reads the type and instance name from a network-service reference and subscribes to the poll
 * task's state and diagnostic signals. The owner reports connection changes through setConStatus.
 * The latest state and diagnostic are cached, and every update redraws the lamps from the cache
 * together with the connection status. retranslateUi redraws the label and both lamps, so the
 * language can change at any time.
 */
#include "application/kamoduleviewheader.h"

#include "application/kadevicepolltask.h"
#include "controls/conditionledindicator.h"
#include "controls/plaintext.h"

#include "measurement/core/deviceinfo.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kamodulediagnostic.h"
#include "measurement/module/kamodulefaults.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/kamoduletypeinfo.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

using namespace TkMeas;

KaModuleViewHeader::KaModuleViewHeader(QWidget *parent)
    : HLBaseWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KaModuleViewHeader"));
    // Only a starting size; the layouts decide the header's real size once it is placed in the
    // column.
    resize(245, 37);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    // No outer margins, so the raised frame fills the whole header.
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    outer->addWidget(frame);
    auto *layout = new QHBoxLayout(frame);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(6, 6, 6, 6);
    m_slotLbl = new QLabel(frame);
    m_slotLbl->setObjectName(QStringLiteral("slotLbl"));
    layout->addWidget(m_slotLbl);
    m_moduleLbl = new QLabel(frame);
    m_moduleLbl->setObjectName(QStringLiteral("moduleLbl"));
    // The module's name as it came from the network, tags and all.
    m_moduleLbl->setTextFormat(Qt::PlainText);
    layout->addWidget(m_moduleLbl);
    // The stretch pushes both lamps to the right edge while the labels stay left.
    layout->addStretch(1);
    m_conStatusLed = new ConditionLedIndicator(frame);
    m_conStatusLed->setObjectName(QStringLiteral("conStatusLed"));
    m_conStatusLed->setEnabled(false);
    layout->addWidget(m_conStatusLed);
    m_faultLed = new ConditionLedIndicator(frame);
    m_faultLed->setObjectName(QStringLiteral("faultLed"));
    m_faultLed->setEnabled(false);
    layout->addWidget(m_faultLed);
    // Before setTask and any status, this shows the Disconnected lamp, a fault lamp with no state
    // and a label built from empty names.
    retranslateUi();
}

void KaModuleViewHeader::setTask(const DeviceRef *ref, KaDevicePollTask *task)
{
    // A null reference or one of another kind fails the cast, so the names and the unknown flag
    // keep their previous values.
    if (const auto *netSvc = dynamic_cast<const KaDeviceRefNetSvc *>(ref)) {
        m_instanceName = netSvc->instanceName();
        const DeviceTypeInfo *type = netSvc->info() ? netSvc->info()->type() : nullptr;
        const auto *moduleType = dynamic_cast<const KaModuleTypeInfo *>(type);
        // A type counts as unknown when the reference has no info, the info's type is not a module
        // type, or the module type says it is unknown.
        m_unknownType = !moduleType || moduleType->isUnknown();
        // The modification name is only asked for a known type, so moduleType is never null here.
        m_modificationName = m_unknownType ? QString() : moduleType->deviceModificationName();
    }
    connect(task, &KaDevicePollTask::moduleStateUpdated, this,
            &KaModuleViewHeader::updateModuleState);
    connect(task, &KaDevicePollTask::moduleDiagnosticUpdated, this,
            &KaModuleViewHeader::updateModuleDiagnostic);
    updateModuleLabel();
}

void KaModuleViewHeader::setConStatus(const KaDeviceConnectionStatus &status)
{
    m_status = status.status;
    m_error = status.error;
    // Leaving Connected drops the cached records, so the fault lamp never shows a previous
    // connection's state; a new connection waits for fresh records.
    if (m_status != KaDeviceConnectionStatus::Connected) {
        m_state.reset();
        m_diagnostic.reset();
    }
    // Both lamps are redrawn, because the fault lamp also depends on the connection status.
    updateStatusLed();
    updateFaultLed();
}

void KaModuleViewHeader::updateModuleState(QSharedPointer<KaModuleState> state)
{
    m_state = state;
    updateFaultLed();
}

void KaModuleViewHeader::updateModuleDiagnostic(QSharedPointer<KaModuleDiagnostic> diagn)
{
    m_diagnostic = diagn;
    updateFaultLed();
}

void KaModuleViewHeader::updateModuleLabel()
{
    // tr() is called on each build, so retranslateUi gives the placeholder in the current
    // language.
    const QString type = m_unknownType ? tr("Unknown module") : m_modificationName;
    // Without an instance name (a reference of another kind, or none yet)
    // there is nothing to put in parentheses.
    m_moduleLbl->setText(
            m_instanceName.isEmpty() ? type : QStringLiteral("%1 (%2)").arg(type, m_instanceName));
    fitModuleLabel();
}

// The module's whole name, however long: the column is laid out as wide as
// it needs.
void KaModuleViewHeader::fitModuleLabel()
{
    // For example, a text advance of 120, margin 2 and the default indent of -1 give 120 + 4 + 0 =
    // 124; a negative indent adds nothing.
    m_moduleLbl->setMinimumWidth(m_moduleLbl->fontMetrics().horizontalAdvance(m_moduleLbl->text())
                                 + 2 * m_moduleLbl->margin() + std::max(m_moduleLbl->indent(), 0));
}

void KaModuleViewHeader::changeEvent(QEvent *event)
{
    HLBaseWidget::changeEvent(event);
    // A new font or style changes the text's advance, so the minimum width is measured again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitModuleLabel();
}

void KaModuleViewHeader::updateStatusLed()
{
    // The lamps say in words what their colour shows, to the tool tip and
    // to assistive tools alike; an error's text may quote a name from
    // outside.
    const auto say = [](ConditionLedIndicator *led, const QString &text) {
        led->setToolTip(PlainText::toolTip(text));
        led->setAccessibleName(text);
    };
    // Any status value not listed falls to default and leaves the lamp and its texts as they were.
    switch (m_status) {
    case KaDeviceConnectionStatus::Disconnected:
        m_conStatusLed->setCondition(4);
        say(m_conStatusLed, tr("Disconnected"));
        break;
    case KaDeviceConnectionStatus::Connection:
        m_conStatusLed->setCondition(3);
        say(m_conStatusLed, tr("Connection"));
        break;
    case KaDeviceConnectionStatus::Connected:
        m_conStatusLed->setCondition(0);
        say(m_conStatusLed, tr("Connected"));
        break;
    case KaDeviceConnectionStatus::Error:
        m_conStatusLed->setCondition(1);
        say(m_conStatusLed, tr("Error") + QStringLiteral(": ") + m_error.text());
        break;
    default:
        break;
    }
}

void KaModuleViewHeader::updateFaultLed()
{
    // Order matters: a missing state or a status other than Connected wins first, and fault
    // outranks warning. For example, a connected module with both fault and warning set gets
    // condition 1.
    if (!m_state || m_status != KaDeviceConnectionStatus::Connected)
        m_faultLed->setCondition(4);
    else if (m_state->fault)
        m_faultLed->setCondition(1);
    else if (m_state->warning)
        m_faultLed->setCondition(2);
    else
        m_faultLed->setCondition(0);
    // The tool tip lists the diagnostic's fault names one per line and the accessible name lists
    // them comma-separated; null entries are skipped, and with no diagnostic both are empty.
    QStringList names;
    if (m_diagnostic) {
        for (const KaModuleFault *fault : qAsConst(m_diagnostic->faults)) {
            if (fault)
                names.append(fault->displayName());
        }
    }
    m_faultLed->setToolTip(names.join(QLatin1Char('\n')));
    m_faultLed->setAccessibleName(names.join(QLatin1String(", ")));
}

void KaModuleViewHeader::retranslateUi()
{
    // All three texts come from tr(), so each one is built again.
    updateModuleLabel();
    updateStatusLed();
    updateFaultLed();
}
