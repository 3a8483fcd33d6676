#pragma once

#include "opcua/transportmessages.h"

#include <QByteArray>
#include <QString>

namespace OpcUa {

// Above this a legacy sequence number wraps to a small value, in either direction.
constexpr quint32 legacySequenceWrapLimit = 4294966271u;

// One complete message from the server: a connection-layer message, or a
// secure-channel message reassembled from its chunks.
struct SecureMessage
{
    enum Kind {
        Acknowledge, // ACK: ack holds it
        Error, // ERR: error holds it; the server closes the connection
        Open, // OPN: body holds the OpenSecureChannel response
        Message, // MSG: body holds a service response
        Close, // CLO
        Abort, // MSG with 'A': error holds why the request failed
    };

    Kind kind = Message;
    quint32 channelId = 0;
    quint32 tokenId = 0;
    quint32 sequenceNumber = 0;
    quint32 requestId = 0;
    QString securityPolicyUri;
    AcknowledgeMessage ack;
    ErrorMessage error;
    QByteArray body;
};

} // namespace OpcUa
