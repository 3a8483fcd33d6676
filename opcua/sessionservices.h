/*
 * Declares the data types of endpoint discovery and of session setup and teardown; each request
 * has an encode and each response a static decode over the shared binary reader and writer.
 */
#pragma once

#include "opcua/builtintypes.h"
#include "opcua/serviceheaders.h"

#include <QVector>

namespace OpcUa {

// Written by the client about itself in CreateSession, and read back for each server endpoint.
struct ApplicationDescription
{
    QString applicationUri;
    QString productUri;
    LocalizedText applicationName;
    qint32 applicationType = 1; // Client
    QString gatewayServerUri;
    QString discoveryProfileUri;
    QStringList discoveryUrls;

    void encode(BinaryWriter &w) const;
    static ApplicationDescription decode(BinaryReader &r);
};

struct UserTokenPolicy
{
    // tokenType stores these as a plain qint32, so a value outside the enum still decodes.
    enum TokenType : qint32 { Anonymous = 0, UserName = 1, Certificate = 2, IssuedToken = 3 };

    QString policyId;
    qint32 tokenType = Anonymous;
    QString issuedTokenType;
    QString issuerEndpointUrl;
    QString securityPolicyUri;

    static UserTokenPolicy decode(BinaryReader &r);
};

struct EndpointDescription
{
    QString endpointUrl;
    ApplicationDescription server;
    QByteArray serverCertificate;
    // Compared against 1 when the anonymous endpoint is chosen.
    qint32 securityMode = 0;
    QString securityPolicyUri;
    QVector<UserTokenPolicy> userIdentityTokens;
    QString transportProfileUri;
    quint8 securityLevel = 0;

    static EndpointDescription decode(BinaryReader &r);
    static QVector<EndpointDescription> decodeArray(BinaryReader &r);
};

// The URIs an endpoint of ours must carry.
namespace Uri {
// Defined in the source file; anonymousPolicyId compares endpoint URIs against them.
extern const char securityPolicyNone[];
extern const char transportBinary[];
} // namespace Uri

struct GetEndpointsRequest
{
    RequestHeader header;
    QString endpointUrl;
    QStringList localeIds;
    QStringList profileUris;

    void encode(BinaryWriter &w) const;
};

struct GetEndpointsResponse
{
    ResponseHeader header;
    QVector<EndpointDescription> endpoints;

    static GetEndpointsResponse decode(BinaryReader &r);
    // The policy id of the anonymous token of the None/None binary endpoint,
    // or a null string when there is none.
    QString anonymousPolicyId() const;
};

struct CreateSessionRequest
{
    RequestHeader header;
    ApplicationDescription clientDescription;
    QString serverUri;
    QString endpointUrl;
    QString sessionName;
    // Written as a null byte string while left null.
    QByteArray clientNonce;
    QByteArray clientCertificate; // null
    double requestedSessionTimeout = 60000;
    quint32 maxResponseMessageSize = 0;

    void encode(BinaryWriter &w) const;
};

// Software certificates and the server signature are read during decode but not stored here.
struct CreateSessionResponse
{
    ResponseHeader header;
    NodeId sessionId;
    NodeId authenticationToken;
    double revisedSessionTimeout = 0;
    QByteArray serverNonce;
    QByteArray serverCertificate;
    QVector<EndpointDescription> serverEndpoints;
    quint32 maxRequestMessageSize = 0;

    static CreateSessionResponse decode(BinaryReader &r);
};

struct ActivateSessionRequest
{
    RequestHeader header;
    QStringList localeIds;
    // Sent inside the anonymous identity token; an empty string is a valid value, since
    // anonymousPolicyId returns one for a null policy id.
    QString anonymousPolicyId;

    void encode(BinaryWriter &w) const;
};

struct ActivateSessionResponse
{
    ResponseHeader header;
    QByteArray serverNonce;
    QVector<StatusCode> results;

    static ActivateSessionResponse decode(BinaryReader &r);
};

struct CloseSessionRequest
{
    RequestHeader header;
    // Asks the server to remove this session's subscriptions along with it.
    bool deleteSubscriptions = true;

    void encode(BinaryWriter &w) const;
};

// A header only: decoding reads nothing past it.
struct CloseSessionResponse
{
    ResponseHeader header;
    static CloseSessionResponse decode(BinaryReader &r)
    {
        return CloseSessionResponse{ResponseHeader::decode(r)};
    }
};

} // namespace OpcUa
