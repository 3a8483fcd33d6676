#pragma once

#include "opcua/statuscode.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace OpcUa {

// Bounded reader of the OPC UA binary encoding. Every read checks the bytes
// left; the first failure sticks, later reads return zero values, so a decoder
// can read a whole structure and test ok() once at the end.
class BinaryReader
{
public:
    // Deepest nesting of Variant, DataValue, DiagnosticInfo and ExtensionObject.
    static constexpr int maxDepth = 10;
    // Longest array accepted anywhere, whatever the message size.
    static constexpr int maxArrayLength = 1 << 22;

    BinaryReader(const char *data, int size)
        : m_data(data)
        , m_size(size < 0 ? 0 : size)
    { }
    // The reader only points at the bytes: they must outlive it.
    explicit BinaryReader(QByteArray &&) = delete;
    explicit BinaryReader(const QByteArray &&) = delete;
    explicit BinaryReader(const QByteArray &bytes)
        : BinaryReader(bytes.constData(), bytes.size())
    { }

    bool ok() const { return m_status == StatusCode::Good; }
    StatusCode status() const { return m_status; }
    void fail(StatusCode status);
    int remaining() const { return m_size - m_pos; }
    int position() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_size; }

    bool readBoolean() { return readByte() != 0; }
    quint8 readByte();
    quint16 readUInt16();
    qint16 readInt16() { return qint16(readUInt16()); }
    quint32 readUInt32();
    qint32 readInt32() { return qint32(readUInt32()); }
    quint64 readUInt64();
    qint64 readInt64() { return qint64(readUInt64()); }
    float readFloat();
    double readDouble();
    // isNull() for the null string (-1).
    QString readString();
    QByteArray readByteString(bool *isNull = nullptr);
    bool readRaw(char *dst, int size);
    QByteArray readRawBytes(int size);
    bool skip(int size);
    // The bytes between two positions already read (for keeping encoded values).
    QByteArray slice(int from, int to) const;

    // Reads an Int32 array length and checks that count elements of at
    // least minElementSize bytes each can still follow; -1 (null) reads as 0.
    int readArrayLength(int minElementSize);
    QVector<quint32> readUInt32Array();
    QVector<StatusCode> readStatusCodeArray();
    QStringList readStringArray();

    // Nesting guard: enter() fails the reader beyond maxDepth.
    bool enter();
    void leave() { --m_depth; }

private:
    bool need(int size);

    const char *m_data;
    int m_size;
    int m_pos = 0;
    int m_depth = 0;
    StatusCode m_status;
};

// Enters one nesting level for the lifetime of the guard.
class DepthGuard
{
public:
    explicit DepthGuard(BinaryReader &r)
        : m_reader(r)
        , m_entered(r.enter())
    { }
    ~DepthGuard()
    {
        if (m_entered)
            m_reader.leave();
    }
    bool ok() const { return m_entered; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

private:
    BinaryReader &m_reader;
    bool m_entered;
};

} // namespace OpcUa
