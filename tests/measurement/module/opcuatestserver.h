#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// The node-opcua peer of tools/opcua-server, started on a free loopback port
// and killed when the fixture goes. Channel settings are the server's JSON.
class OpcUaTestServer
{
public:
    OpcUaTestServer() = default;
    ~OpcUaTestServer();
    OpcUaTestServer(const OpcUaTestServer &) = delete;
    OpcUaTestServer &operator=(const OpcUaTestServer &) = delete;

    // Installs node_modules when missing, then starts and waits (bounded)
    // for the server's READY line. False with error() on failure.
    bool start(const QByteArray &channelsJson, int blockMs = 50);
    // start() in two halves: node takes seconds to come up, so a test that
    // needs several servers launches the later ones while it uses the first
    // and waits for each where it is used. The wait is bounded from its own
    // start; it is true at once for a ready server.
    bool launch(const QByteArray &channelsJson, int blockMs = 50);
    bool waitReady();
    void kill();

    quint16 port() const { return m_port; }
    QString endpointUrl() const;
    // When the server's sample 0 was taken, ms since 1970.
    qint64 t0Ms() const { return m_t0Ms; }
    QString error() const { return m_error; }

private:
    static bool ensureInstalled(QString *error);
    static quint16 freePort();
    bool spawn();

    QProcess m_process;
    QByteArray m_channelsJson;
    int m_blockMs = 50;
    bool m_launched = false;
    bool m_ready = false;
    quint16 m_port = 0;
    qint64 m_t0Ms = 0;
    QString m_error;
};
