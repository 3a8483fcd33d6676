/*
 * Runs process() once and returns false, so the task finishes at once.
 */
#include "framework/tasks/hlbgsingleshottask.h"

bool HLBgSingleShotTask::execStart()
{
    TkError err = TkError::success();
    process(err);
    if (!err.isSuccess())
        setError(err);
    return false;
}
