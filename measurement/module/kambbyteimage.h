#pragma once

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

namespace TkMeas {

// A block of Modbus registers as the module lays it out: byte 2k is the low
// byte of register k, byte 2k+1 its high byte, and wider fields are
// little-endian. Reads are byte-wise and bounds-checked: a field that does
// not lie wholly inside the image reads as 0.
class KaMbByteImage
{
public:
    static QByteArray fromRegisters(const quint16 *regs, int count);
    // An odd trailing byte becomes the low byte of a last register.
    static QVector<quint16> toRegisters(const QByteArray &image);

    static bool fits(const QByteArray &image, int at, int size)
    {
        return at >= 0 && size >= 0 && at <= image.size() && size <= image.size() - at;
    }
    static quint8 u8(const QByteArray &image, int at);
    static quint16 u16(const QByteArray &image, int at);
    static quint32 u32(const QByteArray &image, int at);
    static quint64 u64(const QByteArray &image, int at);
    static float f32(const QByteArray &image, int at);
    static double f64(const QByteArray &image, int at);

    // Writes grow the image with zeros as needed.
    static void putU16(QByteArray &image, int at, quint16 value);
    static void putU32(QByteArray &image, int at, quint32 value);
};

} // namespace TkMeas
