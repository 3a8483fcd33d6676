#pragma once

#include "opcua/attributeservices.h"
#include "opcua/datavalue.h"
#include "opcua/subscriptionservices.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace OpcUa {

struct ClientConfig
{
    int timeoutMs = 5000; // connect and every service call
    quint32 secureChannelLifetimeMs = 600000; // requested token lifetime
    double sessionTimeoutMs = 60000;
    quint32 receiveBufferSize = 65536; // our chunk size limit
    quint32 maxMessageSize = 16 * 1024 * 1024; // our response size limit
    quint32 maxChunkCount = 1024;
    int publishRequests = 3; // kept outstanding while subscriptions exist
    QString applicationUri = QStringLiteral("urn:orbeta:kaview");
    QString productUri = QStringLiteral("urn:orbeta:kaview");
    QString applicationName = QStringLiteral("KA View");
};

// A data change of one monitored item; runs inside Client::runIterate (or a
// service call), in the caller's thread.
using DataChangeCallback
        = std::function<void(quint32 subscriptionId, quint32 monitoredItemId, const DataValue &)>;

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
};

// OPC UA client over opc.tcp with security mode None and an anonymous session.
// Blocking service calls with a time-out; data changes come from runIterate,
// which keeps Publish requests going and renews the secure channel. Not
// thread-safe: one thread uses it, and every status is an OPC UA StatusCode.
class Client
{
public:
    explicit Client(const ClientConfig &config = ClientConfig());
    ~Client();
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    // TCP, Hello, OpenSecureChannel, GetEndpoints, CreateSession, ActivateSession.
    quint32 connect(const QString &endpointUrl);
    // CloseSession (deleting subscriptions) and CloseSecureChannel when
    // connected; the socket is closed in any case.
    void disconnect();
    bool isConnected() const;
    // Why the connection broke (Good while it stands or after a disconnect).
    quint32 connectionStatus() const;

    quint32 read(const QVector<ReadValueId> &nodes, QVector<DataValue> *results,
                 TimestampsToReturn timestamps = TimestampsToReturn::Neither);
    quint32 createSubscription(const SubscriptionParameters &params, SubscriptionInfo *info);
    // Results in item order; a callback is kept for every item created.
    quint32 createDataChanges(quint32 subscriptionId, TimestampsToReturn timestamps,
                              const QVector<DataChangeItem> &items,
                              QVector<MonitoredItemCreateResult> *results);
    quint32 deleteMonitoredItems(quint32 subscriptionId, const QVector<quint32> &ids,
                                 QVector<quint32> *results = nullptr);
    quint32 deleteSubscription(quint32 subscriptionId);

    // Runs the client for at most timeoutMs: returns once messages that
    // arrived were handled (data changes dispatched) or the time is up. Good,
    // or the status that broke the connection.
    quint32 runIterate(int timeoutMs);

    // Counters for tests and benchmarks.
    int secureChannelRenewals() const;
    quint32 secureChannelTokenId() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace OpcUa
