#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <QtGlobal>

#include <cstring>

namespace TkMeas {

// Reads little-endian fields from bytes that came from outside (a Modbus
// register image, a configuration record). Every read is bounds-checked: a
// field that does not lie wholly inside the bytes reads as 0, a text as
// empty. Fields need no alignment.
//
// A view, not a copy: the bytes must outlive the reader (a temporary
// QByteArray is refused for that reason).
class KaByteReader
{
public:
    KaByteReader() = default;
    KaByteReader(const uchar *data, int size)
        : m_data(data)
        , m_size(data && size > 0 ? size : 0)
    { }
    explicit KaByteReader(const QByteArray &bytes)
        : KaByteReader(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size())
    { }
    KaByteReader(QByteArray &&) = delete;

    int size() const { return m_size; }
    bool fits(int at, int size) const
    {
        return at >= 0 && size >= 0 && at <= m_size && size <= m_size - at;
    }

    quint8 u8(int at) const { return fits(at, 1) ? m_data[at] : 0; }
    quint16 u16(int at) const { return le<quint16>(at); }
    quint32 u32(int at) const { return le<quint32>(at); }
    quint64 u64(int at) const { return le<quint64>(at); }
    float f32(int at) const
    {
        const quint32 bits = u32(at);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    double f64(int at) const
    {
        const quint64 bits = u64(at);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // The UTF-8 text from at to the end.
    QString utf8(int at) const
    {
        return at >= 0 && at < m_size
                ? QString::fromUtf8(reinterpret_cast<const char *>(m_data) + at, m_size - at)
                : QString();
    }

private:
    // One unaligned load of the whole field rather than a loop over its bytes.
    template<typename T>
    T le(int at) const
    {
        return fits(at, int(sizeof(T))) ? qFromLittleEndian<T>(m_data + at) : T(0);
    }

    const uchar *m_data = nullptr;
    int m_size = 0;
};

} // namespace TkMeas
