/*
 * Private side of Server: a map from string keys to entries, each holding an interface and up to
 * one IPv4 and one IPv6 socket, plus a timer owned as a child of this object. Private helpers
 * create a socket joined to a multicast group on one interface and remove it again, and entryOf
 * finds the entry that holds a given socket.
 */
#pragma once

#include <QMap>
#include <QNetworkInterface>
#include <QObject>
#include <QTimer>

class QHostAddress;
class QUdpSocket;

namespace Mdns {

class Server;

class ServerPrivate : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        QUdpSocket *ipv4 = nullptr;
        QUdpSocket *ipv6 = nullptr;
        QNetworkInterface iface;
    };

    ServerPrivate(Server *server, int ifaceCheckIntervalMs);
    ~ServerPrivate() override;

    void sendToAll(const QList<QByteArray> &ipv4Packets, const QList<QByteArray> &ipv6Packets);
    void stop();

    QMap<QString, Entry> ifaces;
    QTimer timer{this}; // a child, so it moves with the object

public slots:
    void checkIfaces();
    void onReadyRead();

private:
    QUdpSocket *createSocket(const QHostAddress &group, const QNetworkInterface &iface);
    void removeSocket(QUdpSocket *&socket, const QHostAddress &group);
    void removeSockets(Entry &entry);
    static bool setMulticastMembership(QUdpSocket *socket, const QHostAddress &group,
                                       const QNetworkInterface &iface, bool join);
    const Entry *entryOf(const QUdpSocket *socket) const;

    Server *const q;
    bool stopped = false;
};

} // namespace Mdns
