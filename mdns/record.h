#pragma once

#include "mdns/bitmap.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QMetaType>
#include <optional>

namespace Mdns {

// TXT attributes: key to value, where a value may be absent or present (and
// then possibly empty). Keys are kept in ascending byte order.
using Attributes = QMap<QByteArray, std::optional<QByteArray>>;

// One resource record; each type uses its own fields. Equality ignores the
// TTL and the cache-flush bit.
class Record
{
public:
    const QByteArray &name() const { return m_name; }
    void setName(const QByteArray &name) { m_name = name; }
    quint16 type() const { return m_type; }
    void setType(quint16 type) { m_type = type; }
    bool flushCache() const { return m_flushCache; }
    void setFlushCache(bool flushCache) { m_flushCache = flushCache; }
    quint32 ttl() const { return m_ttl; }
    void setTtl(quint32 ttl) { m_ttl = ttl; }
    // A and AAAA.
    const QHostAddress &address() const { return m_address; }
    void setAddress(const QHostAddress &address) { m_address = address; }
    // PTR: the pointed-to name; SRV: the target host.
    const QByteArray &target() const { return m_target; }
    void setTarget(const QByteArray &target) { m_target = target; }
    // NSEC.
    const QByteArray &nextDomainName() const { return m_nextDomainName; }
    void setNextDomainName(const QByteArray &nextDomainName) { m_nextDomainName = nextDomainName; }
    // SRV.
    quint16 priority() const { return m_priority; }
    void setPriority(quint16 priority) { m_priority = priority; }
    quint16 weight() const { return m_weight; }
    void setWeight(quint16 weight) { m_weight = weight; }
    quint16 port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }
    // TXT.
    const Attributes &attributes() const { return m_attributes; }
    // Inserts the pair or replaces the value of an existing key.
    void addAttribute(const QByteArray &key, const std::optional<QByteArray> &value)
    {
        m_attributes.insert(key, value);
    }
    // NSEC.
    const Bitmap &bitmap() const { return m_bitmap; }
    void setBitmap(const Bitmap &bitmap) { m_bitmap = bitmap; }

    bool operator==(const Record &other) const;
    bool operator!=(const Record &other) const { return !(*this == other); }

private:
    QByteArray m_name;
    quint16 m_type = 0;
    bool m_flushCache = false;
    quint32 m_ttl = 3600;
    QHostAddress m_address;
    QByteArray m_target;
    QByteArray m_nextDomainName;
    quint16 m_priority = 0;
    quint16 m_weight = 0;
    quint16 m_port = 0;
    Attributes m_attributes;
    Bitmap m_bitmap;
};

} // namespace Mdns

Q_DECLARE_METATYPE(Mdns::Record)
