#pragma once

#include "mdns/message.h"
#include "mdns/proberatelimit.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

namespace Mdns {

class AbstractServer;
class Hostname;

class HostnamePrivate : public QObject
{
    Q_OBJECT

public:
    HostnamePrivate(Hostname *hostname, AbstractServer *server, const QString &localHostName);

    void assertHostname();
    QByteArray proposedName() const;
    // The address of this host that an asker at asker reaches, of the
    // family of type (A or AAAA); null when no interface serves it.
    static QHostAddress localAddress(const QHostAddress &asker, quint16 type);

    AbstractServer *const server;
    const QString localHostName;
    QByteArray previous;
    QByteArray current; // full form, ending in ".local."
    bool registered = false;
    bool holdingOff = false;
    int suffix = 1;
    ProbeRateLimit rateLimit;
    // Children, so they move with the object to its thread. Intervals
    // injectable for tests.
    QTimer registrationTimer{this};
    QTimer rebroadcastTimer{this};
    int registrationMs = 2000;
    int rebroadcastMs = 10 * 60 * 1000;

public slots:
    void onMessageReceived(const Mdns::Message &message);
    void onRegistrationTimeout();
    void onRebroadcastTimeout();

private:
    Hostname *const q;
};

} // namespace Mdns
