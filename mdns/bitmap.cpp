/*
 * Keeps the bitmap's bytes in a BitmapPrivate reached through d. Copying and assignment copy those
 * bytes, so two Bitmaps never share them, and equality compares bytes.
 */
#include "mdns/bitmap.h"

namespace Mdns {

class BitmapPrivate
{
public:
    QByteArray bytes;
};

Bitmap::Bitmap()
    : d(new BitmapPrivate)
{ }

Bitmap::Bitmap(const Bitmap &other)
    : d(new BitmapPrivate(*other.d))
{ }

Bitmap &Bitmap::operator=(const Bitmap &other)
{
    *d = *other.d;
    return *this;
}

Bitmap::~Bitmap() = default;

quint8 Bitmap::length() const
{
    return quint8(d->bytes.size());
}

const quint8 *Bitmap::data() const
{
    return reinterpret_cast<const quint8 *>(d->bytes.constData());
}

void Bitmap::setData(quint8 length, const quint8 *data)
{
    // Copies length bytes from data, so data must point at that many.
    d->bytes = QByteArray(reinterpret_cast<const char *>(data), length);
}

bool Bitmap::operator==(const Bitmap &other) const
{
    return d->bytes == other.d->bytes;
}

} // namespace Mdns
