#pragma once

#include <QLoggingCategory>

// The background tasks' traces, "ka.tasks": threads that outlive their
// stop. Switched off with QT_LOGGING_RULES="ka.tasks.warning=false".
Q_DECLARE_LOGGING_CATEGORY(lcTasks)
