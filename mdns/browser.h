#pragma once

#include "mdns/service.h"

#include <QNetworkInterface>
#include <QObject>

namespace Mdns {

class AbstractServer;
class BrowserPrivate;
class Cache;

// Finds the instances of one DNS-SD service type and reports each when it is
// first seen, when its data or its host change and when it disappears.
class Browser : public QObject
{
    Q_OBJECT

public:
    // type: full service type ending in a dot; cache may be null (then the
    // browser keeps a cache of its own).
    Browser(AbstractServer *server, const QByteArray &type, Cache *cache,
            QObject *parent = nullptr);
    ~Browser() override;

    void restart();
    void stop();

signals:
    void serviceAdded(const Mdns::Service &service, const QNetworkInterface &netIface);
    void serviceUpdated(const Mdns::Service &service, const QNetworkInterface &netIface);
    void serviceRemoved(const Mdns::Service &service);

private:
    BrowserPrivate *const d;
};

} // namespace Mdns
