#pragma once

#include "mdns/abstractserver.h"

namespace Mdns {

class ServerPrivate;

// One IPv4 and one IPv6 socket per up, multicast-capable, non-loopback
// interface, all on port 5353 and joined to the mDNS group on their own
// interface, kept in step with the system by a periodic re-check.
class Server : public AbstractServer
{
    Q_OBJECT

public:
    Server(QObject *parent, int ifaceCheckIntervalMs);
    ~Server() override;

    // Never sends: the engine only discovers and answers nothing directly.
    void sendMessage(const Message &message) override;
    void sendMessageToAll(const Message &message) override;
    void stop() override;

private:
    ServerPrivate *const d;
};

} // namespace Mdns
