/*
 * Serialises the secure-channel open and close requests and parses the open response, writing each
 * request's encoding id and header before its own fields, in fixed wire order.
 */
#include "opcua/securechannelmessages.h"

#include "opcua/binaryreader.h"
#include "opcua/binarywriter.h"

namespace OpcUa {

void OpenSecureChannelRequest::encode(BinaryWriter &w) const
{
    // The encoding id must lead the message, ahead of the header.
    encodeTypeId(w, TypeId::OpenSecureChannelRequest);
    header.encode(w);
    w.writeUInt32(clientProtocolVersion);
    w.writeInt32(requestType);
    w.writeInt32(securityMode);
    // Passing isNull() writes a null nonce as a null byte string rather than an empty one.
    w.writeByteString(clientNonce, clientNonce.isNull());
    w.writeUInt32(requestedLifetime);
}

// Starts at the response header, so the encoding id, which encode writes, must already have been
// read from r.
OpenSecureChannelResponse OpenSecureChannelResponse::decode(BinaryReader &r)
{
    OpenSecureChannelResponse o;
    o.header = ResponseHeader::decode(r);
    o.serverProtocolVersion = r.readUInt32();
    o.securityToken.channelId = r.readUInt32();
    o.securityToken.tokenId = r.readUInt32();
    o.securityToken.createdAt = r.readInt64();
    o.securityToken.revisedLifetime = r.readUInt32();
    o.serverNonce = r.readByteString();
    return o;
}

void CloseSecureChannelRequest::encode(BinaryWriter &w) const
{
    encodeTypeId(w, TypeId::CloseSecureChannelRequest);
    header.encode(w);
}

} // namespace OpcUa
