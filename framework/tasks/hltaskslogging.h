#pragma once

#include <QLoggingCategory>

// The background tasks' traces, "ka.tasks": threads that outlive their
// stop, and the operations whose progress is shown (started, waited for,
// finished; debug lines, shown by default). Switched off with
// QT_LOGGING_RULES="ka.tasks.warning=false" and "ka.tasks.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcTasks)
