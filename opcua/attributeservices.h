#pragma once

#include "opcua/builtintypes.h"
#include "opcua/datavalue.h"
#include "opcua/serviceheaders.h"

#include <QVector>

namespace OpcUa {

namespace AttributeId {
enum : quint32 { NodeId = 1, BrowseName = 3, DisplayName = 4, Value = 13, DataType = 14 };
}

// Which time stamps a server returns with values.
enum class TimestampsToReturn : qint32 { Source = 0, Server = 1, Both = 2, Neither = 3 };

struct ReadValueId
{
    NodeId nodeId;
    quint32 attributeId = AttributeId::Value;
    QString indexRange; // null
    QualifiedName dataEncoding; // null

    void encode(BinaryWriter &w) const;
};

struct ReadRequest
{
    RequestHeader header;
    double maxAge = 0;
    TimestampsToReturn timestampsToReturn = TimestampsToReturn::Neither;
    QVector<ReadValueId> nodesToRead;

    void encode(BinaryWriter &w) const;
};

struct ReadResponse
{
    // More results fail the decoding: a read asks for far fewer nodes.
    static constexpr int maxResults = 10000;

    ResponseHeader header;
    QVector<DataValue> results;

    static ReadResponse decode(BinaryReader &r);
};

} // namespace OpcUa
