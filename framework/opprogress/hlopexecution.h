#pragma once

#include "framework/tasks/hlfinishstate.h"

class HLBgTask;
class HLErrorStdTracker;
class HLOpTypeDescription;
class QWidget;

// Runs a user-started task from a dialog: a progress tracker on the task,
// the launcher's shared thread, the window disabled while the GUI keeps
// running, and the finish state back. GUI thread only.
namespace HLOpExecution {

// An error tracker that reports to the error hub, for a task to be run
// here; run() makes it go with the task.
HLErrorStdTracker *newErrorTracker();

// Takes task and errors (null when the task has none); both are freed once
// the task is gone.
HLFinishState run(HLBgTask *task, HLErrorStdTracker *errors, const HLOpTypeDescription &type,
                  const QString &opId, QWidget *window, bool cancellable = true);

} // namespace HLOpExecution
