/*
 * Implements the little-endian byte image: each setter goes through ensure, which appends zeros up
 * to the end it writes, and wide setters are built from narrow ones, so f64 becomes two u32, u32
 * becomes two u16 and u16 becomes two bytes, low byte first. Each getter reads through u8, which
 * returns 0 for any offset outside the image, so a read past the end or at a negative offset gives
 * zeros instead of failing. toRegs and fromRegs convert between the image and 16-bit registers,
 * low byte first.
 */
#include "tools/kamodule-sim/kasimimage.h"

#include <cstring>

void KaSimImage::ensure(int end)
{
    // ensure only grows the image and never shrinks it, so resize does its own truncation.
    if (end > m_bytes.size())
        m_bytes.append(QByteArray(end - m_bytes.size(), '\0'));
}

void KaSimImage::resize(int size)
{
    if (size > m_bytes.size())
        ensure(size);
    else
        m_bytes.truncate(size);
}

void KaSimImage::setU8(int off, quint8 v)
{
    ensure(off + 1);
    m_bytes[off] = char(v);
}

void KaSimImage::setU16(int off, quint16 v)
{
    ensure(off + 2);
    m_bytes[off] = char(v & 0xFF);
    m_bytes[off + 1] = char(v >> 8);
}

void KaSimImage::setU32(int off, quint32 v)
{
    setU16(off, quint16(v & 0xFFFF));
    setU16(off + 2, quint16(v >> 16));
}

void KaSimImage::setF32(int off, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    setU32(off, bits);
}

void KaSimImage::setF64(int off, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    setU32(off, quint32(bits & 0xFFFFFFFFu));
    setU32(off + 4, quint32(bits >> 32));
}

void KaSimImage::setBytes(int off, const QByteArray &b)
{
    ensure(off + b.size());
    std::memcpy(m_bytes.data() + off, b.constData(), size_t(b.size()));
}

void KaSimImage::setText(int off, int field, const QString &text)
{
    QByteArray utf8 = text.toUtf8().left(field);
    // Padding to exactly field bytes means the write also clears any longer text that was at off
    // before.
    utf8.append(QByteArray(field - utf8.size(), '\0'));
    setBytes(off, utf8);
}

quint8 KaSimImage::u8(int off) const
{
    return off >= 0 && off < m_bytes.size() ? quint8(m_bytes[off]) : 0;
}

quint16 KaSimImage::u16(int off) const
{
    return quint16(u8(off) | (u8(off + 1) << 8));
}

quint32 KaSimImage::u32(int off) const
{
    return quint32(u16(off)) | (quint32(u16(off + 2)) << 16);
}

float KaSimImage::f32(int off) const
{
    const quint32 bits = u32(off);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

QByteArray KaSimImage::bytes(int off, int count) const
{
    QByteArray out(count, '\0');
    for (int i = 0; i < count; ++i)
        out[i] = char(u8(off + i));
    return out;
}

QVector<quint16> KaSimImage::toRegs() const
{
    // The count is rounded up, so a 5-byte image gives 3 registers, and the last of them has byte
    // 4 in its low half and a 0 from past the end in its high half.
    QVector<quint16> regs((m_bytes.size() + 1) / 2);
    for (int k = 0; k < regs.size(); ++k)
        regs[k] = u16(2 * k);
    return regs;
}

QByteArray KaSimImage::fromRegs(const quint16 *regs, int count)
{
    KaSimImage img(2 * count);
    for (int k = 0; k < count; ++k)
        img.setU16(2 * k, regs[k]);
    return img.data();
}
