#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

// A little-endian byte image of a register block or a record payload. Every
// setter grows the image when it writes past its end, so builders can lay
// fields out by offset without sizing first; getters read 0 outside.
class KaSimImage
{
public:
    KaSimImage() = default;
    explicit KaSimImage(int size)
        : m_bytes(size, '\0')
    { }
    explicit KaSimImage(const QByteArray &bytes)
        : m_bytes(bytes)
    { }

    void setU8(int off, quint8 v);
    void setU16(int off, quint16 v);
    void setU32(int off, quint32 v);
    void setF32(int off, float v);
    void setF64(int off, double v);
    void setBytes(int off, const QByteArray &b);
    // UTF-8 text cut to field bytes, zero-padded.
    void setText(int off, int field, const QString &text);

    quint8 u8(int off) const;
    quint16 u16(int off) const;
    quint32 u32(int off) const;
    float f32(int off) const;
    QByteArray bytes(int off, int count) const;

    // Grows with zeros.
    void resize(int size);
    int size() const { return m_bytes.size(); }
    const QByteArray &data() const { return m_bytes; }

    // Register k holds bytes 2k (low) and 2k + 1 (high); an odd tail is padded.
    QVector<quint16> toRegs() const;
    static QByteArray fromRegs(const quint16 *regs, int count);

    // 2-bit tri-state field: -1 no data (bit 1), 0, 1.
    static quint16 triState(int v) { return v < 0 ? 2 : (v ? 1 : 0); }

private:
    void ensure(int end);

    QByteArray m_bytes;
};
