#pragma once

#include <QLoggingCategory>

// The program's own traces, "ka.app": the main window's shut-down and the
// waveform view's requests. Warnings show; switched off with
// QT_LOGGING_RULES="ka.app.warning=false".
Q_DECLARE_LOGGING_CATEGORY(lcApp)
