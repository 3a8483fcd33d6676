#pragma once

#include "measurement/module/kamoduleopcuachparams.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TkError;

namespace OpcUa {
class Client;
}

namespace TkMeas {

class KaModuleOpcUaChStream;
class KaTimeStamp;

// Client side of a module's OPC UA sample stream: reads the parameters of the
// requested channels, subscribes to their sample nodes and buffers what
// arrives, per channel, for receive. Lives and is used in one thread; the
// OPC UA client runs only inside receive.
class KaModuleOpcUaConnection
{
public:
    static constexpr int defaultServiceTimeoutMs = 5000;
    // serviceTimeoutMs bounds the connect and every service call; with the
    // subscription's keep-alive time it is also how long the link may stay
    // silent before it counts as lost.
    explicit KaModuleOpcUaConnection(int serviceTimeoutMs = defaultServiceTimeoutMs);
    ~KaModuleOpcUaConnection();
    KaModuleOpcUaConnection(const KaModuleOpcUaConnection &) = delete;
    KaModuleOpcUaConnection &operator=(const KaModuleOpcUaConnection &) = delete;

    static quint16 defaultPort() { return 4840; }
    // Highest sample rate a channel may report; above it no stream is set up.
    static constexpr double maxSampleRate = 1e6;
    static constexpr int maxSamplesPerBlock = 12800;

    void connect(const QString &host, quint16 port, TkError &err);
    // One stream per enabled channel of chMask, in channel order; params gets
    // a copy of each stream's parameters. A channel that fails is skipped and
    // the first error kept, the others are still set up and subscribed.
    void start(quint32 chMask, quint32 blockMs, QList<KaModuleOpcUaChParams> &params, TkError &err);
    // Runs the client until wanted samples of stream chIndex are buffered or
    // timeoutMs passed, then delivers at most wanted of them into dst, with
    // the time stamp of the last one.
    void receive(int chIndex, qint32 *dst, int wanted, int timeoutMs, int &received,
                 KaTimeStamp *timeStamp, TkError &err);
    // Deletes the monitored items and the subscription; a server that does
    // not answer holds it up for about a second at most.
    void stop();
    void disconnect();
    // Safe from any thread: the receive or set-up under way ends at once,
    // and the stop and disconnect that follow take cancelGraceMs at most (a
    // server that does not answer within it is given up). For good: the
    // connection is not used again.
    void cancel();
    static constexpr int cancelGraceMs = 300;

    // Connected, and the connection has not broken since.
    bool isConnected() const;
    int streamCount() const { return int(m_streams.size()); }
    // The time span the rings hold; a test that waits for the ring to
    // overflow sets it short. Takes effect at the next start().
    int spanMs() const { return m_spanMs; }
    void setSpanMs(int ms) { m_spanMs = qMax(1, ms); }

private:
    void readChannel(quint16 ch, quint32 blockMs, QList<KaModuleOpcUaChParams> &params,
                     TkError &err);
    std::vector<std::unique_ptr<KaModuleOpcUaChStream>> m_streams;
    std::unique_ptr<OpcUa::Client> m_client;
    bool m_connected = false;
    quint32 m_subscriptionId = 0;
    int m_spanMs = 5000;
};

} // namespace TkMeas
