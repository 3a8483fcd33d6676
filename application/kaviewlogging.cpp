/*
 * Defines the ka.app category, with warnings and above enabled by default.
 */
#include "application/kaviewlogging.h"

Q_LOGGING_CATEGORY(lcApp, "ka.app", QtWarningMsg)
