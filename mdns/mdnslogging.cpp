/*
 * Defines both logging categories; by default only warnings and worse show.
 */
#include "mdns/mdnslogging.h"

namespace Mdns {

Q_LOGGING_CATEGORY(lcMdns, "ka.mdns", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMdnsWire, "ka.mdns.wire", QtWarningMsg)

} // namespace Mdns
