#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

// A loopback proxy between an OPC UA client and the test server that changes
// what the server says, chunk by chunk, the way a faulty network or server
// would: acknowledged buffer sizes, aborted or misdirected Publish answers,
// aborted Republish answers, a server that falls silent. It runs in a thread
// of its own, since the client blocks the thread it runs in.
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
    };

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

    int dataPublishAnswers() const { return m_dataPublish; }
    int republishAnswers() const { return m_republish; }
    int abortedAnswers() const { return m_aborted; }
    int misdirectedAnswers() const { return m_misdirected; }

protected:
    void run() override;

private:
    enum class Action { Pass, Abort, Misdirect };

    // A chunk from the server as the client is to get it; inProgress holds
    // the messages of the connection under way, by request id.
    QByteArray rewrite(const QByteArray &chunk, QHash<quint32, Action> &inProgress);

    const quint16 m_serverPort;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    Rules m_rules;
    std::atomic<bool> m_hung{false};
    std::atomic<int> m_dataPublish{0};
    std::atomic<int> m_republish{0};
    std::atomic<int> m_aborted{0};
    std::atomic<int> m_misdirected{0};
    QMutex m_startMutex;
    QWaitCondition m_started;
    bool m_startDone = false;
};
