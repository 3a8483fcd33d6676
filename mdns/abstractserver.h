#pragma once

#include "mdns/message.h"

#include <QNetworkInterface>
#include <QObject>

namespace Mdns {

// What the browser, the resolver and the responder see of the transport.
class AbstractServer : public QObject
{
    Q_OBJECT

public:
    explicit AbstractServer(QObject *parent = nullptr);

    // Unicast to the message's address and port.
    virtual void sendMessage(const Message &message) = 0;
    // To the mDNS groups on every interface.
    virtual void sendMessageToAll(const Message &message) = 0;
    virtual void stop() = 0;

signals:
    void messageReceived(const Mdns::Message &message, const QNetworkInterface &netIface);
    void error(const QString &message);
};

} // namespace Mdns
