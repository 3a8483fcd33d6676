/*
 * NodeId and ExpandedNodeId binary codec and text form. A NodeId holds a numeric id or, for
 * String, Guid and Opaque, bytes; encode picks the shortest numeric form, and the two top bits of
 * the encoding byte carry ExpandedNodeId's namespace-URI and server-index flags, which a plain
 * NodeId must not set.
 */
#include "opcua/nodeid.h"

#include "opcua/binaryreader.h"
#include "opcua/binarywriter.h"
#include "opcua/statuscode.h"

namespace OpcUa {

NodeId NodeId::string(quint16 ns, const QString &id)
{
    NodeId n(ns, 0);
    n.m_type = String;
    n.m_bytes = id.toUtf8();
    return n;
}

NodeId NodeId::guid(quint16 ns, const QByteArray &sixteenBytes)
{
    NodeId n(ns, 0);
    n.m_type = Guid;
    // Cut or extended to exactly 16 bytes, as encode writes them raw.
    n.m_bytes = sixteenBytes.left(16);
    n.m_bytes.resize(16);
    return n;
}

NodeId NodeId::opaque(quint16 ns, const QByteArray &id)
{
    NodeId n(ns, 0);
    n.m_type = Opaque;
    n.m_bytes = id;
    return n;
}

void NodeId::encode(BinaryWriter &w) const
{
    encodeWithFlags(w, 0);
}

void NodeId::encodeWithFlags(BinaryWriter &w, quint8 flags) const
{
    switch (m_type) {
    case Numeric:
        // E.g. ns 0 with id 85 takes 2 bytes, ns 2 with id 1000 takes 4, and ns 300 or an id above
        // 65535 takes the 7-byte form.
        if (m_ns == 0 && m_numeric <= 0xFF) {
            w.writeByte(0x00 | flags);
            w.writeByte(quint8(m_numeric));
        } else if (m_ns <= 0xFF && m_numeric <= 0xFFFF) {
            w.writeByte(0x01 | flags);
            w.writeByte(quint8(m_ns));
            w.writeUInt16(quint16(m_numeric));
        } else {
            w.writeByte(0x02 | flags);
            w.writeUInt16(m_ns);
            w.writeUInt32(m_numeric);
        }
        break;
    case String:
        w.writeByte(0x03 | flags);
        w.writeUInt16(m_ns);
        w.writeByteString(m_bytes);
        break;
    case Guid:
        w.writeByte(0x04 | flags);
        w.writeUInt16(m_ns);
        w.writeRaw(m_bytes);
        break;
    case Opaque:
        w.writeByte(0x05 | flags);
        w.writeUInt16(m_ns);
        w.writeByteString(m_bytes);
        break;
    }
}

NodeId NodeId::decode(BinaryReader &r)
{
    quint8 flags = 0;
    NodeId n = decodeWithFlags(r, &flags);
    // Expanded flags in a plain NodeId break the reader with BadDecodingError.
    if (flags != 0)
        r.fail(StatusCode::BadDecodingError);
    return n;
}

NodeId NodeId::decodeWithFlags(BinaryReader &r, quint8 *flags)
{
    const quint8 b = r.readByte();
    *flags = b & 0xC0;
    NodeId n;
    // The top two bits are flags; the low six pick the form, and any other form fails.
    switch (b & 0x3F) {
    case 0x00:
        n.m_numeric = r.readByte();
        break;
    case 0x01:
        n.m_ns = r.readByte();
        n.m_numeric = r.readUInt16();
        break;
    case 0x02:
        n.m_ns = r.readUInt16();
        n.m_numeric = r.readUInt32();
        break;
    case 0x03:
        n.m_type = String;
        n.m_ns = r.readUInt16();
        n.m_bytes = r.readByteString();
        break;
    case 0x04:
        n.m_type = Guid;
        n.m_ns = r.readUInt16();
        n.m_bytes = r.readRawBytes(16);
        break;
    case 0x05:
        n.m_type = Opaque;
        n.m_ns = r.readUInt16();
        n.m_bytes = r.readByteString();
        break;
    default:
        r.fail(StatusCode::BadDecodingError);
        break;
    }
    // On failure a null NodeId is returned, never a half-read one.
    if (!r.ok())
        return NodeId();
    return n;
}

QString NodeId::toString() const
{
    // Namespace 0 is left out: "i=85", but "ns=2;i=1000".
    const QString prefix = m_ns ? QStringLiteral("ns=%1;").arg(m_ns) : QString();
    switch (m_type) {
    case Numeric:
        return prefix + QStringLiteral("i=%1").arg(m_numeric);
    case String:
        return prefix + QStringLiteral("s=") + QString::fromUtf8(m_bytes);
    case Guid:
        // Guid bytes show as plain hex in stored order, Opaque bytes as Base64.
        return prefix + QStringLiteral("g=") + QString::fromLatin1(m_bytes.toHex());
    case Opaque:
        return prefix + QStringLiteral("b=") + QString::fromLatin1(m_bytes.toBase64());
    }
    return QString();
}

void ExpandedNodeId::encode(BinaryWriter &w) const
{
    quint8 flags = 0;
    // A null URI sets no flag, while an empty non-null one is still written; a server index of 0
    // is not written.
    if (!namespaceUri.isNull())
        flags |= 0x80;
    if (serverIndex != 0)
        flags |= 0x40;
    nodeId.encodeWithFlags(w, flags);
    if (flags & 0x80)
        w.writeString(namespaceUri);
    if (flags & 0x40)
        w.writeUInt32(serverIndex);
}

ExpandedNodeId ExpandedNodeId::decode(BinaryReader &r)
{
    ExpandedNodeId e;
    quint8 flags = 0;
    // Unlike NodeId::decode, the flags are accepted here and decide which extra fields follow.
    e.nodeId = NodeId::decodeWithFlags(r, &flags);
    if (flags & 0x80)
        e.namespaceUri = r.readString();
    if (flags & 0x40)
        e.serverIndex = r.readUInt32();
    return e;
}

} // namespace OpcUa
