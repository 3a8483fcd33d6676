/*
 * Converts between register arrays and the module's byte image, and writes little-endian fields
 * into an image, growing it as needed.
 */
#include "measurement/module/kambbyteimage.h"

namespace TkMeas {

namespace {

// A negative offset writes nothing. E.g. putU32 at 2 with 0x11223344 on an empty image pads it to
// 6 bytes, and bytes 2-5 become 44 33 22 11.
void writeLe(QByteArray &image, int at, int size, quint64 value)
{
    if (at < 0)
        return;
    if (image.size() < at + size)
        image.append(QByteArray(at + size - image.size(), '\0'));
    for (int i = 0; i < size; ++i) {
        image[at + i] = char(value & 0xFF);
        value >>= 8;
    }
}

} // namespace

QByteArray KaMbByteImage::fromRegisters(const quint16 *regs, int count)
{
    QByteArray image;
    if (!regs || count <= 0)
        return image;
    image.resize(2 * count);
    for (int i = 0; i < count; ++i) {
        image[2 * i] = char(regs[i] & 0xFF);
        image[2 * i + 1] = char(regs[i] >> 8);
    }
    return image;
}

QVector<quint16> KaMbByteImage::toRegisters(const QByteArray &image)
{
    // Rounds up: a 3-byte image gives 2 registers, and the second one's high byte is 0.
    QVector<quint16> regs((image.size() + 1) / 2, 0);
    for (int i = 0; i < image.size(); ++i) {
        const quint16 byte = quint8(image.at(i));
        regs[i / 2] |= (i % 2) ? quint16(byte << 8) : byte;
    }
    return regs;
}

void KaMbByteImage::putU16(QByteArray &image, int at, quint16 value)
{
    writeLe(image, at, 2, value);
}

void KaMbByteImage::putU32(QByteArray &image, int at, quint32 value)
{
    writeLe(image, at, 4, value);
}

} // namespace TkMeas
