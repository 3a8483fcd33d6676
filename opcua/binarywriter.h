#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace OpcUa {

// Appends values in the OPC UA binary encoding (little-endian, no padding).
class BinaryWriter
{
public:
    BinaryWriter() = default;
    explicit BinaryWriter(QByteArray *target)
        : m_buf(target)
    { }

    void writeBoolean(bool v) { writeByte(v ? 1 : 0); }
    void writeByte(quint8 v) { m_buf->append(char(v)); }
    void writeUInt16(quint16 v);
    void writeInt16(qint16 v) { writeUInt16(quint16(v)); }
    void writeUInt32(quint32 v);
    void writeInt32(qint32 v) { writeUInt32(quint32(v)); }
    void writeUInt64(quint64 v);
    void writeInt64(qint64 v) { writeUInt64(quint64(v)); }
    void writeFloat(float v);
    void writeDouble(double v);
    // A null QString (isNull) is written as the null string (-1).
    void writeString(const QString &v);
    void writeByteString(const QByteArray &v, bool null = false);
    void writeNullString() { writeInt32(-1); }
    void writeRaw(const QByteArray &bytes) { m_buf->append(bytes); }
    void writeRaw(const char *data, int size) { m_buf->append(data, size); }
    // Arrays outside a Variant: Int32 count, then the elements.
    void writeUInt32Array(const QVector<quint32> &v);
    void writeStringArray(const QStringList &v);

    // Overwrites a UInt32 already written at pos (sizes known only at the end).
    void patchUInt32(int pos, quint32 v);
    int size() const { return m_buf->size(); }
    QByteArray &buffer() { return *m_buf; }

private:
    QByteArray m_own;
    QByteArray *m_buf = &m_own;
};

} // namespace OpcUa
