/*
 * Declares the messages that open and close a secure channel: the request fields a client sets,
 * and the token and server nonce the response hands back.
 */
#pragma once

#include "opcua/serviceheaders.h"

namespace OpcUa {

struct OpenSecureChannelRequest
{
    enum RequestType : qint32 { Issue = 0, Renew = 1 };

    RequestHeader header;
    quint32 clientProtocolVersion = 0;
    RequestType requestType = Issue;
    // The value 1 is also the securityMode that GetEndpointsResponse::anonymousPolicyId requires
    // of an endpoint.
    qint32 securityMode = 1; // None
    QByteArray clientNonce; // null for policy None
    quint32 requestedLifetime = 3600000;

    void encode(BinaryWriter &w) const;
};

struct ChannelSecurityToken
{
    quint32 channelId = 0;
    quint32 tokenId = 0;
    qint64 createdAt = 0;
    quint32 revisedLifetime = 0;
};

struct OpenSecureChannelResponse
{
    ResponseHeader header;
    quint32 serverProtocolVersion = 0;
    ChannelSecurityToken securityToken;
    QByteArray serverNonce;

    static OpenSecureChannelResponse decode(BinaryReader &r);
};

struct CloseSecureChannelRequest
{
    RequestHeader header;
    void encode(BinaryWriter &w) const;
};

} // namespace OpcUa
