#include "opcua/attributeservices.h"

#include "opcua/binaryreader.h"
#include "opcua/binarywriter.h"

namespace OpcUa {

void ReadValueId::encode(BinaryWriter &w) const
{
    nodeId.encode(w);
    w.writeUInt32(attributeId);
    w.writeString(indexRange);
    dataEncoding.encode(w);
}

void ReadRequest::encode(BinaryWriter &w) const
{
    encodeTypeId(w, TypeId::ReadRequest);
    header.encode(w);
    w.writeDouble(maxAge);
    w.writeInt32(qint32(timestampsToReturn));
    w.writeInt32(nodesToRead.size());
    for (const ReadValueId &v : nodesToRead)
        v.encode(w);
}

ReadResponse ReadResponse::decode(BinaryReader &r)
{
    ReadResponse rr;
    rr.header = ResponseHeader::decode(r);
    const int n = r.readArrayLength(1);
    if (n > maxResults) {
        r.fail(StatusCode::BadEncodingLimitsExceeded);
        return rr;
    }
    rr.results.reserve(n);
    for (int i = 0; i < n && r.ok(); ++i)
        rr.results.append(DataValue::decode(r));
    DiagnosticInfo::skipArray(r);
    return rr;
}

} // namespace OpcUa
