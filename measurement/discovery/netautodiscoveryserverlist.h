#pragma once

#include <QList>
#include <QObject>
#include <QSharedPointer>

namespace TkMeas {

class NetAutodiscoveryRecord;
class NetAutodiscoveryServer;

// The process-wide list of discovery servers. Servers are added at start-up,
// before other threads use the list, so it needs no lock.
class NetAutodiscoveryServerList : public QObject
{
    Q_OBJECT

public:
    static NetAutodiscoveryServerList *instance();

    void addServer(const QSharedPointer<NetAutodiscoveryServer> &server);
    QList<QSharedPointer<NetAutodiscoveryServer>> servers() const { return m_servers; }
    // Every server's records, server by server.
    QList<QSharedPointer<NetAutodiscoveryRecord>> records() const;

public slots:
    void restart();
    void stop();

signals:
    void restartRequested();
    void stopRequested();

private:
    NetAutodiscoveryServerList() = default;

    QList<QSharedPointer<NetAutodiscoveryServer>> m_servers;
};

} // namespace TkMeas
