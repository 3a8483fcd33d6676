#include "framework/devices/hldeviceslogging.h"

// Defines the devices logging category the header declares.
Q_LOGGING_CATEGORY(lcDevices, "ka.devices")
