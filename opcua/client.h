#pragma once

#include "opcua/statuscode.h"
#include "opcua/subscriptionservices.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace OpcUa {

struct DataValue;

struct ClientConfig
{
    int timeoutMs = 5000; // connect and every service call
    quint32 secureChannelLifetimeMs = 600000; // requested token lifetime
    double sessionTimeoutMs = 60000;
    quint32 receiveBufferSize = 65536; // largest chunk we accept
    quint32 sendBufferSize = 65536; // largest chunk we send
    quint32 maxMessageSize = 16 * 1024 * 1024; // our response size limit
    quint32 maxChunkCount = 1024;
    int publishRequests = 3; // kept outstanding while subscriptions exist
    // How long a missing notification message may take to come again.
    int republishTimeoutMs = 2000;
    QString applicationUri = QStringLiteral("urn:orbeta:kaview");
    QString productUri = QStringLiteral("urn:orbeta:kaview");
    QString applicationName = QStringLiteral("KA View");
};

// A data change of one monitored item; runs inside Client::runIterate (or a
// service call), in the caller's thread.
using DataChangeCallback
        = std::function<void(quint32 subscriptionId, quint32 monitoredItemId, const DataValue &)>;
// A notification message of the item's subscription was lost for good: data
// changes of the item may be missing just before the next one.
using NotificationLossCallback
        = std::function<void(quint32 subscriptionId, quint32 monitoredItemId)>;

struct SubscriptionParameters
{
    double publishingInterval = 250;
    quint32 lifetimeCount = 10000;
    quint32 maxKeepAliveCount = 10;
    quint32 maxNotificationsPerPublish = 0;
    bool publishingEnabled = true;
    quint8 priority = 0;
};

struct SubscriptionInfo
{
    quint32 subscriptionId = 0;
    double revisedPublishingInterval = 0;
    quint32 revisedLifetimeCount = 0;
    quint32 revisedMaxKeepAliveCount = 0;
};

struct DataChangeItem
{
    ReadValueId item;
    MonitoringMode mode = MonitoringMode::Reporting;
    double samplingInterval = -1;
    quint32 queueSize = 1;
    bool discardOldest = true;
    DataChangeCallback callback;
    NotificationLossCallback lossCallback;
};

// OPC UA client over opc.tcp with security mode None and an anonymous session.
// Blocking service calls with a time-out; data changes come from runIterate,
// which keeps Publish requests going, asks again for notification messages
// that went missing and renews the secure channel. A service call that times
// out breaks the connection. Not thread-safe: one thread uses it.
class Client
{
public:
    explicit Client(const ClientConfig &config = ClientConfig());
    ~Client();
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    // TCP, Hello, OpenSecureChannel, GetEndpoints, CreateSession, ActivateSession.
    StatusCode connect(const QString &endpointUrl);
    // CloseSession (deleting subscriptions) and CloseSecureChannel when
    // connected; the socket is closed in any case. No callback runs from here on.
    void disconnect();
    bool isConnected() const;
    // Why the connection broke (Good while it stands or after a disconnect).
    StatusCode connectionStatus() const;

    // Safe from any thread: ends the wait under way at once. The calls that
    // follow may still wait graceMs in all for their answers, so that the
    // subscriptions and the session can be closed; connect and runIterate
    // return at once. An answer that does not come within it gives the
    // connection up. For good: from then on every call fails with
    // BadRequestCancelledByClient.
    void cancel(int graceMs = 0);

    StatusCode read(const QVector<ReadValueId> &nodes, QVector<DataValue> *results,
                    TimestampsToReturn timestamps = TimestampsToReturn::Neither);
    StatusCode createSubscription(const SubscriptionParameters &params, SubscriptionInfo *info);
    // Results in item order; the callbacks are kept for every item created.
    StatusCode createDataChanges(quint32 subscriptionId, TimestampsToReturn timestamps,
                                 const QVector<DataChangeItem> &items,
                                 QVector<MonitoredItemCreateResult> *results);
    // timeoutMs < 0: the configured time-out.
    StatusCode deleteMonitoredItems(quint32 subscriptionId, const QVector<quint32> &ids,
                                    QVector<StatusCode> *results = nullptr, int timeoutMs = -1);
    StatusCode deleteSubscription(quint32 subscriptionId, int timeoutMs = -1);

    // Runs the client for at most timeoutMs: handles what has arrived, then
    // returns once messages that arrived were handled (data changes
    // dispatched) or the time is up. Good, or the status that broke the
    // connection; a link that stays silent beyond the subscriptions'
    // keep-alive time breaks with BadNoCommunication.
    StatusCode runIterate(int timeoutMs);

    // Counters for tests and benchmarks.
    int secureChannelRenewals() const;
    quint32 secureChannelTokenId() const;
    int outstandingPublishRequests() const;
    // Notification messages that came again through Republish, and those lost.
    int republishedMessages() const;
    int lostMessages() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace OpcUa
