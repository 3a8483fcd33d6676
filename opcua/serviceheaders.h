#pragma once

#include "opcua/diagnosticinfo.h"
#include "opcua/extensionobject.h"
#include "opcua/nodeid.h"

#include <QStringList>

namespace OpcUa {

// Binary encoding ids (namespace 0) of the messages this client sends and reads.
namespace TypeId {
enum : quint32 {
    ServiceFault = 397,
    OpenSecureChannelRequest = 446,
    OpenSecureChannelResponse = 449,
    CloseSecureChannelRequest = 452,
    GetEndpointsRequest = 428,
    GetEndpointsResponse = 431,
    CreateSessionRequest = 461,
    CreateSessionResponse = 464,
    ActivateSessionRequest = 467,
    ActivateSessionResponse = 470,
    CloseSessionRequest = 473,
    CloseSessionResponse = 476,
    ReadRequest = 631,
    ReadResponse = 634,
    CreateSubscriptionRequest = 787,
    CreateSubscriptionResponse = 790,
    CreateMonitoredItemsRequest = 751,
    CreateMonitoredItemsResponse = 754,
    PublishRequest = 826,
    PublishResponse = 829,
    RepublishRequest = 832,
    RepublishResponse = 835,
    DeleteMonitoredItemsRequest = 781,
    DeleteMonitoredItemsResponse = 784,
    DeleteSubscriptionsRequest = 847,
    DeleteSubscriptionsResponse = 850,
    AnonymousIdentityToken = 321,
    DataChangeFilter = 724,
    DataChangeNotification = 811,
    StatusChangeNotification = 820,
    EventNotificationList = 916,
};
} // namespace TypeId

struct RequestHeader
{
    NodeId authenticationToken;
    qint64 timestamp = 0;
    quint32 requestHandle = 0;
    quint32 returnDiagnostics = 0;
    QString auditEntryId; // null
    quint32 timeoutHint = 0;
    ExtensionObject additionalHeader;

    void encode(BinaryWriter &w) const;
};

struct ResponseHeader
{
    qint64 timestamp = 0;
    quint32 requestHandle = 0;
    StatusCode serviceResult;
    DiagnosticInfo serviceDiagnostics;
    QStringList stringTable;
    ExtensionObject additionalHeader;

    void encode(BinaryWriter &w) const;
    static ResponseHeader decode(BinaryReader &r);
};

// The answer of any service whose result is Bad: a response header only.
struct ServiceFault
{
    ResponseHeader header;
    static ServiceFault decode(BinaryReader &r) { return ServiceFault{ResponseHeader::decode(r)}; }
};

// Writes a service message's leading encoding id.
void encodeTypeId(BinaryWriter &w, quint32 typeId);
// Reads it; 0 when it is not a numeric id of namespace 0.
quint32 decodeTypeId(BinaryReader &r);

} // namespace OpcUa
