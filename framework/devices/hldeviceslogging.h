#pragma once

#include <QLoggingCategory>

// The device monitor's traces, "ka.devices": devices found, restarted and
// failed, the monitor stopping. Its debug lines show by default; switched off
// with QT_LOGGING_RULES="ka.devices.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcDevices)
