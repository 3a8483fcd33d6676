#pragma once

#include <QLoggingCategory>

namespace TkMeas {

// The discovery layer's traces: "ka.discovery" for modules found, changed
// and gone, "ka.discovery.wire" for the TXT data each one announced, as it
// came off the wire. Switched on with, for example,
// QT_LOGGING_RULES="ka.discovery.debug=true;ka.discovery.wire.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcDiscovery)
Q_DECLARE_LOGGING_CATEGORY(lcDiscoveryWire)

} // namespace TkMeas
