/*
 * Turns the subscription service structs into their binary wire form and back. Each request's
 * encode writes its numeric type id, then its request header, then its fields in the order the
 * service layout sets out. Each response's decode reads its fields in that same order, starting
 * after the type id that the caller has already read. Notification messages are the one nested
 * case. Each notification arrives as an extension object whose body is decoded with a reader of
 * its own, and any failure there is passed to the outer reader so that the whole response decode
 * reports it.
 */
#include "opcua/subscriptionservices.h"

#include "opcua/binaryreader.h"
#include "opcua/binarywriter.h"
#include "opcua/statuscode.h"

namespace OpcUa {

void CreateSubscriptionRequest::encode(BinaryWriter &w) const
{
    // The field order is the wire layout, so moving any of these writes gives a request the server
    // cannot parse.
    encodeTypeId(w, TypeId::CreateSubscriptionRequest);
    header.encode(w);
    w.writeDouble(requestedPublishingInterval);
    w.writeUInt32(requestedLifetimeCount);
    w.writeUInt32(requestedMaxKeepAliveCount);
    w.writeUInt32(maxNotificationsPerPublish);
    w.writeBoolean(publishingEnabled);
    w.writeByte(priority);
}

CreateSubscriptionResponse CreateSubscriptionResponse::decode(BinaryReader &r)
{
    CreateSubscriptionResponse c;
    c.header = ResponseHeader::decode(r);
    c.subscriptionId = r.readUInt32();
    c.revisedPublishingInterval = r.readDouble();
    c.revisedLifetimeCount = r.readUInt32();
    c.revisedMaxKeepAliveCount = r.readUInt32();
    return c;
}

void MonitoredItemCreateRequest::encode(BinaryWriter &w) const
{
    itemToMonitor.encode(w);
    // The enum's underlying qint32 goes on the wire as it is: Reporting is written as 2.
    w.writeInt32(qint32(monitoringMode));
    w.writeUInt32(requestedParameters.clientHandle);
    w.writeDouble(requestedParameters.samplingInterval);
    requestedParameters.filter.encode(w);
    w.writeUInt32(requestedParameters.queueSize);
    w.writeBoolean(requestedParameters.discardOldest);
}

MonitoredItemCreateResult MonitoredItemCreateResult::decode(BinaryReader &r)
{
    MonitoredItemCreateResult m;
    m.statusCode = StatusCode(r.readUInt32());
    m.monitoredItemId = r.readUInt32();
    m.revisedSamplingInterval = r.readDouble();
    m.revisedQueueSize = r.readUInt32();
    m.filterResult = ExtensionObject::decode(r);
    return m;
}

void CreateMonitoredItemsRequest::encode(BinaryWriter &w) const
{
    encodeTypeId(w, TypeId::CreateMonitoredItemsRequest);
    header.encode(w);
    w.writeUInt32(subscriptionId);
    w.writeInt32(qint32(timestampsToReturn));
    // The count goes out as an Int32 ahead of the elements, which follow one after another with no
    // separator.
    w.writeInt32(itemsToCreate.size());
    for (const MonitoredItemCreateRequest &m : itemsToCreate)
        m.encode(w);
}

CreateMonitoredItemsResponse CreateMonitoredItemsResponse::decode(BinaryReader &r)
{
    CreateMonitoredItemsResponse c;
    c.header = ResponseHeader::decode(r);
    // 23 is the smallest encoded result: status 4 + id 4 + interval 8 + queue size 4 + a 3-byte
    // extension object. A count that the remaining bytes cannot hold fails before any result is
    // built.
    const int n = r.readArrayLength(23);
    // Stops at the first failure. Results decoded up to that point stay in the list, and the
    // reader's failed state tells the caller.
    for (int i = 0; i < n && r.ok(); ++i)
        c.results.append(MonitoredItemCreateResult::decode(r));
    // The diagnostic infos are read past and discarded.
    DiagnosticInfo::skipArray(r);
    return c;
}

void PublishRequest::encode(BinaryWriter &w) const
{
    encodeTypeId(w, TypeId::PublishRequest);
    header.encode(w);
    // An empty list still writes a count of 0.
    w.writeInt32(acknowledgements.size());
    for (const SubscriptionAcknowledgement &a : acknowledgements) {
        w.writeUInt32(a.subscriptionId);
        w.writeUInt32(a.sequenceNumber);
    }
}

namespace {

void decodeDataChanges(const QByteArray &body, NotificationMessage &m, BinaryReader &outer)
{
    BinaryReader r(body);
    // The body sits one level below the message.
    const DepthGuard guard(r);
    // A client handle and at least a DataValue's mask byte each.
    const int n = r.readArrayLength(5);
    // Reserves on top of what is already there, since one message can carry several data-change
    // notifications that all append to this list.
    m.dataChanges.reserve(m.dataChanges.size() + n);
    for (int i = 0; i < n && r.ok(); ++i) {
        MonitoredItemNotification item;
        item.clientHandle = r.readUInt32();
        item.value = DataValue::decode(r);
        // An item whose value failed to decode is dropped rather than kept half-filled.
        if (r.ok())
            m.dataChanges.append(item);
    }
    DiagnosticInfo::skipArray(r);
    // The body reader is separate from the message reader, so its failure has to be copied over.
    // Without this, the loop in NotificationMessage::decode would go on as if the body were sound.
    if (!r.ok())
        outer.fail(r.status());
}

void decodeStatusChange(const QByteArray &body, NotificationMessage &m, BinaryReader &outer)
{
    BinaryReader r(body);
    // The body is a status code followed by one diagnostic info, which is decoded only to step
    // over it.
    m.statusChange = StatusCode(r.readUInt32());
    DiagnosticInfo::decode(r);
    if (!r.ok())
        outer.fail(r.status());
    m.hasStatusChange = true;
}

} // namespace

NotificationMessage NotificationMessage::decode(BinaryReader &r)
{
    NotificationMessage m;
    m.sequenceNumber = r.readUInt32();
    m.publishTime = r.readInt64();
    // 3 is the smallest extension object: a two-byte node id plus an encoding byte.
    const int n = r.readArrayLength(3);
    for (int i = 0; i < n && r.ok(); ++i) {
        const ExtensionObject e = ExtensionObject::decode(r);
        // After a failed extension object the stream position is unknown, so the loop stops there.
        if (!r.ok())
            break;
        // Set for every decoded notification, including the ones skipped below, so a message
        // holding only events still counts as carrying data.
        m.hasData = true;
        // Only binary bodies with numeric ids in namespace 0 are compared against the two
        // notification types decoded here.
        if (e.encoding != ExtensionObject::Binary || e.typeId.namespaceIndex() != 0
            || e.typeId.idType() != NodeId::Numeric)
            continue;
        if (e.typeId.numeric() == TypeId::DataChangeNotification)
            decodeDataChanges(e.body, m, r);
        else if (e.typeId.numeric() == TypeId::StatusChangeNotification)
            decodeStatusChange(e.body, m, r);
        // Events and anything unknown are skipped by their length.
    }
    return m;
}

PublishResponse PublishResponse::decode(BinaryReader &r)
{
    PublishResponse p;
    p.header = ResponseHeader::decode(r);
    p.subscriptionId = r.readUInt32();
    p.availableSequenceNumbers = r.readUInt32Array();
    p.moreNotifications = r.readBoolean();
    p.notificationMessage = NotificationMessage::decode(r);
    // One status per acknowledgement in the PublishRequest this answers, in the same order, read
    // only after the whole notification message.
    p.results = r.readStatusCodeArray();
    DiagnosticInfo::skipArray(r);
    return p;
}

void RepublishRequest::encode(BinaryWriter &w) const
{
    encodeTypeId(w, TypeId::RepublishRequest);
    header.encode(w);
    w.writeUInt32(subscriptionId);
    w.writeUInt32(retransmitSequenceNumber);
}

RepublishResponse RepublishResponse::decode(BinaryReader &r)
{
    RepublishResponse p;
    p.header = ResponseHeader::decode(r);
    p.notificationMessage = NotificationMessage::decode(r);
    return p;
}

void DeleteMonitoredItemsRequest::encode(BinaryWriter &w) const
{
    encodeTypeId(w, TypeId::DeleteMonitoredItemsRequest);
    header.encode(w);
    w.writeUInt32(subscriptionId);
    // Written as a length-prefixed UInt32 array.
    w.writeUInt32Array(monitoredItemIds);
}

void DeleteSubscriptionsRequest::encode(BinaryWriter &w) const
{
    encodeTypeId(w, TypeId::DeleteSubscriptionsRequest);
    header.encode(w);
    w.writeUInt32Array(subscriptionIds);
}

DeleteResponse DeleteResponse::decode(BinaryReader &r)
{
    DeleteResponse d;
    d.header = ResponseHeader::decode(r);
    // One status per id sent in the delete request, in the same order.
    d.results = r.readStatusCodeArray();
    DiagnosticInfo::skipArray(r);
    return d;
}

} // namespace OpcUa
