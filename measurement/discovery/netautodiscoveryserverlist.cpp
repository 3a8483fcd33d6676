/*
 * Keeps the process-wide list of discovery servers and passes control out to them. addServer
 * connects the list's restart and stop signals to the server's slots, so one call to restart() or
 * stop() reaches every added server. records() joins each server's records in the order the
 * servers were added.
 */
#include "measurement/discovery/netautodiscoveryserverlist.h"

#include "measurement/discovery/netautodiscoveryserver.h"

namespace TkMeas {

NetAutodiscoveryServerList *NetAutodiscoveryServerList::instance()
{
    static NetAutodiscoveryServerList list;
    return &list;
}

void NetAutodiscoveryServerList::addServer(const QSharedPointer<NetAutodiscoveryServer> &server)
{
    // Nothing checks for duplicates: a server added twice is connected twice, gets each request
    // twice and has its records listed twice.
    m_servers.append(server);
    connect(this, &NetAutodiscoveryServerList::restartRequested, server.data(),
            &NetAutodiscoveryServer::restart);
    connect(this, &NetAutodiscoveryServerList::stopRequested, server.data(),
            &NetAutodiscoveryServer::stop);
}

QList<QSharedPointer<NetAutodiscoveryRecord>> NetAutodiscoveryServerList::records() const
{
    QList<QSharedPointer<NetAutodiscoveryRecord>> all;
    for (const QSharedPointer<NetAutodiscoveryServer> &server : m_servers)
        all += server->records();
    return all;
}

void NetAutodiscoveryServerList::restart()
{
    emit restartRequested();
}

void NetAutodiscoveryServerList::stop()
{
    emit stopRequested();
}

} // namespace TkMeas
