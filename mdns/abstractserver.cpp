/*
 * Only forwards the parent to QObject; the transport calls are all pure virtual.
 */
#include "mdns/abstractserver.h"

namespace Mdns {

AbstractServer::AbstractServer(QObject *parent)
    : QObject(parent)
{ }

} // namespace Mdns
