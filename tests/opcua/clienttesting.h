#pragma once

// What the client's tests against node-opcua share: the samples they
// watch, the client's wire dump, and a client behind a proxy of its own.
#include "opcuatestproxy.h"

#include "opcua/client.h"
#include "opcua/subscriptionservices.h"

#include <QString>
#include <QStringList>
#include <QVector>

class OpcUaTestServer;

namespace ClientTesting {

// Launches the server the client's tests share (channel 0 streams at
// 25.6 kHz, channel 1 is disabled) and waits until it takes a first
// exchange: empty then, else why not.
QString startServer(OpcUaTestServer *server);

OpcUa::ReadValueId valueOf(quint32 id);
OpcUa::SubscriptionParameters publishingEvery(double intervalMs);

// Subscribes to channel 0's samples (25.6 kHz, 50 ms blocks) and checks the
// sample counter as data changes come: lost or repeated samples, and where
// the client said a notification message was lost.
struct SampleWatch
{
    qint64 next = -1;
    qint64 samples = 0;
    int jumps = 0;
    int repeats = 0;
    QVector<qint64> jumpsAt; // first sample after each jump
    QVector<qint64> lossesBefore; // the next sample when a loss was reported
    QVector<qint64> lossesAtMs; // when, as MachineLateness::nowMs()
    bool lossPending = false;

    OpcUa::DataChangeItem item();
};

// Streams through the client until the proxy passed `answers` data-carrying
// Publish answers (bounded by the test's time).
OpcUa::StatusCode streamThrough(OpcUa::Client &client, const OpcUaTestProxy &proxy, int answers,
                                SampleWatch &watch);

// The byte columns of a hex dump ("4d", "**", ...), in order.
QStringList dumpBytes(const QString &dump);

// Takes in the client's wire dump (and when each came, where asked) from
// its making until stop() or its end, whichever is first; the message
// handler and the category's filter are as they were after it.
class WireCapture
{
public:
    explicit WireCapture(QStringList *log, QVector<qint64> *times = nullptr);
    ~WireCapture() { stop(); }
    WireCapture(const WireCapture &) = delete;
    WireCapture &operator=(const WireCapture &) = delete;

    void stop();

private:
    QtMessageHandler m_previous = nullptr;
    bool m_capturing = true;
};

// What the client's wire dump shows of the Publish exchange, in the order
// the client read and wrote it: notification messages that came (in Publish
// or Republish answers) and the acknowledgements each Publish request sent.
struct PublishTrace
{
    struct Event
    {
        bool request = false;
        QVector<OpcUa::SubscriptionAcknowledgement> acks; // sent, or the one that came
    };
    QVector<Event> events;
    QVector<OpcUa::StatusCode> ackResults; // the server's verdict on every acknowledgement
    QString error;

    static QByteArray bytesOf(const QStringList &hex);
    void add(const QString &dump);
    void addAnswer(const QByteArray &body);
    // The request as written: transport and sequence headers (24 bytes), the
    // type id, the masked session token, the rest of the request header and
    // the acknowledgements.
    void addRequest(const QStringList &bytes);

    quint32 subscriptionId = 0;
};

QString ackText(const QVector<OpcUa::SubscriptionAcknowledgement> &acks);

// A client of the shared server through a proxy of its own, whose rules
// hold from the client's first byte on.
struct Proxied
{
    explicit Proxied(quint16 serverPort,
                     const OpcUaTestProxy::Rules &rules = OpcUaTestProxy::Rules(),
                     const OpcUa::ClientConfig &config = OpcUa::ClientConfig());
    // The client's connect through the proxy; BadResourceUnavailable when
    // the proxy found no loopback port to listen on.
    OpcUa::StatusCode connect();
    // connect(), then a subscription of params.
    OpcUa::StatusCode subscribe(const OpcUa::SubscriptionParameters &params,
                                OpcUa::SubscriptionInfo *info);

    OpcUaTestProxy proxy;
    OpcUa::Client client;
};

} // namespace ClientTesting
