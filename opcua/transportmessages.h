#pragma once

#include "opcua/statuscode.h"

#include <QByteArray>
#include <QString>

namespace OpcUa {

class BinaryReader;

// Connection-protocol messages (HEL, ACK, ERR): header plus fixed fields.
struct HelloMessage
{
    quint32 protocolVersion = 0;
    quint32 receiveBufferSize = 65536;
    quint32 sendBufferSize = 65536;
    quint32 maxMessageSize = 0;
    quint32 maxChunkCount = 0;
    QString endpointUrl;

    // The whole message, header included.
    QByteArray encode() const;
};

struct AcknowledgeMessage
{
    quint32 protocolVersion = 0;
    quint32 receiveBufferSize = 0;
    quint32 sendBufferSize = 0;
    quint32 maxMessageSize = 0;
    quint32 maxChunkCount = 0;

    // From the bytes after the 8-byte header.
    static AcknowledgeMessage decode(BinaryReader &r);
};

struct ErrorMessage
{
    StatusCode error;
    QString reason;

    static ErrorMessage decode(BinaryReader &r);
};

} // namespace OpcUa
