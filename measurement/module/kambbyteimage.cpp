#include "measurement/module/kambbyteimage.h"

#include <cstring>

namespace TkMeas {

namespace {

quint64 readLe(const QByteArray &image, int at, int size)
{
    if (!KaMbByteImage::fits(image, at, size))
        return 0;
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(image.at(at + i));
    return value;
}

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
    QVector<quint16> regs((image.size() + 1) / 2, 0);
    for (int i = 0; i < image.size(); ++i) {
        const quint16 byte = quint8(image.at(i));
        regs[i / 2] |= (i % 2) ? quint16(byte << 8) : byte;
    }
    return regs;
}

quint8 KaMbByteImage::u8(const QByteArray &image, int at)
{
    return quint8(readLe(image, at, 1));
}

quint16 KaMbByteImage::u16(const QByteArray &image, int at)
{
    return quint16(readLe(image, at, 2));
}

quint32 KaMbByteImage::u32(const QByteArray &image, int at)
{
    return quint32(readLe(image, at, 4));
}

quint64 KaMbByteImage::u64(const QByteArray &image, int at)
{
    return readLe(image, at, 8);
}

float KaMbByteImage::f32(const QByteArray &image, int at)
{
    const quint32 bits = u32(image, at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double KaMbByteImage::f64(const QByteArray &image, int at)
{
    const quint64 bits = u64(image, at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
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
