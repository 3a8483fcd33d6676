#include "opcua/builtintypes.h"

#include "opcua/binaryreader.h"
#include "opcua/binarywriter.h"

namespace OpcUa {

qint64 DateTime::now()
{
    return fromUnixMs(QDateTime::currentMSecsSinceEpoch());
}

void QualifiedName::encode(BinaryWriter &w) const
{
    w.writeUInt16(namespaceIndex);
    w.writeString(name);
}

QualifiedName QualifiedName::decode(BinaryReader &r)
{
    QualifiedName q;
    q.namespaceIndex = r.readUInt16();
    q.name = r.readString();
    return q;
}

void LocalizedText::encode(BinaryWriter &w) const
{
    quint8 mask = 0;
    if (!locale.isNull())
        mask |= 0x01;
    if (!text.isNull())
        mask |= 0x02;
    w.writeByte(mask);
    if (mask & 0x01)
        w.writeString(locale);
    if (mask & 0x02)
        w.writeString(text);
}

LocalizedText LocalizedText::decode(BinaryReader &r)
{
    LocalizedText t;
    const quint8 mask = r.readByte();
    if (mask & 0x01)
        t.locale = r.readString();
    if (mask & 0x02)
        t.text = r.readString();
    return t;
}

void Guid::encode(BinaryWriter &w) const
{
    QByteArray b = bytes;
    b.resize(16);
    w.writeRaw(b);
}

Guid Guid::decode(BinaryReader &r)
{
    Guid g;
    g.bytes = r.readRawBytes(16);
    if (g.bytes.size() != 16)
        g.bytes = QByteArray(16, '\0');
    return g;
}

} // namespace OpcUa
