/*
 * Both categories show warnings and above; debug output needs a logging rule.
 */
#include "measurement/discovery/discoverylogging.h"

namespace TkMeas {

Q_LOGGING_CATEGORY(lcDiscovery, "ka.discovery", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDiscoveryWire, "ka.discovery.wire", QtWarningMsg)

} // namespace TkMeas
