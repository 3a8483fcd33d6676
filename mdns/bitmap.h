/*
 * Holds the bitmap as raw bytes set from a one-byte length and a pointer, so it holds at most 255
 * bytes; two bitmaps are equal when their bytes are.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace Mdns {

// The type bitmap of NSEC window block 0.
class Bitmap
{
public:
    quint8 length() const { return quint8(m_bytes.size()); }
    const quint8 *data() const { return reinterpret_cast<const quint8 *>(m_bytes.constData()); }
    void setData(quint8 length, const quint8 *data)
    {
        // Copies length bytes, so data must hold at least that many.
        m_bytes = QByteArray(reinterpret_cast<const char *>(data), length);
    }

    bool operator==(const Bitmap &other) const { return m_bytes == other.m_bytes; }
    bool operator!=(const Bitmap &other) const { return !(*this == other); }

private:
    QByteArray m_bytes;
};

} // namespace Mdns
