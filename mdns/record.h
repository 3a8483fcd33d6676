#pragma once

#include "mdns/bitmap.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QMetaType>
#include <memory>
#include <optional>

namespace Mdns {

// TXT attributes: key to value, where a value may be absent or present (and
// then possibly empty). Keys are kept in ascending byte order.
using Attributes = QMap<QByteArray, std::optional<QByteArray>>;

class RecordPrivate;

// One resource record. Equality ignores the TTL and the cache-flush bit.
class Record
{
public:
    Record();
    Record(const Record &other);
    Record &operator=(const Record &other);
    virtual ~Record();

    QByteArray name() const;
    void setName(const QByteArray &name);
    quint16 type() const;
    void setType(quint16 type);
    bool flushCache() const;
    void setFlushCache(bool flushCache);
    quint32 ttl() const;
    void setTtl(quint32 ttl);
    QHostAddress address() const;
    void setAddress(const QHostAddress &address);
    QByteArray target() const;
    void setTarget(const QByteArray &target);
    QByteArray nextDomainName() const;
    void setNextDomainName(const QByteArray &nextDomainName);
    quint16 priority() const;
    void setPriority(quint16 priority);
    quint16 weight() const;
    void setWeight(quint16 weight);
    quint16 port() const;
    void setPort(quint16 port);
    Attributes attributes() const;
    void addAttribute(const QByteArray &key, const std::optional<QByteArray> &value);
    Bitmap bitmap() const;
    void setBitmap(const Bitmap &bitmap);

    bool operator==(const Record &other) const;
    bool operator!=(const Record &other) const { return !(*this == other); }

private:
    std::unique_ptr<RecordPrivate> d;
};

} // namespace Mdns

Q_DECLARE_METATYPE(Mdns::Record)
