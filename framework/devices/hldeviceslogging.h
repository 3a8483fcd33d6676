#pragma once

#include <QLoggingCategory>

// The traces of the device monitor and the device tasks, "ka.devices":
// devices found, restarted and failed, the monitor stopping, waveform reads
// and stream frames done. Its debug lines show by default; switched off with
// QT_LOGGING_RULES="ka.devices.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcDevices)
