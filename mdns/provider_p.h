#pragma once

#include "mdns/message.h"
#include "mdns/record.h"

#include <QObject>
#include <QPointer>

namespace Mdns {

class AbstractServer;
class Prober;
class Provider;

class ProviderPrivate : public QObject
{
    Q_OBJECT

public:
    // Records a host name depends on live 2 minutes, the others 75.
    static constexpr quint32 HostRecordTtl = 120;
    static constexpr quint32 OtherRecordTtl = 4500;

    ProviderPrivate(Provider *provider, AbstractServer *server);
    ~ProviderPrivate() override;

    void probe();
    void announce();
    void goodbye();

    const QPointer<AbstractServer> server;
    Prober *prober = nullptr; // owned
    bool initialized = false;
    bool confirmed = false;
    QByteArray requested; // full instance name of the last update, before any renaming
    Record publishedBrowsePtr;
    Record publishedPtr;
    Record publishedSrv;
    Record publishedTxt;
    Record proposedBrowsePtr;
    Record proposedPtr;
    Record proposedSrv;
    Record proposedTxt;

public slots:
    void onMessageReceived(const Mdns::Message &message);
    void onHostnameChanged(const QByteArray &hostname);
    void onNameConfirmed(const QByteArray &name);

private:
    Provider *const q;
};

} // namespace Mdns
