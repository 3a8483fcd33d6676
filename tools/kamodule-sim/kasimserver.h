#pragma once

#include "tools/kamodule-sim/kasimmodule.h"

#include <QString>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

// The Modbus TCP side of the simulator: a libmodbus server socket, one thread
// per client connection, and a line-based control socket for fault injection.
class KaSimServer
{
public:
    explicit KaSimServer(KaSimModule &module);
    ~KaSimServer();
    KaSimServer(const KaSimServer &) = delete;
    KaSimServer &operator=(const KaSimServer &) = delete;

    // Only loopback and the test namespaces' 198.18.0.0/24 are served.
    static bool isAllowedAddress(const QString &host);

    // port 0 picks a free one; controlPort -1 means no control socket.
    bool listen(const QString &host, int port, int controlPort, QString *error);
    int port() const { return m_port; }
    int controlPort() const { return m_controlPort; }

    // Serves until stop() or a "quit" control line.
    void run();
    void stop() { m_stop = true; }

    // Handles one control line; returns the reply line (without newline).
    QString control(const QString &line);

private:
    void serveClient(int fd, std::shared_ptr<std::atomic<bool>> done);
    // While replies are held: false once the client has gone or the server stops.
    bool holdWhileAsked(int fd);
    void dropAll();
    int handleRequest(void *ctx, const unsigned char *query, int length, int fd);

    KaSimModule &m_module;
    QString m_host;
    void *m_serverCtx = nullptr;
    int m_listenFd = -1;
    int m_controlFd = -1;
    int m_port = 0;
    int m_controlPort = -1;
    std::atomic<bool> m_stop{false};
    // Requests held unanswered right now.
    std::atomic<int> m_held{0};
    std::mutex m_clientsMutex;
    std::set<int> m_clientFds;
    struct Client
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void reapClients();

    std::list<Client> m_clients;
};
