/*
 * Writes and reads the request and response headers that lead each service message, and the
 * numeric encoding id that comes before them.
 */
#include "opcua/serviceheaders.h"

#include "opcua/binaryreader.h"
#include "opcua/binarywriter.h"

namespace OpcUa {

// Field order is the wire order.
void RequestHeader::encode(BinaryWriter &w) const
{
    authenticationToken.encode(w);
    w.writeInt64(timestamp);
    w.writeUInt32(requestHandle);
    w.writeUInt32(returnDiagnostics);
    w.writeString(auditEntryId);
    w.writeUInt32(timeoutHint);
    additionalHeader.encode(w);
}

void ResponseHeader::encode(BinaryWriter &w) const
{
    w.writeInt64(timestamp);
    w.writeUInt32(requestHandle);
    w.writeUInt32(serviceResult.code());
    serviceDiagnostics.encode(w);
    w.writeStringArray(stringTable);
    additionalHeader.encode(w);
}

// Reads fields in the order encode writes them; a read failure is not checked here.
ResponseHeader ResponseHeader::decode(BinaryReader &r)
{
    ResponseHeader h;
    h.timestamp = r.readInt64();
    h.requestHandle = r.readUInt32();
    h.serviceResult = StatusCode(r.readUInt32());
    h.serviceDiagnostics = DiagnosticInfo::decode(r);
    h.stringTable = r.readStringArray();
    h.additionalHeader = ExtensionObject::decode(r);
    return h;
}

void encodeTypeId(BinaryWriter &w, quint32 typeId)
{
    NodeId(0, typeId).encode(w);
}

quint32 decodeTypeId(BinaryReader &r)
{
    const NodeId id = NodeId::decode(r);
    // A failed read, a string, Guid or opaque id, or a nonzero namespace gives 0, which no TypeId
    // enumerator uses.
    if (!r.ok() || id.namespaceIndex() != 0 || id.idType() != NodeId::Numeric)
        return 0;
    return id.numeric();
}

} // namespace OpcUa
