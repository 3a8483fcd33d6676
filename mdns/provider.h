#pragma once

#include <QByteArray>
#include <QObject>

namespace Mdns {

class AbstractServer;
class Hostname;
class ProviderPrivate;
class Service;

// Announces one service on the host's claimed name: probes for the instance
// name (renaming it "-2", "-3" ... on conflict), announces its PTR, SRV and
// TXT records, answers questions for them, and says goodbye when the name
// changes or the provider goes.
class Provider : public QObject
{
    Q_OBJECT

public:
    Provider(AbstractServer *server, Hostname *hostname, QObject *parent = nullptr);
    // Says goodbye when the service is announced.
    ~Provider() override;

    // The service to announce: its type (full, ending in ".local."), instance
    // name, port and TXT attributes; the host is the claimed host name. A
    // new instance name or type is probed first, new data is announced at
    // once.
    void update(const Service &service);

    bool isAnnounced() const;

signals:
    // The service is out under this full instance name.
    void announced(const QByteArray &fullName);

private:
    ProviderPrivate *const d;
};

} // namespace Mdns
