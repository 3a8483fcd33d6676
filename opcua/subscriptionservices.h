/*
 * Declares the subscription service messages as plain value structs. Requests carry default values
 * for what the client asks for and an encode. Responses start zeroed and fill themselves through a
 * static decode. The pieces link by ids: a subscription id from CreateSubscriptionResponse is
 * carried by the monitored-item, republish and delete requests. A client handle chosen in
 * MonitoringParameters comes back in each MonitoredItemNotification. A NotificationMessage's
 * sequence number is what a SubscriptionAcknowledgement or a RepublishRequest refers to.
 */
#pragma once

#include "opcua/attributeservices.h"

namespace OpcUa {

struct CreateSubscriptionRequest
{
    RequestHeader header;
    // In milliseconds. The server may revise it, and the granted value comes back in
    // revisedPublishingInterval.
    double requestedPublishingInterval = 250;
    // Both counts are in publishing intervals. At 250 ms, 10000 intervals is about 2500 s of
    // lifetime, and 10 keep-alive intervals is 2.5 s between empty messages.
    quint32 requestedLifetimeCount = 10000;
    quint32 requestedMaxKeepAliveCount = 10;
    // 0 asks for no limit on notifications per publish response.
    quint32 maxNotificationsPerPublish = 0;
    bool publishingEnabled = true;
    quint8 priority = 0;

    void encode(BinaryWriter &w) const;
};

struct CreateSubscriptionResponse
{
    ResponseHeader header;
    // Assigned by the server and carried by every later request that concerns this subscription.
    quint32 subscriptionId = 0;
    double revisedPublishingInterval = 0;
    quint32 revisedLifetimeCount = 0;
    quint32 revisedMaxKeepAliveCount = 0;

    static CreateSubscriptionResponse decode(BinaryReader &r);
};

enum class MonitoringMode : qint32 { Disabled = 0, Sampling = 1, Reporting = 2 };

struct MonitoringParameters
{
    // Echoed in each MonitoredItemNotification, which is how a data change is matched to the item
    // that asked for it.
    quint32 clientHandle = 0;
    // A negative interval asks the server to sample at the subscription's publishing interval.
    double samplingInterval = -1;
    ExtensionObject filter; // null: data change on status or value
    // With a single slot and discardOldest set, a newer value replaces the one still queued.
    quint32 queueSize = 1;
    bool discardOldest = true;
};

struct MonitoredItemCreateRequest
{
    ReadValueId itemToMonitor;
    MonitoringMode monitoringMode = MonitoringMode::Reporting;
    MonitoringParameters requestedParameters;

    void encode(BinaryWriter &w) const;
};

struct MonitoredItemCreateResult
{
    StatusCode statusCode;
    // Server-assigned id, the value DeleteMonitoredItemsRequest takes.
    quint32 monitoredItemId = 0;
    double revisedSamplingInterval = 0;
    quint32 revisedQueueSize = 0;
    ExtensionObject filterResult;

    static MonitoredItemCreateResult decode(BinaryReader &r);
};

struct CreateMonitoredItemsRequest
{
    RequestHeader header;
    quint32 subscriptionId = 0;
    TimestampsToReturn timestampsToReturn = TimestampsToReturn::Source;
    QVector<MonitoredItemCreateRequest> itemsToCreate;

    void encode(BinaryWriter &w) const;
};

struct CreateMonitoredItemsResponse
{
    ResponseHeader header;
    QVector<MonitoredItemCreateResult> results;

    static CreateMonitoredItemsResponse decode(BinaryReader &r);
};

struct SubscriptionAcknowledgement
{
    quint32 subscriptionId = 0;
    quint32 sequenceNumber = 0;
    // Equal only when both the subscription id and the sequence number match.
    bool operator==(const SubscriptionAcknowledgement &o) const
    {
        return subscriptionId == o.subscriptionId && sequenceNumber == o.sequenceNumber;
    }
};

struct PublishRequest
{
    RequestHeader header;
    QVector<SubscriptionAcknowledgement> acknowledgements;

    void encode(BinaryWriter &w) const;
};

struct MonitoredItemNotification
{
    quint32 clientHandle = 0;
    DataValue value;
};

struct NotificationMessage
{
    // The number that a later PublishRequest acknowledges or a RepublishRequest asks for again.
    quint32 sequenceNumber = 0;
    qint64 publishTime = 0;
    // Data changes of every DataChangeNotification in the message, in order.
    QVector<MonitoredItemNotification> dataChanges;
    // Set when a StatusChangeNotification came: the subscription's new status.
    bool hasStatusChange = false;
    StatusCode statusChange;
    // Whether the message carried any notification data (keep-alives carry none).
    bool hasData = false;

    static NotificationMessage decode(BinaryReader &r);
};

struct PublishResponse
{
    ResponseHeader header;
    quint32 subscriptionId = 0;
    // Sequence numbers the server still holds unacknowledged for this subscription.
    QVector<quint32> availableSequenceNumbers;
    // Set when the server has more notifications than fit in this response.
    bool moreNotifications = false;
    NotificationMessage notificationMessage;
    QVector<StatusCode> results; // one per acknowledgement sent

    static PublishResponse decode(BinaryReader &r);
};

// Asks for a notification message again that has not been acknowledged.
struct RepublishRequest
{
    RequestHeader header;
    quint32 subscriptionId = 0;
    // The sequence number of the NotificationMessage wanted again.
    quint32 retransmitSequenceNumber = 0;

    void encode(BinaryWriter &w) const;
};

struct RepublishResponse
{
    ResponseHeader header;
    NotificationMessage notificationMessage;

    static RepublishResponse decode(BinaryReader &r);
};

struct DeleteMonitoredItemsRequest
{
    RequestHeader header;
    quint32 subscriptionId = 0;
    QVector<quint32> monitoredItemIds;

    void encode(BinaryWriter &w) const;
};

struct DeleteSubscriptionsRequest
{
    RequestHeader header;
    QVector<quint32> subscriptionIds;

    void encode(BinaryWriter &w) const;
};

// DeleteMonitoredItems and DeleteSubscriptions answer alike.
struct DeleteResponse
{
    ResponseHeader header;
    QVector<StatusCode> results;

    static DeleteResponse decode(BinaryReader &r);
};

} // namespace OpcUa
