#pragma once

#include <QByteArray>
#include <QString>

namespace OpcUa {

class BinaryReader;
class BinaryWriter;

// A NodeId of any of the four identifier kinds. Numeric ids are written in the
// smallest of the two-byte, four-byte and numeric forms that fits.
class NodeId
{
public:
    enum IdType : quint8 { Numeric, String, Guid, Opaque };

    NodeId() = default;
    NodeId(quint16 ns, quint32 id)
        : m_ns(ns)
        , m_numeric(id)
    { }
    static NodeId string(quint16 ns, const QString &id);
    static NodeId guid(quint16 ns, const QByteArray &sixteenBytes);
    static NodeId opaque(quint16 ns, const QByteArray &id);

    quint16 namespaceIndex() const { return m_ns; }
    IdType idType() const { return m_type; }
    quint32 numeric() const { return m_numeric; }
    // The string (UTF-8), the Guid's 16 bytes or the opaque bytes.
    QByteArray identifierBytes() const { return m_bytes; }
    bool isNull() const { return m_type == Numeric && m_ns == 0 && m_numeric == 0; }

    void encode(BinaryWriter &w) const;
    static NodeId decode(BinaryReader &r);
    // Reads the NodeId part of an ExpandedNodeId: returns its flag bits 0x80/0x40.
    static NodeId decodeWithFlags(BinaryReader &r, quint8 *flags);
    void encodeWithFlags(BinaryWriter &w, quint8 flags) const;

    bool operator==(const NodeId &o) const
    {
        return m_type == o.m_type && m_ns == o.m_ns && m_numeric == o.m_numeric
                && m_bytes == o.m_bytes;
    }
    bool operator!=(const NodeId &o) const { return !(*this == o); }
    QString toString() const;

private:
    IdType m_type = Numeric;
    quint16 m_ns = 0;
    quint32 m_numeric = 0;
    QByteArray m_bytes;
};

struct ExpandedNodeId
{
    NodeId nodeId;
    QString namespaceUri; // null: not encoded
    quint32 serverIndex = 0;

    void encode(BinaryWriter &w) const;
    static ExpandedNodeId decode(BinaryReader &r);
    bool operator==(const ExpandedNodeId &o) const
    {
        return nodeId == o.nodeId && namespaceUri == o.namespaceUri && serverIndex == o.serverIndex;
    }
};

} // namespace OpcUa
