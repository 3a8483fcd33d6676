/*
 * Attaches a fresh progress tracker to the task and ties the error tracker's lifetime to the task.
 * It then launches the task on the shared thread and waits, with events still processed, until the
 * progress indication reports the finish for opId.
 */
#include "framework/opprogress/hlopexecution.h"

#include "framework/errors/hlerrorindication.h"
#include "framework/errors/hlerrorstdtracker.h"
#include "framework/opprogress/hlopprogressindication.h"
#include "framework/opprogress/hloptaskprogresstracker.h"
#include "framework/tasks/hlbgtask.h"
#include "framework/tasks/hlbgtasklauncher.h"

#include <QWidget>

namespace HLOpExecution {

HLErrorStdTracker *newErrorTracker()
{
    return new HLErrorStdTracker(nullptr, HLErrorIndication::instance());
}

HLFinishState run(HLBgTask *task, HLErrorStdTracker *errors, const HLOpTypeDescription &type,
                  const QString &opId, QWidget *window, bool cancellable)
{
    auto *tracker = new HLOpTaskProgressTracker(type, opId, cancellable);
    tracker->attachTo(task);
    // The task fills the error tracker from its thread until it is gone.
    if (errors)
        QObject::connect(task, &QObject::destroyed, errors, &QObject::deleteLater);
    // The window is disabled rather than blocked: events keep flowing during the wait, so it would
    // otherwise still take user input.
    if (window)
        window->setEnabled(false);
    // false asks for the shared thread, not a dedicated one.
    HLBgTaskLauncher::instance()->launch(task, false);
    HLFinishState state;
    HLOpProgressIndication::instance()->waitOpFinish(opId, state);
    if (window)
        window->setEnabled(true);
    return state;
}

} // namespace HLOpExecution
