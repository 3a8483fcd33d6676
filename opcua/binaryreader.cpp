#include "opcua/binaryreader.h"

#include <QStringList>
#include <cstring>

namespace OpcUa {

void BinaryReader::fail(StatusCode status)
{
    if (m_status == StatusCode::Good)
        m_status = status;
    m_pos = m_size;
}

bool BinaryReader::need(int size)
{
    if (m_status != StatusCode::Good)
        return false;
    if (size < 0 || size > m_size - m_pos) {
        fail(StatusCode::BadDecodingError);
        return false;
    }
    return true;
}

quint8 BinaryReader::readByte()
{
    if (!need(1))
        return 0;
    return quint8(m_data[m_pos++]);
}

quint16 BinaryReader::readUInt16()
{
    if (!need(2))
        return 0;
    const auto *p = reinterpret_cast<const quint8 *>(m_data + m_pos);
    m_pos += 2;
    return quint16(p[0] | (p[1] << 8));
}

quint32 BinaryReader::readUInt32()
{
    if (!need(4))
        return 0;
    const auto *p = reinterpret_cast<const quint8 *>(m_data + m_pos);
    m_pos += 4;
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

quint64 BinaryReader::readUInt64()
{
    const quint64 lo = readUInt32();
    const quint64 hi = readUInt32();
    return lo | (hi << 32);
}

float BinaryReader::readFloat()
{
    const quint32 bits = readUInt32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

double BinaryReader::readDouble()
{
    const quint64 bits = readUInt64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

QString BinaryReader::readString()
{
    bool isNull = false;
    const QByteArray bytes = readByteString(&isNull);
    if (isNull)
        return QString();
    QString s = QString::fromUtf8(bytes.constData(), bytes.size());
    if (s.isNull())
        s = QLatin1String(""); // empty, not null
    return s;
}

QByteArray BinaryReader::readByteString(bool *isNull)
{
    const qint32 len = readInt32();
    if (isNull)
        *isNull = !ok() || len < 0;
    if (len <= 0)
        return QByteArray();
    return readRawBytes(len);
}

bool BinaryReader::readRaw(char *dst, int size)
{
    if (!need(size))
        return false;
    std::memcpy(dst, m_data + m_pos, size_t(size));
    m_pos += size;
    return true;
}

QByteArray BinaryReader::readRawBytes(int size)
{
    if (!need(size))
        return QByteArray();
    QByteArray out(m_data + m_pos, size);
    m_pos += size;
    return out;
}

bool BinaryReader::skip(int size)
{
    if (!need(size))
        return false;
    m_pos += size;
    return true;
}

QByteArray BinaryReader::slice(int from, int to) const
{
    if (from < 0 || to > m_size || from > to)
        return QByteArray();
    return QByteArray(m_data + from, to - from);
}

int BinaryReader::readArrayLength(int minElementSize)
{
    const qint32 n = readInt32();
    if (!ok() || n <= 0)
        return 0;
    if (minElementSize < 1)
        minElementSize = 1;
    if (n > maxArrayLength || n > remaining() / minElementSize) {
        fail(StatusCode::BadDecodingError);
        return 0;
    }
    return n;
}

QVector<quint32> BinaryReader::readUInt32Array()
{
    const int n = readArrayLength(4);
    QVector<quint32> out;
    out.reserve(n);
    for (int i = 0; i < n && ok(); ++i)
        out.append(readUInt32());
    return out;
}

QVector<StatusCode> BinaryReader::readStatusCodeArray()
{
    const int n = readArrayLength(4);
    QVector<StatusCode> out;
    out.reserve(n);
    for (int i = 0; i < n && ok(); ++i)
        out.append(StatusCode(readUInt32()));
    return out;
}

QStringList BinaryReader::readStringArray()
{
    const int n = readArrayLength(4);
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n && ok(); ++i)
        out.append(readString());
    return out;
}

bool BinaryReader::enter()
{
    if (m_status != StatusCode::Good)
        return false;
    if (m_depth >= maxDepth) {
        fail(StatusCode::BadEncodingLimitsExceeded);
        return false;
    }
    ++m_depth;
    return true;
}

} // namespace OpcUa
