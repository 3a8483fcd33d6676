/*
 * Defines the "ka.tasks" category that the header declares.
 */
#include "framework/tasks/hltaskslogging.h"

Q_LOGGING_CATEGORY(lcTasks, "ka.tasks")
