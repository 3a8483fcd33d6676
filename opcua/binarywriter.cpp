#include "opcua/binarywriter.h"

#include <QStringList>
#include <cstring>

namespace OpcUa {

void BinaryWriter::writeUInt16(quint16 v)
{
    const char b[2] = {char(v & 0xFF), char(v >> 8)};
    m_buf->append(b, 2);
}

void BinaryWriter::writeUInt32(quint32 v)
{
    const char b[4]
            = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    m_buf->append(b, 4);
}

void BinaryWriter::writeUInt64(quint64 v)
{
    writeUInt32(quint32(v & 0xFFFFFFFFu));
    writeUInt32(quint32(v >> 32));
}

void BinaryWriter::writeFloat(float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    writeUInt32(bits);
}

void BinaryWriter::writeDouble(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    writeUInt64(bits);
}

void BinaryWriter::writeString(const QString &v)
{
    if (v.isNull()) {
        writeInt32(-1);
        return;
    }
    const QByteArray utf8 = v.toUtf8();
    writeInt32(utf8.size());
    m_buf->append(utf8);
}

void BinaryWriter::writeByteString(const QByteArray &v, bool null)
{
    if (null) {
        writeInt32(-1);
        return;
    }
    writeInt32(v.size());
    m_buf->append(v);
}

void BinaryWriter::writeUInt32Array(const QVector<quint32> &v)
{
    writeInt32(v.size());
    for (quint32 x : v)
        writeUInt32(x);
}

void BinaryWriter::writeStringArray(const QStringList &v)
{
    writeInt32(v.size());
    for (const QString &s : v)
        writeString(s);
}

void BinaryWriter::patchUInt32(int pos, quint32 v)
{
    if (pos < 0 || pos + 4 > m_buf->size())
        return;
    char *p = m_buf->data() + pos;
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
    p[2] = char((v >> 16) & 0xFF);
    p[3] = char(v >> 24);
}

} // namespace OpcUa
