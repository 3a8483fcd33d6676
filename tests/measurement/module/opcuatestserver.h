#pragma once

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QString>

#include <memory>

// The node-opcua peer of tools/opcua-server, started on a free port and
// killed when the fixture goes. Channel settings are the server's JSON.
// Several servers, each with streams of its own, may share one node
// process (launchBeside): node takes seconds of processor time to come up,
// a further server in it a fraction of that.
class OpcUaTestServer
{
public:
    OpcUaTestServer() = default;
    ~OpcUaTestServer();
    OpcUaTestServer(const OpcUaTestServer &) = delete;
    OpcUaTestServer &operator=(const OpcUaTestServer &) = delete;

    // Installs node_modules when missing, then starts and waits for the
    // server's READY line. False with error() on failure.
    bool start(const QByteArray &channelsJson, int blockMs = 50);
    // start() in two halves: a test that needs several servers launches the
    // later ones while it uses the first and waits for each where it is
    // used. The wait ends when the server is ready or its node has ended,
    // at the latest shortly before the test's own time limit; it is true at
    // once for a ready server.
    bool launch(const QByteArray &channelsJson, int blockMs = 50);
    // A server of its own in the node process of host, once host is ready
    // (a node whose first server cannot listen ends, and whatever was asked
    // of it with it): for servers a test never kills.
    bool launchBeside(OpcUaTestServer &host, const QByteArray &channelsJson, int blockMs = 50);
    // Also waits for the servers launched beside this one so far.
    bool waitReady();
    // Ends the node process, and with it every server beside this one.
    void kill();

    quint16 port() const { return m_port; }
    QString endpointUrl() const;
    // When the server's sample 0 was taken, ms since 1970.
    qint64 t0Ms() const { return m_t0Ms; }
    QString error() const { return m_error; }
    // A first session with the ready server, patient with a slow machine:
    // what failed in it, or an empty text. A test run whose server does
    // not take it ends there rather than each test at its own time-outs.
    QString firstExchange() const;

    // The folder of the node peers, and their modules installed there when
    // missing (false with why).
    static QString peerDir();
    static bool ensureInstalled(QString *error);

private:
    struct Node
    {
        ~Node();
        // Takes what node printed; notes each server's READY or FAILED line.
        void read();

        QProcess process;
        QByteArray out; // everything it printed on stdout so far
        int parsed = 0; // of out, in whole lines
        QHash<quint16, QByteArray> answers; // by port
        QSet<quint16> pending; // servers that have not answered yet
    };

    static quint16 freePort();
    void reset(const QByteArray &channelsJson, int blockMs);
    bool spawn();
    bool ask();

    std::shared_ptr<Node> m_node;
    bool m_beside = false; // the node was started for another server
    QByteArray m_channelsJson;
    int m_blockMs = 50;
    bool m_launched = false;
    bool m_ready = false;
    quint16 m_port = 0;
    qint64 m_t0Ms = 0;
    QString m_error;
};
