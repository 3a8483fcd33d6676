/*
 * Builds the HEL message that opens a connection and reads the ACK and ERR replies, whose fields
 * follow the 8-byte header in a fixed order.
 */
#include "opcua/transportmessages.h"

#include "opcua/binaryreader.h"
#include "opcua/binarywriter.h"

namespace OpcUa {

QByteArray HelloMessage::encode() const
{
    QByteArray out;
    BinaryWriter w(&out);
    // Three bytes of message type plus the final-chunk byte, then a size placeholder at offset 4.
    w.writeRaw("HELF", 4);
    w.writeUInt32(0);
    w.writeUInt32(protocolVersion);
    w.writeUInt32(receiveBufferSize);
    w.writeUInt32(sendBufferSize);
    w.writeUInt32(maxMessageSize);
    w.writeUInt32(maxChunkCount);
    w.writeString(endpointUrl);
    // Patched last, because the size covers the header and the variable-length URL, known only
    // after writing them.
    w.patchUInt32(4, quint32(out.size()));
    return out;
}

AcknowledgeMessage AcknowledgeMessage::decode(BinaryReader &r)
{
    AcknowledgeMessage a;
    a.protocolVersion = r.readUInt32();
    a.receiveBufferSize = r.readUInt32();
    a.sendBufferSize = r.readUInt32();
    a.maxMessageSize = r.readUInt32();
    a.maxChunkCount = r.readUInt32();
    return a;
}

ErrorMessage ErrorMessage::decode(BinaryReader &r)
{
    ErrorMessage e;
    e.error = StatusCode(r.readUInt32());
    e.reason = r.readString();
    return e;
}

} // namespace OpcUa
