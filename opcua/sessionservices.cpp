/*
 * Encodes the session service requests (GetEndpoints, CreateSession, ActivateSession,
 * CloseSession) and decodes their responses, for a client on security policy None. Each request
 * writes its encoding id, header and fields in wire order; each response decode starts at its
 * header. Fields this client does not use, such as signatures and software certificates, are read
 * and dropped so the reader stays aligned. GetEndpointsResponse picks an anonymous token policy id
 * suited to ActivateSessionRequest's anonymousPolicyId.
 */
#include "opcua/sessionservices.h"

#include "opcua/binaryreader.h"
#include "opcua/binarywriter.h"

namespace OpcUa {

namespace Uri {
const char securityPolicyNone[] = "http://opcfoundation.org/UA/SecurityPolicy#None";
const char transportBinary[] = "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary";
} // namespace Uri

namespace {

// Signature data (algorithm, signature) left null: policy None signs nothing.
void writeNullSignature(BinaryWriter &w)
{
    w.writeNullString();
    w.writeByteString(QByteArray(), true);
}

// Reads both fields and discards them; nothing is verified.
void skipSignature(BinaryReader &r)
{
    r.readString();
    r.readByteString();
}

} // namespace

void ApplicationDescription::encode(BinaryWriter &w) const
{
    w.writeString(applicationUri);
    w.writeString(productUri);
    applicationName.encode(w);
    w.writeInt32(applicationType);
    w.writeString(gatewayServerUri);
    w.writeString(discoveryProfileUri);
    w.writeStringArray(discoveryUrls);
}

// Reads fields in the order encode writes them.
ApplicationDescription ApplicationDescription::decode(BinaryReader &r)
{
    ApplicationDescription a;
    a.applicationUri = r.readString();
    a.productUri = r.readString();
    a.applicationName = LocalizedText::decode(r);
    a.applicationType = r.readInt32();
    a.gatewayServerUri = r.readString();
    a.discoveryProfileUri = r.readString();
    a.discoveryUrls = r.readStringArray();
    return a;
}

UserTokenPolicy UserTokenPolicy::decode(BinaryReader &r)
{
    UserTokenPolicy p;
    p.policyId = r.readString();
    p.tokenType = r.readInt32();
    p.issuedTokenType = r.readString();
    p.issuerEndpointUrl = r.readString();
    p.securityPolicyUri = r.readString();
    return p;
}

EndpointDescription EndpointDescription::decode(BinaryReader &r)
{
    EndpointDescription e;
    e.endpointUrl = r.readString();
    e.server = ApplicationDescription::decode(r);
    e.serverCertificate = r.readByteString();
    e.securityMode = r.readInt32();
    e.securityPolicyUri = r.readString();
    // A length-prefixed array of token policies; the loop stops as soon as the reader fails, so a
    // bad length cannot keep appending.
    const int n = r.readArrayLength(20);
    for (int i = 0; i < n && r.ok(); ++i)
        e.userIdentityTokens.append(UserTokenPolicy::decode(r));
    e.transportProfileUri = r.readString();
    e.securityLevel = r.readByte();
    return e;
}

QVector<EndpointDescription> EndpointDescription::decodeArray(BinaryReader &r)
{
    QVector<EndpointDescription> out;
    const int n = r.readArrayLength(40);
    for (int i = 0; i < n && r.ok(); ++i)
        out.append(EndpointDescription::decode(r));
    return out;
}

void GetEndpointsRequest::encode(BinaryWriter &w) const
{
    encodeTypeId(w, TypeId::GetEndpointsRequest);
    header.encode(w);
    w.writeString(endpointUrl);
    w.writeStringArray(localeIds);
    w.writeStringArray(profileUris);
}

GetEndpointsResponse GetEndpointsResponse::decode(BinaryReader &r)
{
    GetEndpointsResponse g;
    g.header = ResponseHeader::decode(r);
    g.endpoints = EndpointDescription::decodeArray(r);
    return g;
}

QString GetEndpointsResponse::anonymousPolicyId() const
{
    for (const EndpointDescription &e : endpoints) {
        // Only endpoints with mode 1 and the None policy URI qualify; the first qualifying
        // endpoint that offers an anonymous token wins.
        if (e.securityMode != 1 || e.securityPolicyUri != QLatin1String(Uri::securityPolicyNone))
            continue;
        // An empty transport profile is accepted as binary; any other profile skips the endpoint.
        if (!e.transportProfileUri.isEmpty()
            && e.transportProfileUri != QLatin1String(Uri::transportBinary))
            continue;
        for (const UserTokenPolicy &p : e.userIdentityTokens) {
            // A null policy id becomes an empty string so that a found policy never looks like the
            // null "none found" result; an anonymous token with a null policyId returns "".
            if (p.tokenType == UserTokenPolicy::Anonymous)
                return p.policyId.isNull() ? QLatin1String("") : p.policyId;
        }
    }
    return QString();
}

void CreateSessionRequest::encode(BinaryWriter &w) const
{
    encodeTypeId(w, TypeId::CreateSessionRequest);
    header.encode(w);
    clientDescription.encode(w);
    w.writeString(serverUri);
    w.writeString(endpointUrl);
    w.writeString(sessionName);
    // A null nonce or certificate is written as a null byte string.
    w.writeByteString(clientNonce, clientNonce.isNull());
    w.writeByteString(clientCertificate, clientCertificate.isNull());
    w.writeDouble(requestedSessionTimeout);
    w.writeUInt32(maxResponseMessageSize);
}

CreateSessionResponse CreateSessionResponse::decode(BinaryReader &r)
{
    CreateSessionResponse c;
    c.header = ResponseHeader::decode(r);
    c.sessionId = NodeId::decode(r);
    c.authenticationToken = NodeId::decode(r);
    c.revisedSessionTimeout = r.readDouble();
    c.serverNonce = r.readByteString();
    c.serverCertificate = r.readByteString();
    c.serverEndpoints = EndpointDescription::decodeArray(r);
    // Server software certificates: each entry's two byte strings are read and dropped.
    const int certs = r.readArrayLength(8);
    for (int i = 0; i < certs && r.ok(); ++i) {
        r.readByteString();
        r.readByteString();
    }
    // The server signature lies before maxRequestMessageSize on the wire, so it must be skipped
    // first.
    skipSignature(r);
    c.maxRequestMessageSize = r.readUInt32();
    return c;
}

void ActivateSessionRequest::encode(BinaryWriter &w) const
{
    encodeTypeId(w, TypeId::ActivateSessionRequest);
    header.encode(w);
    writeNullSignature(w);
    w.writeInt32(0); // no software certificates
    w.writeStringArray(localeIds);
    // The identity token body, just the policy id string, is encoded into its own buffer and then
    // wrapped in an ExtensionObject under the AnonymousIdentityToken encoding id.
    QByteArray token;
    BinaryWriter(&token).writeString(anonymousPolicyId);
    ExtensionObject::binary(NodeId(0, TypeId::AnonymousIdentityToken), token).encode(w);
    // The user token signature, also left null.
    writeNullSignature(w);
}

ActivateSessionResponse ActivateSessionResponse::decode(BinaryReader &r)
{
    ActivateSessionResponse a;
    a.header = ResponseHeader::decode(r);
    a.serverNonce = r.readByteString();
    a.results = r.readStatusCodeArray();
    // Diagnostic infos follow the results and are skipped without being kept.
    DiagnosticInfo::skipArray(r);
    return a;
}

void CloseSessionRequest::encode(BinaryWriter &w) const
{
    encodeTypeId(w, TypeId::CloseSessionRequest);
    header.encode(w);
    w.writeBoolean(deleteSubscriptions);
}

} // namespace OpcUa
