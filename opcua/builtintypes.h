#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace OpcUa {

class BinaryReader;
class BinaryWriter;

// Built-in type ids of the binary encoding (Variant encoding mask, bits 0-5).
enum class BuiltinType : quint8 {
    Null = 0,
    Boolean = 1,
    SByte = 2,
    Byte = 3,
    Int16 = 4,
    UInt16 = 5,
    Int32 = 6,
    UInt32 = 7,
    Int64 = 8,
    UInt64 = 9,
    Float = 10,
    Double = 11,
    String = 12,
    DateTime = 13,
    Guid = 14,
    ByteString = 15,
    XmlElement = 16,
    NodeId = 17,
    ExpandedNodeId = 18,
    StatusCode = 19,
    QualifiedName = 20,
    LocalizedText = 21,
    ExtensionObject = 22,
    DataValue = 23,
    Variant = 24,
    DiagnosticInfo = 25,
};

// DateTime: 100 ns ticks since 1601-01-01 00:00 UTC.
class DateTime
{
public:
    static constexpr qint64 unixEpochTicks = 116444736000000000LL;
    static qint64 fromUnixMs(qint64 ms) { return ms * 10000 + unixEpochTicks; }
    static qint64 toUnixMs(qint64 ticks) { return (ticks - unixEpochTicks) / 10000; }
    static qint64 now();
};

struct QualifiedName
{
    quint16 namespaceIndex = 0;
    QString name;

    void encode(BinaryWriter &w) const;
    static QualifiedName decode(BinaryReader &r);
    bool operator==(const QualifiedName &o) const
    {
        return namespaceIndex == o.namespaceIndex && name == o.name;
    }
};

struct LocalizedText
{
    QString locale; // null: not encoded
    QString text; // null: not encoded

    void encode(BinaryWriter &w) const;
    static LocalizedText decode(BinaryReader &r);
    bool operator==(const LocalizedText &o) const
    {
        return locale == o.locale && text == o.text && locale.isNull() == o.locale.isNull()
                && text.isNull() == o.text.isNull();
    }
};

// A Guid in its 16-byte wire image (Data1-3 little-endian, Data4 raw).
struct Guid
{
    QByteArray bytes = QByteArray(16, '\0');

    void encode(BinaryWriter &w) const;
    static Guid decode(BinaryReader &r);
    bool operator==(const Guid &o) const { return bytes == o.bytes; }
};

} // namespace OpcUa
