/*
 * Holds one current operation and its modal QProgressDialog. Start creates the dialog, progress
 * updates it, and finish closes it and reports success or error, each matched against the op id
 * recorded at start. Separately, waitOpFinish() registers a wait entry that every finish marks
 * done, whether or not the operation was shown.
 */
#include "framework/opprogress/hlopprogressindication.h"

#include "framework/errors/hlerrorindication.h"
#include "framework/tasks/hlcanceltrigger.h"
#include "framework/tasks/hleventwait.h"
#include "framework/tasks/hloptypedescription.h"
#include "framework/tasks/hltaskslogging.h"
#include "framework/widgets/hlmainwindowtracker.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <limits>

namespace {

// The delay before a new dialog appears, so short operations never show one.
constexpr int shownAfterMs = 500;
// The delay used once blockIndication(false) lifts a block.
constexpr int unblockedShownAfterMs = 200;

} // namespace

HLOpProgressIndication::BarValue HLOpProgressIndication::barValue(qint64 done, qint64 total)
{
    // A zero or negative total gives {0, 0}, the busy bar.
    if (total <= 0)
        return {};
    constexpr qint64 intMax = std::numeric_limits<int>::max();
    // Totals beyond the int range are divided down, done with them.
    const qint64 divisor = total > intMax ? total / intMax + 1 : 1;
    const qint64 maximum = total / divisor;
    // Clamped to maximum - 1, so a total of 10 with done 10 shows 9; a negative done shows 0.
    const qint64 value = qBound<qint64>(0, done / divisor, maximum - 1);
    return {int(maximum), int(value)};
}

HLOpProgressIndication *HLOpProgressIndication::instance()
{
    static HLOpProgressIndication indication;
    return &indication;
}

HLOpProgressIndication::HLOpProgressIndication()
{
    // Registered so these types can travel through queued connections from worker threads.
    qRegisterMetaType<HLProgressState>("HLProgressState");
    qRegisterMetaType<HLFinishState>("HLFinishState");
    qRegisterMetaType<HLOpInfo>("HLOpInfo");
}

HLOpProgressIndication::~HLOpProgressIndication()
{
    // After the application object is gone no widget may be touched.
    if (QCoreApplication::instance())
        delete m_dialog.data();
}

void HLOpProgressIndication::setEnabled(bool en)
{
    m_enabled = en;
}

void HLOpProgressIndication::blockIndication(bool block)
{
    // A minimum duration of the int maximum keeps a dialog that is not yet shown from appearing on
    // its own.
    if (m_dialog)
        m_dialog->setMinimumDuration(block ? std::numeric_limits<int>::max()
                                           : unblockedShownAfterMs);
}

void HLOpProgressIndication::showOpStart(HLOpInfo opInfo)
{
    qCDebug(lcTasks) << "op start";
    // While an operation is current, a second one gets no dialog; waitOpFinish still works for it.
    if (m_current.type || !m_enabled || !opInfo.type)
        return;
    m_current = opInfo;
    // The previous dialog, closed by the last finish, is deleted only here.
    delete m_dialog.data();
    auto *dialog = new QProgressDialog(HLMainWindowTracker::instance()->topWindow(),
                                       Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    m_dialog = dialog;
    dialog->setModal(true);
    dialog->setMinimumWidth(300);
    // With auto close and reset off, only showOpFinish closes the dialog.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(shownAfterMs);
    dialog->setWindowTitle(opInfo.type->name());
    dialog->setLabelText(opInfo.type->name());
    dialog->setValue(0);
    // Without a cancel trigger the dialog has no cancel button; otherwise a cancel goes to the
    // trigger.
    if (!m_current.cancelTrigger)
        dialog->setCancelButton(nullptr);
    else
        connect(dialog, &QProgressDialog::canceled, this,
                &HLOpProgressIndication::onOpCancelRequest);
    dialog->installEventFilter(&m_escFilter);
    emit stateChanged(true);
}

void HLOpProgressIndication::showOpProgress(QString id, HLProgressState progr)
{
    // Progress for another id, or after the finish, is dropped.
    if (!m_dialog || !m_current.type || id != m_current.opId)
        return;
    if (!progr.text.isEmpty())
        m_dialog->setLabelText(progr.text);
    const BarValue bar = barValue(progr.done, progr.total);
    m_dialog->setMaximum(bar.maximum);
    m_dialog->setValue(bar.value);
}

void HLOpProgressIndication::showOpFinish(QString id, HLFinishState state)
{
    qCDebug(lcTasks) << "op finish" << id;
    // The wait is marked before the current-op check, so waits also end for operations never
    // shown; only the first finish is kept.
    const auto wait = m_waits.find(id);
    if (wait != m_waits.end() && !wait->done) {
        wait->done = true;
        wait->state = state;
    }
    if (!m_current.type || id != m_current.opId)
        return;
    if (m_dialog) {
        // A progress dialog reports its closing as a cancel request.
        disconnect(m_dialog, &QProgressDialog::canceled, this,
                   &HLOpProgressIndication::onOpCancelRequest);
        m_dialog->close();
    }
    // Copied before m_current is reset below.
    const HLOpTypeDescription *type = m_current.type;
    if (state.error.isSuccess()) {
        if (type->showSuccessMessage())
            emit opSuccessFinished(QStringLiteral("%1:%2").arg(
                    type->name(), tr("Operation finished successfully")));
    } else if (type->showErrorMessage()) {
        HLErrorIndication::instance()->showErrorMsg(
                QStringLiteral("%1: %2").arg(type->name(), tr("Operation finished with error")),
                state.error);
    }
    // Cleared last, after which a new operation can take the dialog.
    m_current = HLOpInfo();
    emit stateChanged(false);
}

void HLOpProgressIndication::showOpFinish(QString id)
{
    // Reports a successful finish that was not cancelled.
    showOpFinish(id, HLFinishState(TkError::success(), false));
}

void HLOpProgressIndication::onOpCancelRequest()
{
    if (m_current.cancelTrigger)
        m_current.cancelTrigger->cancel();
}

bool HLOpProgressIndication::waitOpFinish(const QString &opId, HLFinishState &state, int timeoutMs)
{
    // Preset to success, so the state is defined even when the wait times out.
    state = HLFinishState(TkError::success(), false);
    qCDebug(lcTasks) << "op start wait" << opId;
    // A finish delivered before this entry exists finds no wait and is not recorded.
    m_waits.insert(opId, Wait());
    // In slices that sleep until an event comes: a processEvents() with a
    // time limit returns at once when none is pending, and a loop of them
    // would keep the GUI thread busy for the whole operation.
    const bool done
            = HLEventWait::until([this, &opId] { return m_waits.value(opId).done; }, timeoutMs);
    // take() removes the entry in both outcomes, so a later finish of this id is ignored.
    const Wait wait = m_waits.take(opId);
    if (!done)
        return false;
    state = wait.state;
    return true;
}
