#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>

namespace Mdns {

class BitmapPrivate;

// The type bitmap of NSEC window block 0.
class Bitmap
{
public:
    Bitmap();
    Bitmap(const Bitmap &other);
    Bitmap &operator=(const Bitmap &other);
    virtual ~Bitmap();

    quint8 length() const;
    const quint8 *data() const;
    void setData(quint8 length, const quint8 *data);

    bool operator==(const Bitmap &other) const;
    bool operator!=(const Bitmap &other) const { return !(*this == other); }

private:
    std::unique_ptr<BitmapPrivate> d;
};

} // namespace Mdns
