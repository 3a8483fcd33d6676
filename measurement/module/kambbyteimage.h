#pragma once

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

namespace TkMeas {

// A block of Modbus registers as the module lays it out: byte 2k is the low
// byte of register k, byte 2k+1 its high byte, and wider fields are
// little-endian. The image is read with KaByteReader; this class converts it
// from and to registers and writes fields into it.
class KaMbByteImage
{
public:
    static QByteArray fromRegisters(const quint16 *regs, int count);
    // An odd trailing byte becomes the low byte of a last register.
    static QVector<quint16> toRegisters(const QByteArray &image);

    // Writes grow the image with zeros as needed.
    static void putU16(QByteArray &image, int at, quint16 value);
    static void putU32(QByteArray &image, int at, quint32 value);
};

} // namespace TkMeas
