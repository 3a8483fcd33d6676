#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class QTcpSocket;

// A loopback proxy between an OPC UA client and the test server that changes
// what the server says, chunk by chunk, the way a faulty network or server
// would: acknowledged buffer sizes, the security policy of the secure
// channel, aborted or misdirected Publish answers, aborted, lost or mistaken
// Republish answers, refused Publish requests, the service result of a typed
// answer, a Read answer short of a result, requests held up on the way, a
// server that falls silent, one that ends the connection (with an Error
// message or without).
// It also holds the client to the receive buffer size it acknowledged, as a
// server does, and tells what went through. It runs in a thread of its own,
// since the client blocks the thread it runs in.
class OpcUaTestProxy : public QThread
{
public:
    struct Rules
    {
        quint32 ackReceiveBufferSize = 0; // 0: as the server said
        quint32 ackSendBufferSize = 0;
        // Publish answers that carry data, counted from 1.
        QSet<int> abortPublish; // sent as an Abort chunk
        QSet<int> misdirectPublish; // sent under a request id nobody used
        bool abortRepublish = false; // every Republish answer aborted
        // Every Republish answer lost on the way: sent on under a request id
        // nobody used, so that the channel's sequence numbers stay whole.
        bool dropRepublish = false;
        // Added to the sequence number of the message a Republish answer
        // carries, as a server that sent the wrong one.
        quint32 shiftRepublishSequence = 0;
        // Publish answers of any kind, counted from 1, answered instead by a
        // ServiceFault with this status.
        QHash<int, quint32> faultPublish;
        // Typed answers, by the encoding id of their type, whose header is
        // made to carry this service result.
        QHash<quint16, quint32> serviceResults;
        // Read answers in one chunk whose last result is a status alone
        // lose that result, as if the server had left it out.
        bool dropLastReadResult = false;
        // Requests, by the encoding id of their type, held up this long on
        // their way to the server, with everything the client sends after them.
        QSet<quint16> delayRequests;
        int delayMs = 0;
        // Requests, by the encoding id of their type (helloRequest for the
        // Hello, TypeId::OpenSecureChannelRequest for that one), that end
        // the connection instead of reaching the server: an Error message
        // with this status goes first unless it is 0.
        QHash<quint16, quint32> endAtRequest;
        // The security policy that the OpenSecureChannel answers are made
        // to name; empty: the server's.
        QByteArray securityPolicyUri;
    };
    static constexpr quint16 helloRequest = 0;

    explicit OpcUaTestProxy(quint16 serverPort);
    ~OpcUaTestProxy() override;

    // Listens on a free loopback port; false when it cannot.
    bool listen();
    quint16 port() const { return m_port; }
    QString endpointUrl() const;

    void setRules(const Rules &rules);
    Rules rules() const;
    // From now on nothing goes through in either direction; the connections
    // stay open, as with a server that hangs.
    void hang() { m_hung = true; }
    // Ends every connection now, as a server that closes them.
    void closeConnections();

    int dataPublishAnswers() const { return m_dataPublish; }
    int republishAnswers() const { return m_republish; }
    int abortedAnswers() const { return m_aborted; }
    int misdirectedAnswers() const { return m_misdirected; }
    int droppedRepublishes() const { return m_droppedRepublishes; }
    int republishRequests() const { return m_republishRequests; }
    // Requests of the client, by the encoding id of their type.
    int requestsOfType(quint16 typeId) const;
    // When the last Republish request went through, on the clock of
    // MachineLateness::nowMs(); -1 before the first.
    qint64 lastRepublishRequestAtMs() const { return m_republishRequestAtMs; }
    int shiftedRepublishes() const { return m_shiftedRepublishes; }
    // Every Publish answer and every Publish request that went through.
    int publishAnswers() const { return m_publish; }
    int publishRequests() const { return m_publishRequests; }
    int faultedPublishAnswers() const { return m_faulted; }
    int rewrittenResults() const { return m_rewrittenResults; }
    int shortenedReads() const { return m_shortenedReads; }
    int delayedRequests() const { return m_delayed; }
    // How often held requests went on to the server.
    int releases() const { return m_releases; }
    // The largest chunk the client sent, and the intermediate chunks of the
    // server's messages.
    quint32 largestClientChunk() const { return m_largestClientChunk; }
    int serverIntermediateChunks() const { return m_serverIntermediate; }
    // Chunks of the client refused for their size (the connection then ends).
    int refusedChunks() const { return m_refused; }
    // Connections ended by the rule endAtRequest or by closeConnections().
    int endedConnections() const { return m_ended; }
    // Connections the client made, those it has open, and those it ended
    // itself.
    int connectionsMade() const { return m_made; }
    int openConnections() const { return m_open; }
    int connectionsClosedByClient() const { return m_closedByClient; }

protected:
    void run() override;

private:
    enum class Action { Pass, Abort, Misdirect, Unclaimed };

    // A chunk from the server as the client is to get it; inProgress holds
    // the messages of the connection under way, by request id.
    QByteArray rewrite(const QByteArray &chunk, QHash<quint32, Action> &inProgress);
    // What the client sent (fromClient, whole chunks taken from it) passed
    // on to the server, or held up with what came after it (held).
    void forward(QTcpSocket *client, QTcpSocket *upstream, QByteArray &fromClient,
                 const std::shared_ptr<QList<QByteArray>> &held);

    const quint16 m_serverPort;
    quint16 m_port = 0;
    QObject *m_context = nullptr; // in the proxy's thread, set once it listens
    mutable QMutex m_mutex;
    QHash<quint16, int> m_requests; // under m_mutex
    Rules m_rules;
    std::atomic<bool> m_hung{false};
    std::atomic<int> m_dataPublish{0};
    std::atomic<int> m_republish{0};
    std::atomic<int> m_aborted{0};
    std::atomic<int> m_misdirected{0};
    std::atomic<int> m_droppedRepublishes{0};
    std::atomic<int> m_republishRequests{0};
    std::atomic<qint64> m_republishRequestAtMs{-1};
    std::atomic<int> m_shiftedRepublishes{0};
    std::atomic<int> m_publish{0};
    std::atomic<int> m_publishRequests{0};
    std::atomic<int> m_faulted{0};
    std::atomic<int> m_rewrittenResults{0};
    std::atomic<int> m_shortenedReads{0};
    std::atomic<int> m_delayed{0};
    std::atomic<int> m_releases{0};
    std::atomic<quint32> m_largestClientChunk{0};
    std::atomic<int> m_serverIntermediate{0};
    std::atomic<int> m_refused{0};
    std::atomic<int> m_ended{0};
    std::atomic<int> m_made{0};
    std::atomic<int> m_open{0};
    std::atomic<int> m_closedByClient{0};
    QMutex m_startMutex;
    QWaitCondition m_started;
    bool m_startDone = false;
};
