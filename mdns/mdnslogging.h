#pragma once

#include <QLoggingCategory>

namespace Mdns {

// The engine's traces: "ka.mdns" for what it does (sockets, interfaces,
// messages it cannot send), "ka.mdns.wire" for a hex dump of every datagram
// sent and received. Switched on with, for example,
// QT_LOGGING_RULES="ka.mdns.debug=true;ka.mdns.wire.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcMdns)
Q_DECLARE_LOGGING_CATEGORY(lcMdnsWire)

} // namespace Mdns
